#include "library/folder_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

std::vector<std::string> Names(const DirWalker& walker) {
  std::vector<std::string> names;
  for (const DirEntry& entry : walker.Entries()) names.push_back(entry.name);
  return names;
}

// More folders than the look-ahead window, some missing or empty: every
// listing handed over is the one DirWalker makes of that folder, in order,
// whatever the number of workers.
TEST(FolderPrefetch, HandsOverEachFolderAsDirWalkerListsIt) {
  TempWorkingFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < 1300; ++i) {
    const std::string path = "Songs/G/S" + std::to_string(i);
    paths.push_back(path);
    if (i % 97 == 5) continue;  // missing
    std::filesystem::create_directories(path);
    if (i % 89 == 3) continue;  // empty
    for (int f = 0; f <= i % 4; ++f) std::ofstream(path + "/f" + std::to_string(f) + ".kvr") << i;
    std::filesystem::create_directories(path + "/sub");  // folders are not listed
  }
  for (int threads : {1, 4}) {
    FolderPrefetch prefetch(paths, threads);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      DirWalker direct;
      const int count = direct.openDir(paths[i], "*", DirWalker::kFiles);
      FolderPrefetch::Listing listing = prefetch.Take(i);
      ASSERT_EQ(listing.count, count) << paths[i];
      ASSERT_EQ(Names(listing.walker), Names(direct)) << paths[i];
      ASSERT_EQ(listing.walker.Newest(), direct.Newest()) << paths[i];
    }
  }
}

// A scan that stops early (the object goes before every listing is taken)
// ends its workers.
TEST(FolderPrefetch, StopsWhenLeftEarly) {
  TempWorkingFolder folder;
  std::vector<std::string> paths(2000, ".");
  FolderPrefetch prefetch(paths, 4);
  EXPECT_EQ(prefetch.Take(0).count, -1);  // the empty working folder
}

}  // namespace
}  // namespace kv
