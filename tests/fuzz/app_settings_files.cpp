// Fuzzes the kvr2.cfg and kvr2.inp readers over arbitrary files: a taken
// settings file is in range, so bringing it into range again changes
// nothing, except the judgement windows, whose rule raises a window below
// the one before it by one at every load; they stay at most their defaults.
#include <cstddef>
#include <cstdint>

#include "app/settings_file.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kv::fuzz::WriteInput("kvr2.cfg", data, size);
  kv::Settings settings;
  const int plugins = size > 0 ? data[0] % 4 : 0;
  if (kv::ReadSettingsFile(path, settings, plugins)) {
    kv::Settings again = settings;
    kv::BringSettingsIntoRange(again, plugins);
    const kv::Settings defaults;
    for (int i = 0; i < 4; ++i) {
      if (settings.editTimings[i] > defaults.editTimings[i]) __builtin_trap();
      again.editTimings[i] = settings.editTimings[i];
    }
    if (kv::EncodeSettings(again) != kv::EncodeSettings(settings)) __builtin_trap();
  }
  kv::KeyMap map = kv::DefaultKeyMap();
  if (kv::ReadKeyMapFile(path, map) && (size < kv::kKeyMapSize || size >= kv::kKeyMapSize + kv::kKeyBindingSize)) {
    __builtin_trap();  // only sizes 320..339 are taken
  }
  const auto keys = kv::EncodeKeyMap(map);
  if (kv::EncodeKeyMap(kv::DecodeKeyMap(keys)) != keys) __builtin_trap();
  return 0;
}
