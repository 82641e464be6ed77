/*
 * Checks the song database through its calls and through the raw bytes it leaves on disk, and
 * checks the listings of the directory walker. The database tests write songs made by MakeSong,
 * call close, and then read the file or open it in another SongDatabase. The cursor moves by
 * first, next and remove, and Current gives the record under it. After open, Rebuilt tells whether
 * the old records were kept or the database started empty. File names are relative, so tests that
 * use files make a TempWorkingFolder first.
 */
#include "library/song_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "library/dir_walker.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

// An empty title falls back to the folder name, so songs of one group made without a title sort
// alike by key and by title.
Song MakeSong(const std::string& group, const std::string& folder, const std::string& title = "") {
  Song s;
  s.group = group;
  s.folder = folder;
  s.title = title.empty() ? folder : title;
  s.artist = "Artist " + folder;
  s.genres = "|" + group + "|";
  return s;
}

std::vector<std::string> Folders(SongDatabase& db) {
  std::vector<std::string> out;
  // first and next return false when no record is left, so Current is read only on a real record
  // and an empty database gives an empty list.
  for (bool more = db.first(); more; more = db.next()) out.push_back(db.Current().folder);
  return out;
}

TEST(SongKeys, OrderIsGroupThenSongIgnoringCase) {
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, C and D would become part of the escape.
  EXPECT_EQ(SongKey("Ab", "cd"), std::string("AB\x01" "CD"));
  EXPECT_LT(CompareKeys(SongKey("A", "Z"), SongKey("A B", "A")), 0);  // separator sorts below blank
  EXPECT_EQ(CompareKeys(SongKey("group", "Song"), SongKey("GROUP", "song")), 0);
  // 0xE9 is 233 and 'z' is 122. As a signed char the first would be -23 and sort below.
  EXPECT_GT(CompareKeys("\xe9", "z"), 0);  // bytes compare unsigned
}

TEST(SongDatabaseFile, AppendReopenInKeyOrderAndIndex) {
  TempWorkingFolder folder;
  {
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng"));
    EXPECT_TRUE(db.Rebuilt());
    EXPECT_FALSE(db.first());
    // The order of writing fixes the slots: Charlie 0, alpha 1, Bravo 2. It differs from the key
    // order on purpose, so the two cannot be mixed up below.
    for (const char* name : {"Charlie", "alpha", "Bravo"}) ASSERT_TRUE(db.write(MakeSong("G", name), true));
    db.close();
  }
  auto bytes = TempWorkingFolder::ReadBytes("kvr2.sng");
  // 13884 bytes: the 12-byte header, three records of 4608 bytes, and 48 bytes of index, that is
  // four lists of three 4-byte slot numbers.
  ASSERT_EQ(bytes.size(), 12u + 3 * 4608 + 4 * 3 * 4);
  ByteReader r(bytes);
  EXPECT_EQ(r.U8(), 15);
  r.At(4);
  EXPECT_EQ(r.I32(), 3);
  EXPECT_EQ(r.I32(), 3);
  // Index 1 (title): alpha (slot 1), Bravo (2), Charlie (0).
  r.At(12 + 3 * 4608);
  EXPECT_EQ(r.I32(), 1);
  EXPECT_EQ(r.I32(), 2);
  EXPECT_EQ(r.I32(), 0);

  SongDatabase db;
  ASSERT_TRUE(db.open("kvr2.sng"));
  EXPECT_FALSE(db.Rebuilt());
  EXPECT_EQ(Folders(db), (std::vector<std::string>{"alpha", "Bravo", "Charlie"}));
}

