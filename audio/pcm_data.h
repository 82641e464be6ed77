#pragma once
// A whole sound decoded into memory: what a sample plays from.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/decoder.h"

namespace kv {

struct PcmData {
  int rate = 0;
  int channels = 0;                  // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved
  std::int64_t Frames() const {
    return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  }
};

// Decodes everything the decoder yields. A file whose data ends early keeps
// what was decoded; nullptr when nothing decodes.
std::shared_ptr<const PcmData> DecodeWhole(Decoder& decoder);
std::shared_ptr<const PcmData> DecodeWholeFile(std::string_view path);

}  // namespace kv
