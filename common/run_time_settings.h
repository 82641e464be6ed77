#pragma once
// Values that change while the game runs and are never stored: kvr2.cfg
// keeps bytes for them, but Settings writes those back exactly as read
// (see settings.h), so nothing here reaches the file.
#include <cstdint>

namespace kv {

struct RunTimeSettings {
  std::uint8_t assistTick = 0;         // F12 / "/tick:1": a tick sound on each step
  std::uint8_t currentSortMethod = 0;  // song select's sort method 0..6
};

}  // namespace kv
