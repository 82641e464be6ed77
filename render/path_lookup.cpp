/*
 * Finds the spelling under which a path exists on disk, taking it component by component and
 * listing a folder only when the exact name is not there.
 */
#include "render/path_lookup.h"

#include <filesystem>
#include <strings.h>
#include <system_error>

namespace kv {
namespace {

namespace fs = std::filesystem;

// The entry of folder whose name equals name ignoring case, or empty.
std::string FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  if (error) return {};
  for (const fs::directory_entry& entry : it) {
    const std::string candidate = entry.path().filename().string();
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0) return candidate;
  }
  return {};
}

}  // namespace

std::string ResolvePathIgnoringCase(const std::string& path) {
  std::error_code error;
  if (path.empty() || fs::exists(path, error)) return path;
  fs::path resolved;
  bool first = true;
  for (const fs::path& part : fs::path(path)) {
    const std::string name = part.string();
    if (first && part.has_root_directory()) {
      resolved = part;
      first = false;
      continue;
    }
    first = false;
    // Dot components are appended as they are, since a directory listing does not contain them.
    if (name == "." || name == ".." || fs::exists(resolved / part, error)) {
      resolved /= part;
      continue;
    }
    const std::string match = FindEntry(resolved, name);
    // One component without a match gives back the caller's own path, not the part resolved so
    // far.
    if (match.empty()) return path;
    resolved /= match;
  }
  return resolved.string();
}

}  // namespace kv
