#pragma once
// Lists one folder's entries in the song library's order: names compared in
// upper case, byte by byte (unsigned), equal names in listing order.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct DirEntry {
  std::string name;
  bool isFolder = false;
  std::uint64_t size = 0;
  // Not read in a folders-only listing (min() there).
  std::filesystem::file_time_type lastWrite{};
};

class DirWalker {
 public:
  enum Kind : int { kBoth = 0, kFiles = 1, kFolders = 2 };

  // Lists folder/pattern ("*" or "*.ext", extension ignoring case).
  // Returns the number of entries, or -1 when nothing matched.
  int openDir(const std::string& folder, std::string_view pattern, int kind);

  const DirEntry& Current() const { return entries_[cursor_]; }
  void Advance() { ++cursor_; }
  bool AtEnd() const { return cursor_ >= entries_.size(); }
  const std::vector<DirEntry>& Entries() const { return entries_; }
  std::filesystem::file_time_type Newest() const { return newest_; }

 private:
  std::vector<DirEntry> entries_;
  std::size_t cursor_ = 0;
  std::filesystem::file_time_type newest_ = std::filesystem::file_time_type::min();
};

// Upper-cases ASCII letters (the library's comparisons work on bytes).
std::string UpperCase(std::string_view text);
// Extension of a file name without the dot, lower-cased ("" when none).
std::string LowerExtension(std::string_view name);

}  // namespace kv
