// Fuzzes the music and effect decoders as the game opens them: from memory,
// named by the first byte, then read through, seeked and read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/byte_source.h"
#include "audio/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"", "music.ogg", "music.wav", "music.mp3"};
  auto image = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  auto decoder = kv::OpenDecoder(kv::OpenMemorySource(image), kNames[size > 0 ? data[0] % 4 : 0]);
  if (!decoder) return 0;
  if (decoder->Channels() <= 0 || decoder->Rate() <= 0) __builtin_trap();
  std::vector<std::int16_t> buffer(4096 * static_cast<std::size_t>(decoder->Channels()));
  std::int64_t total = 0;
  for (int round = 0; round < 64; ++round) {
    const std::int64_t got = decoder->Read(buffer.data(), 4096);
    if (got < 0 || got > 4096) __builtin_trap();
    if (got == 0) break;
    total += got;
  }
  decoder->Seek(decoder->Frames() / 2);
  decoder->Read(buffer.data(), 4096);
  (void)total;
  return 0;
}
