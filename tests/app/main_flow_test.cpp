// The main flow and test play driven by scripted screens.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_state.h"
#include "app/players.h"
#include "common/run_time_settings.h"
#include "common/settings.h"

namespace kv {
namespace {

using subsystem::Players;

// What the scripted screens answer and what they saw.
struct Script {
  // Answers are used up in order. Once none are left the title answers 9, which ends the main
  // flow, so a test lists just the choices before that.
  std::deque<int> titleResults;
  // Each title visit adds the row it was handed, so the length also tells how often the title was
  // shown.
  std::vector<int> titleCursorRows;
  int styleResult = 1;
  std::vector<int> profileModes;
  std::deque<int> songSelectResults;  // empty: 1
  bool chooseDifficulty = true;
  std::vector<int> stagesPlayed;
  std::deque<StageEndKind> stageEnds;  // empty: played to the end
  // -1 matches no stage, so no extra stage is earned by default.
  int extraStageAfter = -1;           // stage number that earns an extra stage
  std::vector<int> resultsStages;     // the stage number of each results screen
  std::vector<int> gameOvers;         // the failed argument of each game-over screen
  int credits = 0;
  std::vector<int> playedWhenJoined;  // demo: joined flags of both players
  int courseResult = 0;
  std::vector<int> nonstopCourses;
  int loadTestSong = 1;
  std::vector<int> ratingsAsked;
  int rating = 5;
  std::vector<int> testModes;
  // This is a copy made at the latest stage, because the flow resets the players before the next
  // title.
  Players seenPlayers{};
};
// The scripted calls capture nothing and work on this one object. It must be replaced before each
// run, or answers and records of the last run leak into the next.
Script g_script;

// Takes the next scripted answer off the queue, or gives the fallback when the queue is empty.
template <typename T>
T Pop(std::deque<T>& q, T fallback) {
  if (q.empty()) return fallback;
  const T v = q.front();
  q.pop_front();
  return v;
}

FlowCalls ScriptedCalls() {
  FlowCalls calls;
  calls.titleMenu = [](Players&, int row) {
    g_script.titleCursorRows.push_back(row);
    return static_cast<TitleChoice>(Pop(g_script.titleResults, 9));
  };
  calls.styleSelect = [](Players& players) {
    // The title starts with nobody joined, so the style screen has to join a player.
    players[0].joined = 1;
    return g_script.styleResult;
  };
  calls.profileSelect = [](Players&, int mode) {
    g_script.profileModes.push_back(mode);
    return 1;
  };
  calls.songSelect = [](Players& players, int) {
    // Leaving this out leaves the player without a chosen difficulty, and the flow then plays no
    // stage.
    if (g_script.chooseDifficulty) players[0].difficulty = 1;
    return Pop(g_script.songSelectResults, 1);
  };
  calls.playStage = [](Players& players, int stage) {
    g_script.stagesPlayed.push_back(stage);
    // The two flags are packed into one number: 1 is the first player alone, 2 the second alone
    // and 3 both.
    g_script.playedWhenJoined.push_back(players[0].joined + 2 * players[1].joined);
    g_script.seenPlayers = players;
    return StageEnd{Pop(g_script.stageEnds, StageEndKind::kPlayed)};
  };
  calls.showResults = [](int stage, int) {
    g_script.resultsStages.push_back(stage);
    return 0;
  };
  calls.showGameOver = [](int failed) { g_script.gameOvers.push_back(failed); };
  calls.showCredits = [] { ++g_script.credits; };
  calls.extraStageEarned = [](std::span<const PlayerChoice>) {
    // The answer depends on the last stage played, so it holds for one question: with 3 set, stage
    // 3 earns a stage 4, which earns nothing more. The empty check must come first, as back()
    // needs an element.
    return !g_script.stagesPlayed.empty() && g_script.stagesPlayed.back() == g_script.extraStageAfter;
  };
  calls.courseSelect = [](Players& players) {
    players[0].difficulty = 0;
    return g_script.courseResult;
  };
  // Just the course number is recorded; the stages of a nonstop run are not played here.
  calls.playNonstopGame = [](Players&, int course, const FlowCalls&) { g_script.nonstopCourses.push_back(course); };
  calls.loadTestSong = [](const std::string&) { return g_script.loadTestSong; };
  calls.testSongFootRating = [](int index) {
    g_script.ratingsAsked.push_back(index);
    return g_script.rating;
  };
  calls.setTestPlayMode = [](int mode) { g_script.testModes.push_back(mode); };
  return calls;
}

class MainFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = Script{};
    // Profiles are off so that the profile screen stays out of the tests that do not ask for it.
    state_.settings.userProfiles = 0;
  }
  GameState state_;  // handed to the hooks the flow calls (the demo's collection build)
};

