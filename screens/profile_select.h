#pragma once
// Profile select: after style select, each active player picks a profile, or
// none ("No User/System"), from a carousel of profile pictures, and sees the
// highlighted profile's statistics for the chosen style. ProfileSelectScreen
// is the state and input handling, driven per frame with the button mask and
// the ms since the screen started; profile_select_view.h draws it;
// SelectProfiles runs it in the screen loop.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/player_choice.h"
#include "screens/profile_carousel.h"

namespace kv {

struct Skin;

class ProfilePictures;
struct Settings;

struct Profile;
struct ScreenDevices;

inline constexpr const char* kNoProfileName = "No User/System";
inline constexpr std::uint32_t kProfileChosenWaitMs = 250;
inline constexpr int kProfileResultBack = 0;
inline constexpr int kProfileResultChosen = 1;

struct ProfileSelectSetup {
  int mode = 0;                   // 0 normal game, 1 course game (course statistics)
  bool timeLimitOn = true;        // "Time Limit" ON
  bool timeLimitFrozen = false;   // the skin holds the countdown
  int timeLimitSeconds = 30;      // the skin's profile-select limit
  std::array<int, 2> storedCursors{};  // the settings' remembered cursors
};

struct ProfileFrameEvents {
  std::vector<int> sounds;  // SoundEffectId, in order
};

class ProfileSelectScreen {
 public:
  ProfileSelectScreen(const ProfileSelectSetup& setup, std::array<PlayerChoice, 2>& players,
                      std::vector<Profile>& profiles);

  ProfileFrameEvents Frame(std::uint32_t t, std::uint32_t buttons);

  // ---- Read by the view and the tests ----
  bool Done() const { return result_ >= 0; }
  int Result() const { return result_; }
  bool Active(int p) const { return players_[static_cast<std::size_t>(p)].joined != 0; }
  bool PlayerDone(int p) const { return !Active(p) || done_[static_cast<std::size_t>(p)]; }
  const ProfileCarousel& Carousel(int p) const { return carousels_[static_cast<std::size_t>(p)]; }
  // The cursor to remember: the choice once made, else the one the screen began with.
  int StoredCursor(int p) const { return stored_[static_cast<std::size_t>(p)]; }
  // Whether the profile at this carousel cursor is held by the other player.
  bool TakenByOther(int p, int cursor) const;
  const Profile* ProfileAtCursor(int cursor) const;
  // 0 for 4 panels, 1 for 8, 2 for 6: the chosen style's.
  int StyleIndex() const;
  int Mode() const { return setup_.mode; }
  std::int64_t TimeLeft() const { return timeLeft_; }
  const ProfileSelectSetup& Setup() const { return setup_; }

 private:
  std::uint32_t PlayerButtons(int p, std::uint32_t buttons) const;
  void PlayerInput(int p, std::uint32_t t, std::uint32_t own, ProfileFrameEvents& events);
  void Decide(int p, bool forced, ProfileFrameEvents& events);

  ProfileSelectSetup setup_;
  std::array<PlayerChoice, 2>& players_;
  std::vector<Profile>& profiles_;
  std::array<ProfileCarousel, 2> carousels_;
  std::array<bool, 2> done_{};
  std::array<int, 2> stored_{};
  int result_ = -1;
  std::int64_t timeLeft_ = 0;
  std::uint32_t lastFrame_ = 0;
};

// One statistics row under a player's carousel: a label at the left, a
// value right-aligned (empty for rows whose label says it all).
struct ProfileStatisticRow {
  std::string label;
  std::string value;
  bool largeDigits = false;  // the score, in the large font
};
// The rows for a profile in the style index: songs (mode 0) or courses (1).
std::vector<ProfileStatisticRow> ProfileStatisticRows(const Profile& profile, int styleIndex, int mode);
// "Perfect: %.2f%%" of Perfects x 100 / steps, "Perfect: n/a" without steps.
std::string PerfectRatioText(double perfects, double steps);
// A course time: "mm:ss:cc", or "h:mm:ss (hours)" from one hour on.
std::string LongestTimeText(std::uint32_t ms);

// What SelectProfiles asks of the game when a player has chosen a profile:
// attach its records (the profile is the table's, the player 0 or 1).
using AttachRecords = std::function<void(Profile& profile, int player)>;

// The screen in the screen loop for the main flow: 1 when every active
// player is done, 0 when they backed out. On success each chosen profile's
// records are attached, its stored modifiers become the player's, its
// picture stays loaded for the game, and the remembered cursors are written
// back to the settings.
int SelectProfiles(int mode, std::array<PlayerChoice, 2>& players, ProfilePictures& pictures, const AttachRecords& attach,
                   Settings& settings, ScreenDevices& devices);

// The setup from the settings and the game's skin.
ProfileSelectSetup MakeProfileSelectSetup(Skin& skin, int mode, const Settings& settings);

}  // namespace kv
