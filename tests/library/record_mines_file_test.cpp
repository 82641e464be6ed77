// The mines side file of the records: its byte layout, what it refuses, how
// the records load and save keep it, and which play's mines a record keeps.
#include "library/record_mines_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/records.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::testing::TempWorkingFolder;

// Each int is cast to one byte, so a list can mix character literals with plain numbers, as the
// expected layouts below do.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Only these five fields are set; the others keep their defaults. A minesHit of -1 stands for a
// count that is not known, which differs from 0, a known count of no mines.
RecordSub Sub(int style, int difficulty, double score, int grade, int minesHit) {
  RecordSub sub;
  sub.style = static_cast<std::uint8_t>(style);
  sub.difficulty = static_cast<std::uint8_t>(difficulty);
  sub.bestScore = score;
  sub.bestGrade = static_cast<std::uint8_t>(grade);
  sub.minesHit = minesHit;
  return sub;
}

RecordEntry Entry(const std::string& key, std::vector<RecordSub> subs) {
  RecordEntry entry;
  entry.key = key;
  entry.subs = std::move(subs);
  return entry;
}

TEST(RecordMinesFile, LayoutIsPinned) {
  const std::vector<RecordMinesEntry> entries = {{"Pack\\Song", 4, 2, 3}, {"G\\F", 8, 0, 0x01020304}};
  // The header is twelve bytes: a four-byte marker, then the version 1 and the entry count 2, both
  // as four bytes with the lowest first.
  std::vector<std::uint8_t> expected = Bytes({'K', 'V', 'M', 'N', 1, 0, 0, 0, 2, 0, 0, 0});
  auto add = [&](std::initializer_list<int> values) {
    const std::vector<std::uint8_t> more = Bytes(values);
    expected.insert(expected.end(), more.begin(), more.end());
  };
  // An entry starts with its key length in four bytes, then the key with no terminator, one byte
  // each for style and difficulty, and four for the mines. This one takes 4 + 9 + 1 + 1 + 4 = 19
  // bytes.
  add({9, 0, 0, 0, 'P', 'a', 'c', 'k', '\\', 'S', 'o', 'n', 'g', 4, 2, 3, 0, 0, 0});
  // The count 0x01020304 has four different bytes, so a change of byte order would show: it must
  // come out as 4, 3, 2, 1.
  add({3, 0, 0, 0, 'G', '\\', 'F', 8, 0, 4, 3, 2, 1});
  EXPECT_EQ(EncodeRecordMinesFile(entries), expected);
  EXPECT_EQ(kRecordMinesHeaderSize, 12u);
  std::vector<RecordMinesEntry> decoded;
  // The decoder is given the bytes spelled out by hand rather than the encoder's output, so the
  // same mistake made on both sides cannot cancel out.
  ASSERT_TRUE(DecodeRecordMinesFile(expected, decoded));
  EXPECT_EQ(decoded, entries);
}

TEST(RecordMinesFile, RoundTrips) {
  // The edges are a list with no entries, an empty key, the largest 32-bit count, keys with
  // multi-byte characters, and a key of 300 characters, whose length (0x012C) needs more than one
  // byte.
  const std::vector<std::vector<RecordMinesEntry>> cases = {
      {},
      {{"", 0, 0, 0}},
      {{"Caf\xc3\xa9\\\xe6\x84\x9b", 6, 3, 4294967295u}, {std::string(300, 'k'), 4, 1, 12}},
  };
  for (const auto& entries : cases) {
    std::vector<RecordMinesEntry> decoded;
    ASSERT_TRUE(DecodeRecordMinesFile(EncodeRecordMinesFile(entries), decoded)) << entries.size();
    EXPECT_EQ(decoded, entries);
  }
}

