// A two-song course played through on the headless stage: DoMainGame hands
// each entry to the real stage, and what follows each song is the main
// flow's: after the last song the course's result goes to the results
// screen, which stores it as the course's record, and the credits follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/game.h"
#include "library/game_library.h"
#include "library/records.h"
#include "stage/stage.h"
#include "screens/nonstop_game.h"
#include "screens/results_screen.h"
#include "tests/stage/stage_test_support.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

constexpr Control kColumnControls[6] = {kLeft, kDown, kUp, kRight, kUpLeft, kUpRight};

// A player who steps on each arrow in the frame the chart reaches it and
// holds each freeze to its end. It reads the live chart: a stop moves the
// notes after it.
class Stepper {
 public:
  void Frame(const Chart& chart, double position, test::ScriptedStageKeys& keys) {
    pressed_.resize(chart.notes.size());
    for (int c = 0; c < 6; ++c) {
      int& holding = held_[static_cast<std::size_t>(c)];
      if (holding == kUp) continue;
      const bool freezeDone = holding >= 0 && chart.notes[static_cast<std::size_t>(holding)].endPosition <= position;
      if (holding == kTapDown || freezeDone) {
        keys.Hold(0, kColumnControls[c], false);
        holding = kUp;
      }
    }
    for (std::size_t i = 0; i < chart.notes.size(); ++i) {
      const Note& n = chart.notes[i];
      if (pressed_[i] || n.kind != kTap || n.position > position) continue;
      int& holding = held_[n.column % 6];
      if (holding != kUp) continue;  // still down from the last arrow: step next frame
      keys.Hold(0, kColumnControls[n.column % 6], true);
      holding = n.freezeLink >= 0 && n.freezeLink < chart.Count() ? n.freezeLink : kTapDown;
      pressed_[i] = true;
    }
  }

 private:
  static constexpr int kUp = -1;
  static constexpr int kTapDown = -2;
  std::vector<bool> pressed_;
  std::array<int, 6> held_{kUp, kUp, kUp, kUp, kUp, kUp};
};

class NonstopOnStage : public test::StageTest {};

TEST_F(NonstopOnStage, TwoSongCourseGivesCourseResultsAndACourseRecord) {
  Song first, second;
  ASSERT_TRUE(CopyDemoSong("First Steps", first)) << "First Steps is missing from data/Songs";
  ASSERT_TRUE(CopyDemoSong("Night Pulse", second)) << "Night Pulse is missing from data/Songs";
  first.title = "First Steps";
  second.title = "Night Pulse";
  first.feet[1] = 4;  // SINGLE ANOTHER
  second.feet[1] = 4;
  SongTable table;
  table.songs = {first, second};

  Course course;
  course.name = "Warm Up";
  for (int song : {0, 1}) {
    CourseEntry e;
    e.song = song;
    e.difficulty = 1;
    e.valid = true;
    course.entries.push_back(e);
  }
  RecordsSet records;
  RecordEntry courseEntry;
  courseEntry.key = course.RecordKey();
  records.entries.push_back(courseEntry);

  settings_.SetAutoPlay(false);  // a player steps, so the result counts
  JoinSingle(0, 1, 4);
  std::array<PlayerChoice, 2> players{players_[0], players_[1]};

  StageSetup stageSetup;
  stageSetup.players = players.data();
  stageSetup.results = results_;
  stageSetup.settings = &settings_;
  stageSetup.runTime = &runTime_;
  const StagePlay* play = nullptr;
  std::unique_ptr<Stepper> stepper;
  stageSetup.hooks.chartsLoaded = [&](const StagePlay& p) {
    play = &p;
    stepper = std::make_unique<Stepper>();
  };
  stageSetup.hooks.finished = [&](const StagePlay&) { play = nullptr; };
  const auto frame = devices_.waitForFrame;
  devices_.waitForFrame = [&] {
    frame();
    if (play) stepper->Frame(play->players[0].chart, play->timing.position, keys_);
  };
  int resultsShown = 0, credits = 0, saves = 0, resultsStage = 0, resultsMode = -1;
  RandomSource random_;
  GameLibrary library{settings_, runTime_, random_};  // the course's songs are the test's own table
  ResultsReport report;
  FlowCalls flow;
  flow.showResults = [&](int stageNumber, int mode) {
    ++resultsShown;
    resultsStage = stageNumber;
    resultsMode = mode;
    ResultsSetup setup = GameResultsSetup(skin_, stageSetup, library, keyMap_);
    setup.systemRecords = &records;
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
    return ShowResults(stageSetup.results, mode, stageNumber, setup, devices);
  };
  flow.showCredits = [&] { ++credits; };
  flow.showGameOver = [](int) { ADD_FAILURE() << "a course has no game-over screen"; };

  NonstopGame game;
  game.course = &course;
  game.players = &players;
  game.table = &table;
  game.stageCourse = &stageSetup.course;
  game.systemEntry = &records.entries[0];
  NonstopCalls calls;
  std::vector<std::string> played;
  calls.playStage = [&](Song& song, int& stage, int length) {
    played.push_back(song.title);
    stageSetup.song = &song;
    return FollowCourseSong(PlayStage(stage, 1, length, stageSetup, devices_), stage, length, players, flow);
  };
  calls.random = [] { return 0; };
  EXPECT_EQ(DoMainGame(game, calls), 2);

  EXPECT_EQ(played, (std::vector<std::string>{"First Steps", "Night Pulse"}));
  EXPECT_EQ(resultsShown, 1) << "the course's results follow its last song only";
  EXPECT_EQ(resultsMode, 1);
  EXPECT_EQ(resultsStage, 2);
  EXPECT_EQ(credits, 1);
  EXPECT_TRUE(report.verdict.players[0].active);
  EXPECT_NE(report.verdict.statusLine, "Autoplay Enabled");
  // Both songs' steps are in the course's result (134 + 110 arrows), nearly
  // all PERFECT: the simple stepper may lose an arrow that follows a freeze
  // on its column.
  const StageResult& r = results_[0];
  EXPECT_GT(r.Count(kPerfect), 200);
  EXPECT_LE(r.Count(kMiss), 2);
  EXPECT_GT(r.Count(kPerfect), 10 * (r.Count(kGreat) + r.Count(kGood) + r.Count(kBoo)));
  ASSERT_EQ(records.entries[0].subs.size(), 1u);
  const RecordSub& sub = records.entries[0].subs[0];
  EXPECT_EQ(sub.style, 4);
  EXPECT_EQ(sub.difficulty, 0);
  EXPECT_EQ(sub.mostStages, 2);
  EXPECT_DOUBLE_EQ(sub.bestScore, r.Score());
  EXPECT_GT(sub.bestScore, 0.0);
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace kv
