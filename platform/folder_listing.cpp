/*
 * Lists a folder from the disk and, where needed, from its counterpart in the shipped folders,
 * merged by name. ListOneFolder makes one pass over a single directory and appends what it finds;
 * the ListFolder overloads clear the list, choose the folders to read and drop shipped entries the
 * first listing already has. Entries keep the order the directory gives them, unsorted.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <unordered_set>

#include "platform/shipped_content.h"

namespace kv {
namespace {

struct FolderCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The same clock conversion std::filesystem::last_write_time makes, so that
// times from here compare exactly with times taken through it.
std::filesystem::file_time_type FileTime(const struct timespec& t) {
  using namespace std::chrono;
  const sys_time<nanoseconds> system{seconds(t.tv_sec) + nanoseconds(t.tv_nsec)};
  return file_clock::from_sys(system);
}

bool ListOneFolder(const std::string& folder, std::vector<FolderItem>& items, bool folderTimes) {
  std::unique_ptr<DIR, FolderCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return false;
  // The descriptor belongs to dir and is closed with it, so it must not be closed separately.
  const int fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // A link is reported as DT_LNK and some file systems report DT_UNKNOWN; both go on to the stat
    // below, which follows links.
    if (!folderTimes && entry->d_type == DT_DIR) {
      FolderItem item;
      item.name = name;
      item.isFolder = true;
      item.lastWrite = std::filesystem::file_time_type::min();
      items.push_back(std::move(item));
      continue;
    }
    struct stat info {};
    if (fstatat(fd, entry->d_name, &info, 0) != 0) continue;
    FolderItem item;
    item.name = name;
    item.isFolder = S_ISDIR(info.st_mode);
    item.isRegularFile = S_ISREG(info.st_mode);
    item.size = item.isRegularFile ? static_cast<std::uint64_t>(info.st_size) : 0;
    item.lastWrite = FileTime(info.st_mtim);
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderItem>& items, bool folderTimes) {
  return ListFolder(folder, items, folderTimes, ProgramShippedFolders());
}

bool ListFolder(const std::string& folder, std::vector<FolderItem>& items, bool folderTimes,
                const ShippedFolders& shipped) {
  items.clear();
  const bool own = ListOneFolder(folder, items, folderTimes);
  // A folder that could not be opened goes on to the shipped copy even when its listing is not a
  // joined one.
  if (own && !ListingJoinsShipped(folder)) return true;
  const std::string inShipped = ShippedPath(shipped, folder);
  // Without a shipped counterpart the result is that of the first listing, so a missing folder
  // gives false and an existing one true.
  if (inShipped.empty()) return own;
  std::vector<FolderItem> shippedItems;
  if (!ListOneFolder(inShipped, shippedItems, folderTimes)) return own;
  std::unordered_set<std::string> ownNames;
  // Names are compared exactly, case included. Own entries a and b with shipped entries b and c
  // give a, b, c, where b is the own one.
  for (const FolderItem& item : items) ownNames.insert(item.name);
  for (FolderItem& item : shippedItems) {
    if (ownNames.count(item.name) == 0) items.push_back(std::move(item));
  }
  return true;
}

}  // namespace kv
