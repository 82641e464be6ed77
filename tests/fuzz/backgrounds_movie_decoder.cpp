// Fuzzes the movie decoder as a movie background uses it: the input as a
// movie file (named .avi, .mp4 or .mkv by its first byte, though FFmpeg
// probes the content), then frames on, back, far ahead and past the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backgrounds/movie_decoder.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"movie.avi", "movie.mp4", "movie.mkv"};
  const std::string path = kv::fuzz::WriteInput(kNames[size > 0 ? data[0] % 3 : 0], data, size);
  kv::MovieDecoder decoder;
  std::string error;
  if (!decoder.Open(path, error)) {
    if (error.empty() || decoder.IsOpen()) __builtin_trap();
    return 0;
  }
  if (decoder.Width() <= 0 || decoder.Height() <= 0 || decoder.FrameCount() < 1 || decoder.LengthMs() < 1) {
    __builtin_trap();
  }
  const std::size_t pixels = static_cast<std::size_t>(decoder.Width()) * static_cast<std::size_t>(decoder.Height());
  const int last = decoder.FrameCount() - 1;
  for (const int n : {0, 1, 2, last / 2, 1, last, last + 5, 0}) {
    decoder.DecodeFrame(n);
    if (decoder.Pixels().size() != pixels) __builtin_trap();
    const int shown = decoder.FrameAtTime(decoder.LengthMs() * 2);
    if (shown < 0 || shown > last) __builtin_trap();
  }
  return 0;
}
