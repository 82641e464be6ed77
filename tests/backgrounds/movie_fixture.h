#pragma once
// Small test movies written with FFmpeg's own encoders: each frame shows its
// number as eight bars (bit 7 on the left, white for 1, black for 0), so a
// decoded frame tells which one it is even after lossy compression.
#include <cstdint>
#include <string>

namespace kv::test {

struct MovieSpec {
  int width = 64;
  int height = 48;
  int fps = 25;
  int frames = 50;
  int keyFrameInterval = 10;
  int bFrames = 0;
};

// Writes the movie (container from the file name's extension, MPEG-4 part 2
// video). False when FFmpeg cannot write it.
bool WriteNumberedMovie(const std::string& path, const MovieSpec& spec);

// The number shown by a frame of `width` x `height` pixels (0xAARRGGBB, rows
// top first), or -1 when a bar is neither light nor dark.
int ReadFrameNumber(const std::uint32_t* pixels, int width, int height);

}  // namespace kv::test