TEST(SongDatabaseFile, RemoveMarksSlotAndMovesCursor) {
  TempWorkingFolder folder;
  SongDatabase db;
  ASSERT_TRUE(db.open("kvr2.sng"));
  for (const char* name : {"A", "B", "C"}) db.write(MakeSong("G", name), true);
  ASSERT_TRUE(db.first());
  ASSERT_TRUE(db.next());
  EXPECT_EQ(db.Current().folder, "B");
  // remove leaves the cursor on the record that followed, so no call of next is needed after it.
  ASSERT_TRUE(db.remove());
  EXPECT_EQ(db.Current().folder, "C");
  db.close();
  auto bytes = TempWorkingFolder::ReadBytes("kvr2.sng");
  // The first byte of a record is its deleted flag, and slot 1 starts at 12 + 4608 = 4620.
  EXPECT_EQ(bytes[12 + 4608], 1);  // slot 1 deleted in place
  EXPECT_EQ(bytes[12], 0);
  SongDatabase again;
  ASSERT_TRUE(again.open("kvr2.sng"));  // slack 33 %: rebuilt
  EXPECT_TRUE(again.Rebuilt());
}

TEST(SongDatabaseFile, AppendBeforeCursorKeepsCursorOnItsRecord) {
  TempWorkingFolder folder;
  SongDatabase db;
  ASSERT_TRUE(db.open("kvr2.sng"));
  db.write(MakeSong("G", "M"), true);
  ASSERT_TRUE(db.first());
  // A takes the first place in key order and M moves to the second, so a cursor kept as a bare
  // position would now show A. M is then last, which is why next fails.
  db.write(MakeSong("G", "A"), true);  // sorts before the cursor's record
  EXPECT_EQ(db.Current().folder, "M");
  EXPECT_EQ(db.CurrentKey(), SongKey("G", "M"));
  EXPECT_FALSE(db.next());
}

TEST(SongDatabaseFile, SlackRebuildThreshold) {
  struct Case { int slots, live; bool rebuilt; };
  // The rebuild starts at exactly 10 % deleted slots: 1 of 10 and 2 of 20 reach it, while 999 of
  // 10000 is 9.99 % and does not.
  for (const Case& c : {Case{10, 9, true}, Case{10000, 9001, false}, Case{20, 18, true}, Case{5, 5, false}}) {
    TempWorkingFolder folder;
    {
      SongDatabase db;
      ASSERT_TRUE(db.open("kvr2.sng"));
      // Counting from 100000 keeps the numbers six digits wide, so their text order is their
      // number order.
      for (int i = 0; i < c.slots; ++i) db.write(MakeSong("G", "S" + std::to_string(100000 + i)), true);
      ASSERT_TRUE(db.first());
      // Each remove steps to the following record, so this deletes the first songs in key order.
      for (int i = 0; i < c.slots - c.live; ++i) db.remove();
      db.close();
    }
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng"));
    EXPECT_EQ(db.Rebuilt(), c.rebuilt) << c.slots << "/" << c.live;
  }
}

TEST(SongDatabaseFile, ARebuildIsWrittenBesideTheOldDatabase) {
  TempWorkingFolder folder;
  {
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng"));
    for (int i = 0; i < 4; ++i) db.write(MakeSong("G", "Old" + std::to_string(i)), true);
    ASSERT_TRUE(db.first());
    db.remove();  // slack 25 %: the next open rebuilds
    db.close();
  }
  const auto old = TempWorkingFolder::ReadBytes("kvr2.sng");
  SongDatabase db;
  ASSERT_TRUE(db.open("kvr2.sng"));
  ASSERT_TRUE(db.Rebuilt());
  // A rebuild starts without the old songs, so this is the one record found after the reopening
  // below.
  db.write(MakeSong("G", "New"), true);
  // Until the rebuild is closed the old database is whole: a kill now would
  // leave it as it was.
  EXPECT_EQ(TempWorkingFolder::ReadBytes("kvr2.sng"), old);
  EXPECT_TRUE(std::filesystem::exists(std::string("kvr2.sng") + kRebuildSuffix));
  db.close();
  EXPECT_FALSE(std::filesystem::exists(std::string("kvr2.sng") + kRebuildSuffix));
  EXPECT_FALSE(std::filesystem::exists(std::string("kvr2.sng") + kScanMarkSuffix));
  SongDatabase again;
  ASSERT_TRUE(again.open("kvr2.sng"));
  EXPECT_FALSE(again.Rebuilt());
  ASSERT_TRUE(again.first());
  EXPECT_EQ(again.Current().folder, "New");
  EXPECT_FALSE(again.next());
}

