#pragma once
// The installed visualization plug-ins: the search of the Vis folder at
// start-up and the list it makes (sorted by name), which the options menu
// shows and the backgrounds choose from.
#include <cstddef>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::size_t kMaxVisPlugins = 512;
inline constexpr std::size_t kVisListPathLimit = 512;
inline constexpr std::size_t kVisNameLimit = 256;
inline constexpr const char* kVisFolder = "Vis";
// How long a plug-in may take to be tried out before it counts as hung.
inline constexpr int kVisProbeTimeoutMs = 3000;

struct VisPluginEntry {
  std::string path;  // "Vis/<folder>/<file>.svp", relative to the program folder
  std::string name;
  unsigned version = 0;
  unsigned flags = 0;
};

// A *.svp file the search left out, and why.
struct VisPluginSkipped {
  std::string path;
  std::string reason;
};

// ScanVisPlugins: searches folder (the game's "Vis") recursively, tries each
// *.svp out in a child process (a plug-in that crashes, hangs, has no
// "QueryModule" or name, or answers garbage from render is logged and left
// out), sorts the list by name and makes the shared frame empty. Returns
// the count.
int ScanVisPlugins(const std::string& folder = kVisFolder);
// Frees the shared frame (exit).
void FreeVisFrame();

int VisPluginCount();
std::string VisPluginName(int index);
std::string VisPluginPath(int index);
const std::vector<VisPluginEntry>& VisPluginList();
// The files the last search left out (for kvrtool vis).
const std::vector<VisPluginSkipped>& SkippedVisPlugins();
// The installed plug-in that a background script names: the list entry with
// that path, else the one with that file name (case ignored); "" when none.
std::string InstalledVisPluginPath(const std::string& path);

// Tries the plug-in at path out in this process: loads it (start-up and
// settings), renders test frames into a buffer with guard words after it,
// unloads it. "" when it passed, else why not; entry gets its name, version
// and flags. Used inside the child process of the search.
std::string TryVisPlugin(const std::string& path, VisPluginEntry& entry);

}  // namespace kv
