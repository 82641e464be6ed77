#pragma once
// One folder's entries with their type, size and last write, read with one
// directory pass and one stat per entry (the song scan lists every song
// folder on each start, so the count of system calls is its cost).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv {

struct ShippedFolders;

struct FolderItem {
  std::string name;
  bool isFolder = false;
  bool isRegularFile = false;
  std::uint64_t size = 0;
  std::filesystem::file_time_type lastWrite{};
};

// Entries of folder ("." and ".." left out), links followed as a path
// through them would be; an entry that cannot be looked at (a dangling link,
// no permission) is left out. False when the folder cannot be opened.
// With folderTimes false, an entry the listing itself marks as a folder is
// not looked at (its size and last write stay 0 and min()).
// A relative folder that the game folder lacks is listed from the shipped
// folders (platform/shipped_content.h); for the folders whose listing joins
// both, the shipped entries whose names the game folder's copy lacks follow
// its own.
bool ListFolder(const std::string& folder, std::vector<FolderItem>& items, bool folderTimes = true);
// The same with the shipped folders given (the game's own are the program's).
bool ListFolder(const std::string& folder, std::vector<FolderItem>& items, bool folderTimes,
                const ShippedFolders& shipped);

}  // namespace kv
