// A demo song played by the automatic player on the headless stage, then
// the results screen on the stage's results through the game's set-up, as
// the main flow shows it after a cleared song: the words the stage fills
// are the ones the screen grades.
#include <gtest/gtest.h>

#include "audio/sound_effects_variants.h"
#include "stage/stage.h"
#include "library/records.h"
#include "library/game_library.h"
#include "screens/results_screen.h"
#include "tests/stage/stage_test_support.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

class ResultsAfterStage : public test::StageTest {};

TEST_F(ResultsAfterStage, AutoPlayedStageIsGradedButNotRecorded) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  song.radar[0] = {50, 40, 30, 20, 10};
  RecordEntry entry;
  song.systemRecord = &entry;
  JoinSingle(0, 0, 3);
  settings_.maxStage = 3;
  StageSetup stageSetup = MakeSetup(song);
  int saves = 0;
  std::vector<int> lines;
  int answer = -1;
  const int stage = 1;
  RandomSource random_;
  GameLibrary library{settings_, runTime_, random_};  // the stage's song is the test's own
  ResultsReport report;
  const StageEnd end = PlayStage(stage, 0, -1, stageSetup, devices_);
  ASSERT_EQ(end.kind, StageEndKind::kPlayed);
  ASSERT_FALSE(end.failed);
  {
    ResultsSetup setup = GameResultsSetup(skin_, stageSetup, library, keyMap_);
    RecordsSet scratch;
    setup.systemRecords = &scratch;
    setup.report = &report;
    setup.saveRecords = [&saves](RecordsSet&) { return ++saves, 1; };
    setup.saveProfile = [](const Profile&) { return 1; };
    results_test::RecordingSounds sounds;
    ScreenDevices devices;
    devices.skin = &skin_;
    devices.clock = &clock_;
    devices.waitForFrame = [this] { clock_.Advance(16); };
    devices.readButtons = [](int, std::uint32_t ms) { return ms >= 2000 ? kMenuStart : 0u; };
    devices.sounds = &sounds;
    answer = ShowResults(stageSetup.results, 0, stage, setup, devices);
    lines.insert(lines.end(), sounds.lines.begin(), sounds.lines.end());
  }
  ASSERT_EQ(answer, 0);

  const PlayerVerdict& pv = report.verdict.players[0];
  EXPECT_TRUE(pv.active);
  EXPECT_FALSE(report.verdict.players[1].active);
  EXPECT_EQ(pv.grade, kGradeAAA);
  EXPECT_EQ(results_[0].GradeWord(), kGradeAAA);
  EXPECT_EQ(results_[0].TotalSteps(), results_[0].Count(0));
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(pv.achieved[k]) << "flag " << k;
  EXPECT_EQ(results_[0].ChartRadar(0), 66);
  EXPECT_EQ(results_[0].AchievedRadar(0), 66);
  EXPECT_EQ(results_[0].AchievedRadar(4), 13);
  // Auto Play is on in the stage tests: graded, commented, never recorded.
  EXPECT_EQ(report.verdict.statusLine, "Autoplay Enabled");
  EXPECT_EQ(pv.newRecordKind, kNoNewRecord);
  EXPECT_TRUE(entry.subs.empty());
  EXPECT_EQ(saves, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], kLineEvalAAA);
  EXPECT_EQ(report.verdict.stageText, "STAGE 1");
  // The stage history keeps this stage for the Final Tally.
  EXPECT_EQ(players_[0].stageHistory[0].Count(0), results_[0].Count(0));
  EXPECT_FALSE(report.finalTallyShown);
}

}  // namespace
}  // namespace kv
