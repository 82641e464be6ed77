#include "library/dir_walker.h"

#include <algorithm>
#include <cstdio>

namespace kv {
namespace {

bool Matches(std::string_view name, std::string_view pattern) {
  if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() > 2 && pattern.substr(0, 2) == "*.") {
    return LowerExtension(name) == LowerExtension(pattern);
  }
  return UpperCase(name) == UpperCase(pattern);
}

bool UpperLess(const DirEntry& a, const DirEntry& b) {
  const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
  auto byteLess = [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); };
  if (ua != ub) return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end(), byteLess);
  // Names equal but for case: settle by the exact bytes, so the order does
  // not depend on the file system's listing order.
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), byteLess);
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
  std::error_code error;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
  if (error) return -1;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    DirEntry entry;
    entry.name = it->path().filename().string();
    if (entry.name == "." || entry.name == ".." || !Matches(entry.name, pattern)) continue;
    std::error_code statError;
    entry.isFolder = it->is_directory(statError);
    if (statError) continue;  // a dangling link or an entry we may not look at
    if ((kind == kFiles && entry.isFolder) || (kind == kFolders && !entry.isFolder)) continue;
    if (!entry.isFolder) {
      if (!it->is_regular_file(statError)) continue;
      entry.size = it->file_size(statError);
    }
    entry.lastWrite = it->last_write_time(statError);
    if (entry.lastWrite > newest_) newest_ = entry.lastWrite;
    entries_.push_back(std::move(entry));
  }
  std::stable_sort(entries_.begin(), entries_.end(), UpperLess);
  return entries_.empty() ? -1 : static_cast<int>(entries_.size());
}

}  // namespace kv
