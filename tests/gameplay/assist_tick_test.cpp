// The assist tick on the simulated clock: each tick is asked for the output
// frame at which the music plays its note, through tempo changes, stops,
// music speed changes and a pause, early enough never to miss its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "common/keymap.h"
#include "stage/stage_simulation.h"
#include "gameplay/timing.h"
#include "tests/gameplay/play_test_charts.h"

namespace kv {
namespace {

using testing::FinishHandChart;
using testing::HandNote;
using testing::SetUpPlayer;
using testing::Tempo;

constexpr int kRate = 48000;
constexpr double kFrameMs = 1000.0 / kRate;

struct TickStage {
  PlayerPlay players[2];
  TempoLists lists;
  PlaySimulationOptions options;
  PlaySimulationResult result;
  std::vector<double> positions;

  TickStage(std::vector<double> notePositions, TempoLists tempo, int fps)
      : lists(std::move(tempo)), positions(std::move(notePositions)) {
    std::vector<HandNote> notes;
    for (std::size_t i = 0; i < positions.size(); ++i) notes.push_back({positions[i], static_cast<int>(i % 4)});
    SetUpPlayer(players[0], 1, lists.startBpm);
    FinishHandChart(players[0], notes);
    options.settings.gameOver = 0;
    options.fps = fps;
    options.autoPlay = true;
    options.assistTick = true;
    options.exactPresses = false;  // frames paced by the game's FrameClock
    options.musicRate = kRate;
  }
  void Run() { ASSERT_EQ(RunPlaySimulation(players, 2, lists, options, result), 1); }
};

std::vector<double> EveryEighth(double from, double to) {
  std::vector<double> p;
  for (double x = from; x <= to; x += 2) p.push_back(x);
  return p;
}

// Tick frames against the clock times at which the notes are heard: one
// tick per note, each within a frame, mean and spread far inside 1 / 0.5 ms.
// Ticks asked again on the frame a key retimed the music (`retimedMs`) may
// have less than the full lead: they are asked as early as can be known.
void ExpectTicksOn(const TickStage& s, const std::vector<double>& heardMs, const std::set<double>& retimedMs = {}) {
  ASSERT_EQ(s.result.ticks.size(), heardMs.size());
  double sum = 0, sumSquares = 0;
  for (std::size_t i = 0; i < heardMs.size(); ++i) {
    const double error = s.result.ticks[i].frame * kFrameMs - heardMs[i];
    EXPECT_NEAR(error, 0.0, kFrameMs) << "note " << i;
    sum += error;
    sumSquares += error * error;
    // Asked for a buffer, a frame at this rate and more before it sounds.
    const double leadMs = (s.result.ticks[i].frame - s.result.ticks[i].askedAt) * kFrameMs;
    if (retimedMs.count(s.result.ticks[i].askedAt * kFrameMs)) continue;
    EXPECT_GE(leadMs, 1024 * kFrameMs + 1000.0 / s.options.fps) << "note " << i;
  }
  const double n = static_cast<double>(heardMs.size());
  const double mean = sum / n;
  EXPECT_LE(std::fabs(mean), 1.0);
  EXPECT_LE(std::sqrt(std::max(0.0, sumSquares / n - mean * mean)), 0.5);
}

TEST(AssistTick, FallsOnTheNotesThroughTempoChangesAndStops) {
  struct Case {
    const char* name;
    TempoLists lists;
  };
  const Case cases[] = {
      {"steady 120", Tempo(120)},
      {"GAP 40, 120 to 240 at 16", Tempo(120, 40, {{16, 240}})},
      {"stop of 1000 ms at 8", Tempo(120, 0, {}, {{8, 1000}})},
      {"stop between notes, then slower", Tempo(150, 25, {{24, 90}}, {{13, 700}})},
      {"change and stop at one place", Tempo(133, 0, {{20, 171}}, {{20, 333}})},
  };
  for (const Case& c : cases) {
    for (int fps : {30, 60, 144}) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << fps << " fps");
      TickStage s(EveryEighth(8, 40), c.lists, fps);
      s.Run();
      std::vector<double> heard;
      for (double p : s.positions) heard.push_back(ExactMusicTime(c.lists, p));
      ExpectTicksOn(s, heard);
    }
  }
}

TEST(AssistTick, SpeedChangesAndPausesMoveTheTicksStillAhead) {
  // Music from clock 0 at 120 BPM: a note at position p is at music ms
  // p x 125. The keys take effect on the first frame from their time on
  // (result.keyClocks); one note lies 50 ms after them, inside the lead.
  struct Case {
    const char* name;
    std::vector<PlaySimulationOptions::KeyPress> keys;
    double rate;  // music speed after the first key
    bool pause;   // the keys pause and resume
  };
  const Case cases[] = {
      {"faster (F4) at 3000", {{3000, kSysF1 + 3}}, 1.1, false},
      {"slower (F3) at 3000", {{3000, kSysF1 + 2}}, 0.9, false},
      {"paused from 3000 to 4000", {{3000, kSysPause}, {4000, kSysPause}}, 1.0, true},
  };
  std::vector<double> positions = EveryEighth(8, 40);
  positions.push_back(24.4);  // music ms 3050
  std::sort(positions.begin(), positions.end());
  for (const Case& c : cases) {
    for (int fps : {30, 60, 144}) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << fps << " fps");
      TickStage s(positions, Tempo(120), fps);
      s.options.keys = c.keys;
      s.Run();
      ASSERT_EQ(s.result.keyClocks.size(), c.keys.size());
      const double changed = s.result.keyClocks[0];  // music ms then = clock ms
      std::vector<double> heard;
      for (double p : positions) {
        const double m = p * 125.0;
        if (m < changed) heard.push_back(m);
        else if (c.pause) heard.push_back(s.result.keyClocks[1] + (m - changed));
        else heard.push_back(changed + (m - changed) / c.rate);
      }
      std::set<double> retimed;
      for (std::uint32_t k : s.result.keyClocks) retimed.insert(k);
      ExpectTicksOn(s, heard, retimed);
    }
  }
}

TEST(AssistTick, OffMeansNoTicks) {
  TickStage s(EveryEighth(8, 24), Tempo(120), 60);
  s.options.assistTick = false;
  s.Run();
  EXPECT_TRUE(s.result.ticks.empty());
  // Turned off with F12 half way: only the notes before stay ticked.
  TickStage half(EveryEighth(8, 24), Tempo(120), 60);
  half.options.keys = {{2000, kSysF12}};
  half.Run();
  ASSERT_EQ(half.result.keyClocks.size(), 1u);
  std::vector<double> heard;
  for (double p : half.positions) {
    if (p * 125.0 < half.result.keyClocks[0]) heard.push_back(p * 125.0);
  }
  ExpectTicksOn(half, heard);
}

}  // namespace
}  // namespace kv
