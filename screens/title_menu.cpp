/*
 * Runs the title menu: a cursor over the rows, short messages, a status line and, after enough
 * idle time, the attract sounds and the demo. TitleMenuScreen makes the decisions without touching
 * a device and hands back each frame's sounds, joins and subscreen requests as TitleFrameEvents.
 * TitleMenuRun carries those out and reports the time a subscreen took. TitleMenu ties them
 * together in the screen loop and returns the result, which stays kNone until a choice ends the
 * menu.
 */
#include "screens/title_menu.h"

#include "audio/sound_effects.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/song_table.h"
#include "platform/clock.h"
#include "screens/screen_loop.h"
#include "screens/title_menu_view.h"

namespace kv {
namespace {

constexpr std::uint32_t kPlayer2 = kMenuPlayer2Shift;
constexpr std::uint32_t kEitherDown = kMenuDown | (kMenuDown << kPlayer2);
constexpr std::uint32_t kEitherUp = kMenuUp | (kMenuUp << kPlayer2);
constexpr std::uint32_t kPlayer1Decide = kMenuStart | kMenuUpRight;
constexpr std::uint32_t kPlayer2Decide = kPlayer1Decide << kPlayer2;
// Leaves the other player's entry as it was. menuJoins holds 1 or 2, because 0 means that nobody
// joined.
void JoinDecider(std::array<PlayerChoice, 2>& players, bool byPlayer1, TitleFrameEvents& events) {
  players[byPlayer1 ? 0 : 1].joined = 1;
  events.menuJoins = byPlayer1 ? 1 : 2;
}

}  // namespace

TitleMenuSetup MakeTitleMenuSetup(const SongTable& table, const Settings& settings) {
  TitleMenuSetup setup;
  setup.songCount = table.Count();
  setup.folderCount = static_cast<int>(table.folders.size());
  setup.modes = AvailableModes(table);
  setup.attractDemo = settings.attractDemo != 0;
  setup.showFps = settings.ShowFpsOn();
  return setup;
}

// A cursorRow outside 0 to 4 starts on the first row. players is kept by reference and written on
// a join, so it must outlive the screen.
TitleMenuScreen::TitleMenuScreen(const TitleMenuSetup& setup, int cursorRow, std::array<PlayerChoice, 2>& players)
    : setup_(setup), players_(players), cursor_(cursorRow >= 0 && cursorRow < kTitleRows ? cursorRow : 0) {}

// Attract goes first: once it has chosen the demo, the buttons of that frame are ignored and
// cannot replace the result.
TitleFrameEvents TitleMenuScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  TitleFrameEvents events;
  Attract(t, events);
  if (result_ == TitleChoice::kNone) Input(t, buttons, events);
  message_.Frame(t);
  return events;
}

void TitleMenuScreen::ReturnedFromSubscreen(std::uint32_t t) {
  idleStart_ = t;
  attractStep_ = 0;
}

// Each step needs 15001 ms since idleStart_. With no input, frames at 15001 and 30002 give the two
// sounds and one at 45003 starts the demo, if mode 0 or 1 is available. Moving the cursor restarts
// the wait but keeps attractStep_, so sounds already played do not come again;
// ReturnedFromSubscreen sets the step back to 0.
void TitleMenuScreen::Attract(std::uint32_t t, TitleFrameEvents& events) {
  if (!setup_.attractDemo || t - idleStart_ < kAttractIdleMs) return;
  if (attractStep_ == 0) {
    events.sounds.push_back(kSfxAttract1);
  } else if (attractStep_ == 1) {
    events.sounds.push_back(kSfxAttract2);
  } else if (result_ == TitleChoice::kNone && (setup_.modes[0] || setup_.modes[1])) {
    result_ = TitleChoice::kDemo;
  }
  idleStart_ = t;
  ++attractStep_;
}

