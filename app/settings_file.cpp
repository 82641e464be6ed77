/*
 * Loads and saves the settings and the key map. Each reader checks its file in a scratch buffer
 * and touches the caller's record only once the file is accepted. LoadSettings relies on this: it
 * sets defaults first, so a refused file simply leaves them standing and is then moved aside.
 */
#include "app/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game_state.h"
#include "common/log.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns null for a file that cannot be opened or has a negative size, such as one that is not a
// regular file. The handle closes itself on each way out.
File OpenRegularFile(const std::string& path, long long& size) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return nullptr;
  size = RegularFileSize(file.get());
  if (size < 0) return nullptr;
  return file;
}

std::string InFolder(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

// A file that is there but was refused would be replaced by the defaults at
// the next exit: move it to ".bad" first so that nothing in it is lost.
void KeepRefusedFile(const std::string& path, const char* what) {
  // The error code form does not throw. A missing file, as on a first start, returns here without
  // a log line.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;
  if (KeepFileAside(path)) {
    LogPrintf("%s %s could not be read; kept as %s.bad\n", what, path.c_str(), path.c_str());
  } else {
    LogPrintf("%s %s could not be read\n", what, path.c_str());
  }
}

}  // namespace

int ReadSettingsFile(const std::string& path, Settings& settings, int pluginCount) {
  long long size = 0;
  File file = OpenRegularFile(path, size);
  if (!file) return 0;
  // A short file leaves the rest of the scratch record at the defaults.
  std::array<std::uint8_t, kSettingsSize> scratch = EncodeSettings(Settings{});
  std::fread(scratch.data(), 1, scratch.size(), file.get());
  if (scratch[0] != kSettingsMarker) return 0;
  settings = DecodeSettings(scratch);
  // Runs after decoding because a file with the right marker can still hold values out of range,
  // and the plug-in limit is known only at run time.
  BringSettingsIntoRange(settings, pluginCount);
  return 1;
}

int ReadKeyMapFile(const std::string& path, KeyMap& map) {
  long long size = 0;
  File file = OpenRegularFile(path, size);
  if (!file) return 0;
  // Whole-number division allows a short tail: at 20 bytes a binding, 339 bytes still give 16,
  // while 319 give 15 and 340 give 17, and both are refused.
  if (size / static_cast<long long>(kKeyBindingSize) != static_cast<long long>(kKeyMapBindings)) return 0;
  std::array<std::uint8_t, kKeyMapSize> bytes{};
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return 0;
  map = DecodeKeyMap(bytes);
  return 1;
}

void LoadSettings(GameState& state, int pluginCount, const std::string& folder) {
  LogWrite("Loading settings...\n");
  state.settings = Settings{};
  state.keyMap = DefaultKeyMap();
  state.systemBindings = DefaultSystemBindings();
  const std::string settingsPath = InFolder(folder, kSettingsFileName);
  if (!ReadSettingsFile(settingsPath, state.settings, pluginCount)) KeepRefusedFile(settingsPath, "Settings file");
  state.runTime = RunTimeSettings{};
  // Has to follow the settings read, since it is derived from the stored value, or from the
  // default when the file was refused.
  state.runTime.currentSortMethod = StoredSortMethod(state.settings);
  const std::string keyMapPath = InFolder(folder, kKeyMapFileName);
  if (!ReadKeyMapFile(keyMapPath, state.keyMap)) KeepRefusedFile(keyMapPath, "Key map file");
}

int SaveSettings(const GameState& state, const std::string& folder) {
  // The two writes do not depend on each other: if the first fails, the key map is still saved.
  int written = 0;
  const auto settings = EncodeSettings(state.settings);
  if (WriteFileSafely(InFolder(folder, kSettingsFileName), settings)) ++written;
  const auto keys = EncodeKeyMap(state.keyMap);
  if (WriteFileSafely(InFolder(folder, kKeyMapFileName), keys)) ++written;
  return written;
}

}  // namespace kv
