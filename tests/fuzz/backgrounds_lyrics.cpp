// Fuzzes the lyrics reader and the display-line split over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backgrounds/lyrics.h"

// Reads the input as lyrics, then checks that every line keeps within kLyricTextMax, counts at
// least one display line and splits into pieces that are never empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::Lyrics lyrics;
  lyrics.Read(text, 80);
  for (const kv::LyricLine& l : lyrics.Lines()) {
    if (l.text.size() > kv::kLyricTextMax || l.lineCount < 1) __builtin_trap();
    for (std::string_view piece : kv::LyricPieces(l.text)) {
      if (piece.empty()) __builtin_trap();
    }
  }
  // Asks for a time far beyond ordinary lyrics.
  lyrics.CurrentAt(1e9);
  return 0;
}