TEST(RecordMinesFile, RefusesWhatItDidNotWrite) {
  // The one entry gives 12 header bytes + 4 + 3 for the key + 2 + 4 = 25 bytes. The offsets
  // patched below rest on this layout.
  const std::vector<std::uint8_t> good = EncodeRecordMinesFile({{"A\\B", 4, 1, 7}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"another marker", good},
      {"another version", good},
      {"more entries than written", good},
      {"a count no file could hold", good},
      {"a key length past the end", good},
      {"bytes after the last entry", good},
  };
  // Byte 3 is the last of the marker, so only one letter differs.
  cases[2].bytes[3] = 'K';
  cases[3].bytes[4] = 2;
  // The count now claims two entries while the bytes hold one.
  cases[4].bytes[8] = 2;
  // Byte 11 is the highest of the count, which becomes 0x7F000001, over two billion. The decoder
  // has to refuse it without first making room for that many entries.
  cases[5].bytes[11] = 0x7F;
  // The key length becomes 255, though only 9 bytes follow it.
  cases[6].bytes[12] = 0xFF;
  cases[7].bytes.push_back(0);
  // This cuts the file at each length from 12, a header that promises an entry with none behind
  // it, to 24, one byte short of whole.
  for (std::size_t size = kRecordMinesHeaderSize; size < good.size(); ++size) {
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))});
  }
  for (const Case& c : cases) {
    // The output starts with an entry in it, so the test also shows that a refusal clears what the
    // caller passed in.
    std::vector<RecordMinesEntry> decoded = {{"left over", 4, 0, 1}};
    EXPECT_FALSE(DecodeRecordMinesFile(c.bytes, decoded)) << c.what << " (" << c.bytes.size() << " bytes)";
    EXPECT_TRUE(decoded.empty()) << c.what;
  }
}

TEST(RecordMinesFile, BesideEachRecordsFile) {
  EXPECT_EQ(RecordMinesPathFor("kvr2.rec"), "kvr2-mines.dat");
  EXPECT_EQ(RecordMinesPathFor("Profiles/ALICE/kvr2-user.rec"), "Profiles/ALICE/kvr2-user-mines.dat");
  RecordsSet system;
  RecordsSet profile;
  profile.owner = "ALICE";
  // A set with no owner is the system set, whose files sit in the working folder itself.
  EXPECT_EQ(RecordMinesPathFor(RecordsPath(system)), "kvr2-mines.dat");
  EXPECT_EQ(RecordMinesPathFor(RecordsPath(profile)), "Profiles/ALICE/kvr2-user-mines.dat");
}

TEST(RecordMinesFile, SavedWithTheRecordsAndReadBack) {
  TempWorkingFolder folder;
  RecordsSet set;
  set.entries.push_back(Entry("Pack\\Mines", {Sub(4, 1, 900, 2, 3), Sub(8, 2, 500, 4, -1), Sub(6, 0, 100, 6, 0)}));
  set.entries.push_back(Entry("Demo\\Plain", {Sub(4, 0, 700, 3, -1)}));
  ASSERT_EQ(SaveRecords(set), 1);
  std::vector<RecordMinesEntry> written;
  ASSERT_TRUE(DecodeRecordMinesFile(TempWorkingFolder::ReadBytes("kvr2-mines.dat"), written));
  // A sub-record gets a row only when its count is known: 0 is written, -1 is left out, and a song
  // with nothing but -1 has no row at all.
  EXPECT_EQ(written, (std::vector<RecordMinesEntry>{{"Pack\\Mines", 4, 1, 3}, {"Pack\\Mines", 6, 0, 0}}));

  // The records file is the same bytes whatever the mines.
  RecordsSet noMines = set;
  for (RecordEntry& entry : noMines.entries) {
    for (RecordSub& sub : entry.subs) sub.minesHit = -1;
  }
  // The copy was taken after the save, so its play counters already hold the lowered values that
  // went into the file.
  EXPECT_EQ(TempWorkingFolder::ReadBytes("kvr2.rec"), EncodeRecordsFile(noMines));

  // Both ways of loading have to join the side file to the records, and a sub-record without a row
  // must come back as -1, not 0.
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read only" : "load");
    RecordsSet loaded;
    ASSERT_EQ(readOnly ? LoadRecordsReadOnly(loaded) : LoadRecords(loaded), 1);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(FindBest(loaded.entries[0], 4, 1).minesHit, 3);
    EXPECT_EQ(FindBest(loaded.entries[0], 8, 2).minesHit, -1);
    EXPECT_EQ(FindBest(loaded.entries[0], 6, 0).minesHit, 0);
    EXPECT_EQ(FindBest(loaded.entries[1], 4, 0).minesHit, -1);
  }
}

