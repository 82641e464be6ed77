#pragma once
// A movie file's first video stream, decoded frame by frame into 32-bit
// BGRA rows (0xAARRGGBB read as a word). Any container and codec that
// FFmpeg opens will do. The decoder owns every FFmpeg object it makes and
// frees them when it goes; it is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class MovieDecoder {
 public:
  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens the file's first video stream. On failure `error` says why and
  // the decoder stays closed.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const;

  int Width() const;   // the frame size stored in the file
  int Height() const;
  // The time of the frame that would follow the last one, in ms (at least 1
  // when open).
  std::int64_t LengthMs() const;
  int FrameCount() const;
  // The frame shown at `ms` from the movie's start (clamped to the frames).
  int FrameAtTime(std::int64_t ms) const;

  // Decodes frame `n`: straight on from the last frame when it lies a little
  // ahead, else through a seek to the key frame at or before it. The pixels
  // are the frame's rows, top row first, Width() words each. False when the
  // frame cannot be had (the previous pixels stay).
  bool DecodeFrame(int n);
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  // The number of the frame in Pixels(); -1 before the first.
  int DecodedFrame() const { return decodedFrame_; }
  // Seeks done so far (the tests see that far jumps seek).
  int SeekCount() const { return seeks_; }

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