TEST(SongDatabaseFile, AnEmptyChangedDatabaseClosesValid) {
  TempWorkingFolder folder;
  {
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng"));
    db.write(MakeSong("G", "Only"), true);
    db.close();
  }
  {
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng"));
    ASSERT_TRUE(db.first());
    db.remove();  // no live song left: an empty index
    db.close();
  }
  // With no live song the index takes no bytes, but the deleted slot still takes its full record.
  EXPECT_EQ(TempWorkingFolder::ReadBytes("kvr2.sng").size(), kSongDatabaseHeaderSize + kSongSize);
  SongDatabase db;
  ASSERT_TRUE(db.open("kvr2.sng"));
  EXPECT_FALSE(db.first());
}

TEST(SongDatabaseFile, DamagedFilesAreRebuilt) {
  struct Case { const char* name; std::vector<std::uint8_t> bytes; };
  std::vector<std::uint8_t> oldVersion(12, 0);
  oldVersion[0] = 14;
  std::vector<std::uint8_t> claimsMore(12, 0);
  claimsMore[0] = 15;
  claimsMore[4] = 5;
  claimsMore[8] = 5;  // five slots claimed, none present
  // All bytes of both counts are 0xff, so they read as -1; only the version byte is valid.
  std::vector<std::uint8_t> negative(12, 0xff);
  negative[0] = 15;
  // The last case has the right version byte but holds only 3 of the 12 header bytes.
  for (const Case& c : {Case{"empty", {}}, Case{"old version", oldVersion}, Case{"claims more", claimsMore},
                        Case{"negative counts", negative}, Case{"garbage", {15, 1, 2}}}) {
    TempWorkingFolder folder;
    TempWorkingFolder::WriteBytes("kvr2.sng", c.bytes);
    SongDatabase db;
    ASSERT_TRUE(db.open("kvr2.sng")) << c.name;
    EXPECT_TRUE(db.Rebuilt()) << c.name;
    EXPECT_FALSE(db.first()) << c.name;
  }
}

// openDir returns the number of entries it lists, or -1 for a missing folder or an unknown kind
// such as 7.
TEST(DirWalkerListing, KindsOrderAndPattern) {
  TempWorkingFolder folder;
  for (const char* f : {"b.KVR", "A.kvr", "c.ogg"}) TempWorkingFolder::WriteBytes(f, {1});
  std::filesystem::create_directories("Zed");
  std::filesystem::create_directories("alpha");
  DirWalker walker;
  ASSERT_EQ(walker.openDir(".", "*", DirWalker::kFiles), 3);
  std::vector<std::string> names;
  for (; !walker.AtEnd(); walker.Advance()) names.push_back(walker.Current().name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.kvr", "b.KVR", "c.ogg"}));
  EXPECT_EQ(walker.openDir(".", "*", DirWalker::kFolders), 2);
  // By byte value Zed (90) would come before alpha (97), so this order shows that case is ignored.
  EXPECT_EQ(walker.Entries()[0].name, "alpha");
  // The pattern ignores case as well: b.KVR matches along with A.kvr.
  EXPECT_EQ(walker.openDir(".", "*.kvr", DirWalker::kFiles), 2);
  EXPECT_EQ(walker.openDir(".", "*", DirWalker::kBoth), 5);
  EXPECT_EQ(walker.openDir("missing", "*", DirWalker::kBoth), -1);
  EXPECT_EQ(walker.openDir(".", "*", 7), -1);
}

}  // namespace
}  // namespace kv
