// The results screen's loop on a simulated clock with scripted buttons:
// Start, Escape and time-out endings, the animation skip, one player's
// buttons on either pad, the percentage toggle, the announcer's sequence,
// the records save, the Final Tally and the screen's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "audio/sound_effects.h"
#include "common/settings.h"
#include "stage/stage.h"
#include "audio/sound_effects_variants.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "screens/results_screen.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

using namespace results_test;

constexpr std::uint32_t kFrameMs = 16;
constexpr std::uint32_t kP2 = kMenuPlayer2Shift;

struct ScreenRun {
  SimulatedClock clock{1000};
  std::array<PlayerChoice, 2> players = {MakePlayer(1, true, 2), MakePlayer(2, true, 2)};
  std::array<StageResult, 2> results = {ResultAtPercent(85), ResultAtPercent(70)};
  Settings settings;
  KeyMap keys = DefaultKeyMap();
  Song song;
  RecordEntry system;
  RecordsSet records;
  // Buttons pressed on the frame whose screen time first reaches the key.
  std::map<std::uint32_t, std::uint32_t> presses;
  RecordingSounds sounds;
  std::vector<int>& effects = sounds.effects;
  std::vector<int>& lines = sounds.lines;
  int& warningFrames = sounds.warningFrames;  // the siren plays for this many frames
  int saves = 0;
  int frameCap = 5000;
  std::uint32_t lastElapsed = 0;
  ResultsSetup setup;
  ResultsReport report;  // what the last Show decided
  ScreenDevices devices;

  ScreenRun() {
    settings.maxStage = 3;
    settings.timeLimit = 1;
    song.systemRecord = &system;
    setup.players = players.data();
    setup.song = &song;
    setup.settings = &settings;
    setup.keys = &keys;
    setup.systemRecords = &records;
    setup.report = &report;
    setup.saveRecords = [this](RecordsSet&) { return ++saves, 1; };
    setup.saveProfile = [](const Profile&) { return 1; };
    devices.clock = &clock;
    devices.draw = false;
    devices.waitForFrame = [this] { clock.Advance(kFrameMs); };
    devices.readButtons = [this](int, std::uint32_t elapsed) {
      std::uint32_t buttons = 0;
      for (auto it = presses.begin(); it != presses.end();) {
        if (it->first > elapsed) break;
        buttons |= it->second;
        it = presses.erase(it);
      }
      return buttons;
    };
    devices.sounds = &sounds;
    devices.afterDraw = [this](std::uint32_t elapsed) {
      lastElapsed = elapsed;
      return --frameCap > 0;
    };
  }
  int Show(int stage = 1) { return ShowResults(results.data(), 0, stage, setup, devices); }
  int Count(int effect) const { return static_cast<int>(std::count(effects.begin(), effects.end(), effect)); }
};

TEST(ResultsScreen, Endings) {
  struct Case {
    std::map<std::uint32_t, std::uint32_t> presses;
    bool timeLimit;
    std::uint32_t endsAt;  // screen time of the last frame drawn
    bool timedOut;
    const char* what;
  };
  const Case cases[] = {
      {{{200, kMenuEscape}}, true, 208, false, "Escape during the animation"},
      {{{1200, kMenuStart}}, true, 1200, false, "Start after the animation"},
      {{{1200, kMenuUpRight << kP2}}, true, 1200, false, "player 2's Up Right"},
      {{{500, kMenuStart}, {800, kMenuStart}}, true, 800, false, "Start skips, a second Start leaves"},
      {{{1100, kMenuSelect | kMenuUp | kMenuDown}}, true, 30000, true, "other buttons: the time limit ends it"},
      {{}, false, 16 * 2999, false, "no time limit: only the frame cap ends it"},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.presses = c.presses;
    run.settings.timeLimit = c.timeLimit ? 1 : 0;
    run.frameCap = 3000;
    run.Show();
    EXPECT_NEAR(static_cast<double>(run.lastElapsed), c.endsAt, 16.0) << c.what;
    EXPECT_EQ(run.report.timedOut, c.timedOut) << c.what;
    EXPECT_EQ(run.Count(kSfxTimer), c.timedOut ? 6 : 0) << c.what;
  }
}

