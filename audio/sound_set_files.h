#pragma once
// Where sound sets live and how their files are found. Sets come from
// case-insensitive file systems, so a path that does not exist as written is
// resolved one component at a time, ignoring case.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kDefaultSoundSet = "Default";

// The folder that holds the sound sets: "Sounds" in the game folder unless a
// test or tool points elsewhere.
void SetSoundsFolder(std::string folder);
const std::string& SoundsFolder();

// SoundsFolder()/set/relative, with "\" read as "/".
std::string SoundSetPath(std::string_view set, std::string_view relative);

// The existing path that matches ignoring case, or the path unchanged.
std::string ResolveSoundPath(std::string_view path);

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

bool SoundNameEquals(std::string_view a, std::string_view b);
bool SoundNameLess(std::string_view a, std::string_view b);

}  // namespace kv
