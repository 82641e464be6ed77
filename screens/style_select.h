#pragma once
// Style select: after ARCADE MODE or NONSTOP MODE the players choose SINGLE,
// VERSUS, DOUBLE (group 0) or SOLO (group 1), and a second player may join.
// StyleSelectScreen is the state and input handling, driven per frame with a
// button mask and the ms since the screen started; style_select_view.h draws
// it; StyleSelect runs it in the screen loop.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/player_choice.h"
#include "input/menu_input.h"
#include "screens/menu_pieces.h"

namespace kv {

struct Skin;

struct Settings;

struct ScreenDevices;

inline constexpr int kStyleGroups = 2;
inline constexpr int kStyleSingle = 0;
inline constexpr int kStyleVersus = 1;
inline constexpr int kStyleDouble = 2;
inline constexpr int kStyleResultChosen = 1;
inline constexpr int kStyleResultBack = 2;
inline constexpr std::uint32_t kStyleAnnounceWaitMs = 750;

// The style marker images of the common skin images, in their order.
enum StyleMarker : int {
  kMarkerPlayer1Single = 0, kMarkerPlayer2Single, kMarkerVersus, kMarkerDouble, kMarkerSoloPlayer1,
  kMarkerSoloPlayer2
};
// The marker for the players' setups as a style select left them.
int StyleMarkerFor(const std::array<PlayerChoice, 2>& players);

// The image name of a style in a group: "SINGLE", "VERSUS", "DOUBLE"; group 1
// has "SINGLE" (for SOLO) only.
const char* StyleImageName(int group, int index);
int StyleCount(int group);

struct StyleSelectSetup {
  AvailableModeSet modes{};       // SINGLE, DOUBLE, SOLO
  bool timeLimitOn = true;        // "Time Limit" ON
  bool timeLimitFrozen = false;   // the skin holds the countdown
  int timeLimitSeconds = 30;      // the skin's style-select limit
};

struct StyleFrameEvents {
  std::vector<int> sounds;  // SoundEffectId, in order
  std::optional<MenuPlayers> menuPlayers;  // who the menu buttons are read for from now on
};

class StyleSelectScreen {
 public:
  StyleSelectScreen(const StyleSelectSetup& setup, std::array<PlayerChoice, 2>& players);

  StyleFrameEvents Frame(std::uint32_t t, std::uint32_t buttons);

  // ---- Read by the view and the tests ----
  int Group() const { return group_; }
  int Count() const { return StyleCount(group_); }
  int FirstAllowed() const { return firstAllowed_; }
  int Cursor() const { return cursor_; }
  int Result() const { return result_; }
  bool Done() const { return result_ != 0; }
  std::int64_t TimeLeft() const { return timeLeft_; }
  const StyleSelectSetup& Setup() const { return setup_; }
  std::string MessageAt(std::uint32_t t) const;
  // After a choice: 1 or 2 for SINGLE (who chose), 2 VERSUS, 1 DOUBLE, 1 or 2
  // for SOLO (the side); 0 before.
  int PlayerCount() const { return playerCount_; }
  // The announcer line of the chosen style (SoundEffectId), -1 before.
  int ChosenAnnouncer() const;

 private:
  bool Joined(int p) const { return players_[static_cast<std::size_t>(p)].joined != 0; }
  void SetGroup(int group);
  void Decide(std::uint32_t t, int decider, StyleFrameEvents& events);
  void Refuse(std::uint32_t t);

  StyleSelectSetup setup_;
  std::array<PlayerChoice, 2>& players_;
  int group_ = 0;
  int firstAllowed_ = 0;
  int cursor_ = 0;
  int result_ = 0;
  MenuMessage message_;
  std::int64_t timeLeft_ = 0;
  std::uint32_t lastFrame_ = 0;
  int playerCount_ = 0;
};

// The screen in the screen loop for the main flow: 1 chosen, 0 back. With a style
// chosen the players' setups hold it, the menu input knows who plays and the
// style marker of the common images is placed at (400, 0). playerCount
// (when given) receives the player count of the choice.
int StyleSelect(std::array<PlayerChoice, 2>& players, const StyleSelectSetup& setup, int* playerCount,
                ScreenDevices& devices);

// The setup from the settings, the game's skin and the available modes.
StyleSelectSetup MakeStyleSelectSetup(Skin& skin, const AvailableModeSet& modes, const Settings& settings);

}  // namespace kv
