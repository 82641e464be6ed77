/*
 * Checks the process helpers for the working folder, folder listings and scheduling priority
 * against the real system. The working folder is normally shared by all threads of a process, so
 * the test that changes it does so in a worker thread and compares the caller's folder before and
 * after.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace kv {
namespace {

TEST(Process, CurrentFolderIsTheWorkingFolder) {
  EXPECT_EQ(CurrentFolder(), std::filesystem::current_path().string());
}

TEST(Process, AThreadWithAPrivateFolderChangesOnlyItsOwn) {
  const std::string before = CurrentFolder();
  std::string seenInThread;
  std::thread worker([&] {
    // Must come before the change of folder: without a private copy, the move to "/" would move
    // the caller too.
    ASSERT_TRUE(MakeCurrentFolderThreadPrivate());
    ASSERT_TRUE(SetCurrentFolder("/"));
    seenInThread = CurrentFolder();
  });
  worker.join();
  EXPECT_EQ(seenInThread, "/");
  EXPECT_EQ(CurrentFolder(), before);
  // A failed change reports false and leaves the folder as it was.
  EXPECT_FALSE(SetCurrentFolder(before + "/no-such-folder"));
  EXPECT_FALSE(SetCurrentFolder(""));
  EXPECT_EQ(CurrentFolder(), before);
}

TEST(Process, ListDirectorySortedWithKinds) {
  const auto folder = std::filesystem::temp_directory_path() / ("kv_list_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "b-folder");
  std::ofstream(folder / "c.txt") << "x";
  std::ofstream(folder / "a.txt") << "x";
  const auto entries = ListDirectory(folder.string());
  // Three entries means "." and ".." are left out; folders are sorted among the files by name, not
  // grouped.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a.txt");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "b-folder");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_EQ(entries[2].name, "c.txt");
  EXPECT_TRUE(ListDirectory((folder / "missing").string()).empty());
  std::filesystem::remove_all(folder);
}

// Priorities go up from where the process stands, never down.
TEST(Process, RaisedNiceCountsFromTheCurrentValue) {
  struct Case {
    int current, steps, raised;
  } cases[] = {{0, 10, -10}, {-10, 5, -15}, {5, 10, -5}, {-18, 5, -20}, {-20, 5, -20}, {19, 0, 19}, {3, -4, 3}};
  // Steps are subtracted and the result stops at -20, so -18 with 5 steps gives -20, not -23.
  // Negative steps change nothing: 3 with -4 stays 3.
  for (const Case& c : cases) EXPECT_EQ(RaisedNice(c.current, c.steps), c.raised) << c.current << " - " << c.steps;
}

TEST(Process, PriorityCallsReportWhatHappened) {
  std::string detail;
  EXPECT_FALSE(SetWorkingSetBounds(64u << 20, 128u << 20));
  EXPECT_TRUE(SetCurrentThreadPriority(0, detail));
  EXPECT_EQ(detail, "normal priority");
  EXPECT_FALSE(DisablePriorityBoost(detail));
  EXPECT_FALSE(detail.empty());
}

}  // namespace
}  // namespace kv
