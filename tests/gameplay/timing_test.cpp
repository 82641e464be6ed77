// The timing model: due times through GAPs, tempo changes, stops and music
// speed; note heights; start position; sync keys.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/music_channel.h"
#include "stage/stage_simulation.h"
#include "gameplay/player_play.h"
#include "gameplay/timing.h"
#include "platform/clock.h"
#include "tests/gameplay/play_test_charts.h"

namespace kv {
namespace {

using testing::FinishHandChart;
using testing::HandNote;
using testing::SetUpPlayer;
using testing::Tempo;

// Runs only the timing steps of the stage loop at `fps` and returns the
// music time (interpolated inside the frame) at which the position first
// reached `target`.
struct TimingRun {
  SimulatedClock clock{0};
  SimulatedMusicChannel music{clock, 48000, -1.0};
  TimingState timing;
  PlayerPlay players[2];
};

// Music time at which the chart reached note `index` of player 1 (which a
// stop may move), interpolated inside the frame that crossed it.
double MusicTimeWhenReached(TimingRun& run, int index, int fps, int maxMs = 600000) {
  double previousPosition = -1e9;
  for (long long frame = 0;; ++frame) {
    auto now = static_cast<std::uint32_t>(frame * 1000 / fps);
    if (now > static_cast<std::uint32_t>(maxMs)) return NAN;
    run.clock.Set(now);
    UpdateSongTime(run.timing, now, &run.music);
    if (!run.timing.musicMode) StartMusic(run.timing, run.music);
    ApplyStops(run.timing, run.players, 2);
    ApplyTempoChanges(run.timing, run.players, 2);
    const Note& note = run.players[0].chart.notes[static_cast<std::size_t>(index)];
    if (!note.heldByStop && run.timing.position >= note.position) {
      if (previousPosition < note.position && run.timing.segmentBasePosition <= note.position) {
        return CurrentMusicTime(run.timing) - (run.timing.position - note.position) * run.timing.msPerBeat / 4.0;
      }
      return MusicTimeOfPosition(run.timing, note.position);
    }
    previousPosition = run.timing.position;
  }
}

void StartRun(TimingRun& run, const TempoLists& lists, std::vector<HandNote> notes) {
  SetUpPlayer(run.players[0], 1, lists.startBpm);
  FinishHandChart(run.players[0], std::move(notes));
  ResetTiming(run.timing, lists, lists.startBpm, 0, 0, kNormalMusicSpeed, run.players, 2);
}

struct DueCase {
  const char* name;
  TempoLists lists;
  double position;
  double expectedMusicMs;
};

TEST(TimingDueTimes, EdgeCasesOfTheTempoMap) {
  const DueCase cases[] = {
      {"120 BPM, GAP 0: two beats", Tempo(120), 8, 1000},
      {"GAP 20 (e.g. Global GAP)", Tempo(120, 20), 8, 1020},
      {"change at 16 to 240: two beats later", Tempo(120, 0, {{16, 240}}), 24, 2000 + 500},
      {"stop of 1000 ms at 8 delays later notes", Tempo(120, 0, {}, {{8, 1000}}), 12, 1500 + 1000},
      {"a note at the stop itself is not delayed", Tempo(120, 0, {}, {{8, 1000}}), 8, 1000},
      {"stop and change at the same place", Tempo(120, 0, {{8, 60}}, {{8, 250}}), 12, 1000 + 250 + 1000},
      {"negative GAP: chart before the music", Tempo(120, -300), 8, 700},
      {"fractional tempo", Tempo(133.7, 15, {{5, 171.3}, {9.5, 97.25}}), 13,
       15 + 5 * 60000 / 133.7 / 4 + 4.5 * 60000 / 171.3 / 4 + 3.5 * 60000 / 97.25 / 4},
  };
  for (const DueCase& c : cases) {
    for (int fps : {30, 60, 144}) {
      TimingRun run;
      StartRun(run, c.lists, {{c.position, 0}});
      EXPECT_NEAR(MusicTimeWhenReached(run, 0, fps), c.expectedMusicMs, 1.0) << c.name << " at " << fps;
    }
  }
}

// A long chart full of tempo changes at awkward places: a whole-millisecond
// overshoot at each change would drift by up to 1 ms per change.
TempoLists ManyChanges(int count) {
  TempoLists lists = Tempo(150, 37);
  double position = 0.0;
  for (int i = 0; i < count; ++i) {
    position += 1.0 + (i * 7 % 5) * 0.37;
    lists.changes.push_back({position, 90.0 + (i * 53 % 160) + 0.13 * (i % 7)});
  }
  return lists;
}

// Reference: the plain sum over the segments.
double ReferenceMusicTime(const TempoLists& lists, double position) {
  double ms = static_cast<double>(lists.stageGap), base = 0, bpm = lists.startBpm;
  for (const TempoChange& c : lists.changes) {
    if (c.position >= position) break;
    ms += (c.position - base) * 15000.0 / bpm;
    base = c.position;
    bpm = c.bpm;
  }
  for (const Stop& s : lists.stops) ms += s.position < position ? s.milliseconds : 0;
  return ms + (position - base) * 15000.0 / bpm;
}

TEST(TimingDueTimes, ManyTempoChangesStayWithinAMillisecondAtEveryFrameRate) {
  const TempoLists lists = ManyChanges(300);
  const double last = lists.changes.back().position + 3;
  std::vector<HandNote> notes;
  for (double p = 0.5; p < last; p += 2.75) notes.push_back({p, 0});
  for (const TempoChange& c : lists.changes) notes.push_back({c.position, 1});  // notes on the changes too
  for (int fps : {30, 60, 144}) {
    PlayerPlay players[2];
    SetUpPlayer(players[0], 1, lists.startBpm);
    FinishHandChart(players[0], notes);
    PlaySimulationOptions options;
    options.fps = fps;
    options.settings.gameOver = 0;
    PlaySimulationResult result;
    ASSERT_EQ(RunPlaySimulation(players, 2, lists, options, result), 1);
    ASSERT_EQ(result.notes.size(), notes.size());
    double worstDue = 0, worstPress = 0;
    for (const NoteTiming& n : result.notes) {
      worstDue = std::max(worstDue, std::fabs(n.due - ReferenceMusicTime(lists, n.position)));
    }
    for (const PressRecord& p : result.presses) worstPress = std::max(worstPress, std::fabs(p.offset));
    EXPECT_LE(worstDue, 1.0) << fps << " fps";
    // The simulated player steps at the due time: the judged offset shows
    // what the model's position said at that instant.
    EXPECT_LE(worstPress, 1.0) << fps << " fps";
    for (int grade : {kGreat, kGood, kBoo, kMiss}) EXPECT_EQ(result.results[0].Count(grade), 0) << fps << " fps";
    EXPECT_GT(result.results[0].Count(kPerfect), 400);
  }
}

TEST(TimingDueTimes, StopsAndChangesTogetherAtEveryFrameRate) {
  TempoLists lists = ManyChanges(60);
  for (double p = 3.3; p < 90; p += 11.1) lists.stops.push_back({p, 123.4 + p});
  std::vector<HandNote> notes;
  for (double p = 0.25; p < 100; p += 1.75) notes.push_back({p, static_cast<int>(p) % 4});
  for (int fps : {30, 60, 144}) {
    for (const HandNote& n : notes) {
      TimingRun run;
      StartRun(run, lists, {n});
      EXPECT_NEAR(MusicTimeWhenReached(run, 0, fps), ReferenceMusicTime(lists, n.position), 1.0)
          << "position " << n.position << " at " << fps;
      if (HasFailure()) return;
    }
  }
}

TEST(TimingStops, ArrowsStandStillAndTheBeatCounterShowsTheStop) {
  TimingRun run;
  StartRun(run, Tempo(120, 0, {}, {{8, 1000}}), {{4, 0}, {12, 1}});
  std::vector<double> heightTimes;
  for (std::uint32_t now = 0; now <= 2600; now += 10) {
    run.clock.Set(now);
    UpdateSongTime(run.timing, now, &run.music);
    if (!run.timing.musicMode) StartMusic(run.timing, run.music);
    ApplyStops(run.timing, run.players, 2);
    ApplyTempoChanges(run.timing, run.players, 2);
    if (now >= 1100 && now <= 1900) {
      ASSERT_TRUE(run.timing.insideStop) << now;
      EXPECT_DOUBLE_EQ(DisplayedBeatPosition(run.timing), 8.0);
      EXPECT_DOUBLE_EQ(NoteHeightTime(run.timing), 1000.0);
      EXPECT_EQ(run.players[0].chart.notes[1].heldByStop, 1);
      EXPECT_EQ(run.players[0].chart.notes[0].heldByStop, 0);
    }
  }
  EXPECT_FALSE(run.timing.insideStop);
  EXPECT_DOUBLE_EQ(run.players[0].chart.notes[1].position, 12 + 8);  // 1000 ms at 120 BPM = 8 units
  // Its height is continuous: at its due time (music 2500) it stands at the receptors.
  UpdateNoteHeights(run.players[0], 2500, 0, 2);
  EXPECT_NEAR(run.players[0].chart.notes[1].y, 55, 1);
}

TEST(TimingMusicSpeed, SpeedSevenPlaysFasterAndStaysInSync) {
  TimingRun run;
  StartRun(run, Tempo(120), {{8, 0}});
  run.timing.musicSpeed = 7;
  run.music.SetRate(RateForSpeed(run.music.NativeRate(), 7));
  EXPECT_EQ(run.music.Rate(), 57600);
  // Two beats of music (1000 ms) pass after 1000 / 1.2 ms of the clock.
  EXPECT_NEAR(MusicTimeWhenReached(run, 0, 60), 1000, 1.0);
  EXPECT_NEAR(run.clock.Milliseconds(), 1000 / 1.2, 17);
}

TEST(TimingMusicEnd, TheSongGoesOnWithTheClock) {
  SimulatedClock clock(0);
  SimulatedMusicChannel music(clock, 48000, 500.0);
  TimingState t;
  PlayerPlay players[2];
  SetUpPlayer(players[0], 1, 120);
  ResetTiming(t, Tempo(120), 120, 0, 0, kNormalMusicSpeed, players, 2);
  for (std::uint32_t now = 0; now <= 2000; now += 20) {
    clock.Set(now);
    UpdateSongTime(t, now, &music);
    if (!t.musicMode) StartMusic(t, music);
  }
  EXPECT_TRUE(t.musicEnded);
  EXPECT_NEAR(t.songTime, 2000, 21);
}

TEST(TimingMusicPosition, SongTimeKeepsTheFractionOfTheChannelPosition) {
  // Channel frames at 44100 Hz that fall between whole ms, and the song
  // time each gives (GAP 0, no latency: song time = music time).
  struct Case {
    std::int64_t frame;
    double expectedMs;
  };
  const Case cases[] = {{44, 44 / 44.1}, {441, 10.0}, {485, 485 / 44.1}, {44099, 44099 / 44.1}, {1000001, 1000001 / 44.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    SimulatedClock clock(0);
    SimulatedMusicChannel music(clock, 44100, -1.0);
    TimingState t;
    PlayerPlay players[2];
    SetUpPlayer(players[0], 1, 120);
    ResetTiming(t, Tempo(120), 120, 0, 0, kNormalMusicSpeed, players, 2);
    UpdateSongTime(t, 0, &music);
    StartMusic(t, music);
    music.SetPositionBytes(c.frame * SimulatedMusicChannel::kBytesPerFrame);
    UpdateSongTime(t, 0, &music);
    EXPECT_NEAR(t.songTime, c.expectedMs, 1e-9);
    EXPECT_NEAR(t.position, c.expectedMs * 4.0 / 500.0, 1e-12);
  }
}

TEST(TimingNegativeGap, MusicStartsWhenTheChartReachesIt) {
  TimingRun run;
  StartRun(run, Tempo(120, -250), {{8, 0}});
  for (std::uint32_t now = 0; now <= 400; now += 16) {
    run.clock.Set(now);
    UpdateSongTime(run.timing, now, &run.music);
    const bool before = run.timing.musicMode;
    StartMusic(run.timing, run.music);
    if (!before && run.timing.musicMode) {
      EXPECT_GE(now, 250u);
      EXPECT_LT(now, 250u + 16);
      // Started at the place the chart has reached: no jump.
      EXPECT_NEAR(run.music.PositionBytes() / 4 / 48.0, now - 250.0, 0.05);
    }
  }
  EXPECT_TRUE(run.timing.musicMode);
}

TEST(TimingStartPosition, ThreeAndAHalfSecondsBeforeTheFirstNote) {
  PlayerPlay players[2];
  SetUpPlayer(players[0], 1, 120);
  SetUpPlayer(players[1], 2, 120);
  FinishHandChart(players[0], {{32, 0}});
  FinishHandChart(players[1], {{16, 0}});
  // Player 2's first note at 2000 ms; 3500 ms earlier is -1500 ms = position -12.
  EXPECT_DOUBLE_EQ(ComputeStartPosition(Tempo(120), players, 2), -12.0);
  // Through a tempo change: 1000 ms to 8, then 8 units at 60 BPM: the note
  // at 16 is at 3000 ms; 3500 ms earlier is -500 ms, at the start tempo -4.
  EXPECT_DOUBLE_EQ(ComputeStartPosition(Tempo(120, 0, {{8, 60}}), players, 2), -4.0);
}

struct HeightCase {
  const char* name;
  std::uint8_t scroll, boost;
  double time;
  int expectedY;
};

TEST(TimingNoteHeights, NormalReverseAndBoost) {
  // One note at position 8 (1000 ms at 120 BPM), 1x speed: 64 px per beat.
  const HeightCase cases[] = {
      {"standard at due time", kStandard, 0, 1000, 55},
      {"standard one beat early", kStandard, 0, 500, 119},
      {"standard two beats early", kStandard, 0, 0, 183},
      {"reverse at due time", kReverse, 0, 1000, 358},
      {"reverse one beat early", kReverse, 0, 500, 294},
      {"boost keeps the receptor line", kStandard, 1, 1000, 55},
      {"boost one beat early", kStandard, 1, 500, static_cast<int>(55 + 200 * std::log(119 / 55.0))},
      {"boost near the top edge", kStandard, 1, 1300, static_cast<int>(55 + 200 * std::log(16 / 55.0))},
      {"boost above the top edge", kStandard, 1, 1500, -64},
      {"boost reverse one beat early", kReverse, 1, 500, 411 - static_cast<int>(55 + 200 * std::log((411 - 294) / 55.0))},
  };
  for (const HeightCase& c : cases) {
    PlayerPlay players[2];
    players[0].modifiers[kModScroll] = c.scroll;
    players[0].modifiers[kModBoost] = c.boost;
    SetUpPlayer(players[0], 1, 120);
    FinishHandChart(players[0], {{8, 0}});
    UpdateNoteHeights(players[0], c.time, 0, 1);
    EXPECT_EQ(players[0].chart.notes[0].y, c.expectedY) << c.name;
  }
}

TEST(TimingNoteHeights, LastNoteOnScreen) {
  PlayerPlay players[2];
  SetUpPlayer(players[0], 1, 120);
  std::vector<HandNote> notes;
  for (int i = 0; i < 40; ++i) notes.push_back({i * 4.0, 0});
  FinishHandChart(players[0], notes);
  // At 1000 ms the receptor is at position 8; 425 px below = 6.6 beats later.
  EXPECT_EQ(UpdateNoteHeights(players[0], 1000, 0, 40), 9);
  EXPECT_EQ(UpdateNoteHeights(players[0], 0, 0, 40), 39);  // time 0: never cut
}

TEST(TimingSyncKeys, TempoGapSpeedAndPause) {
  SimulatedClock clock(0);
  SimulatedMusicChannel music(clock, 48000, -1.0);
  TimingState t;
  PlayerPlay players[2];
  SetUpPlayer(players[0], 1, 120);
  ResetTiming(t, Tempo(1, 10), 1, 0, 0, kNormalMusicSpeed, players, 2);
  EXPECT_EQ(ChangeTempo(t, players, 2, -0.5).text, "BPM = 0.50");
  EXPECT_EQ(ChangeTempo(t, players, 2, -0.5).text, "BPM = 0.02");
  EXPECT_DOUBLE_EQ(t.msPerBeat, 60000 / 0.02);
  EXPECT_DOUBLE_EQ(players[0].pixelsPerMs, 64 * 0.02 / 60000);
  for (int i = 0; i < 6; ++i) ChangeMusicSpeed(t, &music, +1);
  EXPECT_EQ(t.musicSpeed, 9);
  EXPECT_EQ(music.Rate(), 48000 * 14 / 10);
  EXPECT_EQ(ChangeMusicSpeed(t, &music, -1).text, "Speed = 8/5");
  EXPECT_EQ(t.highestSpeed, 9);
  EXPECT_EQ(ChangeGap(t, &music, -5).text, "GAP = 5");
  EXPECT_EQ(t.gapAdjustment, -5);
  TogglePause(t, &music);
  EXPECT_TRUE(t.paused);
  EXPECT_TRUE(t.songPausedMark);
  const double before = t.songTime;
  clock.Advance(500);
  UpdateSongTime(t, 500, &music);
  EXPECT_DOUBLE_EQ(t.songTime, before);
}

TEST(TimingStartAtTime, AppliesEverythingBeforeTheStart) {
  TimingRun run;
  StartRun(run, Tempo(120, 0, {{8, 240}, {40, 60}}, {{16, 500}}), {{4, 0}, {20, 1}, {44, 2}});
  StartAtTime(run.timing, run.players, 2, run.music, 3000);
  // 1000 ms to 8, then 240 BPM: 16 at 1500, stop to 2000, 3000 is 1000 ms
  // later = 16 units past 16 (shifted by the stop's 8 units).
  EXPECT_EQ(run.timing.nextTempoChange, 1);
  EXPECT_EQ(run.timing.nextStop, 1);
  EXPECT_NEAR(run.timing.position, 16 + 8 + 16, 1e-9);
  EXPECT_NEAR(run.music.PositionBytes() / 4 / 48.0, 3000, 0.05);
}

TEST(TimingTestPlayTempo, KeptOnlyWhenNoChangeWasPassed) {
  struct Case {
    const char* name;
    double keptBefore;
    bool changePassed;
    double keptAfter;
  };
  const Case cases[] = {
      {"nothing kept, a change passed", 0.0, true, 0.0},
      {"nothing kept, no change passed", 0.0, false, 133.0},
      {"an earlier run's tempo stays when a change passed", 90.0, true, 90.0},
      {"an earlier run's tempo is replaced", 90.0, false, 133.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimingState t;
    t.tempo = 133;
    t.tempoChangePassed = c.changePassed;
    double kept = c.keptBefore;
    KeepTestPlayTempo(t, kept);
    EXPECT_EQ(kept, c.keptAfter);
  }
}

}  // namespace
}  // namespace kv
