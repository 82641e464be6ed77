#pragma once
// The benchmarks that draw: the dummy video driver at 32 bits, inside the
// shipped data folder, whose Default skin a new Skin reads.
#include <cstdlib>
#include <filesystem>

#include "render/image_loading.h"
#include "render/video.h"

namespace kv::bench {

inline void StartVideoWithDefaultSkin(Video& video) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::filesystem::current_path(std::filesystem::path(KELVARA_SOURCE_DIR) / "data");
  OpenAppWindow(video, true, false);
  AppWindow window;
  VideoOptions options;
  options.colourDepth = 32;
  Window_Init(video, window, options);
}

}  // namespace kv::bench
