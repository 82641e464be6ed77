/*
 * Checks how the song database becomes the table that the game sorts and lists. Each test writes a
 * database file directly, without song folders or a scan, loads it through the fixture and looks
 * at the songs' order, the name lists and the new marks. Loading also works on the set of records,
 * which supplies the day a song was first seen and gains an entry for a song it does not know.
 * Some tests change the bytes of the written file to get deleted slots or a file cut short.
 */
#include "library/song_table.h"

#include <gtest/gtest.h>

#include "library/records.h"
#include "library/song_database.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

// A fixed time in seconds, so that ages come out the same on each run. It fits the 32 bits of
// firstSeen.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86400;

// The status goes in through newMark. In the database it is the song's setting, from 0 to 3 in
// these tests; after loading, the same field holds the answer, 0 or 1.
Song MakeSong(const std::string& group, const std::string& folder, const std::string& title, std::uint8_t status = 0,
              const std::string& artist = "Someone", const std::string& genres = "") {
  Song s;
  s.group = group;
  s.folder = folder;
  s.title = title;
  s.artist = artist;
  s.genres = genres.empty() ? "|" + group + "|" : genres;
  s.newMark = status;
  return s;
}

// The order of the list becomes the database order, which decides between equal titles. ASSERT
// needs a void function and leaves only this helper, not the calling test.
void WriteDatabase(const std::vector<Song>& songs) {
  SongDatabase db;
  ASSERT_TRUE(db.open(kSongDatabaseFile));
  for (const Song& s : songs) db.write(s, true);
  db.close();
}

RecordEntry Seen(const std::string& key, std::int64_t firstSeen) {
  RecordEntry e;
  e.key = key;
  e.firstSeen = static_cast<std::uint32_t>(firstSeen);
  return e;
}

// Each test starts with no database, an empty table and no records. The folder is the first
// member, so it is set up before the others and removed after them. The load gets a fixed clock,
// and rebuilds_ counts how often it calls back.
class SongTableTest : public ::testing::Test {
 protected:
  TempWorkingFolder folder_;
  SongTable table_;
  RecordsSet records_;
  int rebuilds_ = 0;
  bool Load() {
    return loadTable(table_, records_, [this] { ++rebuilds_; }, [] { return kNow; });
  }
};

