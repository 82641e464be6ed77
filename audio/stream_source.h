#pragma once
// A decoder with a sliding window of decoded frames, so the mixer can read a
// block (and the one frame after it, for interpolation) of a stream as if it
// were in memory. Reading outside the window seeks.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/decoder.h"

namespace kv {

class StreamSource {
 public:
  explicit StreamSource(std::unique_ptr<Decoder> decoder);
  int Rate() const { return decoder_->Rate(); }
  int Channels() const { return decoder_->Channels(); }
  // Frames the file states; the data may end earlier (see EndFrame).
  std::int64_t Frames() const { return decoder_->Frames(); }
  // Frame after the last decodable one: Frames() until decoding has hit an
  // early end.
  std::int64_t EndFrame() const { return end_; }

  // Makes frames first .. first + count - 1 readable as far as the data goes.
  // Returns a pointer to frame `first` (interleaved) and sets `available` to
  // the frames readable from there (less than count only at the end).
  const std::int16_t* Window(std::int64_t first, std::int64_t count, std::int64_t& available);

 private:
  void Restart(std::int64_t frame);

  std::unique_ptr<Decoder> decoder_;
  std::vector<std::int16_t> buffer_;
  std::int64_t bufferStart_ = 0;   // frame index of buffer_[0]
  std::int64_t bufferFrames_ = 0;
  std::int64_t end_ = 0;
  bool atEnd_ = false;             // the decoder has nothing more after the buffer
};

}  // namespace kv
