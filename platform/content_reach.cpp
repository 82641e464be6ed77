/*
 * Decides whether a path may be opened: links are resolved to a real path, that path must lie in
 * one of the allowed folders, and the thing found there must be of the wanted kind. ContentRefusal
 * gives the answer as a reason, empty for no objection, and ContentMayOpen and ContentRefused turn
 * it into a logged yes or no. RelativeContentPath works on the text of a name alone and does not
 * look at the disk.
 */
#include "platform/content_reach.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "common/log.h"
#include "platform/path_resolve.h"
#include "platform/shipped_content.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// ContentRefused tells a missing path from a refused one by comparing with this text, so each "not
// found" result has to come from this constant.
constexpr const char* kNotFound = "not found";

void LogRefusal(const std::string& path, std::string_view what, const std::string& reason) {
  // A string_view need not end in a null byte, so its length is passed along.
  LogPrintf("Refused %.*s '%s': %s\n", static_cast<int>(what.size()), what.data(), path.c_str(), reason.c_str());
}

bool IsLetterDrive(std::string_view name) {
  return name.size() > 1 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// True when the real path lies in (or is) the real folder.
bool Inside(const fs::path& real, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return false;
  auto r = root.begin();
  auto p = real.begin();
  // Compares whole path components, not characters: /game/songs2 shares a text prefix with
  // /game/songs but differs in its last component, so it is outside. A path equal to the folder
  // runs through the loop and counts as inside.
  for (; r != root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return false;
  }
  return true;
}

std::string KindRefusal(const struct stat& info, ContentKind kind) {
  const bool file = S_ISREG(info.st_mode);
  const bool folder = S_ISDIR(info.st_mode);
  switch (kind) {
    case ContentKind::kFile:
      return file ? "" : "not a regular file";
    case ContentKind::kFolder:
      return folder ? "" : "not a folder";
    case ContentKind::kFileOrFolder:
      return file || folder ? "" : "not a regular file";
  }
  return "";
}

}  // namespace

bool RealPathInside(const std::string& real, const std::string& folder) { return Inside(fs::path(real), folder); }

std::string RelativeContentPath(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || IsLetterDrive(name)) return "";
  const std::string path = ContentPath(name);
  std::size_t start = 0;
  while (start <= path.size()) {
    // For the last component find gives npos, which min turns into the path's length; start then
    // passes the end and the loop stops. "a/../b" is rejected at its second component, while "..a"
    // passes because the whole component must equal "..".
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return "";
    start = end + 1;
  }
  return path;
}

std::string ContentRefusal(const std::string& path, ContentKind kind, const ShippedFolders& shipped,
                           const std::string& namedFolder) {
  std::error_code error;
  // Following links first means that a link inside the game folder is judged by where it leads.
  const fs::path real = fs::canonical(path, error);
  if (error) return kNotFound;
  if (!Inside(real, ".") && !Inside(real, shipped.content) && !Inside(real, shipped.plugins) &&
      !Inside(real, namedFolder)) {
    return "outside the game folder";
  }
  struct stat info {};
  if (::stat(real.c_str(), &info) != 0) return kNotFound;
  return KindRefusal(info, kind);
}

std::string FileKindRefusal(const std::string& path, ContentKind kind) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return kNotFound;
  return KindRefusal(info, kind);
}

std::string ContentRefusal(const std::string& path, ContentKind kind, const std::string& namedFolder) {
  return ContentRefusal(path, kind, ProgramShippedFolders(), namedFolder);
}

bool ContentMayOpen(const std::string& path, ContentKind kind, std::string_view what) {
  const std::string reason = ContentRefusal(path, kind);
  if (reason.empty()) return true;
  LogRefusal(path, what, reason);
  return false;
}

// True means refused, the opposite sense to ContentMayOpen.
bool ContentRefused(const std::string& path, ContentKind kind, std::string_view what,
                    const std::string& namedFolder) {
  const std::string reason = ContentRefusal(path, kind, namedFolder);
  if (reason.empty() || reason == kNotFound) return false;
  LogRefusal(path, what, reason);
  return true;
}

}  // namespace kv
