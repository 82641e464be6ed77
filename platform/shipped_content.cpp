/*
 * Maps paths relative to the game folder onto the installed content folders. The program's
 * location gives the two roots, and ShippedPath joins one of them with the cleaned components of a
 * path. It checks neither that the result exists nor its letter case; ResolvePath does both.
 */
#include "platform/shipped_content.h"

#include <system_error>
#include <vector>

#include "platform/path_resolve.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string ExistingFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder, error) ? folder.lexically_normal().string() : std::string();
}

// The components of a relative path, without "." and empty ones; false when
// the path is absolute or climbs out with "..".
bool RelativeComponents(std::string_view path, std::vector<std::string_view>& parts) {
  parts.clear();
  if (!path.empty() && path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    // Refuses ".." anywhere, even in "Songs/../Skins", which would stay inside the folder.
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  return true;
}

}  // namespace

ShippedFolders ShippedFoldersOf(const fs::path& program) {
  // "/usr/bin/game" loses its file name and then "bin", leaving "/usr".
  const fs::path prefix = program.parent_path().parent_path();
  return {ExistingFolder(prefix / "share" / "kelvara"), ExistingFolder(prefix / "lib" / "kelvara")};
}

const ShippedFolders& ProgramShippedFolders() {
  static const ShippedFolders folders = [] {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read both folders are empty, and ShippedPath then returns "" for
    // every path.
    return error ? ShippedFolders{} : ShippedFoldersOf(program);
  }();
  return folders;
}

std::string ShippedPath(const ShippedFolders& shipped, std::string_view relative) {
  std::vector<std::string_view> parts;
  if (!RelativeComponents(relative, parts) || parts.empty()) return {};
  // Only the choice of root ignores case; the spelling is kept, so "vis/x.so" becomes the plug-in
  // root plus "/vis/x.so".
  const std::string& root = EqualsIgnoringCase(parts.front(), "Vis") ? shipped.plugins : shipped.content;
  if (root.empty()) return {};
  std::string path = root;
  for (std::string_view part : parts) {
    path += '/';
    path += part;
  }
  return path;
}

bool ListingJoinsShipped(std::string_view relative) {
  std::vector<std::string_view> parts;
  if (!RelativeComponents(relative, parts)) return false;
  if (parts.size() == 1) return true;
  // "Songs/Demo" joins, while "Songs/Demo/One" and "Skins/Demo" do not; the game folder itself has
  // no parts and gives false.
  return parts.size() == 2 && (EqualsIgnoringCase(parts.front(), "Songs") || EqualsIgnoringCase(parts.front(), "Movies"));
}

}  // namespace kv
