/*
 * Lets each active player pick a profile from a carousel, under an optional time limit, and
 * carries the choice into the game. Frame handles time and buttons, PlayerInput turns one player's
 * buttons into steps or a decision, and Decide writes the choice straight into the shared player
 * and profile tables. Because those tables change during the screen, SelectProfiles must undo the
 * choices when the players back out. It then releases unused pictures and, after a real choice,
 * stores cursors and attaches records.
 */
#include "screens/profile_select.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "library/chart_index.h"
#include "library/profiles.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/widgets.h"
#include "screens/profile_pictures.h"
#include "screens/profile_select_view.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

constexpr int kShift = kMenuPlayer2Shift;
// Each player has eight button bits; player 2's lie kShift bits higher and are moved down before
// they are tested.
constexpr std::uint32_t kPlayerButtons = 0xFF;
constexpr std::uint32_t kDecide = kMenuStart | kMenuUpRight;

}  // namespace

ProfileSelectScreen::ProfileSelectScreen(const ProfileSelectSetup& setup, std::array<PlayerChoice, 2>& players,
                                         std::vector<Profile>& profiles)
    : setup_(setup), players_(players), profiles_(profiles),
      timeLeft_(static_cast<std::int64_t>(setup.timeLimitSeconds) * 1000) {
  const int count = static_cast<int>(profiles_.size());
  for (std::size_t p = 0; p < 2; ++p) {
    carousels_[p].Reset(count, setup_.storedCursors[p]);
    // Takes the cursor after Reset has wrapped it, so a remembered profile that is no longer in
    // the table does not stay stored.
    stored_[p] = carousels_[p].Cursor();
  }
  // With nobody to choose, the screen is finished before its first frame.
  if (!Active(0) && !Active(1)) result_ = kProfileResultChosen;
}

const Profile* ProfileSelectScreen::ProfileAtCursor(int cursor) const {
  if (cursor < 1 || cursor > static_cast<int>(profiles_.size())) return nullptr;
  return &profiles_[static_cast<std::size_t>(cursor - 1)];
}

bool ProfileSelectScreen::TakenByOther(int p, int cursor) const {
  const PlayerChoice& other = players_[static_cast<std::size_t>(1 - p)];
  // Cursor 0 is never taken, so both players may play without a profile.
  return cursor >= 1 && other.joined && other.profileIndex == cursor - 1;
}

// Player 1's panels decide when that player is active, otherwise player 2's.
int ProfileSelectScreen::StyleIndex() const {
  const PlayerChoice& active = Active(0) ? players_[0] : players_[1];
  return PlayStyleOfPanels(active.panels);
}

std::uint32_t ProfileSelectScreen::PlayerButtons(int p, std::uint32_t buttons) const {
  if (!Active(p)) return 0;
  std::uint32_t own = (buttons >> (kShift * p)) & kPlayerButtons;
  // DOUBLE is played on both pads: the second pad steers player 1 too.
  if (p == 0 && players_[0].panels == 8) own |= (buttons >> kShift) & kPlayerButtons;
  return own;
}

ProfileFrameEvents ProfileSelectScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  ProfileFrameEvents events;
  const std::uint32_t elapsed = t - lastFrame_;
  lastFrame_ = t;
  // Steps that are over end before input is read, so the buttons act on the cursor as it now
  // stands.
  for (ProfileCarousel& carousel : carousels_) carousel.Update(t);
  if (Done()) return events;
  if (buttons & kMenuEscape) {
    result_ = kProfileResultBack;
    return events;
  }
  bool expired = false;
  if (setup_.timeLimitOn) {
    const CountdownStep step = StepMenuCountdown(timeLeft_, static_cast<std::int64_t>(elapsed), setup_.timeLimitFrozen);
    if (step.playTimer) events.sounds.push_back(kSfxTimer);
    expired = step.expired;
  }
  // Player 1 is handled first, so if both decide on the same profile in one frame, player 2 finds
  // it taken. The loop stops as soon as player 1 backs out.
  for (int p = 0; p < 2 && !Done(); ++p) {
    if (PlayerDone(p)) continue;
    PlayerInput(p, t, PlayerButtons(p, buttons), events);
  }
  // Backing out wins over a time limit that expires in the same frame; no forced choice is made
  // then.
  if (Done()) return events;
  // Time is up: whoever has not chosen takes what the cursor shows.
  if (expired) {
    for (int p = 0; p < 2; ++p) {
      if (!PlayerDone(p)) Decide(p, true, events);
    }
  }
  if (PlayerDone(0) && PlayerDone(1)) result_ = kProfileResultChosen;
  return events;
}

