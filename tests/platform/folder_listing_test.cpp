/*
 * Builds a folder holding a file, a subfolder, a working link and a dangling one, then compares
 * what ListFolder reports with std::filesystem. It lists the folder with the default third
 * argument, again with false, and finally lists a missing folder.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace kv {
namespace {

namespace fs = std::filesystem;

// The pointer leads into items, so it is no longer valid once ListFolder refills the vector; that
// is why sub is looked up again after the second listing.
const FolderItem* Find(const std::vector<FolderItem>& items, const std::string& name) {
  auto at = std::find_if(items.begin(), items.end(), [&](const FolderItem& i) { return i.name == name; });
  return at == items.end() ? nullptr : &*at;
}

// The scan compares these times with the database file's time taken through
// std::filesystem: they must be the same values, to the tick.
TEST(FolderListing, TypesSizesAndTimesAsTheFileSystemLibrarySeesThem) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kv_folder_listing_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "song.kvr") << "12345";
  // The odd nanoseconds would expose a time cut to whole seconds, and the 30 hours set it clearly
  // apart from the moment of creation.
  fs::last_write_time(folder / "song.kvr", fs::file_time_type::clock::now() - std::chrono::hours(30) +
                                               std::chrono::nanoseconds(123456789));
  fs::create_symlink(folder / "song.kvr", folder / "link.kvr");
  fs::create_symlink(folder / "gone", folder / "dangling");

  std::vector<FolderItem> items;
  ASSERT_TRUE(ListFolder(folder.string(), items));
  ASSERT_EQ(items.size(), 3u);  // the dangling link is left out
  const FolderItem* song = Find(items, "song.kvr");
  const FolderItem* link = Find(items, "link.kvr");
  const FolderItem* sub = Find(items, "sub");
  ASSERT_TRUE(song && link && sub);
  EXPECT_TRUE(song->isRegularFile);
  EXPECT_FALSE(song->isFolder);
  EXPECT_EQ(song->size, 5u);
  EXPECT_EQ(song->lastWrite, fs::last_write_time(folder / "song.kvr"));
  EXPECT_TRUE(link->isRegularFile);  // followed, as a path through it is
  EXPECT_EQ(link->lastWrite, song->lastWrite);
  EXPECT_TRUE(sub->isFolder);
  EXPECT_EQ(sub->lastWrite, fs::last_write_time(folder / "sub"));

  ASSERT_TRUE(ListFolder(folder.string(), items, false));
  sub = Find(items, "sub");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->isFolder);
  EXPECT_EQ(Find(items, "song.kvr")->lastWrite, fs::last_write_time(folder / "song.kvr"));

  EXPECT_FALSE(ListFolder((folder / "missing").string(), items));
  // A failed listing leaves no entries of the previous one behind.
  EXPECT_TRUE(items.empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kv
