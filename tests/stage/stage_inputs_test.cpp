// What a stage reads comes with its set-up, and what it leaves for the next
// stage goes back to the set-up: the remembered GAP adjustment, the course's
// speed marks, the combo colours and the arrow set.
#include <vector>

#include "backgrounds/background_script_layer.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "render/skin_config.h"
#include "stage/stage_layers.h"
#include "stage_test_support.h"

namespace kv::test {
namespace {

// Plays stages cut short after a few frames and compares what went in through the set-up with what
// the rules saw and what came back. The chartsLoaded hook is the window on the way in: it copies
// values out of the play before the first scripted key takes effect. Once PlayStage returns, the
// set-up's carried, course and report fields show the way back. The key script, the players and
// the devices belong to the fixture, so a test that loops over cases has to set again whatever the
// last case changed.
class StageInputsTest : public StageTest {
 protected:
  // Ends the stage after `frames` frames.
  void EndAfterFrames(int frames) {
    // The stage goes on while this returns true. The frame count is read through the fixture, so
    // replacing keys_ later starts the count again without a new callback, while the limit itself
    // is captured by value.
    devices_.afterDraw = [this, frames](std::uint32_t) { return keys_.Frame() < frames; };
  }
  // The stage as the rules saw it once the charts were loaded.
  struct Seen {
    // The -1 values cannot be mistaken for a loaded adjustment of 0, so a hook that never ran
    // fails the checks.
    std::int32_t gapAdjustment = -1;
    std::int64_t stageGap = -1;
    int framesPerColumn = -1;
    std::vector<std::int32_t> perfectColours;
    std::vector<std::int32_t> greatColours;
  };
  // Both arguments must outlive the PlayStage call, because the hook writes through a reference to
  // `seen`. It takes the place of a chartsLoaded hook set earlier.
  void Watch(StageSetup& setup, Seen& seen) {
    setup.hooks.chartsLoaded = [&seen](const StagePlay& play) {
      seen.gapAdjustment = play.timing.gapAdjustment;
      seen.stageGap = play.tempo.stageGap;
      seen.framesPerColumn = play.timing.framesPerColumn;
      seen.perfectColours = play.judge.perfectColours;
      seen.greatColours = play.judge.greatColours;
    };
  }
};

// The first stage produces a remembered adjustment of 10, and each case then starts from a copy of
// it with the remembered stage GAP kept, changed or forgotten.
TEST_F(StageInputsTest, GapAdjustmentIsKeptWhileTheSameStageGapLoadsAgain) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  JoinSingle(0, 0, 3);
  // The first stage: F10 twice moves the GAP by +10 and the set-up keeps it.
  StageSetup first = MakeSetup(song);
  Seen seen;
  Watch(first, seen);
  // The key codes count up from F1, so + 9 is F10. Both presses fall within the ten frames the
  // stage is given.
  keys_.PressOnFrame(3, kSysF1 + 9);
  keys_.PressOnFrame(5, kSysF1 + 9);
  EndAfterFrames(10);
  int stage = 1;
  PlayStage(stage, 0, -1, first, devices_);
  // Still 0, as the hook ran before the presses on frames 3 and 5; their effect shows in `carried`
  // after the stage.
  EXPECT_EQ(seen.gapAdjustment, 0);
  ASSERT_TRUE(first.carried.gapKnown);
  EXPECT_EQ(first.carried.stageGap, seen.stageGap);
  EXPECT_EQ(first.carried.gapAdjustment, 10);
  // Copied out because the cases below reuse `seen` and overwrite it.
  const std::int64_t songGap = seen.stageGap;

