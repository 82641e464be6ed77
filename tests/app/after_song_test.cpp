// What follows a song: how the stage ended x the stage number x the kind of
// game x the course position (and the results screen's answer) -> the
// screens shown and the next step. Then FollowSong, which shows those screens
// in order around the song's music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/after_song.h"
#include "app/game.h"

namespace kv {
namespace {

using K = StageEndKind;
using G = GameKind;
using S = EndScreen;
using To = AfterSongGoesTo;

// One row of the decision tables: the inputs of AfterSong and the step it must return. Rows are
// filled by position, and four bools stand close together, so a new or moved field means changing
// every row.
struct Case {
  const char* what;
  K kind;
  // Becomes StageEnd::failed. It also matters when the players gave up: on arcade stage 2 of 3,
  // giving up shows no screen when false, but the failed game over when true.
  bool failed;
  G game;
  // The number of the stage just left, not of the next one. The demo rows use 0.
  int stage;
  // Songs in the course. The value is 0 outside courses and also for a repeating course, where a
  // cleared song 7 leads to 8 instead of ending.
  int courseLength;
  // The value 6 means no limit: a cleared stage 7 leads to 8, and a failed stage 5 starts again at
  // 1. With 3, a cleared stage 3 ends the game unless an extra stage was earned.
  int maxStage;
  // True is the ARCADE rule: a failed stage 2 of 3 goes to the game over screen without results. A
  // failed stage 4 of 3, an extra stage, still shows them.
  bool arcadeGameOver;
  // Before the last stage this ends an arcade game only together with failed. On stage 1 of 3,
  // failed with a passing grade still leads to stage 2, and on stage 2 a failing grade without
  // failed leads to 3.
  bool everybodyFailedGrade;
  // Lets a played arcade stage go past maxStage: 3 of 3 leads to 4, and 4 leads to 5. It does not
  // help players who gave up.
  bool extraStageEarned;
  NextStep expected;
};

// Expected step when play goes on. Results default to false, as for missing music or a stage that
// did not start.
constexpr NextStep Next(int stage, bool results = false) { return NextStep{results, S::kNone, To::kNextSong, stage}; }
// Expected step when the game ends. The stage is 0 because no stage follows, and ExpectCases
// compares that 0 too.
constexpr NextStep Ends(S screen = S::kNone, bool results = false) { return NextStep{results, screen, To::kGameEnds, 0}; }

// A 3-stage arcade game with Game Over END OF MUSIC unless a case says otherwise.
const Case kArcade[] = {
    {"cleared first stage", K::kPlayed, false, G::kArcade, 1, 0, 3, false, false, false, Next(2, true)},
    {"cleared last stage: game over runs the credits", K::kPlayed, false, G::kArcade, 3, 0, 3, false, false, false,
     Ends(S::kGameOver, true)},
    {"last stage earns the extra stage", K::kPlayed, false, G::kArcade, 3, 0, 3, false, false, true, Next(4, true)},
    {"extra stage cleared without the bonus", K::kPlayed, false, G::kArcade, 4, 0, 3, false, false, false,
     Ends(S::kGameOver, true)},
    {"extra stage earns the bonus stage", K::kPlayed, false, G::kArcade, 4, 0, 3, false, false, true, Next(5, true)},
    {"everybody failed with the failing grade", K::kPlayed, true, G::kArcade, 1, 0, 3, false, true, false,
     Ends(S::kGameOverFailed, true)},
    {"every gauge empty but a passing grade", K::kPlayed, true, G::kArcade, 1, 0, 3, false, false, false,
     Next(2, true)},
    {"a failing grade while somebody was alive", K::kPlayed, false, G::kArcade, 2, 0, 3, false, true, false,
     Next(3, true)},
    {"failed last stage", K::kPlayed, true, G::kArcade, 3, 0, 3, false, false, false, Ends(S::kGameOverFailed, true)},
    {"gave up", K::kGaveUp, false, G::kArcade, 2, 0, 3, false, false, false, Ends()},
    {"gave up after every gauge ran out", K::kGaveUp, true, G::kArcade, 2, 0, 3, false, false, false,
     Ends(S::kGameOverFailed)},
    {"gave up with an extra stage earned before", K::kGaveUp, false, G::kArcade, 3, 0, 3, false, false, true, Ends()},
    {"music missing: the same stage again", K::kMusicSkipped, false, G::kArcade, 2, 0, 3, false, false, false,
     Next(2)},
    {"music missing on an earned extra stage", K::kMusicSkipped, false, G::kArcade, 4, 0, 3, false, false, true,
     Next(4)},
    {"music missing past the last stage", K::kMusicSkipped, false, G::kArcade, 4, 0, 3, false, false, false, Ends()},
    {"not started: the next stage", K::kNotStarted, false, G::kArcade, 1, 0, 3, false, false, false, Next(2)},
    {"not started on the last stage", K::kNotStarted, false, G::kArcade, 3, 0, 3, false, false, false, Ends()},
    {"no song", K::kNoSong, false, G::kArcade, 1, 0, 3, false, false, false, Ends()},
    // Game Over ARCADE.
    {"ARCADE: failed ends at once", K::kPlayed, true, G::kArcade, 2, 0, 3, true, true, false,
     Ends(S::kGameOverFailed)},
    {"ARCADE: a failed extra stage still shows its results", K::kPlayed, true, G::kArcade, 4, 0, 3, true, true, false,
     Ends(S::kGameOverFailed, true)},
    {"ARCADE: cleared", K::kPlayed, false, G::kArcade, 2, 0, 3, true, false, false, Next(3, true)},
    // Max Stage unlimited.
    {"unlimited: cleared goes on past six", K::kPlayed, false, G::kArcade, 7, 0, 6, false, false, false,
     Next(8, true)},
    {"unlimited: failed starts again at stage 1", K::kPlayed, true, G::kArcade, 5, 0, 6, false, true, false,
     Next(1, true)},
    {"unlimited: gave up starts again at stage 1", K::kGaveUp, true, G::kArcade, 5, 0, 6, false, false, false,
     Next(1)},
    {"unlimited ARCADE: failed starts again at stage 1", K::kPlayed, true, G::kArcade, 5, 0, 6, true, true, false,
     Next(1)},
    {"unlimited: not started", K::kNotStarted, false, G::kArcade, 9, 0, 6, false, false, false, Next(10)},
    {"unlimited: no song", K::kNoSong, false, G::kArcade, 9, 0, 6, false, false, false, Ends()},
};

// Courses end on the credits where arcade games end on a game over screen, even when everybody
// failed. Results wait for the end of the course: song 1 of 2 gives a plain Next(2), song 2 of 2
// gives results and credits. Missing music ends the course on song 1, but on a later song keeps
// the same stage number.
const Case kCourse[] = {
    {"first of two songs", K::kPlayed, false, G::kCourse, 1, 2, 3, false, false, false, Next(2)},
    {"first of two, a failing grade is not asked", K::kPlayed, false, G::kCourse, 1, 2, 3, false, true, false,
     Next(2)},
    {"last song: results and credits", K::kPlayed, false, G::kCourse, 2, 2, 3, false, false, false,
     Ends(S::kCredits, true)},
    {"everybody failed on the first song", K::kPlayed, true, G::kCourse, 1, 2, 3, false, true, false,
     Ends(S::kCredits, true)},
    {"ARCADE game over plays no part in a course", K::kPlayed, true, G::kCourse, 1, 2, 3, true, true, false,
     Ends(S::kCredits, true)},
    {"gave up", K::kGaveUp, false, G::kCourse, 1, 2, 3, false, false, false, Ends()},
    {"gave up after every gauge ran out", K::kGaveUp, true, G::kCourse, 2, 3, 3, false, false, false, Ends()},
    {"music missing on the first song ends the course", K::kMusicSkipped, false, G::kCourse, 1, 3, 3, false, false,
     false, Ends()},
    {"music missing later: the same stage number", K::kMusicSkipped, false, G::kCourse, 2, 3, 3, false, false, false,
     Next(2)},
    {"not started", K::kNotStarted, false, G::kCourse, 1, 2, 3, false, false, false, Next(2)},
    {"repeating: goes on", K::kPlayed, false, G::kCourse, 7, 0, 3, false, false, false, Next(8)},
    {"repeating: everybody failed", K::kPlayed, true, G::kCourse, 7, 0, 3, false, true, false,
     Ends(S::kCredits, true)},
};

// None of these rows expects results. A failed demo shows the failed game over whether it was cut
// short or played out. Test play shows no screen at all: the "ended otherwise" row sets failed and
// all three rule flags and still expects a plain end.
const Case kDemoAndTestPlay[] = {
    {"demo: Start or the minute ended it", K::kGaveUp, false, G::kDemo, 0, 0, 3, false, false, false, Ends()},
    {"demo: nobody survived", K::kGaveUp, true, G::kDemo, 0, 0, 3, false, false, false, Ends(S::kGameOverFailed)},
    {"demo: played to its end", K::kPlayed, false, G::kDemo, 0, 0, 3, false, false, false, Ends()},
    {"demo: failed at its end", K::kPlayed, true, G::kDemo, 0, 0, 6, true, false, false, Ends(S::kGameOverFailed)},
    {"demo: music missing", K::kMusicSkipped, false, G::kDemo, 0, 0, 3, false, false, false, Ends()},
    {"test play: F1", K::kRestart, false, G::kTestPlay, 1, 0, 3, false, false, false,
     NextStep{false, S::kNone, To::kPlayAgain, 0}},
    {"test play: F2", K::kRestartFromStartTime, false, G::kTestPlay, 1, 0, 3, false, false, false,
     NextStep{false, S::kNone, To::kPlayAgainFromStartTime, 0}},
    {"test play: Escape", K::kGaveUp, true, G::kTestPlay, 1, 0, 3, false, false, false, Ends()},
    {"test play: ended otherwise", K::kPlayed, true, G::kTestPlay, 1, 0, 3, true, true, true, Ends()},
    {"test play: music missing", K::kMusicSkipped, false, G::kTestPlay, 1, 0, 3, false, false, false, Ends()},
};

// Runs each row through both functions. The trace text names the row in a failure message, since
// the checks themselves are the same lines for every case.
void ExpectCases(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    StageEnd end;
    end.kind = c.kind;
    end.failed = c.failed;
    const SongPlace place{c.game, c.stage, c.courseLength, c.maxStage, c.arcadeGameOver};
    const NextStep next = AfterSong(end, place, ResultsAnswer{c.everybodyFailedGrade, c.extraStageEarned});
    // ResultsFollow is asked without the results answer, because the screen has to be chosen
    // before it can give one. Holding it and AfterSong to the same expected flag keeps the two
    // decisions from drifting apart.
    EXPECT_EQ(ResultsFollow(end, place), c.expected.results);
    EXPECT_EQ(next.results, c.expected.results);
    EXPECT_EQ(next.screen, c.expected.screen);
    EXPECT_EQ(next.goesTo, c.expected.goesTo);
    EXPECT_EQ(next.stage, c.expected.stage);
  }
}

TEST(AfterSong, ArcadeGames) { ExpectCases(kArcade, std::size(kArcade)); }
TEST(AfterSong, NonstopCourses) { ExpectCases(kCourse, std::size(kCourse)); }
TEST(AfterSong, DemoAndTestPlay) { ExpectCases(kDemoAndTestPlay, std::size(kDemoAndTestPlay)); }

// FollowSong, with screens that write down what happened in which order.
std::vector<std::string> g_events;

// Stands in for the song's music: it counts as playing from its creation until the first Stop, and
// writes that stop into the shared event list.
class WatchedMusic final : public StageMusic {
 public:
  int Open(std::vector<std::uint8_t>&&) override { return 1; }
  MusicChannel* Channel() override { return nullptr; }
  int Play() override { return 1; }
  void Stop() override {
    // Only the first Stop is recorded, so stopping again does not add a second event and the
    // expected lists stay exact.
    if (!stopped_) g_events.push_back("music stopped");
    stopped_ = true;
  }
  bool Active() const override { return !stopped_; }
  double LengthMs() const override { return 0.0; }

