// Fuzzes the kvr2-sound.cfg credits reader over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio/sound_set_list.h"

// Feeds the input to ParseSoundCredits as text and traps if either credit grows more than 64
// characters past the input's size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::SoundCredits credits;
  // Byte 0 picks the flags but stays in the text as well.
  const bool announcer = size > 0 && (data[0] & 1), effects = size > 0 && (data[0] & 2);
  kv::ParseSoundCredits(text, announcer, effects, credits);
  if (credits.announcer.size() > size + 64 || credits.soundEffects.size() > size + 64) __builtin_trap();
  return 0;
}
