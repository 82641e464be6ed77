// Test play from the command line's switches: refusals, set-up, restarts.
#include "stage/test_play.h"

#include "gameplay/timing.h"
#include "stage_test_support.h"

namespace kv::test {
namespace {

// Runs test play on a copy of the demo song "First Steps" in the scratch folder. Each test first
// calls CopyDemoSong, then passes SongPath to PrepareTestPlay, which only sets up players and
// switches, or to RunTestPlay, which also plays the stage on the simulated clock with scripted
// keys.
class TestPlayTest : public StageTest {
 protected:
  // Names the song's folder, not its .kvr file. It exists only after CopyDemoSong has run with the
  // same name.
  std::string SongPath() const { return (work_ / "Songs/Group/First Steps").string(); }
};

TEST_F(TestPlayTest, RefusesMissingSongsAndCharts) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  struct Case {
    const char* name;
    bool missingFolder;
    int style, difficulty;
    const char* expected;
  };
  // A style or difficulty of -1 stands for a word that matched nothing. The last row pairs two
  // valid numbers for which this song has no chart.
  const Case cases[] = {
      {"missing folder", true, 0, 0, kTestSongMissing},
      {"style matched nothing", false, -1, 0, kTestPlayRefused},
      {"level matched nothing", false, 0, -1, kTestPlayRefused},
      {"SOLO has no SMANIAC", false, 2, 3, kTestPlayRefused},
      {"chart not in the song", false, 1, 3, kTestPlayRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlayOptions o;
    o.path = c.missingFolder ? (work_ / "nowhere").string() : SongPath();
    o.style = c.style;
    o.difficulty = c.difficulty;
    ::testing::internal::CaptureStderr();
    Song loaded;
    EXPECT_EQ(PrepareTestPlay(o, loaded, players_, settings_, runTime_), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    if (c.missingFolder) EXPECT_NE(err.find("'" + o.path + "'"), std::string::npos) << err;
    else EXPECT_NE(err.find("Error"), std::string::npos) << err;
  }
}

TEST_F(TestPlayTest, SetsUpTheChosenSideStyleAndSwitches) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  struct Case {
    int style, side;
    int joined;
    std::uint8_t panels;
    // SINGLE is expected centred: the side 0 lanes of JoinSingle, 160, 15 and 289, each move right
    // by 160 to 320, 175 and 449.
    std::int32_t centre, left, right;
    int ratingIndex;
  };
  // DOUBLE always plays on player 1's side.
  const Case cases[] = {{0, 1, 1, 4, 320, 175, 449, 1}, {1, 1, 0, 8, 320, 46, 594, 5}, {2, 0, 0, 6, 320, 115, 525, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    TestPlayOptions o;
    o.path = SongPath();
    o.style = c.style;
    o.side = c.side;
    o.difficulty = 1;
    o.scrollModifier = 2;
    o.dark = true;
    o.tick = true;
    Song loaded;
    // Fresh settings keep one row's switches from satisfying the next row's checks. The players
    // are not reset, so the second row also proves that side 1, joined by the first, is released.
    settings_ = Settings{};
    runTime_ = RunTimeSettings{};
    ASSERT_EQ(PrepareTestPlay(o, loaded, players_, settings_, runTime_), 1);
    const PlayerChoice& p = players_[c.joined];
    EXPECT_EQ(p.joined, 1);
    EXPECT_EQ(players_[1 - c.joined].joined, 0);
    EXPECT_EQ(p.playerNumber, c.joined + 1);
    EXPECT_EQ(p.panels, c.panels);
    EXPECT_EQ(p.laneCentreX, c.centre);
    EXPECT_EQ(p.laneBaseX, c.left);
    EXPECT_EQ(p.laneRightX, c.right);
    EXPECT_EQ(p.footRating, loaded.feet[static_cast<std::size_t>(c.ratingIndex)]);
    EXPECT_EQ(p.Mod(kModSpeed), 2);
    EXPECT_EQ(p.modifierText, "2x");
    EXPECT_EQ(p.Mod(kModDark), 1);
    EXPECT_EQ(settings_.announcer, 0);
    EXPECT_EQ(settings_.gameOver, 0);
    EXPECT_EQ(settings_.dangerDisplay, 0);
    EXPECT_EQ(runTime_.assistTick, 1);
  }
}

TEST_F(TestPlayTest, RestartKeysPlayAgainAndTheStageEndsAfterItsLastNote) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  TestPlayOptions o;
  o.path = SongPath();
  // Run 1: F1 on frame 100. Run 2: F12 twice; it ends by itself after the
  // song's last note (59.4 s into the music), before an Escape planned long
  // after it.
  keys_.PressOnFrame(100, kSysF1);
  // The frame count runs on across the restart, so these presses fall in run 2, about 200 and 220
  // frames after it began.
  keys_.PressOnFrame(300, kSysF12);
  keys_.PressOnFrame(320, kSysF12);
  keys_.PressOnFrame(6000, kSysEscape);
  int stages = 0;
  int ticksSeen = 0;
  // A draw at stage time 0 marks the start of a run. Frame 301 is the one after the first F12,
  // when the tick must already be on.
  devices_.afterDraw = [&](std::uint32_t now) {
    if (now == 0) ++stages;
    if (keys_.Frame() == 301 && runTime_.assistTick == 1) ++ticksSeen;
    return true;
  };
  StageReport report;
  ASSERT_EQ(RunTestPlay(o, players_, results_, settings_, runTime_, devices_, &report), 1);
  // A restart opens the music again, so two runs give two openings.
  EXPECT_EQ(musicOpened_, 2);
  EXPECT_EQ(stages, 2);
  EXPECT_EQ(ticksSeen, 1);
  EXPECT_EQ(runTime_.assistTick, 0);  // the second F12 turned it off again
  EXPECT_EQ(report.giveUp, 0) << "ended by itself, not by the Escape";
  // At 16 ms a frame, 59400 ms is 3712.5 frames, so run 2 needs at least 3713. Escape would come
  // about 5900 frames into it.
  EXPECT_GT(report.frames * 16, 59400) << "after the last note";
  EXPECT_LT(report.frames, 6000 - 100) << "before the Escape";
  // Test play never fills results.
  EXPECT_EQ(results_[0].Count(kPerfect), 0);
}

TEST_F(TestPlayTest, StartAtATimePlaysAtOnceWithoutReadyAndGo) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  struct Case {
    const char* name;
    bool startAtGiven;
    bool go;
  };
  const Case cases[] = {{"from the beginning", false, true}, {"from 20 s", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlayOptions o;
    o.path = SongPath();
    // The start time is set in both rows, so the flag alone must decide whether it is used.
    o.startAtGiven = c.startAtGiven;
    o.startAtMs = 20000;
    // Resets the frame count and the used-up presses, or the second row would start beyond frame
    // 60 and never see its Escape. The devices keep pointing at the same object.
    keys_ = ScriptedStageKeys{};
    keys_.PressOnFrame(60, kSysEscape);
    StageReport report;
    ASSERT_EQ(RunTestPlay(o, players_, results_, settings_, runTime_, devices_, &report), 1);
    // A goClock of -1 means that GO never came.
    if (c.go) EXPECT_GE(report.goClock, 0);
    else EXPECT_EQ(report.goClock, -1);
  }
}

}  // namespace
}  // namespace kv::test
