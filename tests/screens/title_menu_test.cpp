// Title menu: cursor moves, joining on a decision, refusals with their
// messages, the attract lines and the demo after idling, the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "audio/sound_effects.h"
#include "input/menu_input.h"
#include "screens/title_menu.h"

namespace kv {
namespace {

// Feeds the title menu made-up button words and times and checks which choice, request, message
// and sounds come back. The input tests go through a harness that owns the players and steps the
// clock, the idle tests run a bare screen through up to two minutes of simulated time, and the
// status line tests ask for the text at a given time without running a frame. The screen writes
// joins into the player array it was given, so that array has to outlive it.
constexpr std::uint32_t kP2 = kMenuPlayer2Shift;
constexpr std::uint32_t kFrameMs = 16;

// The status line tests read these counts back as 12 songs in 3 folders. Scan counts are left at
// their default, which shows none.
TitleMenuSetup MenuSetup(AvailableModeSet modes = {true, true, true}, bool courses = true) {
  TitleMenuSetup setup;
  setup.modes = modes;
  setup.coursesAvailable = courses;
  setup.songCount = 12;
  setup.folderCount = 3;
  return setup;
}

// players comes before screen because members are built in declaration order and the screen takes
// the array. sounds gathers over the harness's life, while lastRequest and lastMenuJoins hold the
// latest frame's values, so read them right after the press under test.
struct Harness {
  explicit Harness(TitleMenuSetup setup = MenuSetup(), int row = 0) : screen(setup, row, players) {}
  std::array<PlayerChoice, 2> players{};
  TitleMenuScreen screen;
  std::uint32_t t = 0;
  std::vector<int> sounds;
  TitleRequest lastRequest = TitleRequest::kNone;
  int lastMenuJoins = 0;
  void Press(std::uint32_t buttons) {
    t += kFrameMs;
    const TitleFrameEvents events = screen.Frame(t, buttons);
    sounds.insert(sounds.end(), events.sounds.begin(), events.sounds.end());
    lastRequest = events.request;
    lastMenuJoins = events.menuJoins;
  }
};

TEST(TitleMenu, CursorMovesAndWraps) {
  struct Case {
    const char* name;
    int startRow;
    std::vector<std::uint32_t> presses;
    int cursor;
  };
  const Case cases[] = {
      {"five downs come back to ARCADE MODE", 0, {kMenuDown, kMenuDown, kMenuDown, kMenuDown, kMenuDown}, 0},
      {"up from the top wraps to QUIT GAME", 0, {kMenuUp}, 4},
      {"down from QUIT GAME wraps to the top", 4, {kMenuDown}, 0},
      {"player 2 moves the cursor too", 0, {kMenuDown << kP2, kMenuDown << kP2}, 2},
      {"player 2 up", 1, {kMenuUp << kP2}, 0},
      {"a nonstop game returns to its row", 1, {}, 1},
      {"a row out of range starts at the top", 7, {}, 0},
      {"left and right do nothing", 2, {kMenuLeft, kMenuRight << kP2}, 2},
  };
  for (const Case& c : cases) {
    Harness h(MenuSetup(), c.startRow);
    for (std::uint32_t b : c.presses) h.Press(b);
    EXPECT_EQ(h.screen.Cursor(), c.cursor) << c.name;
    // The expected number of sounds comes from the presses: one with an Up or Down bit of either
    // player is a move, wraps included. Five downs need five sounds; Left and Right need none.
    const auto moves = std::count_if(c.presses.begin(), c.presses.end(), [](std::uint32_t b) {
      return (b & (kMenuUp | kMenuDown | ((kMenuUp | kMenuDown) << kP2))) != 0;
    });
    EXPECT_EQ(std::count(h.sounds.begin(), h.sounds.end(), kSfxSelect), moves) << c.name;
    EXPECT_EQ(h.screen.Result(), TitleChoice::kNone) << c.name;
  }
}

// Rows run from 0 for ARCADE MODE to 4 for QUIT GAME. One press on a fresh screen gives a result,
// a request for another screen or a message, and a player is joined just when the result starts a
// game.
TEST(TitleMenu, DecisionsJoinTheDeciderOrRefuse) {
  struct Case {
    const char* name;
    int row;
    std::uint32_t button;
    AvailableModeSet modes;
    bool courses;
    TitleChoice result;
    bool player1, player2;
    const char* message;
    TitleRequest request;
  };
  // Any one kind of song is enough for arcade, hence soloOnly. Nonstop goes by the courses:
  // without them it is refused even with all songs there.
  const AvailableModeSet all = {true, true, true}, none = {false, false, false}, soloOnly = {false, false, true};
  const Case cases[] = {
      {"player 1 Start on ARCADE MODE", 0, kMenuStart, all, true, TitleChoice::kArcade, true, false, "", TitleRequest::kNone},
      {"player 1 Up Right on ARCADE MODE", 0, kMenuUpRight, all, true, TitleChoice::kArcade, true, false, "", TitleRequest::kNone},
      {"player 2 Start joins player 2 only", 0, kMenuStart << kP2, all, true, TitleChoice::kArcade, false, true, "",
       TitleRequest::kNone},
      {"SOLO songs alone are enough for arcade", 0, kMenuStart, soloOnly, false, TitleChoice::kArcade, true, false, "",
       TitleRequest::kNone},
      {"no songs: arcade refused", 0, kMenuStart, none, true, TitleChoice::kNone, false, false, kNoSongsMessage,
       TitleRequest::kNone},
      {"player 2 Up Right on NONSTOP MODE", 1, kMenuUpRight << kP2, all, true, TitleChoice::kNonstop, false, true, "",
       TitleRequest::kNone},
      {"no courses: nonstop refused", 1, kMenuStart, all, false, TitleChoice::kNone, false, false, kTitleNoCoursesMessage,
       TitleRequest::kNone},
      {"RECORDS runs its screen", 2, kMenuStart, all, true, TitleChoice::kNone, false, false, "", TitleRequest::kRecords},
      {"OPTIONS runs its menu", 3, kMenuStart << kP2, all, true, TitleChoice::kNone, false, false, "", TitleRequest::kOptions},
      {"QUIT GAME", 4, kMenuStart, all, true, TitleChoice::kQuit, false, false, "", TitleRequest::kNone},
      {"Escape asks before quitting", 1, kMenuEscape, all, true, TitleChoice::kNone, false, false, kTitleQuitQuestion,
       TitleRequest::kNone},
      {"a closed window quits from any row", 1, kMenuEscape | kMenuQuitRequest, all, true, TitleChoice::kQuit, false,
       false, "", TitleRequest::kNone},
  };
  for (const Case& c : cases) {
    Harness h(MenuSetup(c.modes, c.courses), c.row);
    h.Press(c.button);
    EXPECT_EQ(h.screen.Result(), c.result) << c.name;
    EXPECT_EQ(h.players[0].joined != 0, c.player1) << c.name;
    EXPECT_EQ(h.players[1].joined != 0, c.player2) << c.name;
    // The decider's menu buttons are read from now on.
    EXPECT_EQ(h.lastMenuJoins, c.player1 ? 1 : c.player2 ? 2 : 0) << c.name;
    EXPECT_EQ(h.screen.MessageAt(h.t), c.message) << c.name;
    EXPECT_EQ(h.lastRequest, c.request) << c.name;
    const bool started = std::count(h.sounds.begin(), h.sounds.end(), kSfxStart) == 1;
    // RECORDS and OPTIONS play the start sound although they set no result. Quitting sets a result
    // but plays none.
    const bool wantsStart =
        c.result == TitleChoice::kArcade || c.result == TitleChoice::kNonstop || c.request != TitleRequest::kNone;
    EXPECT_EQ(started, wantsStart) << c.name;
  }
}

TEST(TitleMenu, SecondEscapeWhileTheQuestionShowsQuits) {
  struct Case {
    const char* name;
    std::uint32_t gapMs;     // from the first Escape to the second
    std::uint32_t between;   // a button pressed once in the gap, 0 for none
    TitleChoice result;
    const char* message;     // shown after the second Escape
  };
  const Case cases[] = {
      {"at once", kFrameMs, 0, TitleChoice::kQuit, ""},
      {"just inside two seconds", 1999, 0, TitleChoice::kQuit, ""},
      {"after two seconds the question starts anew", 2000, 0, TitleChoice::kNone, kTitleQuitQuestion},
      {"long after", 9000, 0, TitleChoice::kNone, kTitleQuitQuestion},
      {"a cursor move in between keeps the question", 1000, kMenuDown, TitleChoice::kQuit, ""},
      {"a refused choice replaces the question", 1000, kMenuStart, TitleChoice::kNone, kTitleQuitQuestion},
  };
  for (const Case& c : cases) {
    // With no songs and no courses, Start on the top row is refused, which the last case needs to
    // put another message in place of the question.
    Harness h(MenuSetup({false, false, false}, false));
    h.Press(kMenuEscape);
    const std::uint32_t first = h.t;
    EXPECT_EQ(h.screen.MessageAt(h.t), kTitleQuitQuestion) << c.name;
    if (c.between != 0) h.Press(c.between);
    while (h.t + kFrameMs < first + c.gapMs) h.Press(0);
    // Sets the clock so that the next Press, which adds 16, lands exactly on the gap. For a gap of
    // 1999 the first Escape is at 16 and the idle frames stop at 2000; the clock goes back to 1999
    // and the second Escape comes at 2015. That is still later than the last frame, so the screen
    // sees time move forward.
    h.t = first + c.gapMs - kFrameMs;
    h.Press(kMenuEscape);
    EXPECT_EQ(h.screen.Result(), c.result) << c.name;
    if (c.result == TitleChoice::kNone) {
      EXPECT_EQ(h.screen.MessageAt(h.t), c.message) << c.name;
    }
  }
}

TEST(TitleMenu, MessageLastsTwoSecondsAndTheScreenStays) {
  Harness h(MenuSetup({false, false, false}, false));
  h.Press(kMenuStart);
  const std::uint32_t shown = h.t;
  // Both ends are asked for before another frame runs. The frames below then show that running
  // past the end neither brings the message back nor sets a result.
  EXPECT_EQ(h.screen.MessageAt(shown + 1999), kNoSongsMessage);
  EXPECT_EQ(h.screen.MessageAt(shown + 2000), "");
  while (h.t < shown + 2100) h.Press(0);
  EXPECT_EQ(h.screen.MessageAt(h.t), "");
  EXPECT_EQ(h.screen.Result(), TitleChoice::kNone);
}

// Runs without input until the result is set or limit ms passed; returns the
// times at which each attract line played and the result's time.
struct IdleRun {
  std::vector<std::uint32_t> line1, line2;
  std::uint32_t resultAt = 0;
  TitleChoice result = TitleChoice::kNone;
};
// A pressDownAt of 0 means no press. Another value must be a multiple of 16, because it is
// compared with the frame time exactly; 10000 is 625 frames of 16 ms.
IdleRun RunIdle(TitleMenuSetup setup, std::uint32_t limit, std::uint32_t pressDownAt = 0) {
  std::array<PlayerChoice, 2> players{};
  TitleMenuScreen screen(setup, 0, players);
  IdleRun run;
  for (std::uint32_t t = 0; t <= limit && !screen.Done(); t += kFrameMs) {
    const std::uint32_t buttons = pressDownAt != 0 && t == pressDownAt ? kMenuDown : 0;
    for (int id : screen.Frame(t, buttons).sounds) {
      if (id == kSfxAttract1) run.line1.push_back(t);
      if (id == kSfxAttract2) run.line2.push_back(t);
    }
    // Recorded in the frame that ends the screen, since the loop stops right after it.
    if (screen.Done()) {
      run.result = screen.Result();
      run.resultAt = t;
    }
  }
  return run;
}

TEST(TitleMenu, AttractLinesThenTheDemoWhenIdle) {
  const IdleRun run = RunIdle(MenuSetup(), 60000);
  ASSERT_EQ(run.line1.size(), 1u);
  ASSERT_EQ(run.line2.size(), 1u);
  // A step is due once more than 15000 ms have passed since the one before. On 16 ms frames that
  // puts the first line at 15008, the second at 30016 and the demo at 45024, inside the 60000
  // limit.
  EXPECT_GE(run.line1[0], 15001u);
  EXPECT_LT(run.line1[0], 15001u + kFrameMs);
  EXPECT_GE(run.line2[0] - run.line1[0], 15001u);
  EXPECT_LT(run.line2[0] - run.line1[0], 15001u + kFrameMs);
  EXPECT_EQ(run.result, TitleChoice::kDemo);
  EXPECT_GE(run.resultAt - run.line2[0], 15001u);
  EXPECT_LT(run.resultAt - run.line2[0], 15001u + kFrameMs);
}

TEST(TitleMenu, NoDemoWithoutSingleOrDoubleSongsOrWithAttractOff) {
  TitleMenuSetup soloOnly = MenuSetup({false, false, true});
  // Runs far past 45024, where the demo would start, so a line that repeated would be counted
  // twice.
  IdleRun run = RunIdle(soloOnly, 120000);
  EXPECT_EQ(run.result, TitleChoice::kNone);
  EXPECT_EQ(run.line1.size(), 1u);  // the lines still play once each
  EXPECT_EQ(run.line2.size(), 1u);

  TitleMenuSetup off = MenuSetup();
  // This silences the two lines as well as the demo, although all kinds of song are there.
  off.attractDemo = false;
  run = RunIdle(off, 120000);
  EXPECT_EQ(run.result, TitleChoice::kNone);
  EXPECT_TRUE(run.line1.empty());
  EXPECT_TRUE(run.line2.empty());

  TitleMenuSetup doubleOnly = MenuSetup({false, true, false});
  EXPECT_EQ(RunIdle(doubleOnly, 60000).result, TitleChoice::kDemo);
}

TEST(TitleMenu, InputAndSubscreensRestartTheIdleTime) {
  // Down at 10000 moves the first line from 15008 to 25001 or later. The limit of 30000 ends the
  // run before a second line is due.
  const IdleRun run = RunIdle(MenuSetup(), 30000, 10000);
  ASSERT_EQ(run.line1.size(), 1u);
  EXPECT_GE(run.line1[0], 25001u);

  std::array<PlayerChoice, 2> players{};
  TitleMenuScreen screen(MenuSetup(), 0, players);
  std::uint32_t t = 0;
  // Runs up to the second attract step, so that the return from a subscreen has progress to undo.
  // When the loop ends, t is already one frame past the last one run.
  for (; screen.AttractStep() < 2; t += kFrameMs) screen.Frame(t, 0);
  screen.ReturnedFromSubscreen(t);
  EXPECT_EQ(screen.AttractStep(), 0);
  EXPECT_EQ(screen.IdleStart(), t);
  bool line1Again = false;
  // end is worked out once, from the time of the return. 15100 leaves room for a line that is due
  // after 15001 ms plus a frame.
  for (std::uint32_t end = t + 15100; t < end; t += kFrameMs) {
    // The comparison binds tighter than the compound or, so the flag stays set once a sound has
    // matched.
    for (int id : screen.Frame(t, 0).sounds) line1Again |= id == kSfxAttract1;
  }
  EXPECT_TRUE(line1Again);
  EXPECT_EQ(screen.Result(), TitleChoice::kNone);
}

TEST(TitleMenu, StatusLineShowsScanCountsOnTheFirstScreenOnly) {
  TitleMenuSetup first = MenuSetup();
  first.showScanCounts = true;
  first.added = 4;
  first.updated = 1;
  first.deleted = 2;
  std::array<PlayerChoice, 2> players{};
  // No frame runs here: the line follows from the setup and the time passed in. Scan counts fill 0
  // to 1499 and the song count 1500 to 4999; without scan counts the song count shows from 0.
  const TitleMenuScreen firstScreen(first, 0, players);
  const TitleMenuScreen later(MenuSetup(), 0, players);
  struct Case {
    const TitleMenuScreen* screen;
    std::uint32_t t;
    const char* line;
  };
  const Case cases[] = {
      {&firstScreen, 0, "4 Added,  1 Updated,  2 Deleted"},
      {&firstScreen, 1499, "4 Added,  1 Updated,  2 Deleted"},
      {&firstScreen, 1500, "12 songs available in 3 folders."},
      {&firstScreen, 4999, "12 songs available in 3 folders."},
      {&firstScreen, 5000, ""},
      {&later, 0, "12 songs available in 3 folders."},
      {&later, 6000, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.screen->StatusLineAt(c.t), c.line) << c.t;
  EXPECT_TRUE(later.ShowsVersionAt(4999));
  EXPECT_FALSE(later.ShowsVersionAt(5000));
}

// Each noun goes by its own number, so 3 songs in 1 folder and 1 song in 2 folders are both tried.
// 0 takes the plural.
TEST(TitleMenu, StatusLineCountsInSingularAndPlural) {
  struct Case {
    int songs, folders;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, "0 songs available in 0 folders."},   {1, 1, "1 song available in 1 folder."},
      {3, 1, "3 songs available in 1 folder."},    {1, 2, "1 song available in 2 folders."},
      {250, 12, "250 songs available in 12 folders."},
  };
  std::array<PlayerChoice, 2> players{};
  for (const Case& c : cases) {
    TitleMenuSetup setup = MenuSetup();
    setup.songCount = c.songs;
    setup.folderCount = c.folders;
    const TitleMenuScreen screen(setup, 0, players);
    EXPECT_EQ(screen.StatusLineAt(0), c.line) << c.songs << " in " << c.folders;
  }
}

// Skipped folders take the song count's place from 1500 to 4999. The folder is named when exactly
// one was skipped and its name is known: with two, Mine/Bad goes unused, and with one but no name
// the text falls back to a count. logOn changes just the ending.
TEST(TitleMenu, StatusLineTellsOfSongFoldersTheScanSkipped) {
  struct Case {
    bool firstScreen;
    int skipped;
    std::uint32_t t;
    const char* line;
    // The defaults let the shorter rows leave out the folder name and the log flag.
    const char* first = "";  // the first folder refused, when the screen knows it
    bool logOn = false;
  };
  const Case cases[] = {
      {true, 2, 0, "0 Added,  0 Updated,  0 Deleted"},
      {true, 2, 1500, "2 song folders could not be read; start with /log to see why"},
      {true, 2, 4999, "2 song folders could not be read; start with /log to see why"},
      {true, 1, 2000, "1 song folder could not be read; start with /log to see why"},
      {true, 2, 5000, ""},
      {true, 0, 2000, "12 songs available in 3 folders."},
      {false, 2, 2000, "12 songs available in 3 folders."},  // told once, on the first title
      // With the log on, the log is named as the place of the reasons, not the switch.
      {true, 2, 2000, "2 song folders could not be read; kvr2.log says why", "Mine/Bad", true},
      {true, 1, 2000, "Song folder Mine/Bad could not be read; kvr2.log says why", "Mine/Bad", true},
      {true, 1, 2000, "Song folder Mine/Bad could not be read; start with /log to see why", "Mine/Bad", false},
  };
  std::array<PlayerChoice, 2> players{};
  for (const Case& c : cases) {
    // The added, updated and deleted counts are not set, hence the zeros expected in the first
    // row.
    TitleMenuSetup setup = MenuSetup();
    setup.showScanCounts = c.firstScreen;
    setup.skippedFolders = c.skipped;
    setup.firstSkipped = c.first;
    setup.logOn = c.logOn;
    const TitleMenuScreen screen(setup, 0, players);
    EXPECT_EQ(screen.StatusLineAt(c.t), c.line) << c.skipped << " at " << c.t;
  }
}

}  // namespace
}  // namespace kv
