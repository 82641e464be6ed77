#pragma once
// One song entry of a nonstop or bonus course: a fixed song or a random pick
// within a feet range, with a difficulty and the nine modifiers.
#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct CourseEntry {
  int song = -1;                   // song table index of a fixed song (-1 for random entries)
  int collectionIndex = -1;        // where the song was in the collection list at loading
  int songIndex = -1;
  std::string modifierText;
  std::array<std::uint8_t, 9> modifiers{};
  bool hasModifiers = false;
  std::uint8_t difficulty = 0;     // 0..3
  std::uint8_t styleFactor = 1;    // style selector: bit 1 single, 2 double, 4 solo (or 1..6)
  bool random = false;
  std::uint8_t levelMin = 1;
  std::uint8_t levelMax = 99;
  std::uint8_t randomModifiers = 0;
  bool valid = false;
  std::uint8_t award = 255;
  bool done = false;               // played already on this extra stage run
};

}  // namespace kv
