// WAV, FLAC, MP3 (and the other containers libsndfile reads).
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/decoder.h"

namespace kv {
namespace {

// The callbacks libsndfile uses for its file access. `user` is the pointer given to
// sf_open_virtual, so that must be a ByteSource pointer for these casts from void* to hold.
sf_count_t VioLength(void* user) { return static_cast<ByteSource*>(user)->Size(); }
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
  return static_cast<ByteSource*>(user)->Seek(offset, whence);
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* user) {
  return static_cast<ByteSource*>(user)->Read(ptr, count);
}
// Files are opened with SFM_READ, so this just fills the table's slot and reports nothing written.
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<ByteSource*>(user)->Tell(); }

constexpr SF_VIRTUAL_IO kVio = {VioLength, VioSeek, VioRead, VioWrite, VioTell};

// libsndfile takes its reader table by a non-const pointer, so each open file
// gets its own copy, kept with the source for as long as the file is open.
struct VirtualFile {
  std::unique_ptr<ByteSource> source;
  SF_VIRTUAL_IO io = kVio;
};

class SndfileDecoder final : public Decoder {
 public:
  // Takes over the open handle along with the source it reads from. From here on the destructor is
  // what closes the handle.
  SndfileDecoder(std::unique_ptr<VirtualFile> virtualFile, SNDFILE* file, const SF_INFO& info)
      : virtualFile_(std::move(virtualFile)), file_(file), fileChannels_(info.channels) {
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // libsndfile's own float-to-short path truncates (or, with scaling on,
    // scans the whole file for its peak): float files are converted here.
    floatData_ = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    rate_ = info.samplerate;
    channels_ = std::min(info.channels, 2);
    frames_ = info.frames;
  }
  // A destructor's body runs before its members are destroyed, so the source and callback table
  // still exist while sf_close runs.
  ~SndfileDecoder() override { sf_close(file_); }
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    if (frames <= 0) return 0;
    // Integer files with one or two channels already have the output layout, so libsndfile writes
    // straight into `out`. Everything else goes through a scratch buffer below.
    if (fileChannels_ == channels_ && !floatData_) {
      const sf_count_t got = sf_readf_short(file_, out, frames);
      return got > 0 ? got : 0;
    }
    std::int64_t done = 0;
    while (done < frames) {
      // Working in steps of at most 1024 frames bounds the scratch buffers, however many frames
      // the caller wants.
      const std::int64_t chunk = std::min<std::int64_t>(frames - done, 1024);
      const sf_count_t got = ReadChunk(chunk);
      // An end or error after some frames still returns those frames; the caller sees 0 on its
      // next call.
      if (got <= 0) break;
      // More than two channels: keep the first two.
      for (sf_count_t f = 0; f < got; ++f) {
        for (int c = 0; c < channels_; ++c) {
          // The two strides differ. With six file channels and done = 0, frame 2's right sample is
          // read from index 2 * 6 + 1 = 13 and written to 2 * 2 + 1 = 5.
          out[(done + f) * channels_ + c] = Sample(static_cast<std::size_t>(f * fileChannels_ + c));
        }
      }
      done += got;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    // Seeking to frames_ itself is allowed: it is the end position, where the next Read has
    // nothing left to return.
    if (frame < 0 || frame > frames_) return false;
    return sf_seek(file_, frame, SEEK_SET) == frame;
  }

 private:
  // Fills the one scratch buffer that floatData_ selects, and Sample picks its buffer by the same
  // flag. Sizes use the file's channel count, since libsndfile delivers whole frames with all
  // their channels.
  sf_count_t ReadChunk(std::int64_t frames) {
    const auto size = static_cast<std::size_t>(frames * fileChannels_);
    if (floatData_) {
      floats_.resize(size);
      return sf_readf_float(file_, floats_.data(), frames);
    }
    wide_.resize(size);
    return sf_readf_short(file_, wide_.data(), frames);
  }

  std::int16_t Sample(std::size_t index) const {
    if (!floatData_) return wide_[index];
    // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 gives 32768, one more than 16 bits hold,
    // so the clamp brings it to 32767. Louder float peaks are limited the same way.
    const long v = std::lrint(floats_[index] * 32768.0f);
    return static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767));
  }

  std::unique_ptr<VirtualFile> virtualFile_;  // outlives file_: closed first
  SNDFILE* file_;
  int fileChannels_;
  bool floatData_ = false;
  std::vector<std::int16_t> wide_;
  std::vector<float> floats_;
};

}  // namespace

std::unique_ptr<Decoder> OpenSndfileDecoder(std::unique_ptr<ByteSource> source, std::string* whyNot) {
  auto refuse = [whyNot](std::string reason) -> std::unique_ptr<Decoder> {
    if (whyNot) *whyNot = std::move(reason);
    return nullptr;
  };
  if (!source) return refuse("the file cannot be opened");
  auto virtualFile = std::make_unique<VirtualFile>();
  virtualFile->source = std::move(source);
  SF_INFO info{};
  // The ByteSource lives on the heap, so this raw pointer stays valid when virtualFile is later
  // moved into the decoder.
  SNDFILE* file = sf_open_virtual(&virtualFile->io, SFM_READ, &info, virtualFile->source.get());
  // With no handle to ask, a null argument makes libsndfile report the error of the failed open.
  if (file == nullptr) return refuse(sf_strerror(nullptr));
  if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 192000 || info.frames <= 0) {
    // No decoder owns the handle yet, so it has to be closed here, before virtualFile goes out of
    // scope.
    sf_close(file);
    return refuse(info.frames <= 0 ? "the file holds no sound"
                                   : "the sample rate " + std::to_string(info.samplerate) + " Hz is not played");
  }
  return std::make_unique<SndfileDecoder>(std::move(virtualFile), file, info);
}

}  // namespace kv
