#pragma once
// kvr2.cfg (the Settings record) and kvr2.inp (the KeyMap) in the game
// folder: loaded once at start-up, written at the normal exit only.
#include <string>

#include "common/keymap.h"
#include "common/settings.h"

namespace kv {

struct GameState;

inline constexpr const char* kSettingsFileName = "kvr2.cfg";
inline constexpr const char* kKeyMapFileName = "kvr2.inp";

// Reads up to 832 bytes of a settings file over a record of defaults; when
// its first byte is the format marker the result replaces settings and is
// brought into range. Returns 1 when the file was taken, 0 when settings is
// left as it was (missing, unreadable, wrong marker).
int ReadSettingsFile(const std::string& path, Settings& settings, int pluginCount);
// Reads a key-map file whose size is 320..339 bytes (its first 320 bytes).
// Returns 1 when taken, 0 when map is left as it was.
int ReadKeyMapFile(const std::string& path, KeyMap& map);

// Start-up load: logs "Loading settings...", sets the defaults of the game
// state's Settings, run-time settings, KeyMap and system bindings, then
// reads both files from folder
// (empty = the working folder). A file that is there but refused (wrong
// marker, wrong size) is renamed to "<name>.bad" with a log line, so the next
// save cannot destroy it. Always succeeds.
void LoadSettings(GameState& state, int pluginCount, const std::string& folder = "");
// Normal-exit save of the state's two records into folder. Each file is replaced whole
// or not at all; one that cannot be written is skipped. Returns the number of
// files written (0..2).
int SaveSettings(const GameState& state, const std::string& folder = "");

}  // namespace kv
