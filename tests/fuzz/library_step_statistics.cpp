// Fuzzes the step statistics over arbitrary song file text: every chart is
// rated so that every chart line found is analysed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/song.h"
#include "library/song_tokenizer.h"
#include "library/step_statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  kv::PrepareSongText(text);
  kv::Song song;
  song.bpm = 150;
  for (int i = 0; i < kv::kFeetRatings; ++i) song.feet[static_cast<std::size_t>(i)] = 1 + i % 3;
  std::vector<kv::ChartStatistics> results;
  kv::analyseSongText(text, song, &results);
  for (const auto& row : song.radar) {
    for (double v : row) {
      if (!std::isfinite(v)) __builtin_trap();
    }
  }
  return 0;
}
