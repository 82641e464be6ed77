/*
 * Lets the joined players pick a play style, turning a button mask and a clock into one result,
 * chosen or back. StyleSelect hands the state machine and its view to the screen loop; Frame then
 * steps the countdown, handles a joining player, moves the cursor or group, and lets Decide test
 * the choice against the available modes. The caller's player array is held by reference, so a
 * join or an accepted choice is written straight into it, and the marker and menu input are set
 * from it afterwards.
 */
#include "screens/style_select.h"

#include "audio/sound_effects.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/widgets.h"
#include "screens/screen_loop.h"
#include "screens/style_select_view.h"

namespace kv {
namespace {

constexpr std::uint32_t kPlayer1Buttons = 0xFF;
constexpr std::uint32_t kPlayer2Buttons = 0xFF00;
constexpr int kShift = kMenuPlayer2Shift;

// True when either player presses the button: player 2's copy of each bit sits kShift higher in
// the same mask.
bool Either(std::uint32_t buttons, std::uint32_t button) {
  return (buttons & (button | (button << kShift))) != 0;
}

struct Lanes {
  int centre, left, right;
};
// Both sets are symmetric about x = 320: 205 to each side for SOLO, 274 for DOUBLE.
constexpr Lanes kSoloLanes = {320, 115, 525};
constexpr Lanes kDoubleLanes = {320, 46, 594};

// Null lanes leave the player's lane positions as they were, which is how SINGLE and VERSUS use
// it.
void JoinWith(PlayerChoice& player, int panels, const char* style, const Lanes* lanes) {
  player.joined = 1;
  player.panels = static_cast<std::uint8_t>(panels);
  player.styleName = style;
  if (lanes != nullptr) {
    player.laneCentreX = lanes->centre;
    player.laneBaseX = lanes->left;
    player.laneRightX = lanes->right;
  }
}

MenuPlayers MenuPlayersOf(const std::array<PlayerChoice, 2>& players) {
  MenuPlayers menu;
  menu.player1Active = players[0].joined != 0;
  menu.player2Active = players[1].joined != 0;
  menu.player1EightPanels = players[0].joined != 0 && players[0].panels == 8;
  return menu;
}

}  // namespace

int StyleCount(int group) { return group == 0 ? 3 : 1; }

const char* StyleImageName(int group, int index) {
  static constexpr const char* kGroup0[3] = {"SINGLE", "VERSUS", "DOUBLE"};
  if (group != 0) return "SINGLE";
  // An index outside 0..2 falls back to SINGLE instead of reading past the table.
  return kGroup0[index >= 0 && index < 3 ? index : 0];
}

// The panel count is tested before the number of players, because DOUBLE and SOLO leave one player
// joined. Player 2 choosing SOLO gives joined 0 and 1 with 6 panels, hence kMarkerSoloPlayer2.
int StyleMarkerFor(const std::array<PlayerChoice, 2>& players) {
  const bool one = players[0].joined != 0;
  const bool two = players[1].joined != 0;
  const PlayerChoice& active = one ? players[0] : players[1];
  if (active.panels == 8) return kMarkerDouble;
  if (active.panels == 6) return one ? kMarkerSoloPlayer1 : kMarkerSoloPlayer2;
  if (one && two) return kMarkerVersus;
  return one ? kMarkerPlayer1Single : kMarkerPlayer2Single;
}

StyleSelectScreen::StyleSelectScreen(const StyleSelectSetup& setup, std::array<PlayerChoice, 2>& players)
    : setup_(setup), players_(players), timeLeft_(static_cast<std::int64_t>(setup.timeLimitSeconds) * 1000) {
  SetGroup(0);  // two players already joined skip SINGLE from the start
}

// The cursor restarts at the first allowed style on every group change. With both joined, that is
// VERSUS in group 0 but still 0 in group 1, which has a single entry.
void StyleSelectScreen::SetGroup(int group) {
  group_ = group;
  const bool both = Joined(0) && Joined(1);
  firstAllowed_ = group_ == 0 && both ? kStyleVersus : 0;
  cursor_ = firstAllowed_;
}

StyleFrameEvents StyleSelectScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  StyleFrameEvents events;
  message_.Frame(t);
  const std::uint32_t elapsed = t - lastFrame_;
  lastFrame_ = t;
  if (result_ != 0) return events;

  if (setup_.timeLimitOn) {
    const CountdownStep step = StepMenuCountdown(timeLeft_, elapsed, setup_.timeLimitFrozen);
    if (step.playTimer) events.sounds.push_back(kSfxTimer);
    // Running out of time acts as Start from a player who is already in; the bit of an absent
    // player would be taken as a join below.
    if (step.expired) buttons |= Joined(0) ? kMenuStart : (kMenuStart << kShift);
  }

  // Joins are looked for before the absent players' buttons are masked out, or their Start would
  // never be seen. The early return keeps that same press from also deciding the style.
  const bool player1Joins = !Joined(0) && (buttons & kMenuStart);
  const bool player2Joins = !Joined(1) && (buttons & (kMenuStart << kShift));
  if (player1Joins || player2Joins) {
    players_[0].joined = players_[1].joined = 1;
    events.menuPlayers = MenuPlayersOf(players_);
    // SOLO stays the only style of its group, whoever plays.
    if (group_ == 0) {
      firstAllowed_ = kStyleVersus;
      if (cursor_ == kStyleSingle) cursor_ = kStyleVersus;
    }
    events.sounds.push_back(kSfxSelect);
    return events;
  }

  if (!Joined(0)) buttons &= ~kPlayer1Buttons;
  if (!Joined(1)) buttons &= ~kPlayer2Buttons;

