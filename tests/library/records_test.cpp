/*
 * These tests pin the records library from its byte layout up to its operations on whole sets. The
 * encoders are checked against fixed offsets first, then sets go through real files in a temporary
 * working folder, including damaged, empty and missing ones. The merge tests work on a single
 * entry in memory and need no file. The set tests join the two, since an append writes the set out
 * and reads it back. File paths are relative, so a test that touches files needs its
 * TempWorkingFolder alive before the first save or load.
 */
#include "library/records.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

RecordEntry Entry(const std::string& key, std::array<std::int64_t, 3> counters = {}) {
  RecordEntry entry;
  entry.key = key;
  entry.playCounters = counters;
  return entry;
}

// Grades run downwards, so 1 beats 2, and 0 means that no grade is held; the merge cases below
// rely on both.
RecordSub Sub(int style, int difficulty, double score, int combo, int grade, std::uint32_t time = 0, int stages = 1) {
  RecordSub sub;
  sub.style = static_cast<std::uint8_t>(style);
  sub.difficulty = static_cast<std::uint8_t>(difficulty);
  sub.bestScore = score;
  sub.bestCombo = combo;
  sub.bestGrade = static_cast<std::uint8_t>(grade);
  sub.longestTime = time;
  sub.mostStages = stages;
  return sub;
}

TEST(RecordsLayout, HeaderAndSubRecordOffsets) {
  // The three counters are a small number, a negative one and one with eight different bytes, so
  // sign and byte order are both checked.
  RecordEntry entry = Entry("Group\\Song", {5, -1, 0x0102030405060708});
  entry.inUse = 1;
  entry.subs.resize(3);
  auto header = EncodeRecordEntryHeader(entry);
  // The key field takes 264 bytes, the three counters 24 more up to 288, then come the mark, the
  // sub-record count and, at 292, four bytes that end the header at 296.
  ASSERT_EQ(header.size(), 296u);
  // The string is built from a bare pointer and stops at the first zero byte, so it equals the key
  // only if the field is zero-terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data())), "Group\\Song");
  ByteReader r(header);
  // At moves the read position and each read advances it, so the three counters are read in order
  // from 264, 272 and 280.
  r.At(264);
  EXPECT_EQ(r.I64(), 5);
  EXPECT_EQ(r.I64(), -1);
  EXPECT_EQ(r.I64(), 0x0102030405060708);
  EXPECT_EQ(header[288], 1);  // in-use mark written as held
  EXPECT_EQ(header[289], 3);  // sub-record count
  r.At(292);
  EXPECT_EQ(r.U32(), 0u);     // in-memory address written as 0

  RecordSub sub = Sub(8, 2, 987654.5, 321, 3, 70000, 4);
  sub.holder = "ALICE";
  auto bytes = EncodeRecordSub(sub);
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2)), "ALICE");
  ByteReader s(bytes);
  // The score fills 24 to 31, the combo 32 to 35 and the grade byte 36. The next field starts at
  // 40, so the reader has to be moved past the gap.
  s.At(24);
  EXPECT_DOUBLE_EQ(s.F64(), 987654.5);
  EXPECT_EQ(s.I32(), 321);
  EXPECT_EQ(s.U8(), 3);
  s.At(40);
  EXPECT_EQ(s.U32(), 70000u);
  EXPECT_EQ(s.I32(), 4);
}

TEST(RecordsFile, SaveLoadRoundTripWithDecay) {
  TempWorkingFolder folder;
  RecordsSet set;
  // The counters cover the cases of the lowering: 3 becomes 2, 1 becomes 0, and 0 stays where it
  // is instead of going negative.
  set.entries.push_back(Entry("A\\One", {3, 0, 1}));
  set.entries.back().subs.push_back(Sub(4, 1, 1000.0, 50, 2));
  set.entries.push_back(Entry("COURSE|Marathon", {0, 7, 0}));
  ASSERT_EQ(SaveRecords(set), 1);
  // Saving lowers every positive counter by exactly one.
  EXPECT_EQ(set.entries[0].playCounters, (std::array<std::int64_t, 3>{2, 0, 0}));

  RecordsSet loaded;
  ASSERT_EQ(LoadRecords(loaded), 1);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.entries[0].key, "A\\One");
  EXPECT_EQ(loaded.entries[0].playCounters, (std::array<std::int64_t, 3>{2, 0, 0}));
  ASSERT_EQ(loaded.entries[0].subs.size(), 1u);
  EXPECT_DOUBLE_EQ(loaded.entries[0].subs[0].bestScore, 1000.0);
  EXPECT_EQ(loaded.entries[1].playCounters, (std::array<std::int64_t, 3>{0, 6, 0}));
  // The in-use mark is set by FindEntry, and nothing has looked this entry up since the load.
  EXPECT_EQ(loaded.entries[1].inUse, 0);
}

