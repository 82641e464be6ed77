/*
 * Builds paths into sound sets and lists what is on disk there. Folders are resolved before they
 * are read, and the results are sorted so that their order does not depend on the file system. A
 * folder that cannot be read gives an empty list, not an error.
 */
#include "audio/sound_set_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/folder_listing.h"
#include "platform/path_resolve.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// tolower is undefined for negative values, which a plain char above 127 may have.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

}  // namespace

std::string SoundSetPath(std::string_view folder, std::string_view set, std::string_view relative) {
  std::string path(folder);
  path += '/';
  path += set;
  path += '/';
  path += relative;
  // Runs over the whole path, so backslashes in folder and set are turned too.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool SoundNameLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

std::vector<std::string> ListSubfolders(std::string_view folder) {
  std::vector<std::string> names;
  std::vector<FolderItem> items;
  ListFolder(ResolvePath(folder), items);  // the game folder's sets, then the shipped ones
  for (FolderItem& item : items) {
    if (!item.isFolder || item.name.empty() || item.name[0] == '.') continue;
    names.push_back(std::move(item.name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return SoundNameLess(a, b); });
  return names;
}

std::vector<VariantFile> ListVariantFiles(std::string_view folder, std::size_t limit) {
  std::vector<VariantFile> files;
  std::error_code error;
  const fs::path root(ResolvePath(folder));
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, so a failed type query does not end the listing.
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    std::string lower = LowerCase(it->path().filename().string());
    if (lower.find(".mp3") == std::string::npos && lower.find(".wav") == std::string::npos) continue;
    files.push_back({std::move(lower), it->path().string()});
  }
  std::sort(files.begin(), files.end(), [](const VariantFile& a, const VariantFile& b) { return a.name < b.name; });
  // Cutting after the sort keeps the first names in order, whatever order the disk returned them
  // in.
  if (files.size() > limit) files.resize(limit);
  return files;
}

}  // namespace kv