  if (Either(buttons, kMenuRight) && cursor_ < Count() - 1) {
    ++cursor_;
    events.sounds.push_back(kSfxSelect);
  } else if (Either(buttons, kMenuRight)) {
    events.sounds.push_back(kSfxSelect);
  }
  if (Either(buttons, kMenuLeft)) {
    if (cursor_ > firstAllowed_) --cursor_;
    events.sounds.push_back(kSfxSelect);
  }
  if (Either(buttons, kMenuUp) || Either(buttons, kMenuDown)) {
    events.sounds.push_back(kSfxSelect);
    SetGroup((group_ + 1) % kStyleGroups);  // two groups: +1 and -1 both flip
  }
  if ((buttons & kMenuEscape) || Either(buttons, kMenuUpLeft)) {
    result_ = kStyleResultBack;
    return events;
  }
  const std::uint32_t decide = kMenuStart | kMenuUpRight;
  // The cursor has already moved for this frame, so the style decided is the one it now stands on.
  // Player 1 wins when both press together.
  if (buttons & decide) {
    Decide(t, 1, events);
  } else if (buttons & (decide << kShift)) {
    Decide(t, 2, events);
  }
  return events;
}

void StyleSelectScreen::Refuse(std::uint32_t t) { message_.Start(t, kNoSongsMessage); }

// Each branch checks its mode before touching the players, so a refusal changes neither them nor
// result_, and the screen goes on.
void StyleSelectScreen::Decide(std::uint32_t t, int decider, StyleFrameEvents& events) {
  PlayerChoice& one = players_[0];
  PlayerChoice& two = players_[1];
  const bool single = setup_.modes[0], dbl = setup_.modes[1], solo = setup_.modes[2];
  if (group_ == 1) {
    if (cursor_ != 0 || !solo) return Refuse(t);
    PlayerChoice& chooser = decider == 2 ? two : one;
    PlayerChoice& other = decider == 2 ? one : two;
    JoinWith(chooser, 6, "SOLO", &kSoloLanes);
    // The side that did not choose is dropped, even if it had joined.
    other.joined = 0;
    playerCount_ = decider;
  } else if (cursor_ == kStyleDouble) {
    if (!dbl) return Refuse(t);
    // DOUBLE is stored in player 1's slot whoever decided; player 2 deciding alone ends up as
    // player 1.
    JoinWith(one, 8, "DOUBLE", &kDoubleLanes);
    two.joined = 0;
    playerCount_ = 1;
  } else if (cursor_ == kStyleVersus) {
    if (!single) return Refuse(t);
    JoinWith(one, 4, "SINGLE", nullptr);
    JoinWith(two, 4, "SINGLE", nullptr);
    playerCount_ = 2;
  } else {
    if (!single) return Refuse(t);
    // The other player needs no clearing here: with both joined, firstAllowed_ keeps the cursor
    // off SINGLE.
    JoinWith(decider == 2 ? two : one, 4, "SINGLE", nullptr);
    playerCount_ = decider;
  }
  events.sounds.push_back(kSfxStart);
  result_ = kStyleResultChosen;
}

std::string StyleSelectScreen::MessageAt(std::uint32_t t) const { return message_.At(t); }

int StyleSelectScreen::ChosenAnnouncer() const {
  if (result_ != kStyleResultChosen) return -1;
  if (group_ == 1) return kSfxSelectG1Single;
  static constexpr int kLines[3] = {kSfxSelectG0Single, kSfxSelectG0Versus, kSfxSelectG0Double};
  return kLines[cursor_];
}

// ---- In the screen loop --------------------------------------------------------

StyleSelectSetup MakeStyleSelectSetup(Skin& skin, const AvailableModeSet& modes, const Settings& settings) {
  StyleSelectSetup setup;
  setup.modes = modes;
  setup.timeLimitOn = settings.timeLimit != 0;
  setup.timeLimitSeconds = skin.record.profileStyleTimeLimit;
  return setup;
}

namespace {

// Draws the screen with the images of the group it shows.
struct StyleSelectDraw {
  Skin& skin;
  StyleSelectImages& images;
  void Draw(const StyleSelectScreen& screen, std::uint32_t t) {
    // Up or Down may have flipped the group since the last draw, so the images are swapped before
    // drawing.
    if (images.group != screen.Group()) LoadStyleSelectImages(skin, images, screen.Group());
    DrawStyleSelect(skin, screen, images, t);
  }
};

}  // namespace

int StyleSelect(std::array<PlayerChoice, 2>& players, const StyleSelectSetup& setup, int* playerCount,
                ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  StyleSelectScreen screen(setup, players);
  StyleSelectImages images;
  LoadStyleSelectImages(skin, images, screen.Group());
  ScreenSounds& sounds = SoundsOf(devices);
  sounds.Effect(kSfxSelectStyle);
  sounds.Effect(kSfxStyleLoop);
  StyleSelectDraw view{skin, images};
  RunScreenLoop(screen, view, devices);
  sounds.StopEffect(kSfxStyleLoop);
  sounds.StopEffect(kSfxSelectStyle);
  if (screen.Result() == kStyleResultChosen) {
    sounds.Effect(screen.ChosenAnnouncer());
    if (devices.pause) devices.pause(kStyleAnnounceWaitMs);
  }
  ReleaseStyleSelectImages(images);
  // Going back leaves playerCount and the marker untouched, but a join made on this screen stays
  // in players.
  if (screen.Result() != kStyleResultChosen) return 0;
  ReadMenuButtonsFor(devices, players[0], players[1]);
  Sprite& marker = skin.images.styles[static_cast<std::size_t>(StyleMarkerFor(players))];
  marker.SetPosition(400, 0);
  if (playerCount != nullptr) *playerCount = screen.PlayerCount();
  return 1;
}

}  // namespace kv