TEST(RecordsFile, DamagedFilesLoadEmptyAndAreKeptAside) {
  struct Case { const char* name; std::vector<std::uint8_t> bytes; };
  std::vector<std::uint8_t> claimsTwo = {2, 0, 0, 0};
  // A four-byte count is followed by 296-byte headers, so this file of 300 bytes ends where the
  // second header should begin.
  claimsTwo.resize(4 + 296, 0);  // only one header present
  std::vector<std::uint8_t> missingSubs(4 + 296, 0);
  missingSubs[0] = 1;
  missingSubs[4 + 289] = 2;      // two sub-records claimed, none present
  // The count is 4294967295 with three bytes behind it, so it must be checked against the file's
  // size before it is used.
  std::vector<std::uint8_t> hugeCount = {0xff, 0xff, 0xff, 0xff, 1, 2, 3};
  for (const Case& c : {Case{"empty", {}}, Case{"short count", {1, 0}}, Case{"claims two", claimsTwo},
                        Case{"missing subs", missingSubs}, Case{"huge count", hugeCount}}) {
    TempWorkingFolder folder;
    TempWorkingFolder::WriteBytes("kvr2.rec", c.bytes);
    RecordsSet set;
    // The stale entry shows that a failed load empties the set rather than leaving earlier records
    // in it.
    set.entries.push_back(Entry("stale"));
    EXPECT_EQ(LoadRecords(set), 0) << c.name;
    EXPECT_EQ(set.Count(), 0) << c.name;
    // The damaged file is moved to a .bad name with its bytes unchanged, so a later save cannot
    // overwrite what might still be recovered.
    EXPECT_FALSE(std::filesystem::exists("kvr2.rec")) << c.name;
    EXPECT_EQ(TempWorkingFolder::ReadBytes("kvr2.rec.bad"), c.bytes) << c.name;
  }
}

TEST(RecordsFile, EmptyAndMissingFiles) {
  TempWorkingFolder folder;
  RecordsSet system;
  EXPECT_EQ(LoadRecords(system), 1);  // missing system file: empty set
  EXPECT_EQ(system.Count(), 0);
  // Four zero bytes are a valid count of no entries. A file of no bytes lacks even the count and
  // is treated as damaged in the test above.
  TempWorkingFolder::WriteBytes("kvr2.rec", {0, 0, 0, 0});
  EXPECT_EQ(LoadRecords(system), 1);
  EXPECT_EQ(system.Count(), 0);
}

TEST(RecordsFile, MissingProfileFileIsSeededFromSystemSet) {
  TempWorkingFolder folder;
  std::filesystem::create_directories("Profiles/Ann");
  RecordsSet system;
  RecordsSet profile;
  profile.owner = "Ann";
  EXPECT_EQ(LoadRecords(profile, &system), 1);
  EXPECT_EQ(profile.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists("Profiles/Ann/kvr2-user.rec"));  // empty system set writes nothing

  system.entries.push_back(Entry("G\\S", {4, 0, 0}));
  system.entries.back().subs.push_back(Sub(4, 0, 5.0, 1, 1));
  ASSERT_EQ(LoadRecords(profile, &system), 1);
  ASSERT_EQ(profile.Count(), 1);
  EXPECT_EQ(profile.entries[0].key, "G\\S");
  // Seeding takes over the song keys but not the scores, so a new profile starts without anyone's
  // results.
  EXPECT_TRUE(profile.entries[0].subs.empty());
  EXPECT_TRUE(std::filesystem::exists("Profiles/Ann/kvr2-user.rec"));
}

