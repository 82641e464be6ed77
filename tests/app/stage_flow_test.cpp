// The headless stage followed by what the main flow shows after it: the
// stage's end as it really comes out of a played song, through FollowSong,
// to the results, game-over and credits screens and the next stage number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "tests/stage/stage_test_support.h"

namespace kv {
namespace {

// Each test joins players, adjusts settings or scripted keys, builds a setup from a demo song and
// passes what PlayStage returns straight to FollowSong or FollowCourseSong. The screens are
// replaced by callbacks that append a text to shown_, so comparing that vector checks which
// screens came up, with which numbers and in which order. Settings have to be in place before the
// call, because Arcade reads the stage limit and the game-over rule from settings_ at that moment.
class StageThenFlow : public test::StageTest {
 protected:
  // Screens that write down what was shown.
  FlowCalls RecordingScreens(int resultsAnswer = 0) {
    // The callbacks capture this, so the returned FlowCalls must not outlive the fixture;
    // resultsAnswer is captured by value because the parameter is gone by the time a screen is
    // shown.
    FlowCalls calls;
    calls.showResults = [this, resultsAnswer](int stage, int mode) {
      shown_.push_back("results " + std::to_string(stage) + "/" + std::to_string(mode));
      return resultsAnswer;
    };
    calls.showGameOver = [this](int failed) { shown_.push_back("game over " + std::to_string(failed)); };
    calls.showCredits = [this] { shown_.push_back("credits"); };
    return calls;
  }
  SongPlace Arcade(int stage) const {
    return SongPlace{GameKind::kArcade, stage, 0, settings_.maxStage, settings_.gameOver == 1};
  }
  const subsystem::Players& Players() {
    // Refreshed from players_ on every call; the reference returned is to this one member, so a
    // later call changes what an earlier reference shows.
    for (int i = 0; i < 2; ++i) players2_[static_cast<std::size_t>(i)] = players_[i];
    return players2_;
  }

  std::vector<std::string> shown_;
  subsystem::Players players2_{};
};

TEST_F(StageThenFlow, ClearedStageShowsItsResultsThenTheNextStage) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  settings_.maxStage = 3;
  StageSetup setup = MakeSetup(song);
  const NextStep next = FollowSong(PlayStage(1, 0, -1, setup, devices_), Arcade(1), Players(), RecordingScreens());
  EXPECT_EQ(shown_, (std::vector<std::string>{"results 1/0"}));
  EXPECT_EQ(next.goesTo, AfterSongGoesTo::kNextSong);
  EXPECT_EQ(next.stage, 2);
}

TEST_F(StageThenFlow, MusicThatCannotBePlayedLeavesTheStageNumberForTheNextSong) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  // Without a music file name the song cannot play, so the number stays at 2 with no screen shown,
  // whereas the cleared stage above moved from 1 to 2.
  song.musicFile.clear();
  StageSetup setup = MakeSetup(song);
  const NextStep next = FollowSong(PlayStage(2, 0, -1, setup, devices_), Arcade(2), Players(), RecordingScreens());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(next.goesTo, AfterSongGoesTo::kNextSong);
  EXPECT_EQ(next.stage, 2);
}

TEST_F(StageThenFlow, EscapeEndsALimitedGameAndRestartsAnUnlimitedOne) {
  struct Case {
    int maxStage;
    AfterSongGoesTo goesTo;
    int nextStage;
  };
  // Both rounds give up on stage 2: a limit of 3 stages ends the game with stage 0, a limit of 6
  // goes on to another song counted as stage 1.
  const Case cases[] = {{3, AfterSongGoesTo::kGameEnds, 0}, {6, AfterSongGoesTo::kNextSong, 1}};
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxStage);
    shown_.clear();
    JoinSingle(0, 1, 4);
    settings_.maxStage = static_cast<std::uint8_t>(c.maxStage);
    // Both rounds share one fixture, so the key script starts afresh here and shown_ is emptied
    // above; otherwise the first round could leak into the second.
    keys_ = test::ScriptedStageKeys{};
    keys_.PressOnFrame(400, kSysEscape);
    StageSetup setup = MakeSetup(song);
    const NextStep next = FollowSong(PlayStage(2, 0, -1, setup, devices_), Arcade(2), Players(), RecordingScreens());
    EXPECT_TRUE(shown_.empty()) << "a give-up shows neither results nor game over";
    EXPECT_EQ(next.goesTo, c.goesTo);
    EXPECT_EQ(next.stage, c.nextStage);
  }
}

TEST_F(StageThenFlow, DemoShowsNoResults) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  JoinSingle(1, 0, 3);
  keys_.menuButtons = kMenuStart << kMenuPlayer2Shift;
  StageSetup setup = MakeSetup(song);
  SongPlace demo;
  demo.game = GameKind::kDemo;
  demo.stage = 0;
  const NextStep next = FollowSong(PlayStage(0, 0, -1, setup, devices_), demo, Players(), RecordingScreens());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(next.goesTo, AfterSongGoesTo::kGameEnds);
}

TEST_F(StageThenFlow, NobodySteppingWithArcadeGameOverEndsTheGameWithoutResults) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  settings_.SetAutoPlay(false);  // nobody presses anything
  settings_.gameOver = 1;        // ARCADE
  settings_.maxStage = 3;
  StageSetup setup = MakeSetup(song);
  const NextStep next =
      FollowSong(PlayStage(1, 0, -1, setup, devices_), Arcade(1), Players(), RecordingScreens(1));
  // Comparing the whole vector also proves that the results callback, which would have answered 1,
  // was not called.
  EXPECT_EQ(shown_, (std::vector<std::string>{"game over 1"}));
  EXPECT_EQ(next.goesTo, AfterSongGoesTo::kGameEnds);
  EXPECT_EQ(setup.report.dead, 1);
}

TEST_F(StageThenFlow, CourseSongsGoOnUntilTheLastShowsResultsAndCredits) {
  struct Case {
    int stage;
    bool goesOn;
    std::vector<std::string> shown;
  };
  // The course has 3 songs: after song 1 nothing is shown and the course goes on, after song 3 the
  // results come first and then the credits.
  const Case cases[] = {{1, true, {}}, {3, false, {"results 3/1", "credits"}}};
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    shown_.clear();
    JoinSingle(0, 0, 3);
    StageSetup setup = MakeSetup(song);
    // A copy, because FollowCourseSong advances the variable it is given: 1 becomes 2 when the
    // course goes on.
    int stage = c.stage;
    EXPECT_EQ(FollowCourseSong(PlayStage(stage, 1, 3, setup, devices_), stage, 3, Players(), RecordingScreens()),
              c.goesOn);
    EXPECT_EQ(shown_, c.shown);
    if (c.goesOn) {
      EXPECT_EQ(stage, c.stage + 1);
    }
    // Perfect steps in both rounds show that the song was really played and not just passed over.
    EXPECT_GT(results_[0].Count(kPerfect), 0);
  }
}

}  // namespace
}  // namespace kv
