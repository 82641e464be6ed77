#include "audio/stream_source.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {
constexpr std::int64_t kReadChunk = 4096;
}

StreamSource::StreamSource(std::unique_ptr<Decoder> decoder)
    : decoder_(std::move(decoder)), end_(decoder_->Frames()) {}

void StreamSource::Restart(std::int64_t frame) {
  bufferStart_ = frame;
  bufferFrames_ = 0;
  atEnd_ = frame >= end_ || !decoder_->Seek(frame);
  if (atEnd_ && frame < end_) end_ = frame;  // cannot seek there: treat as the end
}

const std::int16_t* StreamSource::Window(std::int64_t first, std::int64_t count, std::int64_t& available) {
  const int channels = Channels();
  first = std::max<std::int64_t>(first, 0);
  if (first < bufferStart_ || first > bufferStart_ + bufferFrames_) Restart(first);
  // Drop what lies before `first` once it is a good part of the buffer.
  const std::int64_t drop = first - bufferStart_;
  if (drop > 0 && drop >= bufferFrames_ / 2) {
    std::memmove(buffer_.data(), buffer_.data() + drop * channels,
                 static_cast<std::size_t>((bufferFrames_ - drop) * channels) * sizeof(std::int16_t));
    bufferFrames_ -= drop;
    bufferStart_ = first;
  }
  const std::int64_t offset = first - bufferStart_;
  while (!atEnd_ && bufferFrames_ < offset + count) {
    const std::int64_t want = std::max(offset + count - bufferFrames_, kReadChunk);
    const std::size_t need = static_cast<std::size_t>((bufferFrames_ + want) * channels);
    if (buffer_.size() < need) buffer_.resize(need);
    const std::int64_t got = decoder_->Read(buffer_.data() + bufferFrames_ * channels, want);
    bufferFrames_ += got;
    // Only a read that yields nothing is the end: a decoder may hand over
    // less than asked in the middle of a file.
    if (got == 0) {
      atEnd_ = true;
      end_ = bufferStart_ + bufferFrames_;
    }
  }
  available = std::clamp<std::int64_t>(bufferFrames_ - offset, 0, count);
  return buffer_.data() + offset * channels;
}

}  // namespace kv
