#include "library/dir_walker.h"

#include <algorithm>
#include <cstdio>

#include "platform/folder_listing.h"

namespace kv {
namespace {

bool Matches(std::string_view name, std::string_view pattern) {
  if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() > 2 && pattern.substr(0, 2) == "*.") {
    return LowerExtension(name) == LowerExtension(pattern);
  }
  return UpperCase(name) == UpperCase(pattern);
}

// Names compared in upper case; names equal but for case settle by the
// exact bytes, so the order does not depend on the file system's listing
// order. The upper-case forms are made once per entry, not per comparison.
struct SortedEntry {
  std::string upper;
  DirEntry entry;
};

bool ByteLess(std::string_view a, std::string_view b) {
  auto less = [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
}

bool UpperLess(const SortedEntry& a, const SortedEntry& b) {
  if (a.upper != b.upper) return ByteLess(a.upper, b.upper);
  return ByteLess(a.entry.name, b.entry.name);
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LowerExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

int DirWalker::openDir(const std::string& folder, std::string_view pattern, int kind) {
  entries_.clear();
  cursor_ = 0;
  // file_time_type{} is not the earliest time (its epoch lies in the future).
  newest_ = std::filesystem::file_time_type::min();
  if (kind < kBoth || kind > kFolders) {
    std::fputs("DirWalker::openDir - Invalid directory entry type received.\n", stderr);
    return -1;
  }
  std::vector<FolderItem> items;
  // A folders-only listing (the group and song folders) needs no times.
  if (!ListFolder(folder, items, kind != kFolders)) return -1;
  std::vector<SortedEntry> sorted;
  sorted.reserve(items.size());
  for (FolderItem& item : items) {
    if (!Matches(item.name, pattern)) continue;
    if ((kind == kFiles && item.isFolder) || (kind == kFolders && !item.isFolder)) continue;
    if (!item.isFolder && !item.isRegularFile) continue;
    if (item.lastWrite > newest_) newest_ = item.lastWrite;
    DirEntry entry{std::move(item.name), item.isFolder, item.size, item.lastWrite};
    sorted.push_back({UpperCase(entry.name), std::move(entry)});
  }
  std::stable_sort(sorted.begin(), sorted.end(), UpperLess);
  entries_.reserve(sorted.size());
  for (SortedEntry& s : sorted) entries_.push_back(std::move(s.entry));
  return entries_.empty() ? -1 : static_cast<int>(entries_.size());
}

}  // namespace kv
