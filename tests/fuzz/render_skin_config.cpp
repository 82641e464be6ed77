// Fuzzes the kvr2-skin.cfg reader over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/skin_config.h"

// Gives the same text to three skin readers: the config, applied to a freshly reset record, the
// skin list, which must respect its limit of 64, and the number parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::SkinRecord skin;
  kv::ResetSkinRecord(skin);
  kv::ApplySkinConfigText(skin, text);
  if (kv::ParseSkinList(text, 64).size() > 64) __builtin_trap();
  (void)kv::ParseSkinNumber(text);
  return 0;
}
