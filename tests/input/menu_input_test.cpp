#include "input/menu_input.h"

#include <gtest/gtest.h>

#include "common/keymap.h"
#include "input/key_codes.h"
#include "input_test_support.h"

namespace kv {
namespace {

using kv::testing::PushFocus;
using kv::testing::PushKey;

class MenuInputTest : public kv::testing::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    map_ = DefaultKeyMap();
    escape_ = DefaultSystemBindings()[kSysEscape];
  }
  std::uint32_t Read(int mode) {
    ms_ += 17;
    return input_.menu.Read(mode, ms_, map_, escape_);
  }
  // Press, read one frame, let go, read one frame: the mask of the press frame.
  std::uint32_t Tap(SDLKey symbol, int mode) {
    PushKey(symbol, true);
    const std::uint32_t mask = Read(mode);
    PushKey(symbol, false);
    EXPECT_EQ(Read(mode), 0u) << "release frame of symbol " << symbol;
    return mask;
  }
  // The first press after the repeat clock was cleared only starts it; tap
  // once so that later presses report at once.
  void Arm(int mode) {
    ms_ = 1000;
    Tap(SDLK_w, mode);
  }
  KeyMap map_;
  KeyBinding escape_;
  std::uint32_t ms_ = 0;
};

struct TapCase {
  SDLKey symbol;
  std::uint32_t mask;
};

TEST_F(MenuInputTest, ModeOneReadsBothPlayersDefaultKeys) {
  const TapCase cases[] = {
      {SDLK_w, 0x4},       {SDLK_s, 0x2},       {SDLK_a, 0x1},      {SDLK_d, 0x8},
      {SDLK_q, 0x10},      {SDLK_e, 0x20},      {SDLK_TAB, 0x80},   {SDLK_SPACE, 0x40},
      {SDLK_UP, 0x400},    {SDLK_DOWN, 0x200},  {SDLK_LEFT, 0x100}, {SDLK_RIGHT, 0x800},
      {SDLK_HOME, 0x1000}, {SDLK_PAGEUP, 0x2000}, {SDLK_INSERT, 0x8000}, {SDLK_RETURN, 0x4000},
      {SDLK_ESCAPE, kMenuEscape},
      {SDLK_KP_ENTER, 0},  {SDLK_x, 0},         {SDLK_LSHIFT, 0},
  };
  Arm(kMenuModeBoth);
  for (const TapCase& c : cases) EXPECT_EQ(Tap(c.symbol, kMenuModeBoth), c.mask) << "symbol " << c.symbol;
}

TEST_F(MenuInputTest, ChordsCombineBothPlayersInOneFrame) {
  Arm(kMenuModeBoth);
  PushKey(SDLK_a, true);
  PushKey(SDLK_RIGHT, true);
  PushKey(SDLK_ESCAPE, true);
  EXPECT_EQ(Read(kMenuModeBoth), kMenuLeft | (kMenuRight << kMenuPlayer2Shift) | kMenuEscape);
}

TEST_F(MenuInputTest, ModeZeroReadsOnlyActivePlayers) {
  Arm(kMenuModeBoth);
  input_.menu.Players() = MenuPlayers{false, false, false};
  EXPECT_EQ(Tap(SDLK_SPACE, kMenuModeJoined), 0u);
  EXPECT_EQ(Tap(SDLK_RETURN, kMenuModeJoined), 0u);
  EXPECT_EQ(Tap(SDLK_ESCAPE, kMenuModeJoined), kMenuEscape);  // Escape belongs to nobody

  input_.menu.Players() = MenuPlayers{true, false, false};
  EXPECT_EQ(Tap(SDLK_SPACE, kMenuModeJoined), kMenuStart);
  EXPECT_EQ(Tap(SDLK_RETURN, kMenuModeJoined), 0u);

  input_.menu.Players() = MenuPlayers{false, true, false};
  EXPECT_EQ(Tap(SDLK_SPACE, kMenuModeJoined), 0u);
  EXPECT_EQ(Tap(SDLK_RETURN, kMenuModeJoined), kMenuStart << kMenuPlayer2Shift);

  // One player on both pads: player 2's controls are read for them.
  input_.menu.Players() = MenuPlayers{true, false, true};
  EXPECT_EQ(Tap(SDLK_LEFT, kMenuModeJoined), kMenuLeft << kMenuPlayer2Shift);
}

TEST_F(MenuInputTest, HeldUpRepeatsInModeZeroButNotInModeTwo) {
  input_.menu.Players() = MenuPlayers{true, true, false};
  for (int mode : {kMenuModeJoined, kMenuModeFreshUpDown}) {
    Arm(mode);
    PushKey(SDLK_w, true);
    int ups = 0;
    for (int frame = 0; frame < 60; ++frame) ups += (Read(mode) & kMenuUp) ? 1 : 0;  // about a second
    PushKey(SDLK_w, false);
    Read(mode);
    if (mode == kMenuModeFreshUpDown) {
      EXPECT_EQ(ups, 1) << "mode 2 reports Up once per press";
    } else {
      EXPECT_EQ(ups, 8) << "mode 0: the press, then every 126 ms (8 frames of 17 ms)";
    }
  }
  // Left keeps repeating in mode 2.
  Arm(kMenuModeFreshUpDown);
  PushKey(SDLK_a, true);
  int lefts = 0;
  for (int frame = 0; frame < 60; ++frame) lefts += (Read(kMenuModeFreshUpDown) & kMenuLeft) ? 1 : 0;
  EXPECT_GT(lefts, 1);
}

