// Style select: joining a second player, the ignored buttons of players who
// have not joined, group changes, every choice's setups and player count,
// refusals, the time limit and the announcer line of the chosen style.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "audio/sound_effects.h"
#include "input/menu_input.h"
#include "screens/style_select.h"
#include "screens/style_select_view.h"

namespace kv {
namespace {

// Drives the style select screen one frame at a time with made-up button words and checks what it
// leaves in the two player setups. A small harness holds the players, the clock and the sounds
// heard so far; the screen writes its decisions into the harness's players, so the tests read
// results from both. Player 2's buttons are player 1's bits shifted left by kP2. The marker and
// icon checks at the end need no screen.
constexpr std::uint32_t kP2 = kMenuPlayer2Shift;
constexpr std::uint32_t kFrameMs = 16;
// The flags stand for SINGLE, DOUBLE and SOLO songs, in that order.
constexpr AvailableModeSet kAll = {true, true, true};

// The 30 seconds are filled in even with the limit off, so a test can show that the flag alone
// stops the clock.
StyleSelectSetup StyleSetup(AvailableModeSet modes = kAll, bool timeLimit = false) {
  StyleSelectSetup setup;
  setup.modes = modes;
  setup.timeLimitOn = timeLimit;
  setup.timeLimitSeconds = 30;
  return setup;
}

// Player setups as the main flow's reset and the title leave them.
std::array<PlayerChoice, 2> TitlePlayers(bool one, bool two) {
  // Fields not set below keep PlayerChoice's own defaults; the refused cases further down expect
  // these to be 4 panels and SINGLE.
  std::array<PlayerChoice, 2> players{};
  players[0].playerNumber = 1;
  players[1].playerNumber = 2;
  players[0].laneCentreX = 150;
  players[0].laneBaseX = 15;
  players[0].laneRightX = 289;
  players[1].laneCentreX = 486;
  players[1].laneBaseX = 351;
  players[1].laneRightX = 625;
  players[0].joined = one ? 1 : 0;
  players[1].joined = two ? 1 : 0;
  return players;
}

// players must be declared before screen: members are built in declaration order and the screen is
// given the array in its constructor. The screen goes on writing to that array, so hand a harness
// on by reference, as RunOut does, not as a copy.
struct Harness {
  Harness(bool one, bool two, StyleSelectSetup setup = StyleSetup())
      : players(TitlePlayers(one, two)), screen(setup, players) {}
  std::array<PlayerChoice, 2> players;
  StyleSelectScreen screen;
  std::uint32_t t = 0;
  std::vector<int> sounds;
  MenuPlayers menuPlayers;  // as the devices would read the buttons after the frames so far
  // The clock moves first, so the first frame is at 16 ms and t afterwards is the time of the
  // frame just run. Sounds pile up over the harness's life; menuPlayers keeps its last value until
  // a frame reports a new one.
  void Press(std::uint32_t buttons) {
    t += kFrameMs;
    const StyleFrameEvents events = screen.Frame(t, buttons);
    sounds.insert(sounds.end(), events.sounds.begin(), events.sounds.end());
    if (events.menuPlayers) menuPlayers = *events.menuPlayers;
  }
  int Count(int id) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), id)); }
};