TEST_F(SongTableTest, MissingOrOldDatabaseGivesEmptyTable) {
  EXPECT_FALSE(Load());
  EXPECT_EQ(table_.Count(), 0);
  TempWorkingFolder::WriteBytes(kSongDatabaseFile, {14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(Load());
  EXPECT_EQ(table_.Count(), 0);
}

// Names that differ only in case are listed once, in the spelling met first in database order:
// s2's "amy" stays and s3's "Amy" is dropped, although s3 sorts before s2 by title. The two bars
// between Pop and rock do not produce an empty genre.
TEST_F(SongTableTest, SortedByTitleStableAndNameListsUnique) {
  WriteDatabase({MakeSong("G2", "s1", "abc", 0, "Zed", "|Pop||rock|"), MakeSong("G1", "s2", "Beta", 0, "amy", "|POP|"),
                 MakeSong("g1", "s3", "ABC", 0, "Amy")});
  ASSERT_TRUE(Load());
  ASSERT_EQ(table_.Count(), 3);
  EXPECT_EQ(table_.songs[0].folder, "s1");  // "abc" before "ABC": database order kept
  EXPECT_EQ(table_.songs[1].folder, "s3");
  EXPECT_EQ(table_.songs[2].folder, "s2");
  EXPECT_EQ(table_.folders, (std::vector<std::string>{"G1", "G2"}));
  EXPECT_EQ(table_.artists, (std::vector<std::string>{"amy", "Zed"}));
  EXPECT_EQ(table_.genres, (std::vector<std::string>{"g1", "Pop", "rock"}));
  EXPECT_EQ(rebuilds_, 2);
}

// A large database is decoded in shares on several threads: every live
// record comes back once, deleted slots are left out, and equal titles keep
// their database order across the shares.
TEST_F(SongTableTest, LargeDatabaseReadWholeInSlotOrder) {
  constexpr int kSongs = 5000;
  std::vector<Song> songs;
  // All titles are equal, so the order after sorting can only come from the order of the slots.
  for (int i = 0; i < kSongs; ++i) songs.push_back(MakeSong("G" + std::to_string(i % 7), "s" + std::to_string(i), "Same"));
  WriteDatabase(songs);
  {
    // Deletes every tenth record in place.
    std::vector<std::uint8_t> bytes = TempWorkingFolder::ReadBytes(kSongDatabaseFile);
    // The first byte of a slot marks it as deleted when it is 1. Slots 0, 10, 20 and so on go,
    // which leaves 4500 of 5000.
    for (std::size_t i = 0; i < kSongs; i += 10) bytes[kSongDatabaseHeaderSize + i * kSongSize] = 1;
    TempWorkingFolder::WriteBytes(kSongDatabaseFile, bytes);
  }
  ASSERT_TRUE(Load());
  std::vector<std::string> expected;
  for (int i = 0; i < kSongs; ++i) {
    if (i % 10 != 0) expected.push_back("s" + std::to_string(i));
  }
  std::vector<std::string> folders;
  for (const Song& song : table_.songs) folders.push_back(song.folder);
  EXPECT_EQ(folders, expected);
}

// The slot count in the header may claim more than the file holds (a file
// cut short): whole slots are read, a slot cut short is not.
TEST_F(SongTableTest, DatabaseCutShortKeepsItsWholeSlots) {
  WriteDatabase({MakeSong("G", "a", "A"), MakeSong("G", "b", "B"), MakeSong("G", "c", "C")});
  const std::vector<std::uint8_t> whole = TempWorkingFolder::ReadBytes(kSongDatabaseFile);
  struct Case {
    std::size_t keep;  // bytes of the file kept
    std::size_t songs;
  };
  // One byte less than three slots leaves two whole ones. A file of five bytes still loads, with
  // no songs; the empty file below does not.
  for (const Case& c : {Case{whole.size(), 3}, Case{kSongDatabaseHeaderSize + 3 * kSongSize - 1, 2}, Case{kSongDatabaseHeaderSize + kSongSize, 1},
                        Case{kSongDatabaseHeaderSize, 0}, Case{5, 0}}) {
    TempWorkingFolder::WriteBytes(kSongDatabaseFile, std::vector<std::uint8_t>(whole.begin(), whole.begin() + c.keep));
    EXPECT_TRUE(Load()) << c.keep;
    EXPECT_EQ(table_.songs.size(), c.songs) << c.keep;
  }
  TempWorkingFolder::WriteBytes(kSongDatabaseFile, {});
  EXPECT_FALSE(Load());
}

TEST_F(SongTableTest, NewMarksByAgeAndStatus) {
  struct Case { const char* folder; std::uint8_t status; std::int64_t age; int expected; };
  // none
  const Case cases[] = {
      {"young", 0, 13 * kDay, 1}, {"old", 0, 15 * kDay, 0}, {"normal", 2, 1 * kDay, 0}, {"forced", 3, 100 * kDay, 1},
  };
  std::vector<Song> songs;
  for (const Case& c : cases) {
    songs.push_back(MakeSong("G", c.folder, c.folder, c.status));
    // Records are keyed by group and folder with a backslash between them.
    records_.entries.push_back(Seen(std::string("G\\") + c.folder, kNow - c.age));
  }
  songs.push_back(MakeSong("G", "unknown", "unknown"));
  WriteDatabase(songs);
  ASSERT_TRUE(Load());
  for (const Song& s : table_.songs) {
    if (s.folder == "unknown") {
      EXPECT_EQ(s.newMark, 1);
      continue;
    }
    for (const Case& c : cases) {
      if (s.folder == c.folder) {
        EXPECT_EQ(s.newMark, c.expected) << c.folder;
      }
    }
  }
  // The songs young, forced and unknown all carry the mark, so this count is not the number of
  // marks.
  EXPECT_EQ(table_.newSongCount, 1);
  // The unknown song got a record first seen now.
  const int index = FindEntry(records_, "G\\unknown");
  ASSERT_GE(index, 0);
  EXPECT_EQ(records_.entries[static_cast<std::size_t>(index)].firstSeen, static_cast<std::uint32_t>(kNow));
}

// With no records at all, every song would look first seen today and be marked new. Their first
// day is set back by kFirstRunBackdate instead, so only the forced status 3 gives a mark.
TEST_F(SongTableTest, FirstRunMarksOnlyForcedSongsNew) {
  WriteDatabase({MakeSong("G", "a", "a"), MakeSong("G", "b", "b", 3), MakeSong("G", "c", "c", 2)});
  ASSERT_TRUE(Load());
  EXPECT_EQ(table_.songs[0].newMark, 0);
  EXPECT_EQ(table_.songs[1].newMark, 1);
  EXPECT_EQ(table_.songs[2].newMark, 0);
  EXPECT_EQ(table_.newSongCount, 0);
  const int index = FindEntry(records_, "G\\a");
  ASSERT_GE(index, 0);
  EXPECT_EQ(records_.entries[static_cast<std::size_t>(index)].firstSeen,
            static_cast<std::uint32_t>(kNow - kFirstRunBackdate));
}

// The return value is the length of the list afterwards: "BETA" leaves it at 2, and the spelling
// "beta" that came first is kept.
TEST(SongNameLists, AddNameIsSortedUniqueIgnoringCase) {
  std::vector<std::string> list;
  EXPECT_EQ(addName(list, "beta"), 1);
  EXPECT_EQ(addName(list, "Alpha"), 2);
  EXPECT_EQ(addName(list, "BETA"), 2);
  EXPECT_EQ(addName(list, "gamma"), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // The list grows past the old 2048 names; every name is kept, in order.
  for (int i = 0; i < 2100; ++i) addName(list, "n" + std::to_string(i));
  EXPECT_EQ(static_cast<int>(list.size()), 3 + 2100);
  // The order is that of text, not of numbers: n10 comes before n2.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
  }));
}

}  // namespace
}  // namespace kv
