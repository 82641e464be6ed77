// Song files read by the chart loader and played headless: due times
// against the tempo map, Global GAP, and what the simulated player gets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/chart_loader.h"
#include "stage/stage_simulation.h"
#include "gameplay/player_play.h"

namespace kv {
namespace {

struct LoadedStage {
  PlayerPlay players[2];
  TempoLists tempo;
  int loaded = 0;

  LoadedStage(const std::string& song, std::int32_t globalGap = 0, const char* style = "SINGLE") {
    for (int i = 0; i < 2; ++i) {
      PlayerPlay& p = players[i];
      p.playerNumber = static_cast<std::uint8_t>(i + 1);
      p.joined = i == 0 || std::string(style) == "BATTLE";
      p.styleName = style;
      p.difficulty = 0;
      p.footRating = 4;
      p.laneBaseX = i == 0 ? 15 : 335;
    }
    LoadChartOptions o;
    o.globalGap = globalGap;
    loaded = LoadChartText(song, "play.kvr", players, 2, tempo, o);
  }
};

// Music ms of a position, summed segment by segment, stops before it added.
double Reference(const TempoLists& t, double position) {
  double ms = static_cast<double>(t.stageGap), base = 0, bpm = t.startBpm;
  for (const TempoChange& c : t.changes) {
    if (c.position >= position) break;
    ms += (c.position - base) * 15000 / bpm;
    base = c.position;
    bpm = c.bpm;
  }
  for (const Stop& s : t.stops) ms += s.position < position ? s.milliseconds : 0;
  return ms + (position - base) * 15000 / bpm;
}

const char* const kSong =
    "#BPM:130;\n#GAP:180.9;\n#CHANGEBPM:16=195.5,40=88,61=210;\n#FREEZE:24=400,50=123.25;\n"
    "#SINGLE:BASIC:4:4020(40204020)[402040]8!800000860A0B0<46>2(8642)0000"
    "4020402040204020{4444}4020402040204020;\n";

TEST(PlayLoadedChart, DueTimesFollowTheTempoMapAtEveryFrameRate) {
  for (int fps : {30, 60, 144}) {
    LoadedStage s(kSong);
    ASSERT_EQ(s.loaded, 1);
    ASSERT_EQ(s.tempo.changes.size(), 3u);
    ASSERT_EQ(s.tempo.stops.size(), 2u);
    PlaySimulationOptions options;
    options.fps = fps;
    options.settings.gameOver = 0;
    PlaySimulationResult r;
    RunPlaySimulation(s.players, 2, s.tempo, options, r);
    ASSERT_GT(r.notes.size(), 40u);
    for (const NoteTiming& n : r.notes) {
      EXPECT_NEAR(n.due, Reference(s.tempo, n.position), 1.0) << "note " << n.index << " at " << fps;
    }
    for (const PressRecord& p : r.presses) EXPECT_LE(std::fabs(p.offset), 1.0) << p.note << " at " << fps;
    EXPECT_EQ(r.results[0].Count(kMiss), 0);
    EXPECT_EQ(r.results[0].FreezeOk(), 1);
    EXPECT_EQ(r.results[0].DancePoints(), r.results[0].MaxDancePoints());
    EXPECT_DOUBLE_EQ(r.results[0].Score(), 4 * 10000000.0);
  }
}

TEST(PlayLoadedChart, GlobalGapMakesNotesDueLater) {
  const std::string song = "#BPM:120;\n#GAP:0;\n#SINGLE:BASIC:4:0000402;\n";
  LoadedStage plain(song), later(song, 20);
  PlaySimulationOptions options;
  PlaySimulationResult a, b;
  RunPlaySimulation(plain.players, 2, plain.tempo, options, a);
  RunPlaySimulation(later.players, 2, later.tempo, options, b);
  ASSERT_EQ(a.notes.size(), 2u);
  ASSERT_EQ(b.notes.size(), 2u);
  EXPECT_NEAR(a.notes[0].due, 1000, 1e-6);  // position 8 at 120 BPM
  EXPECT_NEAR(b.notes[0].due, 1020, 1e-6);
  EXPECT_NEAR(b.notes[1].due - a.notes[1].due, 20, 1e-6);
}

TEST(PlayLoadedChart, BattleFillsBothPlayers) {
  LoadedStage s("#BPM:150;\n#GAP:50;\n#COUPLE:BASIC:4:40206080:80604020;\n", 0, "BATTLE");
  ASSERT_EQ(s.loaded, 1);
  PlaySimulationOptions options;
  options.player.missNotes = {1};
  PlaySimulationResult r;
  RunPlaySimulation(s.players, 2, s.tempo, options, r);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r.results[i].Count(kPerfect), 3) << i;
    EXPECT_EQ(r.results[i].Count(kMiss), 1) << i;
  }
}