TEST(StyleSelect, SecondPlayerJoinsWithStart) {
  Harness h(true, false);
  // Shift binds tighter than or, so this is player 2's Start together with player 1's Right. The
  // join moves the cursor from SINGLE to VERSUS; if Right counted too, it would end on DOUBLE.
  h.Press(kMenuStart << kP2 | kMenuRight);  // the rest of the frame is dropped
  EXPECT_TRUE(h.players[0].joined && h.players[1].joined);
  EXPECT_EQ(h.screen.FirstAllowed(), kStyleVersus);
  EXPECT_EQ(h.screen.Cursor(), kStyleVersus);
  EXPECT_EQ(h.screen.Result(), 0);
  EXPECT_EQ(h.Count(kSfxSelect), 1);
  EXPECT_TRUE(h.menuPlayers.player1Active && h.menuPlayers.player2Active);

  h.Press(kMenuLeft);  // SINGLE is skipped now
  EXPECT_EQ(h.screen.Cursor(), kStyleVersus);
  h.Press(kMenuRight << kP2);
  EXPECT_EQ(h.screen.Cursor(), kStyleDouble);

  // Player 2 alone steps from 0 to 2. A join has to lift the cursor to VERSUS at 1 at least, and 2
  // is already past that.
  Harness onDouble(false, true);
  onDouble.Press(kMenuRight << kP2);
  onDouble.Press(kMenuRight << kP2);
  onDouble.Press(kMenuStart);  // player 1 joins: a cursor off SINGLE stays
  EXPECT_EQ(onDouble.screen.Cursor(), kStyleDouble);
  EXPECT_EQ(onDouble.screen.Result(), 0);
}

// Here a join does not raise the first allowed style, as the group's one entry is at 0. Player 2's
// first Start joins, the second decides, and the decider takes the SOLO place, which puts player 1
// out again.
TEST(StyleSelect, JoiningOnTheSoloGroupKeepsSolo) {
  Harness h(true, false);
  h.Press(kMenuDown);
  ASSERT_EQ(h.screen.Group(), 1);
  h.Press(kMenuStart << kP2);
  EXPECT_EQ(h.screen.Cursor(), 0);
  EXPECT_EQ(h.screen.FirstAllowed(), 0);
  h.Press(kMenuStart << kP2);
  EXPECT_EQ(h.screen.Result(), kStyleResultChosen);
  EXPECT_EQ(h.players[1].styleName, "SOLO");
  EXPECT_FALSE(h.players[0].joined);
}

// Each row gets a fresh screen and a single frame. The rows that expect a change are the
// counterpart of the ignored ones: a screen that dropped every button would fail them.
TEST(StyleSelect, ButtonsOfPlayersNotJoinedAreIgnored) {
  struct Case {
    const char* name;
    bool one, two;
    std::uint32_t button;
    int cursor, group, result;
  };
  const Case cases[] = {
      {"player 2 Right while only player 1 plays", true, false, kMenuRight << kP2, 0, 0, 0},
      {"player 2 Down while only player 1 plays", true, false, kMenuDown << kP2, 0, 0, 0},
      {"player 2 Up Left while only player 1 plays", true, false, kMenuUpLeft << kP2, 0, 0, 0},
      {"player 1 Up Right while only player 2 plays", false, true, kMenuUpRight, 0, 0, 0},
      {"player 1 Right", true, false, kMenuRight, 1, 0, 0},
      {"player 2 Down", false, true, kMenuDown << kP2, 0, 1, 0},
      {"Escape always counts", false, true, kMenuEscape, 0, 0, kStyleResultBack},
      {"Up Left goes back", true, false, kMenuUpLeft, 0, 0, kStyleResultBack},
  };
  for (const Case& c : cases) {
    Harness h(c.one, c.two);
    h.Press(c.button);
    EXPECT_EQ(h.screen.Cursor(), c.cursor) << c.name;
    EXPECT_EQ(h.screen.Group(), c.group) << c.name;
    EXPECT_EQ(h.screen.Result(), c.result) << c.name;
  }
}