void TitleMenuScreen::Input(std::uint32_t t, std::uint32_t buttons, TitleFrameEvents& events) {
  if (buttons & kEitherDown) {
    cursor_ = (cursor_ + 1) % kTitleRows;
    events.sounds.push_back(kSfxSelect);
    idleStart_ = t;
  }
  if (buttons & kEitherUp) {
    // Adding kTitleRows keeps the left side of % from going negative: up from row 0 gives (0 + 5 -
    // 1) % 5 = 4.
    cursor_ = (cursor_ + kTitleRows - 1) % kTitleRows;
    events.sounds.push_back(kSfxSelect);
    idleStart_ = t;
  }
  // When both players decide in the same frame, player 1 counts as the decider. Escape is handled
  // afterwards, so a confirmed quit can override the choice just made.
  if (buttons & (kPlayer1Decide | kPlayer2Decide)) Decide(t, (buttons & kPlayer1Decide) != 0, events);
  if (buttons & kMenuEscape) Escape(t, buttons);
}

// Knows a second Escape by the question's text still running at t; after it has run out, Escape
// asks again. Asking also restarts the idle time.
void TitleMenuScreen::Escape(std::uint32_t t, std::uint32_t buttons) {
  // A closed window or a quit signal does not wait for a second Escape.
  quitRequested_ = (buttons & kMenuQuitRequest) != 0;
  if (quitRequested_ || MessageAt(t) == kTitleQuitQuestion) {
    result_ = TitleChoice::kQuit;
    return;
  }
  idleStart_ = t;
  StartMessage(t, kTitleQuitQuestion);
}

// ARCADE and NONSTOP either set result_, which ends the menu, or start a message and leave it at
// kNone. RECORDS and OPTIONS only fill in request, so the menu goes on afterwards. The quit row
// has no case of its own and lands in default.
void TitleMenuScreen::Decide(std::uint32_t t, bool byPlayer1, TitleFrameEvents& events) {
  switch (cursor_) {
    case kTitleArcadeRow:
      if (!setup_.modes[0] && !setup_.modes[1] && !setup_.modes[2]) {
        StartMessage(t, kNoSongsMessage);
        return;
      }
      events.sounds.push_back(kSfxStart);
      JoinDecider(players_, byPlayer1, events);
      result_ = TitleChoice::kArcade;
      return;
    case kTitleNonstopRow:
      if (!setup_.coursesAvailable) {
        StartMessage(t, kTitleNoCoursesMessage);
        return;
      }
      JoinDecider(players_, byPlayer1, events);
      events.sounds.push_back(kSfxStart);
      result_ = TitleChoice::kNonstop;
      return;
    case kTitleRecordsRow:
      events.sounds.push_back(kSfxStart);
      events.request = TitleRequest::kRecords;
      return;
    case kTitleOptionsRow:
      events.sounds.push_back(kSfxStart);
      events.request = TitleRequest::kOptions;
      return;
    default:
      result_ = TitleChoice::kQuit;
      return;
  }
}

void TitleMenuScreen::StartMessage(std::uint32_t t, const char* text) { message_.Start(t, text); }

std::string TitleMenuScreen::MessageAt(std::uint32_t t) const { return message_.At(t); }

std::string SkippedFoldersText(int skipped, const std::string& firstSkipped, bool logOn) {
  if (skipped <= 0) return {};
  const char* why = logOn ? "kvr2.log says why" : "start with /log to see why";
  if (skipped == 1 && !firstSkipped.empty()) return Format("Song folder %s could not be read; %s", firstSkipped.c_str(), why);
  return Format("%d song folder%s could not be read; %s", skipped, skipped == 1 ? "" : "s", why);
}