 private:
  bool stopped_ = false;
};

// Builds the screen calls that append to g_events in place of drawing. The stage and mode go into
// the text, so a wrong argument fails the comparison just as a wrong order does.
FlowCalls WatchingCalls(bool extraEarned) {
  FlowCalls calls;
  calls.showResults = [](int stage, int mode) {
    g_events.push_back("results stage " + std::to_string(stage) + " mode " + std::to_string(mode));
    return 1;
  };
  calls.showGameOver = [](int failed) { g_events.push_back("game over " + std::to_string(failed)); };
  calls.showCredits = [] { g_events.push_back("credits"); };
  // Two fixed lambdas are chosen between so that neither has to capture extraEarned.
  if (extraEarned) {
    calls.extraStageEarned = [](std::span<const PlayerChoice>) { return true; };
  } else {
    calls.extraStageEarned = [](std::span<const PlayerChoice>) { return false; };
  }
  return calls;
}

// Checks the whole event list for each case, so a missing, extra or misplaced screen fails. The
// music must stop after the results and before the game over or credits, and it must also stop
// when no screen is shown.
TEST(FollowSong, ShowsTheScreensInOrderAndStopsTheMusicAfterTheResults) {
  struct FollowCase {
    const char* what;
    K kind;
    bool failed;
    SongPlace place;
    bool extraEarned;
    std::vector<std::string> events;
    To goesTo;
    int stage;
  };
  // The first two rows differ only in extraEarned: a failed stage 3 of 3 gives "game over 1" and
  // stage 0, but with the extra stage earned there is no game over and stage 4 follows. The mode
  // in the results text is 0 for the arcade rows and 1 for the course.
  const FollowCase cases[] = {
      {"last arcade stage failed", K::kPlayed, true, {G::kArcade, 3, 0, 3, false}, false,
       {"results stage 3 mode 0", "music stopped", "game over 1"}, To::kGameEnds, 0},
      {"extra stage earned", K::kPlayed, true, {G::kArcade, 3, 0, 3, false}, true,
       {"results stage 3 mode 0", "music stopped"}, To::kNextSong, 4},
      {"last course song", K::kPlayed, false, {G::kCourse, 2, 2, 3, false}, false,
       {"results stage 2 mode 1", "music stopped", "credits"}, To::kGameEnds, 0},
      {"ARCADE failure", K::kPlayed, true, {G::kArcade, 1, 0, 3, true}, false, {"music stopped", "game over 1"},
       To::kGameEnds, 0},
      {"course goes on", K::kPlayed, false, {G::kCourse, 1, 2, 3, false}, false, {"music stopped"}, To::kNextSong, 2},
  };
  // Default records are enough here, because the watching extraStageEarned ignores the players it
  // is given.
  const subsystem::Players players{};
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is shared by all cases and tests, so it must be emptied before each run or earlier
    // events would be compared too.
    g_events.clear();
    StageEnd end;
    end.kind = c.kind;
    end.failed = c.failed;
    // Each case needs its own music, since the end that owns it is moved into FollowSong below.
    end.music = std::make_unique<WatchedMusic>();
    const NextStep next = FollowSong(std::move(end), c.place, players, WatchingCalls(c.extraEarned));
    EXPECT_EQ(g_events, c.events);
    EXPECT_EQ(next.goesTo, c.goesTo);
    EXPECT_EQ(next.stage, c.stage);
  }
}

// The event order alone shows only when Stop was called; this test asks the music itself, from
// inside the results screen, whether it is still active.
TEST(FollowSong, TheResultsScreenHearsTheSongStillPlaying) {
  // Static, so that the lambda below can use both variables without capturing them.
  static const StageMusic* music = nullptr;
  static bool playingDuringResults = false;
  StageEnd end;
  end.kind = K::kPlayed;
  end.music = std::make_unique<WatchedMusic>();
  // Taken before the end is moved away. The raw pointer owns nothing and is read only inside
  // showResults, while FollowSong still has the music.
  music = end.music.get();
  FlowCalls calls = WatchingCalls(false);
  calls.showResults = [](int, int) {
    playingDuringResults = music->Active();
    return 0;
  };
  g_events.clear();
  FollowSong(std::move(end), SongPlace{G::kArcade, 1, 0, 3, false}, subsystem::Players{}, calls);
  EXPECT_TRUE(playingDuringResults);
  // The replaced showResults writes no event, and a cleared stage 1 of 3 has no closing screen, so
  // the stop is the only entry.
  EXPECT_EQ(g_events, (std::vector<std::string>{"music stopped"}));
}

}  // namespace
}  // namespace kv
