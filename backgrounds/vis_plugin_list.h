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

// The list the game holds from its start-up search on.
class VisPluginList {
 public:
  // Searches folder (the game's "Vis") recursively, tries each *.svp out in
  // a child process (a plug-in that crashes, hangs, has no "QueryModule" or
  // name, or answers garbage from render is logged and left out) and sorts
  // the list by name. The current folder becomes the program folder.
  // Returns the count.
  int Scan(const std::string& folder = kVisFolder);
  // The same, then the plug-ins of shippedFolder (an installed game's own
  // Vis) whose folder or file name the game folder's Vis lacks.
  int Scan(const std::string& folder, const std::string& shippedFolder);

  int Count() const { return static_cast<int>(list_.size()); }
  std::string Name(int index) const;  // "" out of range
  std::string Path(int index) const;
  const std::vector<VisPluginEntry>& Entries() const { return list_; }
  // The files the last search left out (for kvrtool vis).
  const std::vector<VisPluginSkipped>& Skipped() const { return skipped_; }
  // The installed plug-in that a background script names: the list entry
  // with that path, else the one with that file name (case ignored); ""
  // when none.
  std::string InstalledPath(const std::string& path) const;
  // The folder the game runs in, current again after every plug-in call:
  // the current folder at the search ("" before it: the current folder at
  // each load then).
  const std::string& ProgramFolder() const { return programFolder_; }

 private:
  // Every plug-in below folder, except the entries of it named in passOver.
  void SearchFolder(const std::string& folder, const std::vector<std::string>& passOver = {});
  void AddIfPlugin(const std::string& path);

  // Whether the search may go into a folder or load a file found in it: a
  // link may lead back to a folder already searched, out of the Vis
  // folders, or into a song folder.
  bool MaySearch(const std::string& folder);
  bool MayLoad(const std::string& path) const;

  std::vector<VisPluginEntry> list_;
  std::vector<VisPluginSkipped> skipped_;
  std::vector<std::string> roots_;    // the Vis folders searched
  std::vector<std::string> visited_;  // real paths of the folders searched
  std::string programFolder_;
};

// Tries the plug-in at path out in this process: loads it (start-up and
// settings), renders test frames into a buffer with guard words after it,
// unloads it. "" when it passed, else why not; entry gets its name, version
// and flags. Used inside the child process of the search.
std::string TryVisPlugin(const std::string& path, VisPluginEntry& entry, const std::string& programFolder = "");

}  // namespace kv
