#pragma once
// What the game sees of a movie decoder, and the table the movie module
// hands over. The decoder and FFmpeg live in their own shared module
// ("kelvara-movies.so"), loaded the first time a movie is opened, so that a
// game that shows no movie never maps FFmpeg and its many libraries. Both
// sides are built together by the same compiler; the version field catches
// a module left over from another build.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// A movie file's first video stream, decoded frame by frame into 32-bit
// BGRA rows (0xAARRGGBB read as a word). Used by one thread at a time.
class MovieSource {
 public:
  virtual ~MovieSource() = default;

  // Opens the file's first video stream. On failure `error` says why and
  // the source stays closed.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual bool IsOpen() const = 0;

  virtual int Width() const = 0;  // the frame size stored in the file
  virtual int Height() const = 0;
  // The time of the frame that would follow the last one, in ms (at least 1
  // when open).
  virtual std::int64_t LengthMs() const = 0;
  virtual int FrameCount() const = 0;
  // The frame shown at `ms` from the movie's start (clamped to the frames).
  virtual int FrameAtTime(std::int64_t ms) const = 0;

  // Decodes frame `n` into Pixels(): the frame's rows, top row first,
  // Width() words each. False when the frame cannot be had (the previous
  // pixels stay).
  virtual bool DecodeFrame(int n) = 0;
  virtual const std::vector<std::uint32_t>& Pixels() const = 0;
  // The number of the frame in Pixels(); -1 before the first.
  virtual int DecodedFrame() const = 0;
  // Seeks done so far.
  virtual int SeekCount() const = 0;
};

// Where the module's decoder messages go: one formatted line at a time.
using MovieLogFunction = void (*)(const char* line);

inline constexpr int kMovieModuleInterface = 1;
inline constexpr const char* kMovieModuleFileName = "kelvara-movies.so";
inline constexpr const char* kMovieModuleEntryName = "KelvaraMovieModule";

struct MovieModuleTable {
  int interfaceVersion = kMovieModuleInterface;
  // Sends the decoder's error messages to `log` (and nothing to the
  // terminal); Stop hands them back to FFmpeg's default.
  void (*start)(MovieLogFunction log) = nullptr;
  void (*stop)() = nullptr;
  // "FFmpeg 5.1.x (libavformat 59.x, libavcodec 59.x)".
  const char* (*libraryVersion)() = nullptr;
  std::unique_ptr<MovieSource> (*makeSource)() = nullptr;
};

// The module's one export.
using MovieModuleEntry = const MovieModuleTable* (*)();

}  // namespace kv
