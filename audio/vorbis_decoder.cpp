// OGG/Vorbis through libvorbisfile, which seeks to the exact sample.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/decoder.h"

namespace kv {
namespace {

// Follows fread: the result counts whole items, not bytes, so 100 bytes read with size 4 return
// 25. A size of 0 would divide by zero.
size_t OvRead(void* ptr, size_t size, size_t count, void* user) {
  if (size == 0) return 0;
  const std::int64_t got = static_cast<ByteSource*>(user)->Read(ptr, static_cast<std::int64_t>(size * count));
  return static_cast<size_t>(got) / size;
}
// libvorbisfile expects fseek's results, 0 or -1, not the new position.
int OvSeek(void* user, ogg_int64_t offset, int whence) {
  return static_cast<ByteSource*>(user)->Seek(offset, whence) < 0 ? -1 : 0;
}
long OvTell(void* user) { return static_cast<long>(static_cast<ByteSource*>(user)->Tell()); }

// Without a close callback the library leaves the source alone; source_ owns it.
const ov_callbacks kCallbacks = {OvRead, OvSeek, nullptr, OvTell};

// Open must succeed before Read or Seek, as it prepares file_ and sets the channel counts and
// length they use.
class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  ~VorbisDecoder() override {
    // Runs before the members are destroyed, so the source still exists while the library cleans
    // up.
    if (open_) ov_clear(&file_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Reads the headers; the reason why not is in whyNot when it fails.
  bool Open(std::string& whyNot) {
    const int opened = ov_open_callbacks(source_.get(), &file_, nullptr, 0, kCallbacks);
    if (opened != 0) {
      whyNot = OpenError(opened);
      return false;
    }
    open_ = true;
    // Each reason is set ahead of its check, so a plain return false reports the right one. After
    // success the text left in whyNot means nothing.
    whyNot = "the Ogg file cannot be sought";
    if (ov_seekable(&file_) == 0 || ov_streams(&file_) < 1) return false;
    const vorbis_info* info = ov_info(&file_, -1);
    whyNot = "the Vorbis stream's layout is not played";
    if (info == nullptr || info->channels < 1 || info->rate < 1000 || info->rate > 192000) return false;
    // Chained files with differing layouts would change format mid-stream.
    whyNot = "the chained Vorbis streams differ in layout";
    for (long link = 1; link < ov_streams(&file_); ++link) {
      const vorbis_info* other = ov_info(&file_, static_cast<int>(link));
      if (other == nullptr || other->channels != info->channels || other->rate != info->rate) return false;
    }
    fileChannels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    channels_ = std::min(fileChannels_, 2);
    // Link -1 asks for the total over all chained streams. An error code is negative and fails the
    // test below.
    frames_ = ov_pcm_total(&file_, -1);
    whyNot = "the file holds no sound";
    return frames_ > 0;
  }

  static const char* OpenError(int code) {
    switch (code) {
      case OV_ENOTVORBIS: return "the file is not Ogg Vorbis data";
      case OV_EBADHEADER: return "the Vorbis header is damaged";
      case OV_EVERSION: return "the Vorbis version is not supported";
      case OV_EREAD: return "the file cannot be read";
      default: return "the Ogg Vorbis file cannot be opened";
    }
  }

  // Loops because ov_read may deliver less than asked. The result is short only at the end of the
  // data or on an error.
  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    std::int64_t done = 0;
    // Two bytes per 16-bit sample: six channels make 12 bytes a frame, so a full pass asks for
    // 4096 * 12 = 49152 bytes.
    const int frameBytes = 2 * fileChannels_;
    while (done < frames) {
      const std::int64_t want = std::min<std::int64_t>(frames - done, 4096);
      char* target = reinterpret_cast<char*>(out + done * channels_);
      // Files with more than two channels go through wide_, since their frames would not fit the
      // caller's buffer.
      if (fileChannels_ != channels_) {
        wide_.resize(static_cast<std::size_t>(want * fileChannels_));
        target = reinterpret_cast<char*>(wide_.data());
      }
      int section = 0;
      // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
      const long got = ov_read(&file_, target, static_cast<int>(want * frameBytes), 0, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
      if (got <= 0) break;
      const std::int64_t gotFrames = got / frameBytes;
      if (fileChannels_ != channels_) {
        for (std::int64_t f = 0; f < gotFrames; ++f) {
          for (int c = 0; c < channels_; ++c) {
            // Keeps the first two channels and drops the rest unmixed: with six channels, frame 1
            // takes wide_[6] and wide_[7].
            out[(done + f) * channels_ + c] = wide_[static_cast<std::size_t>(f * fileChannels_ + c)];
          }
        }
      }
      done += gotFrames;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    // Seeking to frames_ itself is allowed and leaves nothing to read.
    if (frame < 0 || frame > frames_) return false;
    return ov_pcm_seek(&file_, frame) == 0;
  }

 private:
  std::unique_ptr<ByteSource> source_;
  OggVorbis_File file_{};
  bool open_ = false;
  int fileChannels_ = 0;
  std::vector<std::int16_t> wide_;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source, std::string* whyNot) {
  if (!source) {
    if (whyNot) *whyNot = "the file cannot be opened";
    return nullptr;
  }
  // The decoder takes over the source, so a failed Open releases both on return.
  auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
  std::string reason;
  if (!decoder->Open(reason)) {
    if (whyNot) *whyNot = reason;
    return nullptr;
  }
  return decoder;
}

}  // namespace kv
