/*
 * Picks a decoder for an audio file by looking at its first bytes and then at its extension, and
 * hands the byte source over to that decoder. OpenDecoder checks, sniffs and rewinds the source
 * before passing on ownership, so the chosen decoder starts reading at byte 0. CheckMusicFile runs
 * the same path on a file from disk and derives its length from the decoder's frame count and
 * rate, without reading any audio frames.
 */
#include "audio/decoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace kv {
namespace {

std::string LowerExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "songs.v2/track" gives an empty extension,
  // while "songs.v2/track.OGG" gives "ogg".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  std::string ext(name.substr(dot + 1));
  // tolower is undefined for negative values, so bytes above 127 must pass through unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool StartsWith(const std::uint8_t* head, std::size_t length, const char* magic) {
  const std::size_t n = std::strlen(magic);
  // The length test must come first, as a very short file may have fewer valid bytes than the
  // magic.
  return length >= n && std::memcmp(head, magic, n) == 0;
}

}  // namespace

AudioFileKind DetectAudioFileKind(const std::uint8_t* head, std::size_t length, std::string_view name) {
  if (StartsWith(head, length, "OggS")) return AudioFileKind::kVorbis;
  if (StartsWith(head, length, "RIFF") || StartsWith(head, length, "fLaC") ||
      StartsWith(head, length, "ID3") || StartsWith(head, length, "FORM")) {
    return AudioFileKind::kSndfile;
  }
  // MPEG audio frame sync.
  if (length >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return AudioFileKind::kSndfile;
  // Content wins over the name: a RIFF file called "a.ogg" has already returned kSndfile by now.
  const std::string ext = LowerExtension(name);
  if (ext == "ogg" || ext == "oga") return AudioFileKind::kVorbis;
  if (ext == "wav" || ext == "flac" || ext == "mp3" || ext == "aiff" || ext == "aif") {
    return AudioFileKind::kSndfile;
  }
  return AudioFileKind::kUnknown;
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, std::string_view name, std::string* whyNot) {
  auto refuse = [whyNot](const char* reason) -> std::unique_ptr<Decoder> {
    if (whyNot) *whyNot = reason;
    return nullptr;
  };
  if (!source) return refuse("the file cannot be opened");
  if (source->Size() <= 0) return refuse("the file is empty");
  std::uint8_t head[16] = {};
  const std::int64_t got = source->Read(head, sizeof head);
  // Sniffing moved the read position, so without this rewind the decoder would miss the header.
  if (got <= 0 || source->Seek(0, SEEK_SET) != 0) return refuse("the file cannot be read");
  const AudioFileKind kind = DetectAudioFileKind(head, static_cast<std::size_t>(got), name);
  // Unknown content still gets a try with libsndfile, which knows more
  // containers than we sniff for.
  if (kind == AudioFileKind::kVorbis) return OpenVorbisDecoder(std::move(source), whyNot);
  return OpenSndfileDecoder(std::move(source), whyNot);
}

MusicFileCheck CheckMusicFile(const std::string& path) {
  MusicFileCheck check;
  const std::unique_ptr<Decoder> decoder = OpenDecoder(OpenFileSource(path), path, &check.reason);
  if (!decoder) return check;
  check.opens = true;
  // 1000.0 keeps the division in floating point: 66150 frames at 44100 Hz give 1500 ms.
  check.lengthMs = static_cast<double>(decoder->Frames()) * 1000.0 / decoder->Rate();
  return check;
}

}  // namespace kv
