// Fuzzes the font .def reader: never more than the glyph table holds, every
// advance within its limit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::int32_t, kv::kMaxGlyphs> advances{};
  const int count = kv::ParseFontAdvances(std::string_view(reinterpret_cast<const char*>(data), size), advances);
  if (count < 0 || count > kv::kMaxGlyphs) __builtin_trap();
  for (std::int32_t a : advances) {
    if (a > kv::kMaxGlyphAdvance || a < -kv::kMaxGlyphAdvance) __builtin_trap();
  }
  return 0;
}
