#pragma once
// An installed game keeps the content it ships (skins, sounds, demo songs,
// courses, movies; the bundled plug-ins) in its install prefix and the
// player's own files in the game folder. A relative content path is looked
// up in the game folder first and then in the shipped folders, so the
// player's copy of a song folder, skin, sound set, course or plug-in wins
// over a shipped one of the same name, and nothing is written to the prefix.
#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

struct ShippedFolders {
  std::string content;  // <prefix>/share/kelvara; "" when there is none
  std::string plugins;  // <prefix>/lib/kelvara (its Vis holds the bundled plug-ins); "" when none
};

// The shipped folders of a program at the given path: ../share/kelvara and
// ../lib/kelvara from its bin/ folder, each only when it exists.
ShippedFolders ShippedFoldersOf(const std::filesystem::path& program);

// The running program's own (from /proc/self/exe), worked out once: they
// depend only on where the program is installed.
const ShippedFolders& ProgramShippedFolders();

// Where a path relative to the game folder lies in the shipped folders
// ("Vis/..." in the plug-in folder, everything else in the content folder);
// "" for an absolute path, one that leaves the game folder, the game folder
// itself, or when that shipped folder is missing.
std::string ShippedPath(const ShippedFolders& shipped, std::string_view relative);

// True for the folders whose listing joins the game folder's entries with
// the shipped ones: the top folders (Songs, Skins, Sounds, Courses, ...)
// and the song groups and movie folders inside them. Any other folder (one
// song, one skin, one sound set) is read whole from where it is found.
bool ListingJoinsShipped(std::string_view relative);

}  // namespace kv
