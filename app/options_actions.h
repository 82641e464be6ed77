#pragma once
// What the options menu does in the running game: its set-up over the
// game's records, lists and reloads, Reset Songlist and Reset Player's Best.
#include <array>
#include <string>

#include "gameplay/player_choice.h"
#include "screens/options_menu.h"

namespace kv {

struct GameState;
class Sprite;
struct RecordsSet;
struct ScreenDevices;

// The game's settings, key map, records, lists, reloads and key learning
// for the menu.
OptionsMenuSetup GameOptionsMenuSetup(GameState& state, std::array<PlayerChoice, 2>& players);

// Rebuilds the song library from the Songs folder: the database is deleted
// and the search runs again with its progress screen; then the song images,
// courses, the notice when new songs appeared, the available modes and
// courses, the HTML song list, and the players' setups. Returns what the
// scan could not read, as the title says it (empty when it read every folder).
std::string ResetSongList(GameState& state, std::array<PlayerChoice, 2>& players);

// Sets the three per-style play counts of every system record to 0.
void ResetPlayersBest(RecordsSet& records);

// The title menu's OPTIONS entry: runs the menu, restarts the title music
// when the sound sets changed, resets the players' setups. Returns whether
// the skin changed.
bool RunGameOptionsMenu(GameState& state, Sprite& titlePicture, std::array<PlayerChoice, 2>& players,
                        ScreenDevices& devices);

}  // namespace kv
