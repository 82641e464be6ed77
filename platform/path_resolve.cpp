/*
 * Turns a path written with either separator and any ASCII letter case into one that exists on a
 * case-sensitive file system. ResolvePath tries the spelling as given, then a match component by
 * component, and then repeats both on the path that ShippedPath builds. The lookups read the disk
 * on each call, so files added later are found.
 */
#include "platform/path_resolve.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/shipped_content.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Bytes outside A to Z stay as they are, so accented letters in UTF-8 names must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Looks up one name in a folder ignoring case; empty when none matches.
std::string FindIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  std::vector<std::string> matches;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return {};
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (EqualsIgnoringCase(entry, name)) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return {};
  // Directory order is unspecified, so sorting makes the choice repeatable: of "Songs" and "SONGS"
  // the latter wins, as capitals sort lower.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The path as it exists with each component matched ignoring case; "" when
// some component has no match.
std::string ResolveEachComponent(const std::string& normal) {
  // front() needs a non-empty path; ResolvePath checks for that before both of its calls.
  const bool absolute = normal.front() == '/';
  fs::path built = absolute ? fs::path("/") : fs::path();
  for (std::string_view part : SplitComponents(normal)) {
    if (part == "." || part == "..") {
      built /= std::string(part);
      continue;
    }
    fs::path exact = built / std::string(part);
    // An exact name wins and spares the folder listing. The choice is final: if a later component
    // is missing under it, a sibling folder differing in case is not tried.
    if (Exists(exact)) {
      built = std::move(exact);
      continue;
    }
    std::string found = FindIgnoringCase(built, part);
    if (found.empty()) return {};
    built /= found;
  }
  return built.string();
}

}  // namespace

std::string ResolvePath(std::string_view path) { return ResolvePath(path, ProgramShippedFolders()); }

std::string ResolvePath(std::string_view path, const ShippedFolders& shipped) {
  std::string normal = ContentPath(path);
  if (normal.empty() || Exists(normal)) return normal;
  // Runs before the shipped lookup, so a player's file that differs only in case still wins over
  // an exactly named shipped one.
  std::string found = ResolveEachComponent(normal);
  if (!found.empty()) return found;
  const std::string inShipped = ShippedPath(shipped, normal);
  if (!inShipped.empty()) {
    if (Exists(inShipped)) return inShipped;
    found = ResolveEachComponent(inShipped);
    if (!found.empty()) return found;
  }
  return normal;
}

std::string ContentPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool ExtensionIs(std::string_view name, std::string_view ext) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view tail = name.substr(dot + 1);
  // A dot in a folder name starts no extension: "songs.v1/readme" gives the tail "v1/readme" and
  // is turned down.
  if (tail.find('/') != std::string_view::npos) return false;
  return EqualsIgnoringCase(tail, ext);
}

}  // namespace kv