// With scan counts on, 0 to 1499 ms shows the counts and 1500 to 4999 the skipped folders or, if
// there are none, the song count. One song in two folders reads "1 song available in 2 folders."
std::string TitleMenuScreen::StatusLineAt(std::uint32_t t) const {
  if (t >= kTitleStatusMs) return {};
  if (setup_.showScanCounts && t < kTitleScanCountsMs) {
    return Format("%d Added,  %d Updated,  %d Deleted", setup_.added, setup_.updated, setup_.deleted);
  }
  if (setup_.showScanCounts && setup_.skippedFolders > 0) {
    return SkippedFoldersText(setup_.skippedFolders, setup_.firstSkipped, setup_.logOn);
  }
  return Format("%d song%s available in %d folder%s.", setup_.songCount, setup_.songCount == 1 ? "" : "s",
                setup_.folderCount, setup_.folderCount == 1 ? "" : "s");
}

// ---- In the screen loop --------------------------------------------------------

namespace {

// The screen as the loop runs it: plays the frame's sounds and runs the
// records screen or the options menu it asks for over the title picture.
class TitleMenuRun {
 public:
  TitleMenuRun(TitleMenuScreen& screen, TitleMenuImages& images, const TitleMenuHooks& hooks, ScreenDevices& devices)
      : screen_(screen), images_(images), hooks_(hooks), devices_(devices) {}

  void Frame(std::uint32_t t, std::uint32_t buttons) {
    // Taken before a subscreen can open, so that its time can be added to t. Options opened at t =
    // 20000 for 8000 ms give 28000, and the next attract sound is due at 43001.
    const std::uint32_t entered = Clock();
    const TitleFrameEvents events = screen_.Frame(t, buttons);
    for (int id : events.sounds) SoundsOf(devices_).Effect(id);
    if (events.menuJoins != 0 && devices_.menuPlayers) {
      (events.menuJoins == 1 ? devices_.menuPlayers->player1Active : devices_.menuPlayers->player2Active) = true;
    }
    // Past this point the idle time restarts and the buttons are reset, even if the hook for the
    // request is empty.
    if (events.request == TitleRequest::kNone) return;
    if (events.request == TitleRequest::kRecords && hooks_.recordsScreen) {
      hooks_.recordsScreen(images_.title);
    } else if (events.request == TitleRequest::kOptions && hooks_.optionsMenu) {
      if (hooks_.optionsMenu(images_.title)) ReloadTitleSelector(SkinOf(devices_), images_);
    }
    // The subscreen's time counts as the title's: the idle time starts anew.
    screen_.ReturnedFromSubscreen(t + (Clock() - entered));
    if (devices_.resetButtons) devices_.resetButtons();
  }
  bool Done() const { return screen_.Done(); }
  const TitleMenuScreen& Screen() const { return screen_; }

 private:
  std::uint32_t Clock() const { return devices_.clock ? devices_.clock->Milliseconds() : 0; }

  TitleMenuScreen& screen_;
  TitleMenuImages& images_;
  const TitleMenuHooks& hooks_;
  ScreenDevices& devices_;
};

struct TitleMenuDraw {
  Skin& skin;
  TitleMenuImages& images;
  void Draw(const TitleMenuRun& run, std::uint32_t t) { DrawTitleMenu(skin, run.Screen(), images, t); }
};

constexpr std::uint32_t kTitleFadeMs = 1000;

}  // namespace

TitleChoice TitleMenu(std::array<PlayerChoice, 2>& players, int cursorRow, const TitleMenuSetup& setup,
                      const TitleMenuHooks& hooks, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  if (setup.runTime != nullptr) setup.runTime->currentSortMethod = 0;
  TitleMenuImages images;
  LoadTitleMenuImages(skin, images);
  TitleMenuScreen screen(setup, cursorRow, players);
  SoundsOf(devices).Effect(kSfxTitleLoop);
  TitleMenuRun run(screen, images, hooks, devices);
  TitleMenuDraw view{skin, images};
  RunScreenLoop(run, view, devices);
  // The QUIT GAME row and a second Escape leave QuitRequested false, so they still get the fade.
  if (screen.QuitRequested()) {
    SoundsOf(devices).StopEffect(kSfxTitleLoop);
  } else {
    SoundsOf(devices).FadeOutEffect(kSfxTitleLoop, kTitleFadeMs);
  }
  return screen.Result();
}

}  // namespace kv
