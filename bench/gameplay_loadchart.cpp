// LoadChart of a dense 1 000-note chart (sixteenths, jumps and freezes).
#include <benchmark/benchmark.h>

#include <string>

#include "gameplay/chart_loader.h"

namespace {

// Times LoadChartText on one generated song held in memory, with tempo changes, a stop and a
// mirror turn for the one joined player. DenseSong writes the text once before timing; the note
// count of the last load is reported as a counter.
std::string DenseSong() {
  std::string text = "#BPM:180;\n#GAP:50;\n#CHANGEBPM:256=200,512=180;\n#FREEZE:128=100;\n#SINGLE:MANIAC:10:(";
  const char* pattern = "24681397AB";
  int notes = 0;
  for (int i = 0; notes < 1000; ++i) {
    if (i % 40 == 0) {
      text += "8!80002";  // an Up freeze over three steps, closed by the next Up
      notes += 2;
      continue;
    }
    char c = pattern[i % 10];
    text += c;
    // The other pattern characters count as two notes, so the total can end at 1001.
    notes += (c == '2' || c == '4' || c == '6' || c == '8') ? 1 : 2;
  }
  text += ");\n";
  return text;
}

void BM_LoadChartDense(benchmark::State& state) {
  const std::string text = DenseSong();
  kv::LoadChartOptions options;
  options.random = [] { return 12345; };
  int count = 0;
  for (auto _ : state) {
    // Made anew for each load, so no load sees the previous one's chart.
    kv::PlayerPlay players[2];
    players[0].joined = 1;
    players[0].difficulty = 2;
    players[0].footRating = 10;
    players[0].modifiers[kv::kModTurn] = kv::kTurnMirror;
    kv::TempoLists tempo;
    benchmark::DoNotOptimize(kv::LoadChartText(text, "bench.kvr", players, 2, tempo, options));
    count = players[0].chart.Count();
  }
  state.counters["notes"] = count;
}
BENCHMARK(BM_LoadChartDense)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
