#include "audio/pcm_data.h"

#include <algorithm>
#include <string>

namespace kv {

std::shared_ptr<const PcmData> DecodeWhole(Decoder& decoder) {
  auto pcm = std::make_shared<PcmData>();
  pcm->rate = decoder.Rate();
  pcm->channels = decoder.Channels();
  // The stated length is only a hint: never trust it for more than 1 GB.
  const std::int64_t hint = std::min<std::int64_t>(decoder.Frames(), std::int64_t{1} << 28);
  pcm->samples.reserve(static_cast<std::size_t>(std::max<std::int64_t>(hint, 0) * pcm->channels));
  constexpr std::int64_t kChunk = 16384;
  std::int64_t frames = 0;
  for (;;) {
    pcm->samples.resize(static_cast<std::size_t>((frames + kChunk) * pcm->channels));
    const std::int64_t got = decoder.Read(pcm->samples.data() + frames * pcm->channels, kChunk);
    frames += got;
    if (got == 0) break;  // a short read is not yet the end
  }
  pcm->samples.resize(static_cast<std::size_t>(frames * pcm->channels));
  if (frames == 0) return nullptr;
  return pcm;
}

std::shared_ptr<const PcmData> DecodeWholeFile(std::string_view path) {
  const std::string name(path);
  auto decoder = OpenDecoder(OpenFileSource(name), name);
  if (!decoder) return nullptr;
  return DecodeWhole(*decoder);
}

}  // namespace kv
