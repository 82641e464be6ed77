// Reading a 2-minute song file with 5 charts: the header reader plus the
// step statistics of every chart (goal: under 0.1 ms per chart).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/kvr_parser.h"
#include "library/song.h"
#include "library/song_header.h"
#include "library/song_tokenizer.h"
#include "library/step_statistics.h"

namespace {

// 150 BPM for 2 minutes: 300 beats, 1200 sixteenths.
std::string SongText() {
  // Tempo changes and stops are placed in sixteenths, so positions 300 to 900 all lie inside the
  // 1200 of the charts.
  std::string text =
      "#TITLE:Benchmark Song;\n#ARTIST:Kelvara;\n#GAP:120;\n#BPM:150;\n#GENRE:Test;\n#SAMPLESTART:+30.5;\n"
      "#SAMPLELENGTH:0:15;\n#DISPLAYTITLE:Bench{mark.png};\n#CHANGEBPM:600=160,900=150;\n#FREEZE:300=250,700=125;\n";
  const char* pattern = "2468";
  auto chart = [&](const char* tag, int beats, bool sixteenths, bool freezes) {
    std::string steps;
    for (int beat = 0; beat < beats; ++beat) {
      // Even beats become four sixteenths in brackets, starting at a different arrow as the beat
      // changes: beat 2 gives (6824).
      if (sixteenths && beat % 2 == 0) {
        steps += "(";
        for (int i = 0; i < 4; ++i) steps += pattern[(beat + i) % 4];
        steps += ")";
      } else if (freezes && beat % 16 == 0) {
        // The held step and three empty ones fill four eighths, or two beats, so the loop must
        // skip one more beat to keep the chart's length.
        steps += "8!8000";
        beat += 1;
      } else {
        // An ordinary beat is two eighths: a single arrow, then a second step on every third beat
        // or a rest.
        steps += pattern[beat % 4];
        steps += beat % 3 == 0 ? '1' : '0';
      }
      if (beat % 8 == 7) steps += "\n";
    }
    text += std::string(tag) + steps + ";\n";
  };
  chart("#SINGLE:BASIC:3:", 300, false, false);
  chart("#SINGLE:ANOTHER:6:", 300, false, true);
  chart("#SINGLE:MANIAC:9:", 300, true, true);
  chart("#SOLO:MANIAC:8:", 300, true, false);
  // A double chart has two step strings parted by a colon, one for each side; both have two
  // characters per beat and so equal length.
  text += "#DOUBLE:MANIAC:9:";
  for (int beat = 0; beat < 300; ++beat) text += beat % 2 ? "48" : "26";
  text += ":";
  for (int beat = 0; beat < 300; ++beat) text += beat % 2 ? "62" : "84";
  text += ";\n";
  return text;
}

void BM_ParseAndStatistics(benchmark::State& state) {
  const std::string text = SongText();
  for (auto _ : state) {
    kv::KVRParser parser;
    parser.parseText(text, "bench.kvr");
    kv::Song song;
    kv::FillSongFromHeader(parser.header(), "Group", song);
    // PrepareSongText changes its argument in place, so each iteration needs its own copy; the
    // copying is timed too.
    std::string prepared = text;
    kv::PrepareSongText(prepared);
    kv::analyseSongText(prepared, song);
    benchmark::DoNotOptimize(song.radar);
  }
  state.counters["charts"] = 5;
  // Rate and invert together give time divided by charts: 400 us per iteration over 5 charts reads
  // as 80 us.
  state.counters["per_chart_us"] =
      benchmark::Counter(5.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndStatistics)->Unit(benchmark::kMicrosecond);

// The parser's share of the work alone, to set against the full run above.
void BM_HeaderOnly(benchmark::State& state) {
  const std::string text = SongText();
  for (auto _ : state) {
    kv::KVRParser parser;
    parser.parseText(text, "bench.kvr");
    benchmark::DoNotOptimize(parser.header());
  }
}
BENCHMARK(BM_HeaderOnly)->Unit(benchmark::kMicrosecond);

// Preparing the text and reading the header happen once, before the loop, so just the step
// analysis is timed. The same Song is analysed again each time.
void BM_StatisticsOnly(benchmark::State& state) {
  std::string text = SongText();
  kv::PrepareSongText(text);
  kv::KVRParser parser;
  parser.parseText(text, "bench.kvr");
  kv::Song song;
  kv::FillSongFromHeader(parser.header(), "Group", song);
  for (auto _ : state) {
    kv::analyseSongText(text, song);
    benchmark::DoNotOptimize(song.radar);
  }
}
BENCHMARK(BM_StatisticsOnly)->Unit(benchmark::kMicrosecond);

// The same from disk, as the folder scan does it (two reads of the file).
void BM_ParseFileAndAnalyseSong(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "kv_bench_song.kvr";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first read.
  std::ofstream(path, std::ios::binary) << SongText();
  for (auto _ : state) {
    kv::KVRParser parser;
    parser.parseFile(path.string());
    kv::Song song;
    kv::FillSongFromHeader(parser.header(), "Group", song);
    kv::analyseSong(path.string(), song);
    benchmark::DoNotOptimize(song.radar);
  }
  state.counters["per_chart_us"] =
      benchmark::Counter(5.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Runs after the last iteration, since every one reads the file again.
  std::filesystem::remove(path);
}
BENCHMARK(BM_ParseFileAndAnalyseSong)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
