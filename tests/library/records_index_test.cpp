// Records are found by key in a large records file, and the look-up follows
// every way the set changes (appends, reloads, entries added in memory).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/records.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

constexpr int kEntries = 30000;

std::string KeyOf(int i) { return "Group " + std::to_string(i % 700) + "\\Song " + std::to_string(i); }

RecordEntry Entry(const std::string& key, std::int64_t plays = 0) {
  RecordEntry e;
  e.key = key;
  e.playCounters[0] = plays;
  return e;
}

class RecordsIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordsSet written;
    for (int i = 0; i < kEntries; ++i) written.entries.push_back(Entry(KeyOf(i), i));
    // A key written twice: the first entry is the one found.
    written.entries.push_back(Entry(KeyOf(5), -1));
    TempWorkingFolder::WriteBytes(kSystemRecordsFile, EncodeRecordsFile(written));
    ASSERT_EQ(LoadRecords(set_), 1);
    ASSERT_EQ(set_.Count(), kEntries + 1);
  }
  TempWorkingFolder folder_;
  RecordsSet set_;
};

TEST_F(RecordsIndex, KeysOfALargeFileAreFound) {
  struct Case {
    std::string key;
    int expected;  // entry index, -1 when absent
  } cases[] = {
      {KeyOf(0), 0},
      {KeyOf(5), 5},
      {KeyOf(kEntries / 2), kEntries / 2},
      {KeyOf(kEntries - 1), kEntries - 1},
      {"group 0\\Song 0", -1},  // keys compare case-sensitively
      {"Group 0\\Song 0 ", -1},
      {"", -1},
      {KeyOf(kEntries), -1},
  };
  for (const Case& c : cases) {
    const int found = FindEntry(set_, c.key);
    EXPECT_EQ(found, c.expected) << c.key;
    if (found >= 0) {
      EXPECT_EQ(set_.entries[static_cast<std::size_t>(found)].key, c.key);
      EXPECT_EQ(set_.entries[static_cast<std::size_t>(found)].playCounters[0], found);
      EXPECT_EQ(set_.entries[static_cast<std::size_t>(found)].inUse, 1);
    }
  }
  EXPECT_EQ(set_.entries[1].inUse, 0);  // only the entries found are marked
}

TEST_F(RecordsIndex, LookUpFollowsChangesToTheSet) {
  ASSERT_EQ(FindEntry(set_, "New\\One"), -1);
  // Appended through the file and read back.
  std::vector<RecordEntry> batch = {Entry("New\\One"), Entry("New\\Two")};
  ASSERT_EQ(AppendAndReload(set_, batch), 1);
  EXPECT_EQ(FindEntry(set_, "New\\One"), kEntries + 1);
  EXPECT_EQ(FindEntry(set_, "New\\Two"), kEntries + 2);
  // Added in memory only.
  set_.entries.push_back(Entry("New\\Three"));
  EXPECT_EQ(FindEntry(set_, "New\\Three"), kEntries + 3);
  // Emptied and reloaded from a different, smaller file.
  RecordsSet other;
  other.entries = {Entry("Only\\One")};
  TempWorkingFolder::WriteBytes(kSystemRecordsFile, EncodeRecordsFile(other));
  ASSERT_EQ(LoadRecords(set_), 1);
  EXPECT_EQ(FindEntry(set_, "Only\\One"), 0);
  EXPECT_EQ(FindEntry(set_, KeyOf(0)), -1);
  // Replaced in memory by a set of the same size, in the same storage: the
  // old key is no longer found; the new one after the index is forgotten.
  set_.entries = {Entry("Other\\One")};
  EXPECT_EQ(FindEntry(set_, "Only\\One"), -1);
  set_.entries = {Entry("Third\\One")};
  set_.keyIndex.Forget();
  EXPECT_EQ(FindEntry(set_, "Third\\One"), 0);
  set_.entries.clear();
  EXPECT_EQ(FindEntry(set_, "Other\\One"), -1);
}

}  // namespace
}  // namespace kv