TEST(StyleSelect, CursorStopsAtTheEndsAndGroupsWrap) {
  Harness h(true, false);
  // Two presses reach the end and two more must be stopped there. A wrapping cursor would go 0, 1,
  // 2, 0, 1 and end on VERSUS.
  for (int i = 0; i < 4; ++i) h.Press(kMenuRight);
  EXPECT_EQ(h.screen.Cursor(), kStyleDouble);
  for (int i = 0; i < 4; ++i) h.Press(kMenuLeft);
  EXPECT_EQ(h.screen.Cursor(), kStyleSingle);
  // Leaving from VERSUS shows that a group change resets the cursor: coming back lands on SINGLE,
  // not on the style left behind.
  h.Press(kMenuRight);
  h.Press(kMenuUp);  // group 0 - 1 wraps to 1
  EXPECT_EQ(h.screen.Group(), 1);
  EXPECT_EQ(h.screen.Count(), 1);
  EXPECT_EQ(h.screen.Cursor(), 0);
  h.Press(kMenuRight);
  EXPECT_EQ(h.screen.Cursor(), 0);
  h.Press(kMenuDown);
  EXPECT_EQ(h.screen.Group(), 0);
  EXPECT_EQ(h.screen.Cursor(), kStyleSingle);

  // With both players in, the reset goes to the first allowed style instead of 0.
  Harness both(true, true);
  both.Press(kMenuDown);
  both.Press(kMenuDown);
  EXPECT_EQ(both.screen.Group(), 0);
  EXPECT_EQ(both.screen.Cursor(), kStyleVersus);
  EXPECT_EQ(both.screen.FirstAllowed(), kStyleVersus);
}

TEST(StyleSelect, ChoicesSetThePlayersAndRefusalsShowTheMessage) {
  struct Side {
    bool joined;
    int panels;
    const char* style;
    int centre, left, right;
  };
  struct Case {
    const char* name;
    bool one, two;
    int group, cursor;
    std::uint32_t decide;
    AvailableModeSet modes;
    int result;
    Side p1, p2;
    // playerCount is not a head count: player 2 alone gives 2, as VERSUS does, and DOUBLE gives 1
    // whoever chose it. A refusal leaves playerCount at 0 and announcer at -1.
    int playerCount, announcer;
  };
  // For a player who is out, just the joined flag is compared, not the other values.
  const Side out1 = {false, 4, "SINGLE", 150, 15, 289}, out2 = {false, 4, "SINGLE", 486, 351, 625};
  const Side single1 = {true, 4, "SINGLE", 150, 15, 289}, single2 = {true, 4, "SINGLE", 486, 351, 625};
  // SOLO has the same centred lane for either player: the middle of 115 and 525 is 320.
  const Side solo1 = {true, 6, "SOLO", 320, 115, 525}, solo2 = solo1;
  const Side double1 = {true, 8, "DOUBLE", 320, 46, 594};
  const Side soloOut2 = {false, 4, "SINGLE", 486, 351, 625};
  // Each set lacks one kind of song. noSingle has to refuse VERSUS as well as SINGLE.
  const AvailableModeSet noSolo = {true, true, false}, noDouble = {true, false, true},
                         noSingle = {false, true, true};
  const Case cases[] = {
      {"SINGLE by player 1", true, false, 0, 0, kMenuStart, kAll, 1, single1, out2, 1, kSfxSelectG0Single},
      {"SINGLE by player 2", false, true, 0, 0, kMenuStart << kP2, kAll, 1, out1, single2, 2,
       kSfxSelectG0Single},
      {"SINGLE with Up Right", true, false, 0, 0, kMenuUpRight, kAll, 1, single1, out2, 1, kSfxSelectG0Single},
      {"VERSUS", true, true, 0, 1, kMenuStart << kP2, kAll, 1, single1, single2, 2, kSfxSelectG0Versus},
      {"VERSUS by one player joins both", true, false, 0, 1, kMenuStart, kAll, 1, single1, single2, 2,
       kSfxSelectG0Versus},
      {"DOUBLE by player 1", true, false, 0, 2, kMenuStart, kAll, 1, double1, out2, 1, kSfxSelectG0Double},
      {"DOUBLE by player 2 plays on player 1's side", false, true, 0, 2, kMenuStart << kP2, kAll, 1, double1,
       out2, 1, kSfxSelectG0Double},
      {"SOLO by player 1", true, false, 1, 0, kMenuStart, kAll, 1, solo1, soloOut2, 1, kSfxSelectG1Single},
      {"SOLO by player 2 leaves player 1 out", true, true, 1, 0, kMenuStart << kP2, kAll, 1, out1, solo2, 2,
       kSfxSelectG1Single},
      {"SOLO without SOLO songs", true, false, 1, 0, kMenuStart, noSolo, 0, single1, out2, 0, -1},
      {"DOUBLE without DOUBLE songs", true, false, 0, 2, kMenuStart, noDouble, 0, single1, out2, 0, -1},
      {"VERSUS without SINGLE songs", true, true, 0, 1, kMenuStart, noSingle, 0, single1, single2, 0, -1},
      {"SINGLE without SINGLE songs", true, false, 0, 0, kMenuStart, noSingle, 0, single1, out2, 0, -1},
  };
  for (const Case& c : cases) {
    Harness h(c.one, c.two, StyleSetup(c.modes));
    // The press must come from a player who has joined, or it would be ignored.
    if (c.group == 1) h.Press((c.one ? kMenuDown : kMenuDown << kP2));
    // Counts from the current cursor because it starts at 1 when both have joined; VERSUS then
    // needs no press.
    for (int i = h.screen.Cursor(); i < c.cursor; ++i) h.Press(c.one ? kMenuRight : kMenuRight << kP2);
    ASSERT_EQ(h.screen.Group(), c.group) << c.name;
    ASSERT_EQ(h.screen.Cursor(), c.cursor) << c.name;
    h.Press(c.decide);
    EXPECT_EQ(h.screen.Result(), c.result) << c.name;
    EXPECT_EQ(h.screen.PlayerCount(), c.playerCount) << c.name;
    EXPECT_EQ(h.screen.ChosenAnnouncer(), c.announcer) << c.name;
    EXPECT_EQ(h.screen.MessageAt(h.t), c.result == 0 ? kNoSongsMessage : "") << c.name;
    EXPECT_EQ(h.Count(kSfxStart), c.result == 1 ? 1 : 0) << c.name;
    const Side* want[2] = {&c.p1, &c.p2};
    for (int p = 0; p < 2; ++p) {
      const PlayerChoice& got = h.players[static_cast<std::size_t>(p)];
      const Side& w = *want[p];
      EXPECT_EQ(got.joined != 0, w.joined) << c.name << " player " << p + 1;
      if (!w.joined) continue;
      EXPECT_EQ(got.panels, w.panels) << c.name << " player " << p + 1;
      EXPECT_EQ(got.styleName, w.style) << c.name << " player " << p + 1;
      EXPECT_EQ(got.laneCentreX, w.centre) << c.name << " player " << p + 1;
      EXPECT_EQ(got.laneBaseX, w.left) << c.name << " player " << p + 1;
      EXPECT_EQ(got.laneRightX, w.right) << c.name << " player " << p + 1;
    }
  }
}

