#pragma once
// One visualization plug-in as a background definition holds it: the
// loaded library, its module description and the query object it was
// given. Every call into the plug-in runs with the plug-in's folder
// current; the program folder is made current again right after it.
#include <cstdint>
#include <memory>
#include <string>

#include "backgrounds/vis_query.h"
#include "include/kelvara/vis_plugin.h"
#include "platform/shared_library.h"

namespace kv {

// Load modes, summed.
inline constexpr int kVisModeStartUp = 1;       // start-up and shut-down calls, query object
inline constexpr int kVisModeOpenSettings = 2;  // open settings at load
inline constexpr int kVisModeSaveSettings = 4;  // save settings at unload
inline constexpr int kVisModeStage = 7;
inline constexpr int kVisModeScan = 2;
inline constexpr std::size_t kVisPathLimit = 1024;

struct VisPlugin {
  VisPlugin() = default;
  ~VisPlugin();
  VisPlugin(const VisPlugin&) = delete;
  VisPlugin& operator=(const VisPlugin&) = delete;

  bool loaded = false;
  int mode = 0;
  std::string path;
  std::string programFolder;  // the game's folder, current again after every call
  std::string folder;  // absolute; empty when the path names no folder
  std::string file;
  const KvVisModule* module = nullptr;
  SharedLibrary library;
  std::unique_ptr<VisQueryObject> query;
  // Set when a render answered something other than 0 or 1: the plug-in is
  // not asked for frames again.
  bool dropped = false;
};

// Loads the plug-in at path (relative to the program folder, or absolute)
// with the load mode. The program folder is the game's folder, where vis.ini
// is; empty means the current folder. False when already loaded, when the
// library or its "QueryModule" is missing, when it returns no module or a
// module without a name, or when the query object cannot be made; each
// logged.
bool LoadVisPlugin(VisPlugin& plugin, const std::string& path, int mode, const std::string& programFolder = "");
// Saves settings (mode 4), shuts down (mode 1, version not 0) and frees the
// library. False when not loaded.
bool UnloadVisPlugin(VisPlugin& plugin);

// The module's display name ("" when not loaded).
std::string VisPluginModuleName(const VisPlugin& plugin);

// Makes the plug-in's folder current (nothing when it names none), and
// the program folder current again.
void EnterPluginFolder(const VisPlugin& plugin);
void RestoreProgramFolder(const VisPlugin& plugin);

// Runs one call into the plug-in with its folder current, then makes the
// program folder current again.
template <typename Call>
void CallInPluginFolder(const VisPlugin& plugin, Call&& call) {
  EnterPluginFolder(plugin);
  call();
  RestoreProgramFolder(plugin);
}

}  // namespace kv