void ProfileSelectScreen::PlayerInput(int p, std::uint32_t t, std::uint32_t own, ProfileFrameEvents& events) {
  ProfileCarousel& carousel = carousels_[static_cast<std::size_t>(p)];
  if (own & kMenuUpLeft) {
    result_ = kProfileResultBack;
    return;
  }
  // The sound plays just for a step that really starts. With Right and Left held together Right
  // wins, as the second Start finds a step running.
  if ((own & kMenuRight) && carousel.Start(-1, t)) events.sounds.push_back(kSfxSelect);
  if ((own & kMenuLeft) && carousel.Start(+1, t)) events.sounds.push_back(kSfxSelect);
  // Comes after the steps, so Right and a decision in one frame choose the next profile.
  if (own & kDecide) Decide(p, false, events);
}

// Settles one player's choice. Unforced, a taken profile is refused and the player goes on
// choosing; forced, the player ends up without a profile, so every active player has an outcome
// when time runs out.
void ProfileSelectScreen::Decide(int p, bool forced, ProfileFrameEvents& events) {
  const auto slot = static_cast<std::size_t>(p);
  ProfileCarousel& carousel = carousels_[slot];
  // Must come before the cursor is read, or a choice during a slide would take the picture being
  // left.
  carousel.Finish();
  int cursor = carousel.Cursor();
  if (TakenByOther(p, cursor)) {
    events.sounds.push_back(kSfxSwitch);
    if (!forced) return;
    cursor = 0;  // the time ran out on a taken profile: play without one
    carousel.Reset(static_cast<int>(profiles_.size()), 0);
  }
  PlayerChoice& player = players_[slot];
  if (cursor == 0) {
    player.profileIndex = -1;
  } else {
    player.profileIndex = cursor - 1;
    // The mark makes ReleaseUnused keep this profile's picture; SelectProfiles takes it back if
    // the players leave without a choice.
    profiles_[static_cast<std::size_t>(cursor - 1)].inUse = 1;
  }
  stored_[slot] = cursor;
  done_[slot] = true;
  events.sounds.push_back(kSfxStart);
}

// ---- Statistics -------------------------------------------------------------

std::string PerfectRatioText(double perfects, double steps) {
  // Without steps there is no ratio, and the division is avoided. 45 perfects in 50 steps give
  // "Perfect: 90.00%".
  if (steps <= 0.0) return "Perfect: n/a";
  return Format("Perfect: %.2f%%", perfects * 100.0 / steps);
}

