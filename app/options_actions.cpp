/*
 * Connects the options menu to the running game. GameOptionsMenuSetup gives the menu pointers to
 * the live settings and key map, plus callbacks that reload, rescan or reset when the player asks.
 * The callbacks hold references to the game state and the players, so both must outlive the menu.
 * RunGameOptionsMenu runs the menu and acts on the change flags it returns. ResetSongList repeats
 * the library part of start-up in the same order.
 */
#include "app/options_actions.h"

#include <cstdio>

#include "app/apply_settings.h"
#include "app/game.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/subsystems.h"
#include "audio/sound_effects.h"
#include "audio/sound_set_list.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/settings.h"
#include "input/input_state.h"
#include "library/chart_index.h"
#include "library/game_library.h"
#include "library/records.h"
#include "library/song_database.h"
#include "library/song_images.h"
#include "library/song_table.h"
#include "render/skin_config.h"
#include "screens/screen_loop.h"
#include "screens/title_menu.h"

namespace kv {
namespace {

// When no joystick button is down, the joystick and button fields keep LearnInput's defaults, so a
// key alone can be reported.
LearnInput ReadLearnInput(const InputState& state) {
  LearnInput input;
  // The menu read has polled the keyboard and the joysticks this frame.
  input.key = state.keyboard.LearnKey();
  KeyBinding found;
  if (state.joysticks.FindButton(found)) {
    input.joystick = found.joystick;
    input.button = found.button;
  }
  return input;
}

void RecountModesAndCourses(RunState& state, Settings& settings, GameLibrary& library) {
  LogWrite("Finding Available modes...\n");
  state.availableModes = FindAvailableModes(library.table);
  LogWrite("Determining Available courses...\n");
  // Kept and put back after the loop, so that counting courses cannot move the player to another
  // folder.
  const std::int32_t folderIndex = settings.folderIndex;
  state.availableCourseTotal = 0;
  for (int i = 0; i < kPlayStyleCount; ++i) {
    state.availableCourses[static_cast<std::size_t>(i)] = subsystem::CountAvailableCourses(library, kPlayStylePanels[i]);
    state.availableCourseTotal += state.availableCourses[static_cast<std::size_t>(i)];
  }
  settings.folderIndex = folderIndex;
}

}  // namespace

std::string ResetSongList(GameState& game, std::array<PlayerChoice, 2>& players) {
  RunState& state = game.run;
  Settings& settings = game.settings;
  // Has to come before the rescan: the images are released against the table they were made for,
  // and that table is about to be replaced.
  releaseSongImages(game.library.images, game.library.table);
  // The result is not looked at, because a database that is already gone serves as well.
  std::remove(kSongDatabaseFile);
  subsystem::SearchForSongs(game);
  LoadLibrarySongTable(game.library);
  const int folders = game.library.collections.Count();
  // Wraps the old index into the new list, also from below zero: with 5 folders, 7 becomes 2 and
  // -1 becomes 4. An empty list is left out, as the remainder by 0 is undefined.
  if (folders > 0) settings.folderIndex = ((settings.folderIndex % folders) + folders) % folders;
  LogWrite("CreateSongImages()...\n");
  CreateSongImages(game.library.images, game.library.table);
  loadTitleImages(&game.video, game.library.images, game.library.table);
  LogWrite("Checking Courses...\n");
  subsystem::LoadCourses(game);
  state.newSongsFound = game.library.table.newSongCount > 0;
  if (state.newSongsFound) subsystem::ShowNoticeScreen(game);
  RecountModesAndCourses(state, settings, game.library);
  LogWrite("Generating 'kvr2-songlist.html'...\n");
  subsystem::WriteSongList(game);
  ResetPlayerChoices(players, settings.defaultDifficulty);
  return SkippedFoldersText(game.lastScan.skipped, game.lastScan.firstSkipped, LogEnabled());
}

void ResetPlayersBest(RecordsSet& records) {
  // Only the counters change; the rest of each entry stays. The set is saved at once and does not
  // wait for shutdown.
  for (RecordEntry& entry : records.entries) entry.playCounters = {0, 0, 0};
  SaveRecords(records);
}

// Built anew each time the menu opens, so the skin and sound set lists are read again.
OptionsMenuSetup GameOptionsMenuSetup(GameState& state, std::array<PlayerChoice, 2>& players) {
  OptionsMenuSetup setup;
  setup.settings = &state.settings;
  setup.keyMap = &state.keyMap;
  state.skins = BuildSkinList(state.settings);
  setup.skins = state.skins;
  state.sounds.List();
  setup.soundSets = state.sounds.Names();
  const VisPluginList& plugins = state.backgrounds.plugins;
  for (int i = 0; i < plugins.Count(); ++i) setup.plugins.push_back(plugins.Name(i));
  // before holds the settings as they were, so ApplySettings can compare them with the live record
  // the menu has already changed.
  setup.apply = [&state](const Settings& before) { ApplySettings(before, state.settings, SettingsReloadsOf(state)); };
  setup.resetSongList = [&state, &players] { return ResetSongList(state, players); };
  setup.resetPlayersBest = [&state] { ResetPlayersBest(state.library.systemRecords); };
  // Called when "Sort By" changed: kept for the shutdown to write back.
  setup.rebuildCollections = [&state] {
    state.runTimeSortBy = state.settings.sortBy;
    subsystem::BuildCollections(state);
  };
  setup.readLearnInput = [&state] { return ReadLearnInput(state.input); };
  return setup;
}

bool RunGameOptionsMenu(GameState& state, Sprite& titlePicture, std::array<PlayerChoice, 2>& players,
                        ScreenDevices& devices) {
  const int flags = OptionsMenu(titlePicture, GameOptionsMenuSetup(state, players), devices);
  // Only a sound change is handled here; a skin change goes back to the caller, which owns the
  // title picture.
  if (flags & kOptionsSoundChanged) SoundsOf(devices).Effect(kSfxTitleLoop);
  ResetPlayerChoices(players, state.settings.defaultDifficulty);
  return (flags & kOptionsSkinChanged) != 0;
}

}  // namespace kv