TEST(RecordMinesFile, MissingOrOldFilesLeaveTheMinesUnknown) {
  struct Case {
    const char* what;
    bool write;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> older = EncodeRecordMinesFile({{"Pack\\Mines", 4, 1, 3}});
  older[4] = 0;  // version 0
  std::vector<std::uint8_t> newer = EncodeRecordMinesFile({{"Pack\\Mines", 4, 1, 3}});
  newer[4] = 9;
  // In the last case one row names an absent song and the other a known song in style 8, which its
  // record lacks. Neither may reach the style 4 sub-record, so key, style and difficulty must
  // match together.
  const Case cases[] = {
      {"missing", false, {}},
      {"of an older version", true, older},
      {"of a newer version", true, newer},
      {"damaged", true, Bytes({'K', 'V', 'M', 'N', 1})},
      {"for keys the records do not have", true, EncodeRecordMinesFile({{"Gone\\Song", 4, 1, 3}, {"Pack\\Mines", 8, 1, 3}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkingFolder folder;
    RecordsSet set;
    set.entries.push_back(Entry("Pack\\Mines", {Sub(4, 1, 900, 2, -1)}));
    ASSERT_EQ(SaveRecords(set), 1);
    // Removing a file that is not there is no error for std::filesystem, so this holds whether or
    // not the save wrote a side file.
    fs::remove("kvr2-mines.dat");
    if (c.write) TempWorkingFolder::WriteBytes("kvr2-mines.dat", c.bytes);
    RecordsSet loaded;
    ASSERT_EQ(LoadRecords(loaded), 1);  // the records themselves are read
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_DOUBLE_EQ(loaded.entries[0].subs[0].bestScore, 900);
    EXPECT_EQ(loaded.entries[0].subs[0].minesHit, -1);
    // The next save writes the side file anew, in this version.
    loaded.entries[0].subs[0].minesHit = 5;
    ASSERT_EQ(SaveRecords(loaded), 1);
    std::vector<RecordMinesEntry> written;
    ASSERT_TRUE(DecodeRecordMinesFile(TempWorkingFolder::ReadBytes("kvr2-mines.dat"), written));
    // The exact match shows that rows left in the replaced file, such as the one for the absent
    // song, are not carried over.
    EXPECT_EQ(written, (std::vector<RecordMinesEntry>{{"Pack\\Mines", 4, 1, 5}}));
  }
}

TEST(RecordMinesFile, TheBestScoresPlayKeepsItsMines) {
  struct Case {
    const char* what;
    double storedScore;
    int storedMines;
    double playScore;
    int playGrade;
    int playMines;
    int expected;
  };
  // The mines belong to the play that made the best score, so 950 with 6 mines replaces 900 with 4
  // although 6 is more. On equal scores the smaller known count wins, and -1 never counts as
  // smaller: 4 against -1 stays 4, while -1 against 7 becomes 7.
  const Case cases[] = {
      {"a higher score brings its mines", 900, 4, 950, 3, 6, 6},
      {"a higher score of a chart without mines", 900, 4, 950, 3, -1, -1},
      {"a lower score leaves them", 900, 4, 850, 3, 0, 4},
      {"an equal score with fewer", 900, 4, 900, 3, 1, 1},
      {"an equal score with more", 900, 4, 900, 3, 7, 4},
      {"an equal score where they were not known", 900, -1, 900, 3, 7, 7},
      {"an equal score without mines leaves them", 900, 4, 900, 3, -1, 4},
      {"a play with no grade is not merged", 900, 4, 950, 0, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordEntry entry = Entry("k", {Sub(8, 1, 1, 1, 9), Sub(4, 1, c.storedScore, 3, c.storedMines)});
    // The result is 1 when the entry already has this style and difficulty, even for the play with
    // grade 0 that changes nothing.
    EXPECT_EQ(MergeRecord(entry, 4, 1, false, Sub(4, 1, c.playScore, c.playGrade, c.playMines)), 1);
    EXPECT_EQ(entry.subs[1].minesHit, c.expected);
    EXPECT_EQ(entry.subs[0].minesHit, 9);  // another style: untouched
  }
  // A first play of a chart brings its own.
  RecordEntry entry = Entry("k", {});
  EXPECT_EQ(MergeRecord(entry, 6, 2, false, Sub(6, 2, 100, 5, 2)), 0);
  EXPECT_EQ(FindBest(entry, 6, 2).minesHit, 2);
  EXPECT_EQ(FindBest(entry, 4, 2).minesHit, -1);
}

}  // namespace
}  // namespace kv