TEST(ResultsScreen, SkipJumpsTheTallyAheadBySecond) {
  ResultsTally tally(Rules(), 0, {true, false});
  EXPECT_FALSE(tally.Frame(0, 0));
  EXPECT_FALSE(tally.Frame(500, kMenuStart));
  EXPECT_EQ(tally.T(500), 1500u);
  EXPECT_FALSE(tally.Frame(516, 0));
  EXPECT_TRUE(tally.Frame(532, kMenuStart));
  // A first press after the first second leaves at once.
  ResultsTally late(Rules(), 0, {true, false});
  EXPECT_TRUE(late.Frame(1000, kMenuStart));
  EXPECT_EQ(late.SkipMs(), 0u);
}

TEST(ResultsScreen, OnePlayerTakesBothPads) {
  // Only player 2 plays: player 1's buttons count as theirs, and the other
  // way round.
  ResultsTally solo(Rules(), 0, {false, true});
  EXPECT_TRUE(solo.Frame(1500, kMenuStart));
  ResultsTally one(Rules(), 0, {true, false});
  EXPECT_FALSE(one.Frame(1500, kMenuUpLeft << kP2));
  EXPECT_TRUE(one.ShowsPercentages(0));
  EXPECT_FALSE(one.ShowsPercentages(1));
  // Two players: Up Left toggles the presser's rows only.
  ResultsTally both(Rules(), 0, {true, true});
  EXPECT_FALSE(both.Frame(1500, kMenuUpLeft << kP2));
  EXPECT_FALSE(both.ShowsPercentages(0));
  EXPECT_TRUE(both.ShowsPercentages(1));
  EXPECT_FALSE(both.Frame(1516, kMenuUpLeft << kP2));
  EXPECT_FALSE(both.ShowsPercentages(1));
  // Courses show no percentages.
  ResultsTally course(Rules(), 1, {true, false});
  course.Frame(1500, kMenuUpLeft);
  EXPECT_FALSE(course.ShowsPercentages(0));
}

TEST(ResultsScreen, PlayConditionsFromTheStage) {
  struct Case {
    bool autoPlayOn;
    int lowest, highest;
    bool paused;
    const char* status;
  };
  const Case cases[] = {{false, 5, 5, false, ""},
                        {true, 5, 5, false, "Autoplay Enabled"},
                        {false, 4, 5, false, "Speed Altered"},
                        {false, 5, 6, true, "Speed Altered"},
                        {false, 5, 5, true, "Song Paused"}};
  for (const Case& c : cases) {
    StageReport report;
    report.lowestSpeed = c.lowest;
    report.highestSpeed = c.highest;
    report.songPaused = c.paused;
    Settings settings;
    settings.SetAutoPlay(c.autoPlayOn);
    const PlayConditions conditions = PlayConditionsOf(report, settings);
    EXPECT_EQ(StatusLine(conditions), c.status);
    EXPECT_EQ(conditions.Clean(), std::string(c.status).empty());
  }
}

TEST(ResultsScreen, PopInTimes) {
  EXPECT_FALSE(PopAt(-1).visible);
  const PopState first = PopAt(0);
  EXPECT_TRUE(first.visible);
  EXPECT_DOUBLE_EQ(first.size, 5.0);
  EXPECT_EQ(first.alpha, 105);
  EXPECT_DOUBLE_EQ(PopAt(125).size, 17.5);
  EXPECT_EQ(PopAt(125).alpha, 230);
  EXPECT_DOUBLE_EQ(PopAt(150).size, 15.0);
  EXPECT_EQ(PopAt(150).alpha, 255);
  EXPECT_DOUBLE_EQ(PopAt(5000, 25.0).size, 25.0);
}

