// WAV, FLAC, MP3 (and the other containers libsndfile reads).
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "audio/decoder.h"

namespace kv {
namespace {

sf_count_t VioLength(void* user) { return static_cast<ByteSource*>(user)->Size(); }
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
  return static_cast<ByteSource*>(user)->Seek(offset, whence);
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* user) {
  return static_cast<ByteSource*>(user)->Read(ptr, count);
}
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<ByteSource*>(user)->Tell(); }

SF_VIRTUAL_IO g_vio = {VioLength, VioSeek, VioRead, VioWrite, VioTell};

class SndfileDecoder final : public Decoder {
 public:
  SndfileDecoder(std::unique_ptr<ByteSource> source, SNDFILE* file, const SF_INFO& info)
      : source_(std::move(source)), file_(file), fileChannels_(info.channels) {
    rate_ = info.samplerate;
    channels_ = std::min(info.channels, 2);
    frames_ = info.frames;
  }
  ~SndfileDecoder() override { sf_close(file_); }
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    if (frames <= 0) return 0;
    if (fileChannels_ == channels_) {
      const sf_count_t got = sf_readf_short(file_, out, frames);
      return got > 0 ? got : 0;
    }
    // More than two channels: keep the first two.
    std::int64_t done = 0;
    while (done < frames) {
      const std::int64_t chunk = std::min<std::int64_t>(frames - done, 1024);
      wide_.resize(static_cast<std::size_t>(chunk * fileChannels_));
      const sf_count_t got = sf_readf_short(file_, wide_.data(), chunk);
      if (got <= 0) break;
      for (sf_count_t f = 0; f < got; ++f) {
        for (int c = 0; c < channels_; ++c) {
          out[(done + f) * channels_ + c] = wide_[static_cast<std::size_t>(f * fileChannels_ + c)];
        }
      }
      done += got;
      if (got < chunk) break;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    if (frame < 0 || frame > frames_) return false;
    return sf_seek(file_, frame, SEEK_SET) == frame;
  }

 private:
  std::unique_ptr<ByteSource> source_;
  SNDFILE* file_;
  int fileChannels_;
  std::vector<std::int16_t> wide_;
};

}  // namespace

std::unique_ptr<Decoder> OpenSndfileDecoder(std::unique_ptr<ByteSource> source) {
  if (!source) return nullptr;
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&g_vio, SFM_READ, &info, source.get());
  if (file == nullptr) return nullptr;
  if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 192000 || info.frames <= 0) {
    sf_close(file);
    return nullptr;
  }
  // Float formats are scaled to the 16-bit range rather than wrapped.
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  return std::make_unique<SndfileDecoder>(std::move(source), file, info);
}

}  // namespace kv