// From one hour on the text is in whole seconds: 3725000 ms gives "1:02:05 (hours)". Below that it
// shows hundredths: 83456 ms gives "01:23:45".
std::string LongestTimeText(std::uint32_t ms) {
  const std::uint32_t seconds = ms / 1000;
  if (seconds >= 3600) {
    return Format("%d:%02d:%02d (hours)", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
  }
  std::string text = Format("%02d:%02d:%03d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60),
                            static_cast<int>(ms % 1000));
  // Drops the last digit of the milliseconds, which cuts to hundredths without rounding.
  text.pop_back();
  return text;
}

std::vector<ProfileStatisticRow> ProfileStatisticRows(const Profile& profile, int styleIndex, int mode) {
  // The clamp keeps the index within the three styles whatever the caller passes.
  const auto s = static_cast<std::size_t>(std::clamp(styleIndex, 0, 2));
  std::vector<ProfileStatisticRow> rows;
  if (mode == 0) {
    rows.push_back({"Total Songs", Format("%d", profile.songsCleared[s]), false});
    rows.push_back({"Total Steps", Format("%.0f", profile.totalSongSteps[s]), false});
    // The ratio is part of the label, so the value column stays empty.
    rows.push_back({PerfectRatioText(profile.totalSongPerfects[s], profile.totalSongSteps[s]), "", false});
    rows.push_back({"Highest Score", Format("%.0f", profile.bestSongScore[s]), true});
    rows.push_back({"Highest Combo", Format("%u", profile.bestSongCombo[s]), false});
    return rows;
  }
  rows.push_back({"Total Steps", Format("%.0f", profile.totalCourseSteps[s]), false});
  rows.push_back({PerfectRatioText(profile.totalCoursePerfects[s], profile.totalCourseSteps[s]), "", false});
  rows.push_back({"Highest Percentage", Format("%.1f%%", profile.bestCoursePercentage[s]), false});
  rows.push_back({"Highest Stage", Format("%u", profile.highestCourseStage[s]), false});
  rows.push_back({"Highest Score", Format("%.0f", profile.bestCourseScore[s]), true});
  rows.push_back({"Longest Time", LongestTimeText(profile.longestCourseTime[s]), false});
  rows.push_back({"Highest Combo", Format("%u", profile.bestCourseCombo[s]), false});
  return rows;
}

// ---- In the screen loop --------------------------------------------------------

ProfileSelectSetup MakeProfileSelectSetup(Skin& skin, int mode, const Settings& settings) {
  ProfileSelectSetup setup;
  setup.mode = mode;
  setup.timeLimitOn = settings.timeLimit != 0;
  // The limit comes from the skin, while the settings just switch it on or off.
  setup.timeLimitSeconds = skin.record.profileStyleTimeLimit;
  setup.storedCursors = {settings.profileCursor[0], settings.profileCursor[1]};
  return setup;
}

namespace {

struct ProfileSelectDraw {
  Skin& skin;
  ProfileSelectImages& images;
  ProfilePictures& pictures;
  void Draw(const ProfileSelectScreen& screen, std::uint32_t t) {
    DrawProfileSelect(skin, screen, images, pictures, t);
  }
};

}  // namespace

int SelectProfiles(int mode, std::array<PlayerChoice, 2>& players, ProfilePictures& pictures, const AttachRecords& attach,
                   Settings& settings, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  // The same table that the pictures object uses, so ReleaseUnused sees the inUse marks set by the
  // screen.
  std::vector<Profile>& profiles = pictures.Table();
  ProfileSelectScreen screen(MakeProfileSelectSetup(skin, mode, settings), players, profiles);
  ProfileSelectImages images;
  LoadProfileSelectImages(skin, images);
  pictures.LoadAll();
  ScreenSounds& sounds = SoundsOf(devices);
  sounds.Effect(kSfxStyleLoop);
  sounds.Effect(kSfxSelectProfile);
  ProfileSelectDraw view{skin, images, pictures};
  RunScreenLoop(screen, view, devices);
  sounds.StopEffect(kSfxStyleLoop);
  ReleaseProfileSelectImages(images);
  const bool chosen = screen.Result() == kProfileResultChosen;
  if (!chosen) {
    // Backing out gives the chosen profiles back.
    for (PlayerChoice& player : players) {
      // Players without a profile have index -1, for which the null check skips the mark.
      if (Profile* profile = ProfileAt(profiles, player.profileIndex)) profile->inUse = 0;
      player.profileIndex = -1;
    }
  }
  // Has to follow the loop above: while a profile is still marked in use, its picture would be
  // kept after backing out.
  pictures.ReleaseUnused();
  // Leaving here keeps the remembered cursors in the settings as they were.
  if (!chosen) return 0;
  for (int p = 0; p < 2; ++p) {
    PlayerChoice& player = players[static_cast<std::size_t>(p)];
    if (!screen.Active(p)) continue;
    settings.profileCursor[p] = static_cast<std::uint8_t>(screen.StoredCursor(p));
    Profile* profile = ProfileAt(profiles, player.profileIndex);
    if (profile == nullptr) {
      LogPrintf("Player %d plays without a profile\n", p + 1);
      continue;
    }
    LogPrintf("Player %d chose the profile %s\n", p + 1, profile->name.c_str());
    // Runs before the modifiers are copied, so the player gets them as the profile holds them
    // afterwards.
    if (attach) attach(*profile, p);
    std::copy(profile->lastModifiers.begin(), profile->lastModifiers.end(), player.modifiers.begin());
  }
  if (devices.pause) devices.pause(kProfileChosenWaitMs);
  return 1;
}

}  // namespace kv
