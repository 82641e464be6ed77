#pragma once
// The small pieces the menu screens share: the two-second message line and
// its timer, shadowed and right-aligned texts, the frames-per-second count of
// the screen loop, the modifier bar of song select and the game options, and
// the style marker of the players.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gameplay/player_choice.h"

namespace kv {

struct Skin;

inline constexpr std::uint32_t kScreenMessageMs = 2000;
// How long the top-left messages of song select and the game options stay.
inline constexpr int kMessageMs = 2000;
inline constexpr std::uint32_t kMessageColour = 0xE64A67;
inline constexpr const char* kNoSongsMessage = "No songs available in this mode";

// The available modes found at start-up: SINGLE, DOUBLE, SOLO.
using AvailableModeSet = std::array<bool, 3>;

// A message that runs for kScreenMessageMs from its start.
class MenuMessage {
 public:
  void Start(std::uint32_t t, const char* text);
  // Ends the message once its time is over.
  void Frame(std::uint32_t t);
  // The text running at t, or empty.
  std::string At(std::uint32_t t) const;

 private:
  bool running_ = false;
  std::uint32_t start_ = 0;
  const char* text_ = "";
};

// The frames-per-second count of a menu screen: frames since the last
// measurement, which is taken when more than 500 ms have passed.
struct MenuFrameRate {
  int frames = 0;
  std::uint32_t lastMeasure = 0;
  double fps = 0.0;
  void Count(std::uint32_t now);
};

// A text centred on x: black at (x + 2, y + 2) under the colour at (x, y).
void DrawShadowedCentred(Skin& skin, int size, std::uint32_t colour, int centreX, int y, std::string_view text);
// The message line: centred at y 445 in the message colour over a black copy
// at (x + 2, 447).
void DrawScreenMessage(Skin& skin, std::string_view text);
// Black with its right edge at blackRight, y 4; white at blackRight - 2, y 2.
void DrawRightAlignedStatus(Skin& skin, int blackRight, std::string_view text, int y = 2);
// "%.1f fps", right-aligned to the screen's edge, or, beside the menu timer,
// to the left of the timer's seat.
void DrawMenuFrameRate(Skin& skin, const MenuFrameRate& rate, bool besideTimer = false);

// Frame of the modifier sheet for a slot's value.
int ModifierIconFrame(int slot, int value);
// The modifier bar of the players: each joined player's active modifiers
// (all slots while a cursor is on the bar), pulsing when pulse is set.
void DrawModifierBar(Skin& skin, const std::array<PlayerChoice, 2>& players, const std::array<int, 2>& cursors,
                     bool pulse,
                     std::uint32_t now);
// Index of the style marker (kvr2-styles.png) for the joined players.
int StyleMarkerIndex(const std::array<PlayerChoice, 2>& players);

}  // namespace kv