// Only a system set that is handed in, and has entries, seeds a profile's
// missing file; the system set itself is never seeded from itself.
TEST(RecordsFile, SeedingNeedsAHandedInSystemSetWithEntries) {
  struct Case {
    const char* what;
    bool handIn;
    int systemEntries;
    const char* owner;
    bool selfSeed;
    int expected;
    bool written;
  };
  const Case cases[] = {
      {"no system set handed in", false, 2, "Ann", false, 0, false},
      {"an empty system set", true, 0, "Ann", false, 0, false},
      {"a system set with two entries", true, 2, "Ann", false, 2, true},
      {"the system set loading itself", true, 2, "", true, 0, false},
  };
  for (const Case& c : cases) {
    TempWorkingFolder folder;
    std::filesystem::create_directories("Profiles/Ann");
    RecordsSet system;
    for (int i = 0; i < c.systemEntries; ++i) system.entries.push_back(Entry("G\\S" + std::to_string(i), {1, 0, 0}));
    RecordsSet profile;
    profile.owner = c.owner;
    // In the self-seeding case the set being loaded and the seed are the same object. Its file is
    // missing from the fresh folder, so its two entries in memory are dropped and the count is 0.
    RecordsSet& loaded = c.selfSeed ? system : profile;
    const RecordsSet* seed = c.handIn ? &system : nullptr;
    ASSERT_EQ(LoadRecords(loaded, seed), 1) << c.what;
    EXPECT_EQ(loaded.Count(), c.expected) << c.what;
    EXPECT_EQ(std::filesystem::exists("Profiles/Ann/kvr2-user.rec"), c.written) << c.what;
  }
}

TEST(RecordsMerge, KeepsTheBetterOfEachField) {
  struct Case {
    const char* name;
    RecordSub stored, play;
    bool always;
    RecordSub expected;
  };
  // Each field is judged on its own, so the result can mix two plays: 900 with combo 80 and grade
  // 3 against 950 with combo 60 and grade 4 gives 950, 80 and 3. A play with grade 0 counts only
  // when always is set, and even then it leaves the stored grade alone.
  const Case cases[] = {
      {"worse play keeps all", Sub(4, 1, 900, 80, 2, 10, 1), Sub(4, 1, 500, 40, 4, 5, 1), false, Sub(4, 1, 900, 80, 2, 10, 1)},
      {"better score worse combo", Sub(4, 1, 900, 80, 3), Sub(4, 1, 950, 60, 4), false, Sub(4, 1, 950, 80, 3)},
      {"stored grade 0 replaced", Sub(4, 1, 100, 1, 0), Sub(4, 1, 50, 1, 6), false, Sub(4, 1, 100, 1, 6)},
      {"better grade", Sub(4, 1, 100, 1, 5), Sub(4, 1, 50, 1, 2), false, Sub(4, 1, 100, 1, 2)},
      {"grade 0 play ignored", Sub(4, 1, 100, 1, 5), Sub(4, 1, 500, 9, 0), false, Sub(4, 1, 100, 1, 5)},
      {"always merges grade 0 play", Sub(4, 1, 100, 1, 5), Sub(4, 1, 500, 9, 0, 3000, 2), true, Sub(4, 1, 500, 9, 5, 3000, 2)},
  };
  for (const Case& c : cases) {
    RecordEntry entry = Entry("k");
    entry.subs.push_back(Sub(8, 1, 1, 1, 1));  // another style: untouched
    entry.subs.push_back(c.stored);
    EXPECT_EQ(MergeRecord(entry, 4, 1, c.always, c.play), 1) << c.name;
    const RecordSub& got = entry.subs[1];
    EXPECT_DOUBLE_EQ(got.bestScore, c.expected.bestScore) << c.name;
    EXPECT_EQ(got.bestCombo, c.expected.bestCombo) << c.name;
    EXPECT_EQ(got.bestGrade, c.expected.bestGrade) << c.name;
    EXPECT_EQ(got.longestTime, c.expected.longestTime) << c.name;
    EXPECT_EQ(got.mostStages, c.expected.mostStages) << c.name;
    EXPECT_DOUBLE_EQ(entry.subs[0].bestScore, 1.0) << c.name;
  }
}

