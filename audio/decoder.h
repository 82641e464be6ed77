#pragma once
// Decoders turn a music or effect file into 16-bit PCM frames with exact
// seeking. WAV, FLAC and MP3 go through libsndfile, OGG/Vorbis through
// libvorbisfile (libsndfile's Vorbis seeking is not exact).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "audio/byte_source.h"

namespace kv {

class Decoder {
 public:
  virtual ~Decoder() = default;
  int Rate() const { return rate_; }
  // 1 or 2: files with more channels are reduced to their first two.
  int Channels() const { return channels_; }
  // Total frames as the file states them (exact for every supported format).
  std::int64_t Frames() const { return frames_; }
  // Decodes up to `frames` interleaved frames; returns frames decoded, 0 at
  // the end or on a decoding error.
  virtual std::int64_t Read(std::int16_t* out, std::int64_t frames) = 0;
  // Moves so that the next Read starts at `frame`; false on failure.
  virtual bool Seek(std::int64_t frame) = 0;

 protected:
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
};

enum class AudioFileKind { kUnknown, kVorbis, kSndfile };

// Guess from the first bytes, then from the extension (any case).
AudioFileKind DetectAudioFileKind(const std::uint8_t* head, std::size_t length, std::string_view name);

// Opens a decoder on `source`; `name` (a path or "") helps when the content
// does not say what it is. nullptr for anything that does not decode, and
// then whyNot (when given) holds the decoder's reason.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, std::string_view name,
                                     std::string* whyNot = nullptr);

std::unique_ptr<Decoder> OpenSndfileDecoder(std::unique_ptr<ByteSource> source, std::string* whyNot = nullptr);
std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source, std::string* whyNot = nullptr);

// A music file as its header describes it, read without decoding the music
// (the folder scan and kvrtool check try every new song's music this way).
struct MusicFileCheck {
  bool opens = false;
  double lengthMs = 0.0;
  std::string reason;  // why it does not open
};
MusicFileCheck CheckMusicFile(const std::string& path);

}  // namespace kv