TEST(ResultsScreen, AnswerIsFailedOnlyWhenEveryPlayerFailed) {
  struct Case {
    int life1, life2;
    bool joined2;
    int answer;
  };
  const Case cases[] = {{0, 0, true, 1}, {0, 400, true, 0}, {400, 0, true, 0}, {0, 400, false, 1}};
  for (const Case& c : cases) {
    ScreenRun run;
    run.players[1].joined = c.joined2 ? 1 : 0;
    run.results = {ResultAtPercent(85, c.life1), ResultAtPercent(85, c.life2)};
    run.presses = {{1100, kMenuEscape}};
    EXPECT_EQ(run.Show(2), c.answer) << c.life1 << " " << c.life2;
    EXPECT_FALSE(run.report.finalTallyShown);
  }
}

TEST(ResultsScreen, AnnouncerWaitsForTheSiren) {
  ScreenRun run;
  run.results = {ResultAtPercent(96), ResultAtPercent(40)};  // AA on MANIAC, final stage
  run.warningFrames = 10;
  run.presses = {{1500, kMenuStart}};
  run.Show(3);
  EXPECT_EQ(run.report.verdict.extraStageLevel, 1);
  EXPECT_EQ(run.Count(kSfxWarning), 1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], kLineEvalExtra);
  EXPECT_FALSE(run.report.finalTallyShown);  // an extra stage follows instead
  EXPECT_TRUE(AnyExtraStageEarned(run.players));
}

TEST(ResultsScreen, GradeCommentAndRecordsSave) {
  ScreenRun run;
  run.presses = {{1500, kMenuStart}};
  run.Show(1);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], kLineEvalA);  // the better of A and B
  EXPECT_EQ(run.saves, 1);              // the first play on the chart is a record
  EXPECT_TRUE(run.report.recordsSaved);

  ScreenRun unrecorded;
  unrecorded.setup.conditions.autoPlay = true;
  unrecorded.presses = {{1500, kMenuStart}};
  unrecorded.Show(1);
  EXPECT_EQ(unrecorded.saves, 0);
  EXPECT_TRUE(unrecorded.system.subs.empty());
  EXPECT_EQ(unrecorded.report.verdict.statusLine, "Autoplay Enabled");
}

TEST(ResultsScreen, FinalTallyAfterTheLastStage) {
  ScreenRun run;
  // Stages 1 and 2 were kept by earlier screens; this is stage 3 of 3.
  for (int s = 0; s < 2; ++s) {
    for (PlayerChoice& p : run.players) p.stageHistory[s] = ResultAtPercent(60);
  }
  run.presses = {{1500, kMenuStart}, {3000, kMenuStart}};
  EXPECT_EQ(run.Show(3), 0);
  const ResultsReport& report = run.report;
  ASSERT_TRUE(report.finalTallyShown);
  EXPECT_EQ(report.finalTally.stageText, "ALL 3 STAGES");
  EXPECT_EQ(report.verdict.stageText, "FINAL STAGE");
  // The results now hold the sums of the three stages.
  EXPECT_EQ(run.results[0].Count(0), 300);
  EXPECT_EQ(run.results[0].MaxDancePoints(), 300000);
  EXPECT_EQ(run.results[0].DancePoints(), 60000 + 60000 + 85000);
  EXPECT_EQ(report.finalTally.players[0].grade, kGradeB);  // 68.3 % over the game
  EXPECT_EQ(report.finalTally.players[0].newRecordKind, kNoNewRecord);
  // The stage's all-Perfect bar flashes; the tally's averaged bars do not.
  EXPECT_TRUE(report.verdict.players[0].achieved[0]);
  EXPECT_FALSE(report.finalTally.players[0].achieved[0]);
  EXPECT_EQ(run.saves, 1);  // only the stage's own play was recorded
  EXPECT_EQ(run.system.subs.size(), 1u);

  // After a one-stage game there is no Final Tally.
  ScreenRun single;
  single.settings.maxStage = 1;
  single.presses = {{1500, kMenuStart}};
  single.Show(1);
  EXPECT_FALSE(single.report.finalTallyShown);
}

}  // namespace
}  // namespace kv