TEST_F(MenuInputTest, NothingIsReportedDuringTheFirst160Ms) {
  PushKey(SDLK_s, true);
  std::uint32_t seen = 0;
  for (std::uint32_t ms = 0; ms < 160; ms += 10) seen |= input_.menu.Read(kMenuModeBoth, ms, map_, escape_);
  EXPECT_EQ(seen, 0u);
  // Held from the screen's start: the clock starts at 161 ms and the first
  // report comes once it has been held more than 125 ms longer.
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 160, map_, escape_), 0u);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 285, map_, escape_), 0u);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 286, map_, escape_), kMenuDown);
}

TEST_F(MenuInputTest, StartClearsTheRepeatClockAndEscapeIsAnEdge) {
  Arm(kMenuModeBoth);
  PushKey(SDLK_SPACE, true);
  EXPECT_EQ(Read(kMenuModeBoth), kMenuStart);
  int starts = 0;
  for (int frame = 0; frame < 30; ++frame) starts += (Read(kMenuModeBoth) & kMenuStart) ? 1 : 0;
  EXPECT_EQ(starts, 0) << "a held Start does not repeat: it cleared the clock";
  PushKey(SDLK_SPACE, false);
  Read(kMenuModeBoth);

  PushKey(SDLK_ESCAPE, true);
  EXPECT_EQ(Read(kMenuModeBoth), kMenuEscape);
  for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(Read(kMenuModeBoth), 0u);
}

TEST_F(MenuInputTest, ATapShorterThanAFrameStillCounts) {
  Arm(kMenuModeBoth);
  PushKey(SDLK_d, true);
  PushKey(SDLK_d, false);
  EXPECT_EQ(Read(kMenuModeBoth), kMenuRight);
  EXPECT_EQ(Read(kMenuModeBoth), 0u);
}

// Presses made during a screen, read from its start with ResetMenuInput (as
// the screen loop does) and no warm-up tap: each must report exactly once.
struct FreshPressCase {
  const char* name;
  SDLKey symbol;
  std::uint32_t pressMs;   // the tap: pushed before the read at this time
  std::uint32_t reportMs;  // the one read that must report it
  std::uint32_t bit;
};

TEST_F(MenuInputTest, EveryTapOfAScreenCountsOnce) {
  const FreshPressCase cases[] = {
      {"first Start of the screen", SDLK_SPACE, 612, 612, kMenuStart},
      {"first Down of the screen", SDLK_s, 612, 612, kMenuDown},
      {"first Up of player 2", SDLK_UP, 408, 408, kMenuUp << kMenuPlayer2Shift},
      {"Start tapped during the first 160 ms", SDLK_SPACE, 51, 170, kMenuStart},
      {"Left tapped during the first 160 ms", SDLK_a, 102, 170, kMenuLeft},
      {"Start tapped while the screen was loading", SDLK_SPACE, 0, 170, kMenuStart},
      {"Down tapped while the screen was loading", SDLK_s, 0, 170, kMenuDown},
  };
  for (const FreshPressCase& c : cases) {
    input_.menu.Reset();
    std::uint32_t reports = 0;
    for (std::uint32_t ms = 0; ms <= 1020; ms += 17) {
      if (ms == c.pressMs) {
        PushKey(c.symbol, true);
        PushKey(c.symbol, false);  // shorter than a frame
      }
      const std::uint32_t mask = input_.menu.Read(kMenuModeBoth, ms, map_, escape_);
      if (mask & c.bit) {
        ++reports;
        EXPECT_EQ(ms, c.reportMs) << c.name;
      }
      EXPECT_EQ(mask & ~c.bit, 0u) << c.name << " at " << ms;
    }
    EXPECT_EQ(reports, 1u) << c.name;
  }
}

TEST_F(MenuInputTest, APressMadeWhileLoadingAndLetGoSoonCountsOnce) {
  // Down before the screen's first read, up a few frames later (the key-up
  // came in a later pump): a short press, not a key held over.
  struct Case {
    std::uint32_t upMs;
    std::uint32_t reportMs;
  };
  for (const Case& c : {Case{34, 170}, Case{153, 170}, Case{204, 204}}) {
    input_.menu.Reset();
    PushKey(SDLK_SPACE, true);
    int reports = 0;
    for (std::uint32_t ms = 0; ms <= 612; ms += 17) {
      if (ms == c.upMs) PushKey(SDLK_SPACE, false);
      const std::uint32_t mask = input_.menu.Read(kMenuModeBoth, ms, map_, escape_);
      if (mask & kMenuStart) {
        ++reports;
        EXPECT_EQ(ms, c.reportMs) << "up at " << c.upMs;
      }
    }
    EXPECT_EQ(reports, 1) << "up at " << c.upMs;
  }
}

