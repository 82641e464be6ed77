// Fuzzes the profile.dat record reader: any 288 bytes decode, and the
// decoded profile encodes to a record that decodes to the same one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "library/profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kv::kProfileSize> raw{};
  std::copy_n(data, std::min(size, raw.size()), raw.begin());
  const kv::Profile profile = kv::DecodeProfile(raw);
  const auto once = kv::EncodeProfile(profile);
  if (kv::EncodeProfile(kv::DecodeProfile(once)) != once) __builtin_trap();
  return 0;
}
