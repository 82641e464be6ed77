#pragma once
// The movie module's MovieSource: a movie file's first video stream
// through FFmpeg. Any container and codec that FFmpeg opens will do. The
// decoder owns every FFmpeg object it makes and frees them when it goes; it
// is used by one thread at a time. Built into the movie module (and the
// tests), never into the game itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/movie_source.h"

namespace kv {

class MovieDecoder final : public MovieSource {
 public:
  MovieDecoder();
  ~MovieDecoder() override;
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens the file's first video stream. On failure `error` says why and
  // the decoder stays closed.
  bool Open(const std::string& path, std::string& error) override;
  bool IsOpen() const override;

  int Width() const override;   // the frame size stored in the file
  int Height() const override;
  // The time of the frame that would follow the last one, in ms (at least 1
  // when open).
  std::int64_t LengthMs() const override;
  int FrameCount() const override;
  // The frame shown at `ms` from the movie's start (clamped to the frames).
  int FrameAtTime(std::int64_t ms) const override;

  // Decodes frame `n`: straight on from the last frame when it lies a little
  // ahead, else through a seek to the key frame at or before it. The pixels
  // are the frame's rows, top row first, Width() words each. False when the
  // frame cannot be had (the previous pixels stay).
  bool DecodeFrame(int n) override;
  const std::vector<std::uint32_t>& Pixels() const override { return pixels_; }
  // The number of the frame in Pixels(); -1 before the first.
  int DecodedFrame() const override { return decodedFrame_; }
  // Seeks done so far (the tests see that far jumps seek).
  int SeekCount() const override { return seeks_; }

 private:
  struct Streams;
  bool ReceiveUpTo(std::int64_t targetPts);
  bool SeekTo(std::int64_t targetPts);
  void Convert();
  std::int64_t PtsOfFrame(int n) const;
  int FrameOfPts(std::int64_t pts) const;

  std::unique_ptr<Streams> streams_;
  std::vector<std::uint32_t> pixels_;
  int decodedFrame_ = -1;
  int seeks_ = 0;
};

}  // namespace kv