  struct Case {
    const char* name;
    bool known;
    // Has no effect when `known` is false, since ForgetGap is called instead.
    std::int64_t lastStageGap;
    std::int32_t expected;
  };
  // A difference of 1 is enough to drop the adjustment: the remembered stage GAP has to match
  // exactly.
  const Case cases[] = {
      {"the same stage GAP again", true, songGap, 10},
      {"another stage GAP before", true, songGap + 1, 0},
      {"forgotten (program start, a nonstop game)", false, songGap, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the F10 presses of the first stage, which would otherwise move the GAP again, and
    // restarts the frame count.
    keys_ = ScriptedStageKeys{};
    StageSetup next = MakeSetup(song);
    next.carried = first.carried;
    if (c.known) next.carried.stageGap = c.lastStageGap;
    else next.carried.ForgetGap();
    Watch(next, seen);
    EndAfterFrames(3);
    stage = 1;
    PlayStage(stage, 0, -1, next, devices_);
    EXPECT_EQ(seen.gapAdjustment, c.expected);
    // After a mismatch the set-up holds 0 together with this song's own GAP, so the stale pair is
    // replaced and not kept for later.
    EXPECT_EQ(next.carried.gapAdjustment, c.expected);
    EXPECT_EQ(next.carried.stageGap, songGap);
  }
}

// The marks are a running range around the music speed, which starts at 5 here. Three F4 presses
// take it to 8: on a later song the carried 3..7 widens to 3..8, while one press on a first song
// gives 5..6 with the old range gone.
TEST_F(StageInputsTest, ACourseKeepsTheSpeedMarksOfItsEarlierSongs) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  struct Case {
    const char* name;
    int stage;
    int speedUps;  // F4 presses
    int lowest, highest;
    bool paused;
  };
  // Earlier songs played at speeds 3..7 and paused.
  const Case cases[] = {
      {"first song: the earlier marks go", 1, 0, 5, 5, false},
      {"later song: kept", 2, 0, 3, 7, true},
      {"later song sped up past them", 2, 3, 3, 8, true},
      {"first song sped up", 1, 1, 5, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinSingle(0, 0, 3);
    keys_ = ScriptedStageKeys{};
    // One press per frame from frame 3 on, so even three presses end on frame 5, inside the limit
    // of eight frames.
    for (int i = 0; i < c.speedUps; ++i) keys_.PressOnFrame(3 + i, kSysF1 + 3);
    StageSetup setup = MakeSetup(song);
    setup.carried.lowestSpeed = 3;
    setup.carried.highestSpeed = 7;
    setup.carried.songPaused = true;
    EndAfterFrames(8);
    int stage = c.stage;
    PlayStage(stage, 1, 3, setup, devices_);
    EXPECT_EQ(setup.report.lowestSpeed, c.lowest);
    EXPECT_EQ(setup.report.highestSpeed, c.highest);
    EXPECT_EQ(setup.report.songPaused, c.paused);
    EXPECT_EQ(setup.carried.lowestSpeed, c.lowest);
    EXPECT_EQ(setup.carried.highestSpeed, c.highest);
    EXPECT_EQ(setup.carried.songPaused, c.paused);
  }
}

// The starting lives can come from three places, and the cases show which one is used for a first
// course song, a later one and a stage outside a lives course.
TEST_F(StageInputsTest, PlayersComeFromTheChoicesAndGoBackToTheSetUp) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  struct Case {
    const char* name;
    bool livesCourse;
    int stage;
    std::int32_t lastLives;   // what the last song left and the course awarded
    std::int32_t startLives;  // player 1's at the stage start
  };
  const Case cases[] = {
      {"a lives course starts with its lives", true, 1, 1, 4},
      {"its next song with the lives it was handed", true, 2, 2, 2},
      {"other stages leave the lives alone", false, 2, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinSingle(0, 0, 3);
    players_[0].modifiers[kModSpeed] = kSpeed2x;
    const PlayerChoice before = players_[0];
    StageSetup setup = MakeSetup(song);
    setup.course.livesCourse = c.livesCourse;
    // The three sources hold different numbers (4, the case's lastLives and 9), so the value seen
    // at the start tells which was taken.
    setup.course.batteryLives = 4;
    setup.course.playerLives[0] = c.lastLives;
    setup.carried.players[0].batteryLives = 9;
    setup.carried.players[0].combo = 12;
    std::int32_t startLives = -1, startCombo = -1;
    std::uint8_t speed = 0;
    setup.hooks.chartsLoaded = [&](const StagePlay& play) {
      startLives = play.players[0].batteryLives;
      startCombo = play.players[0].combo;
      speed = play.players[0].Mod(kModSpeed);
    };
    EndAfterFrames(3);
    int stage = c.stage;
    PlayStage(stage, 1, 3, setup, devices_);
    EXPECT_EQ(startLives, c.startLives);
    EXPECT_EQ(speed, kSpeed2x);
    // A course's later song goes on with the combo; its first starts afresh.
    EXPECT_EQ(startCombo, c.stage > 1 ? 12 : 0);
    // The players as the stage left them go back to the set-up, the lives
    // also to the course; the menus' records are not touched.
    EXPECT_EQ(setup.carried.players[0].batteryLives, c.startLives);
    // This holds outside a lives course too: in the third case the 2 handed in is replaced by the
    // carried 9.
    EXPECT_EQ(setup.course.playerLives[0], c.startLives);
    EXPECT_EQ(setup.carried.players[0].Mod(kModSpeed), kSpeed2x);
    EXPECT_EQ(players_[0].modifiers, before.modifiers);
    EXPECT_EQ(players_[0].joined, before.joined);
  }
}

TEST_F(StageInputsTest, ComboColoursComeFromTheSetUp) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  JoinSingle(0, 0, 3);
  struct Case {
    const char* name;
    // The first pair goes into the set-up; the second is what the judge should hold after loading.
    std::vector<std::int32_t> perfect, great;
    std::vector<std::int32_t> judgePerfect, judgeGreat;
  };
  // The two lists are handled separately: an empty PERFECT list falls back to 0x0091FF while the
  // GREAT list beside it keeps both of its colours.
  const Case cases[] = {
      {"the default", {0x0091FF}, {0x0091FF}, {0x0091FF}, {0x0091FF}},
      {"lists of a skin", {0x112233, 0x445566, 0x778899}, {0xABCDEF}, {0x112233, 0x445566, 0x778899}, {0xABCDEF}},
      {"an empty list keeps one colour", {}, {0x00FF00, 0xFF0000}, {0x0091FF}, {0x00FF00, 0xFF0000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageSetup setup = MakeSetup(song);
    setup.comboColours.perfect = c.perfect;
    setup.comboColours.great = c.great;
    Seen seen;
    Watch(setup, seen);
    EndAfterFrames(2);
    int stage = 1;
    PlayStage(stage, 0, -1, setup, devices_);
    EXPECT_EQ(seen.perfectColours, c.judgePerfect);
    EXPECT_EQ(seen.greatColours, c.judgeGreat);
  }
}

TEST_F(StageInputsTest, SkinComboColoursTakeTheSkinsCountedColours) {
  SkinRecord skin;
  skin.comboPerfect[0] = 0x010203;
  skin.comboPerfect[1] = 0x040506;
  // Filled in but beyond the count of 2, so it must not appear in the result.
  skin.comboPerfect[2] = 0x070809;
  skin.comboPerfectCount = 2;
  skin.comboGreat[0] = 0x0A0B0C;
  skin.comboGreatCount = 0;  // a list always has its first colour
  const ComboColours colours = SkinComboColours(skin);
  EXPECT_EQ(colours.perfect, (std::vector<std::int32_t>{0x010203, 0x040506}));
  EXPECT_EQ(colours.great, (std::vector<std::int32_t>{0x0A0B0C}));
}

// Without a view no set is decoded and the frames per column come from the set-up. With one, the
// set follows the player's Other modifier and the set-up's value is overridden: the third case
// hands in 12 and gets 16.
TEST_F(StageInputsTest, OnlyAViewDecodesTheArrowSet) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  struct Case {
    const char* name;
    bool view;
    std::uint8_t other;     // player 1's Other modifier
    StageArrows headless;   // the set-up's set
    int loadedSet;          // the set in memory after the stage's load
    int framesPerColumn;
  };
  const Case cases[] = {
      {"headless: the set-up's default", false, kOtherOff, StageArrows{}, kArrowSetNone, 16},
      {"headless: the set-up's classic set", false, kClassic, StageArrows{kArrowSetClassic, 12}, kArrowSetNone, 12},
      {"view: the note set", true, kOtherOff, StageArrows{kArrowSetClassic, 12}, kArrowSetNote, 16},
      {"view: SOLO players' set", true, kOtherSolo, StageArrows{}, kArrowSetSolo, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The skin outlives the case, so a set left from an earlier one would pass for a set loaded by
    // this stage.
    FreeArrowSet(skin_.arrows);
    JoinSingle(0, 0, 3);
    players_[0].modifiers[kModOther] = c.other;
    StageSetup setup = MakeSetup(song);
    setup.arrows = c.headless;
    Seen seen;
    Watch(setup, seen);
    int loadedAtCharts = -1;
    // Keeps a copy of the hook Watch installed, since the assignment below replaces it; the new
    // hook calls the copy first so that `seen` is still filled.
    auto watched = setup.hooks.chartsLoaded;
    setup.hooks.chartsLoaded = [&](const StagePlay& play) {
      watched(play);
      loadedAtCharts = skin_.arrows.type;
    };
    EndAfterFrames(2);
    // Declared before the view made from them, so they are destroyed after it.
    MovieLibrary movies;
    const VisPluginList plugins{};
    FrameRateCounter frameRate;
    std::unique_ptr<StageView> view = c.view ? MakeGameStageView(skin_, {movies, plugins}, frameRate) : nullptr;
    int stage = 1;
    // The test keeps ownership of the view; in the headless cases this passes null.
    PlayStage(stage, 0, -1, setup, devices_, view.get());
    EXPECT_EQ(loadedAtCharts, c.loadedSet);
    EXPECT_EQ(seen.framesPerColumn, c.framesPerColumn);
  }
}

}  // namespace
}  // namespace kv::test