// The message covers the time from the refusal up to, but not including, 2000 ms later. MessageAt
// can be asked about a time no frame has reached yet.
TEST(StyleSelect, RefusalMessageLastsTwoSeconds) {
  Harness h(true, false, StyleSetup({true, true, false}));
  h.Press(kMenuDown);
  h.Press(kMenuStart);
  const std::uint32_t at = h.t;
  EXPECT_EQ(h.screen.MessageAt(at + 1999), kNoSongsMessage);
  EXPECT_EQ(h.screen.MessageAt(at + 2000), "");
  EXPECT_EQ(h.screen.Result(), 0);
}

struct TimedRun {
  int timerTicks = 0;
  std::uint32_t endAt = 0;
};
// Runs frames without buttons from wherever the harness's clock stands. The limit ends the loop
// when the screen stays open. The tick count covers the harness's whole life, not just this run.
TimedRun RunOut(Harness& h, std::uint32_t limit) {
  TimedRun run;
  while (h.t < limit && h.screen.Result() == 0) h.Press(0);
  run.timerTicks = h.Count(kSfxTimer);
  run.endAt = h.t;
  return run;
}

TEST(StyleSelect, TimeLimitTicksAndChoosesTheHighlightedStyle) {
  Harness h(true, false, StyleSetup(kAll, true));
  h.Press(kMenuRight);  // VERSUS highlighted
  const TimedRun run = RunOut(h, 40000);
  EXPECT_EQ(run.timerTicks, 6);
  EXPECT_GE(run.endAt, 30000u);
  // 30000 is a multiple of 16, so this admits the frame at 30000 or the next one at 30016.
  EXPECT_LT(run.endAt, 30000u + 2 * kFrameMs);
  EXPECT_EQ(h.screen.Result(), kStyleResultChosen);
  EXPECT_EQ(h.screen.ChosenAnnouncer(), kSfxSelectG0Versus);
  EXPECT_EQ(h.screen.PlayerCount(), 2);
  EXPECT_EQ(h.screen.TimeLeft(), 0);

  // A timeout acting as player 1's Start would join player 1 instead of choosing, so player 1
  // staying out tells the two apart.
  Harness second(false, true, StyleSetup(kAll, true));  // player 2's Start is pressed for them
  RunOut(second, 40000);
  EXPECT_EQ(second.screen.Result(), kStyleResultChosen);
  EXPECT_TRUE(second.players[1].joined);
  EXPECT_FALSE(second.players[0].joined);
  EXPECT_EQ(second.screen.PlayerCount(), 2);

  Harness off(true, false, StyleSetup(kAll, false));
  EXPECT_EQ(RunOut(off, 90000).timerTicks, 0);
  EXPECT_EQ(off.screen.Result(), 0);

  // Frozen is not the same as off: the limit is on, but the time left stays at the full 30 x 1000
  // ms.
  StyleSelectSetup frozenSetup = StyleSetup(kAll, true);
  frozenSetup.timeLimitFrozen = true;
  Harness frozen(true, false, frozenSetup);
  RunOut(frozen, 90000);
  EXPECT_EQ(frozen.screen.Result(), 0);
  EXPECT_EQ(frozen.screen.TimeLeft(), 30000);
}