TEST_F(MainFlow, ArcadeEndsAfterMaxStageStages) {
  state_.settings.maxStage = 3;
  // One game is chosen; the second title visit finds no answer and quits.
  g_script.titleResults = {1};
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_EQ(g_script.stagesPlayed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g_script.resultsStages, (std::vector<int>{1, 2, 3}));
  // The last stage cleared: the game-over screen without failure, which runs the credits.
  EXPECT_EQ(g_script.gameOvers, (std::vector<int>{0}));
  // Two visits, one before the game and one after it, both with the cursor on the first row.
  EXPECT_EQ(g_script.titleCursorRows, (std::vector<int>{0, 0}));
}

TEST_F(MainFlow, UnlimitedGameEndsOnlyWhenSongSelectOrAStageEndsIt) {
  // With 6 the stage count is no limit, which the seventh stage below shows.
  state_.settings.maxStage = 6;
  g_script.titleResults = {1, 1};
  // Seven songs are chosen and the 0 ends the first game. The last 1 is the second game's only
  // song.
  g_script.songSelectResults = {1, 1, 1, 1, 1, 1, 1, 0, 1};
  g_script.stageEnds.assign(7, StageEndKind::kPlayed);
  // The first game uses up the seven ends before this one, so it falls to the second game's first
  // stage.
  g_script.stageEnds.push_back(StageEndKind::kNoSong);
  RunMainFlow(state_, ScriptedCalls());
  // First game: seven stages, then song select ends it; second: one stage that ends it.
  EXPECT_EQ(g_script.stagesPlayed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
  // The second game's stage adds no results screen, because it ended without a song.
  EXPECT_EQ(g_script.resultsStages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // Neither way of ending counts as failed or cleared, so no game-over screen is shown.
  EXPECT_TRUE(g_script.gameOvers.empty());
}

TEST_F(MainFlow, ExtraStageGoesBeyondMaxStage) {
  state_.settings.maxStage = 3;
  g_script.titleResults = {1};
  // Stage 3 is the last regular stage, so the game goes on to stage 4 and just then shows the
  // game-over screen.
  g_script.extraStageAfter = 3;
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_EQ(g_script.stagesPlayed, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g_script.resultsStages, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g_script.gameOvers, (std::vector<int>{0}));
}

TEST_F(MainFlow, NoDifficultyChosenPlaysNothingAndBackingOutReturnsToTheTitle) {
  g_script.titleResults = {1, 1};
  g_script.chooseDifficulty = false;
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_TRUE(g_script.stagesPlayed.empty());
  // A fresh script keeps the first run's title visits out of the rows checked below.
  g_script = Script{};
  g_script.titleResults = {1};
  // 0 from the style screen backs out, and the flow shows the title again.
  g_script.styleResult = 0;
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_TRUE(g_script.stagesPlayed.empty());
  EXPECT_EQ(g_script.titleCursorRows, (std::vector<int>{0, 0}));
}

TEST_F(MainFlow, ProfileSelectOnlyWhenProfilesAreOn) {
  state_.settings.userProfiles = 1;
  state_.settings.maxStage = 1;
  g_script.titleResults = {1, 3};
  g_script.courseResult = 2;
  RunMainFlow(state_, ScriptedCalls());
  // The regular game asks for profiles with mode 0 and the nonstop game with mode 1, in the order
  // the title chose them.
  EXPECT_EQ(g_script.profileModes, (std::vector<int>{0, 1}));
}

TEST_F(MainFlow, NonstopRunPutsTheCursorOnNonstopAndOtherResultsKeepIt) {
  g_script.titleResults = {3, 5, 1};
  g_script.courseResult = 4;
  state_.settings.maxStage = 1;
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_EQ(g_script.nonstopCourses, (std::vector<int>{4}));
  // The first title starts on row 0. The nonstop run moves the cursor to row 1, the result 5
  // leaves it there, and the regular game puts it back to row 0.
  EXPECT_EQ(g_script.titleCursorRows, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(MainFlow, CourseSelectBackingOutStartsNoRun) {
  g_script.titleResults = {3};
  // 0 from course select means that no course was chosen.
  g_script.courseResult = 0;
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_TRUE(g_script.nonstopCourses.empty());
}

// Title result 8 starts the demo, which plays stage number 0. No style screen runs, so the flow
// itself must join both players, giving 1 + 2 = 3.
TEST_F(MainFlow, DemoPlaysStageZeroWithBothPlayersJoined) {
  g_script.titleResults = {8};
  RunMainFlow(state_, ScriptedCalls());
  EXPECT_EQ(g_script.stagesPlayed, (std::vector<int>{0}));
  EXPECT_EQ(g_script.playedWhenJoined, (std::vector<int>{3}));
  EXPECT_EQ(g_script.titleCursorRows, (std::vector<int>{0, 0}));
}

// The demo is used because it leaves both players joined, so the zeros below can only come from
// the reset before the second title.
TEST_F(MainFlow, EveryTitleMenuStartsFromResetSetups) {
  state_.settings.defaultDifficulty = 2;
  g_script.titleResults = {8};
  RunMainFlow(state_, ScriptedCalls());
  const Players& players = state_.players;
  EXPECT_EQ(players[0].joined, 0);
  EXPECT_EQ(players[1].joined, 0);
  EXPECT_EQ(players[0].laneCentreX, 150);
  EXPECT_EQ(players[1].laneRightX, 625);
  // The reset takes the difficulty from the settings and not a fixed 0.
  EXPECT_EQ(players[1].difficulty, 2);
}

class TestPlay : public MainFlow {
 protected:
  // RunTestPlay reads its options from the state, so they are parsed into it first. The result is
  // false if a stage could not start.
  bool Play(std::vector<std::string> args) {
    state_.run.commandLine = ParseCommandLine(args);
    return RunTestPlay(state_, ScriptedCalls());
  }
};

// The rating index counts through styles and difficulties together: MANIAC is 2 in SINGLE, while
// TRICK, difficulty 1, is 5 in DOUBLE. DOUBLE stays on side 0 even with /p2, whereas SOLO follows
// /p2 to side 1.
TEST_F(TestPlay, StylesAndRatingIndex) {
  struct Case {
    std::vector<std::string> args;
    int side, panels, centre, left, right, ratingIndex;
    const char* style;
  };
  const Case cases[] = {
      {{"/test:x"}, 0, 4, 320, 175, 449, 0, "SINGLE"},
      {{"/test:x", "/p2", "/level:MANIAC"}, 1, 4, 320, 175, 449, 2, "SINGLE"},
      {{"/test:x", "/p2", "/style:DOUBLE", "/level:TRICK"}, 0, 8, 320, 46, 594, 5, "DOUBLE"},
      {{"/test:x", "/p2", "/style:SOLO", "/level:MANIAC"}, 1, 6, 320, 115, 525, 13, "SOLO"},
  };
  for (const Case& c : cases) {
    g_script = Script{};
    Play(c.args);
    // The players are recorded only when a stage is played, so the checks below would mean nothing
    // without one.
    ASSERT_EQ(g_script.stagesPlayed, (std::vector<int>{1})) << c.args.back();
    EXPECT_EQ(g_script.ratingsAsked, (std::vector<int>{c.ratingIndex})) << c.args.back();
    const PlayerChoice& p = g_script.seenPlayers[c.side];
    EXPECT_EQ(p.joined, 1);
    EXPECT_EQ(p.panels, c.panels);
    EXPECT_EQ(p.laneCentreX, c.centre);
    EXPECT_EQ(p.laneBaseX, c.left);
    EXPECT_EQ(p.laneRightX, c.right);
    EXPECT_EQ(p.styleName, c.style);
    // 5 is the script's default rating, handed on to the player.
    EXPECT_EQ(p.footRating, 5);
    // The rows share one state, so this also shows that a side joined by an earlier row is cleared
    // again.
    EXPECT_EQ(g_script.seenPlayers[1 - c.side].joined, 0);
  }
}

// Each refusal comes before any stage: SOLO has no SMANIAC, and an unknown style or level text
// gives no index.
TEST_F(TestPlay, RefusedCombinationsPlayNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/test:x", "/style:SOLO", "/level:SMANIAC"},
           {"/test:x", "/style:COUPLE"},
           {"/test:x", "/level:EASY"}}) {
    g_script = Script{};
    Play(args);
    EXPECT_TRUE(g_script.stagesPlayed.empty()) << args.back();
  }
  g_script = Script{};
  // A rating of 0 means the song has no such chart.
  g_script.rating = 0;
  Play({"/test:x"});
  EXPECT_TRUE(g_script.stagesPlayed.empty());
  g_script = Script{};
  g_script.loadTestSong = 0;
  Play({"/test:x"});
  // The song is loaded before its rating is asked, so a failed load stops there.
  EXPECT_TRUE(g_script.ratingsAsked.empty());
}

// A stage that cannot start ends the run with a failure status; a song or
// chart refused before it is told by its message and the run ends as usual.
TEST_F(TestPlay, AStageThatCannotStartIsAFailure) {
  struct Case {
    const char* name;
    int loadTestSong, rating;
    std::vector<StageEndKind> ends;
    // The value Play should return. A refused song or chart still counts as true, because only a
    // stage that fails to start is a failure.
    bool played;
  } cases[] = {
      {"played", 1, 5, {StageEndKind::kPlayed}, true},
      {"given up", 1, 5, {StageEndKind::kGaveUp}, true},
      {"again, then given up", 1, 5, {StageEndKind::kRestart, StageEndKind::kGaveUp}, true},
      {"chart not read", 1, 5, {StageEndKind::kNotStarted}, false},
      {"again, then not read", 1, 5, {StageEndKind::kRestart, StageEndKind::kNotStarted}, false},
      {"no song", 1, 5, {StageEndKind::kNoSong}, false},
      {"song refused", 0, 5, {}, true},
      {"no such chart", 1, 0, {}, true},
  };
  for (const Case& c : cases) {
    g_script = Script{};
    g_script.loadTestSong = c.loadTestSong;
    g_script.rating = c.rating;
    // Where no ends are listed the refusal comes first and no stage asks for one. After a restart
    // the next end decides, so a replay that cannot start turns the result false.
    g_script.stageEnds.assign(c.ends.begin(), c.ends.end());
    EXPECT_EQ(Play({"/test:x"}), c.played) << c.name;
  }
}

TEST_F(TestPlay, ReplaysFollowTheStageResult) {
  // F1 plays again from the beginning, F2 from the start time; a give-up ends it.
  g_script.stageEnds = {StageEndKind::kRestart, StageEndKind::kRestartFromStartTime, StageEndKind::kRestart,
                        StageEndKind::kGaveUp};
  Play({"/test:x", "/startat:1:30", "/scroll:0.5", "/dark", "/tick:1"});
  EXPECT_EQ(g_script.stagesPlayed, (std::vector<int>{1, 1, 1, 1}));
  // With a start time given the first play uses mode 3. The restart from the beginning switches to
  // 1, the one from the start time back to 3, the next restart to 1, and the end of the run resets
  // it to 0.
  EXPECT_EQ(g_script.testModes, (std::vector<int>{3, 1, 3, 1, 0}));
  const PlayerChoice& p = g_script.seenPlayers[0];
  // /scroll:0.5 parses to code 7, which is stored as the modifier together with its display text.
  EXPECT_EQ(p.modifiers[kModSpeed], 7);
  EXPECT_EQ(p.modifierText, ".5x");
  EXPECT_EQ(p.modifiers[kModDark], 1);
  EXPECT_EQ(state_.runTime.assistTick, 1);
  // Test play switches these displays and sounds off in the state's own settings.
  EXPECT_EQ(state_.settings.announcer, 0);
  EXPECT_EQ(state_.settings.gameOver, 0);
  EXPECT_EQ(state_.settings.dangerDisplay, 0);
  EXPECT_FALSE(state_.settings.ShowBeatOn());
  // Test play goes from stage to stage without the screens of a regular game.
  EXPECT_TRUE(g_script.resultsStages.empty());
  EXPECT_TRUE(g_script.gameOvers.empty());
  g_script = Script{};
  Play({"/test:x"});
  // Without a start time the first play uses mode 1, and the closing 0 follows as before.
  EXPECT_EQ(g_script.testModes, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace kv
