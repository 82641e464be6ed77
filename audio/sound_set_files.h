#pragma once
// Where sound sets live and how their files are found. Sets come from
// case-insensitive file systems: paths are resolved ignoring case
// (ResolvePath, platform/path_resolve.h).
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kDefaultSoundSet = "Default";

// folder/set/relative (folder: the one that holds the sets), with "\" read
// as "/".
std::string SoundSetPath(std::string_view folder, std::string_view set, std::string_view relative);

// Names of the sub-folders of folder (not starting with "."), sorted ignoring
// case. Empty when the folder is missing.
std::vector<std::string> ListSubfolders(std::string_view folder);

// One announcer line found in a variant folder.
struct VariantFile {
  std::string name;  // lower-cased, as listed
  std::string path;  // the file as it is on disk
};
// The files (not folders) of folder whose lower-cased name contains ".mp3"
// or ".wav", sorted by that name, at most limit of them.
std::vector<VariantFile> ListVariantFiles(std::string_view folder, std::size_t limit);

// Sorting order of set names: ignoring ASCII case.
bool SoundNameLess(std::string_view a, std::string_view b);

}  // namespace kv