TEST(RecordsMerge, NewStyleAppendsAndFindBestFindsIt) {
  RecordEntry entry = Entry("k");
  // The play says style 0 and difficulty 0, but the new sub-record is filed under the 6 and 2
  // passed to MergeRecord. Its holder is not taken over either.
  RecordSub play = Sub(0, 0, 777, 12, 3);
  play.holder = "ignored";
  EXPECT_EQ(MergeRecord(entry, 6, 2, false, play), 0);
  ASSERT_EQ(entry.subs.size(), 1u);
  EXPECT_EQ(entry.subs[0].holder, "");
  RecordSub best = FindBest(entry, 6, 2);
  EXPECT_DOUBLE_EQ(best.bestScore, 777);
  EXPECT_EQ(best.bestGrade, 3);
  // A look-up that matches nothing returns a zeroed sub-record, not an error, so a caller sees it
  // as no score.
  RecordSub none = FindBest(entry, 4, 2);
  EXPECT_DOUBLE_EQ(none.bestScore, 0);
  EXPECT_EQ(none.bestCombo, 0);
  EXPECT_EQ(none.bestGrade, 0);
  EXPECT_EQ(none.mostStages, 0);
}

TEST(RecordsMerge, EntryWithSixtyFourSubRecordsTakesNoMore) {
  RecordEntry entry = Entry("k");
  // Each pass uses another difficulty, from 0 to 63, because a repeated one would merge instead of
  // adding a sub-record.
  for (int i = 0; i < 64; ++i) MergeRecord(entry, 4, i, false, Sub(4, i, 1, 1, 1));
  EXPECT_EQ(entry.subs.size(), 64u);
  // The result is 0 for a new sub-record and also when there is no room, so only the size tells
  // the two apart.
  EXPECT_EQ(MergeRecord(entry, 8, 0, false, Sub(8, 0, 1, 1, 1)), 0);
  EXPECT_EQ(entry.subs.size(), 64u);
}

TEST(RecordsSetOps, FindEntryMarksInUseAndAppendReloads) {
  TempWorkingFolder folder;
  RecordsSet set;
  set.entries.push_back(Entry("A\\One"));
  set.entries.back().subs.push_back(Sub(4, 0, 10, 1, 1));
  EXPECT_EQ(FindEntry(set, "a\\one"), -1);  // keys compare case-sensitively
  EXPECT_EQ(FindEntry(set, "A\\One"), 0);
  EXPECT_EQ(set.entries[0].inUse, 1);
  RecordEntry added = Entry("B\\Two");
  // The first entry has never been saved, yet it and its sub-record must survive the reload, so
  // the append has to keep what was only in memory.
  ASSERT_EQ(AppendAndReload(set, std::span<const RecordEntry>(&added, 1)), 1);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.entries[0].subs.size(), 1u);
  EXPECT_EQ(FindEntry(set, "B\\Two"), 1);
}

TEST(RecordsSetOps, AppendToUnwritableFolderKeepsUnsavedChanges) {
  TempWorkingFolder folder;
  RecordsSet set;
  set.owner = "Nobody";  // Profiles/Nobody does not exist: the write fails
  set.entries.push_back(Entry("A\\One"));
  MergeRecord(set.entries[0], 4, 0, false, Sub(4, 0, 99, 9, 2));
  RecordEntry added = Entry("B\\Two");
  // The result is left unchecked because what matters is the set afterwards: the unsaved score of
  // 99 and the added entry must both still be in memory.
  AppendAndReload(set, std::span<const RecordEntry>(&added, 1));
  ASSERT_EQ(set.Count(), 2);
  EXPECT_DOUBLE_EQ(set.entries[0].subs.at(0).bestScore, 99);
}

TEST(RecordsSetOps, PlayCounterRaiseStopsAtCeiling) {
  // A raise adds 32, and the ceiling is tested before adding, not after. One below the ceiling
  // therefore ends 31 above it, while a counter already at the ceiling stays put.
  RecordEntry entry = Entry("k", {0, kPlayCounterCeiling - 1, kPlayCounterCeiling});
  RaisePlayCounter(entry, 0);
  RaisePlayCounter(entry, 1);
  RaisePlayCounter(entry, 2);
  EXPECT_EQ(entry.playCounters[0], 32);
  EXPECT_EQ(entry.playCounters[1], kPlayCounterCeiling + 31);
  EXPECT_EQ(entry.playCounters[2], kPlayCounterCeiling);
}

}  // namespace
}  // namespace kv