TEST(StyleSelect, MarkerFollowsTheChosenStyle) {
  struct Case {
    bool one, two;
    int panels1, panels2, marker;
  };
  const Case cases[] = {
      {true, false, 4, 4, kMarkerPlayer1Single}, {false, true, 4, 4, kMarkerPlayer2Single},
      {true, true, 4, 4, kMarkerVersus},         {true, false, 8, 4, kMarkerDouble},
      {true, false, 6, 4, kMarkerSoloPlayer1},   {false, true, 4, 6, kMarkerSoloPlayer2},
  };
  for (const Case& c : cases) {
    // The cases vary just the joined flags and panel counts: 8 panels give DOUBLE, 6 give SOLO for
    // the side that has them, and with 4 each it depends on who joined.
    std::array<PlayerChoice, 2> players = TitlePlayers(c.one, c.two);
    players[0].panels = static_cast<std::uint8_t>(c.panels1);
    players[1].panels = static_cast<std::uint8_t>(c.panels2);
    EXPECT_EQ(StyleMarkerFor(players), c.marker);
  }
}

TEST(StyleSelect, IconsAreSpreadOverTheRow) {
  // Neighbours are 100 apart around a middle of 153, which is also where a lone icon sits.
  EXPECT_EQ(StyleIconX(0, 3), 53);
  EXPECT_EQ(StyleIconX(1, 3), 153);
  EXPECT_EQ(StyleIconX(2, 3), 253);
  EXPECT_EQ(StyleIconX(0, 1), 153);
  // The arguments are group and index. The SOLO group's picture is named SINGLE, although the
  // player's styleName becomes SOLO.
  EXPECT_STREQ(StyleImageName(0, 1), "VERSUS");
  EXPECT_STREQ(StyleImageName(1, 0), "SINGLE");
}

}  // namespace
}  // namespace kv