TEST_F(MenuInputTest, AFreshStartHeldDoesNotRepeatButTheNextPressCounts) {
  input_.menu.Read(kMenuModeBoth, 300, map_, escape_);
  PushKey(SDLK_SPACE, true);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 317, map_, escape_), kMenuStart);
  std::uint32_t seen = 0;
  for (std::uint32_t ms = 334; ms < 1000; ms += 17) seen |= input_.menu.Read(kMenuModeBoth, ms, map_, escape_);
  EXPECT_EQ(seen, 0u) << "a held Start neither repeats nor reports again";
  PushKey(SDLK_SPACE, false);
  input_.menu.Read(kMenuModeBoth, 1003, map_, escape_);
  PushKey(SDLK_w, true);
  PushKey(SDLK_w, false);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1020, map_, escape_), kMenuUp);
}

// A busy frame: the key-up of one press and the whole of the next arrive
// between two reads. The second press still counts, once, whether the first
// was a tap or was held across reads.
TEST_F(MenuInputTest, APressWhoseKeyUpAndNextPressShareAReadCountsAgain) {
  struct Case {
    const char* name;
    SDLKey symbol;
    std::uint32_t bit;
    int heldReads;  // reads that see the first press held
  } cases[] = {
      {"Down tapped twice", SDLK_s, kMenuDown, 1},
      {"Start tapped twice", SDLK_SPACE, kMenuStart, 1},
      {"Right held, then tapped", SDLK_d, kMenuRight, 3},
  };
  for (const Case& c : cases) {
    Arm(kMenuModeBoth);
    PushKey(c.symbol, true);
    std::uint32_t first = 0;
    for (int i = 0; i < c.heldReads; ++i) first |= Read(kMenuModeBoth);
    EXPECT_EQ(first, c.bit) << c.name;
    PushKey(c.symbol, false);
    PushKey(c.symbol, true);
    PushKey(c.symbol, false);
    EXPECT_EQ(Read(kMenuModeBoth), c.bit) << c.name << ": the second press";
    EXPECT_EQ(Read(kMenuModeBoth), 0u) << c.name << ": after the second press";
    EXPECT_EQ(Read(kMenuModeBoth), 0u) << c.name;
  }
}

TEST_F(MenuInputTest, ATapPumpedWhileAFrameWasPresentedStillCounts) {
  Arm(kMenuModeBoth);
  // Presenting a frame pumps the event queue before the next read polls.
  PushKey(SDLK_s, true);
  PushKey(SDLK_s, false);
  events_.PumpAndDispatchWindowEvents();
  EXPECT_EQ(Read(kMenuModeBoth), kMenuDown);
  EXPECT_EQ(Read(kMenuModeBoth), 0u);
  PushKey(SDLK_ESCAPE, true);
  PushKey(SDLK_ESCAPE, false);
  events_.PumpAndDispatchWindowEvents();
  EXPECT_EQ(Read(kMenuModeBoth), kMenuEscape);
}

TEST_F(MenuInputTest, NoFocusReadsNothingNorTheFirstFrameAfterItReturns) {
  Arm(kMenuModeBoth);
  PushFocus(false);
  Read(kMenuModeBoth);
  EXPECT_FALSE(events_.WindowHasFocus());
  PushKey(SDLK_d, true);
  EXPECT_EQ(Read(kMenuModeBoth), 0u);
  EXPECT_EQ(Read(kMenuModeBoth), 0u);
  PushFocus(true);
  EXPECT_EQ(Read(kMenuModeBoth), 0u) << "the frame the focus returns";
  EXPECT_TRUE(events_.WindowHasFocus());
  EXPECT_EQ(Read(kMenuModeBoth), kMenuRight);
}

TEST_F(MenuInputTest, FocusLossLetsGoOfHeldKeys) {
  Arm(kMenuModeBoth);
  PushKey(SDLK_a, true);
  EXPECT_EQ(Read(kMenuModeBoth), kMenuLeft);
  EXPECT_EQ(input_.keyboard.KeyDown(30), 0x80);
  PushFocus(false);
  Read(kMenuModeBoth);
  EXPECT_EQ(input_.keyboard.KeyDown(30), 0);
}

TEST_F(MenuInputTest, TheHandedKeyMapsSecondKeyIsRead) {
  KeyMap map = DefaultKeyMap();
  SystemBindings system = DefaultSystemBindings();
  map.For(0, kStart).key2 = kKeyKeypadEnter;
  input_.menu.Read(kMenuModeBoth, 0, map, system[kSysEscape]);
  PushKey(SDLK_KP_ENTER, true);
  // A press made during the screen counts at once, even the first one after
  // the repeat clock was cleared; Start then clears the clock, so holding it
  // does not repeat.
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1000, map, system[kSysEscape]), kMenuStart);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1125, map, system[kSysEscape]), 0u);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1126, map, system[kSysEscape]), 0u);
}

}  // namespace
}  // namespace kv