TEST(PlayLoadedChart, TheHeadOfAFreezeThatIsNeverClosedIsPlayedAsATap) {
  // "!4" starts a freeze on the Left arrow at 24 that nothing closes.
  LoadedStage s("#BPM:120;\n#GAP:0;\n#SINGLE:BASIC:4:0000000040204!400080002000;\n");
  ASSERT_EQ(s.loaded, 1);
  const std::vector<Note>& notes = s.players[0].chart.notes;
  int head = -1;
  for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
    if (notes[static_cast<std::size_t>(i)].kind == kTap && notes[static_cast<std::size_t>(i)].position == 24) head = i;
  }
  ASSERT_GE(head, 0);
  PlaySimulationOptions options;
  PlaySimulationResult r;
  ASSERT_EQ(RunPlaySimulation(s.players, 2, s.tempo, options, r), 1);
  ASSERT_EQ(r.notes.size(), 5u);
  bool listed = false;
  for (const NoteTiming& n : r.notes) listed = listed || n.index == head;
  EXPECT_TRUE(listed) << "the head is due like any tap";
  EXPECT_EQ(r.results[0].Count(kPerfect), 5);
  EXPECT_EQ(r.results[0].Count(kMiss), 0);
}

TEST(PlayLoadedChart, AutoPlayAloneHitsSixteenthAndTwentyFourthRunsPerfectly) {
  // Runs of 16th and 24th notes on every panel; nothing presses besides
  // the automatic player, so no press lands on the next note of a column.
  const std::string song =
      "#BPM:150;\n#GAP:0;\n#SINGLE:BASIC:4:00000000(1248124812481248)[124812481248124812481248]"
      "(8421842184218421)[842184218421];\n";
  for (int fps : {30, 60, 144}) {
    LoadedStage s(song);
    ASSERT_EQ(s.loaded, 1);
    PlaySimulationOptions options;
    options.fps = fps;
    options.autoPlay = true;
    PlaySimulationResult r;
    ASSERT_EQ(RunPlaySimulation(s.players, 2, s.tempo, options, r), 1);
    const StageResult& result = r.results[0];
    // Every arrow PERFECT: a PERFECT jump counts once, its other arrows as
    // completed jump arrows.
    EXPECT_EQ(result.Count(kPerfect) + result.JumpsCompleted(), static_cast<int>(r.notes.size())) << fps;
    for (int grade : {kGreat, kGood, kBoo, kMiss}) EXPECT_EQ(result.Count(grade), 0) << grade << " at " << fps;
    EXPECT_EQ(result.DancePoints(), result.MaxDancePoints()) << fps;
  }
}

TEST(PlayLoadedChart, PressesBeforeMusicTimeZeroWhileTheChartRunsAhead) {
  // GAP -2000: the chart starts two seconds before the music, and the note
  // at 8 is due at music time 0. Presses before it are judged at their own
  // moment.
  const std::string song = "#BPM:120;\n#GAP:-2000;\n#SINGLE:BASIC:4:000000004000400040004000;\n";
  struct Case {
    double offset;
    int grade;
  } cases[] = {{-60, kGreat}, {-30, kPerfect}, {-100, kGood}};
  for (const Case& c : cases) {
    LoadedStage s(song);
    ASSERT_EQ(s.loaded, 1);
    PlaySimulationOptions options;
    options.player.offsetMs = c.offset;
    PlaySimulationResult r;
    ASSERT_EQ(RunPlaySimulation(s.players, 2, s.tempo, options, r), 1);
    ASSERT_FALSE(r.notes.empty());
    EXPECT_NEAR(r.notes[0].due, 0.0, 1e-6);
    ASSERT_FALSE(r.presses.empty());
    EXPECT_NEAR(r.presses[0].time, c.offset, 1.0) << c.offset;
    EXPECT_NEAR(r.presses[0].offset, -c.offset, 1.0) << c.offset;
    EXPECT_EQ(r.presses[0].arrowGrade, c.grade) << c.offset;
  }
}

}  // namespace
}  // namespace kv
