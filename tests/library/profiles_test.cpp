/*
 * Checks the fixed-size record a profile is saved in, the table loaded from the folders under
 * Profiles, and the song and course records attached to a profile. The layout test works in
 * memory; the others need a TempWorkingFolder first, because the paths are relative to the working
 * folder. LoadProfiles fills the caller's table anew in name order, so an index or pointer into it
 * may mean another profile, or none, after the next load. A profile is tied to its folder by name,
 * which is why the tests make the folder before they save or attach.
 */
#include "library/profiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

// Most fields get values of their own, so that a swapped or shifted field shows. The offsets are
// those of files on disk: moving one would misread saved profiles.
TEST(ProfileRecord, FieldOffsets) {
  Profile p;
  p.newProfile = 1;
  p.inUse = 1;
  p.name = "ALICE";
  p.records.owner = "ALICE";
  p.lastModifiers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  p.bestSongScore = {1.5, 2.5, 3.5};
  p.bestSongCombo = {10, 20, 30};
  p.songsCleared = {-1, 2, 3};
  p.highestCourseStage = {7, 8, 9};
  p.bestCoursePercentage = {0.25, 0.5, 99.75};
  auto bytes = EncodeProfile(p);
  ASSERT_EQ(bytes.size(), 288u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);  // in-use is in memory only
  // The name has 16 bytes, 2 to 17, and is read up to its zero byte, so 15 characters fit. The
  // owner at 40 has the same size and ends where the scores begin, at 56.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2)), "ALICE");
  // Nine modifiers of one byte each, from 18 to 26.
  EXPECT_EQ(bytes[18], 1);
  EXPECT_EQ(bytes[26], 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 40)), "ALICE");
  ByteReader r(bytes);
  r.At(56);
  EXPECT_DOUBLE_EQ(r.F64(), 1.5);
  r.At(128);
  EXPECT_EQ(r.U32(), 10u);
  r.At(140);
  // Read as signed, since this count can be negative and -1 has to survive.
  EXPECT_EQ(r.I32(), -1);
  r.At(212);
  EXPECT_EQ(r.U32(), 7u);
  r.At(224);
  // The three stages fill 212 to 223; the four bytes after them are written as zero.
  EXPECT_EQ(r.U32(), 0u);
  // The third of three eight-byte values that start at 264. It ends at 288, the size of the
  // record.
  r.At(264 + 16);
  EXPECT_DOUBLE_EQ(r.F64(), 99.75);

  Profile back = DecodeProfile(bytes);
  EXPECT_EQ(back.name, "ALICE");
  EXPECT_EQ(back.lastModifiers, p.lastModifiers);
  EXPECT_EQ(back.songsCleared, p.songsCleared);
  EXPECT_EQ(back.bestCoursePercentage, p.bestCoursePercentage);
  // It was 1 before encoding, but the file does not carry it.
  EXPECT_EQ(back.inUse, 0);
}

TEST(ProfileTableLoad, NamesFilteredAndSortedCaseInsensitively) {
  TempWorkingFolder folder;
  std::vector<Profile> table;
  // Two of these must not be listed: the name that starts with a dot, and the last one, which with
  // 16 characters is one too long.
  for (const char* name : {"gamma", "beta", "Alpha", ".hidden", "SixteenCharsLong"}) {
    std::filesystem::create_directories(std::string("Profiles/") + name);
  }
  TempWorkingFolder::WriteBytes("Profiles/file-not-folder", {1, 2, 3});
  ASSERT_EQ(LoadProfiles(table), 3);
  EXPECT_EQ(table[0].name, "Alpha");
  EXPECT_EQ(table[1].name, "beta");
  EXPECT_EQ(table[2].name, "gamma");
  for (const Profile& p : table) {
    EXPECT_EQ(p.newProfile, 1) << p.name;  // no profile.dat
    EXPECT_EQ(p.records.owner, p.name);
  }
}

// Players keep an index into the table: it resolves to the reloaded table's
// record, and indexes the table does not have resolve to no profile.
TEST(ProfileTableLoad, IndexesResolveThroughTheReloadedTable) {
  TempWorkingFolder folder;
  std::vector<Profile> table;
  for (const char* name : {"Bea", "Al"}) std::filesystem::create_directories(std::string("Profiles/") + name);
  ASSERT_EQ(LoadProfiles(table), 2);
  struct Case {
    int index;
    const char* name;  // nullptr: no profile
  };
  const Case cases[] = {{0, "Al"}, {1, "Bea"}, {-1, nullptr}, {2, nullptr}, {-7, nullptr}};
  // The same indexes are tried before and after a reload. The pointer is fetched anew each time,
  // as a reload may move the table.
  for (int load = 0; load < 2; ++load) {
    for (const Case& c : cases) {
      const Profile* profile = ProfileAt(table, c.index);
      if (c.name == nullptr) {
        EXPECT_EQ(profile, nullptr) << c.index;
      } else {
        ASSERT_NE(profile, nullptr) << c.index;
        // The result is the table's own element, not a copy, so a change made through it reaches
        // the table.
        EXPECT_EQ(profile, &table[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(profile->name, c.name);
      }
    }
    ASSERT_EQ(LoadProfiles(table), 2);
  }
  std::filesystem::remove("Profiles/Bea");
  ASSERT_EQ(LoadProfiles(table), 1);
  EXPECT_EQ(ProfileAt(table, 1), nullptr);  // its profile folder went away
}

TEST(ProfileTableLoad, AtMostSixtyFourProfiles) {
  TempWorkingFolder folder;
  std::vector<Profile> table;
  // Counting from 100 gives every name three digits, P100 to P164, one folder more than the table
  // takes.
  for (int i = 0; i < 65; ++i) std::filesystem::create_directories("Profiles/P" + std::to_string(100 + i));
  EXPECT_EQ(LoadProfiles(table), 64);
}

TEST(ProfileTableLoad, SavedProfileReadsBackAndNameFollowsFolder) {
  TempWorkingFolder folder;
  std::vector<Profile> table;
  std::filesystem::create_directories("Profiles/Bob");
  Profile p;
  p.name = "Bob";
  p.records.owner = "Bob";
  p.bestSongScore = {123.0, 0, 0};
  ASSERT_EQ(SaveProfile(p), 1);
  // The saved file still says Bob inside. The load takes both name and owner from the folder, so a
  // player can rename a profile by renaming its folder and keep the scores.
  std::filesystem::rename("Profiles/Bob", "Profiles/Robert");
  ASSERT_EQ(LoadProfiles(table), 1);
  EXPECT_EQ(table[0].name, "Robert");
  EXPECT_EQ(table[0].records.owner, "Robert");
  EXPECT_EQ(table[0].newProfile, 0);
  EXPECT_DOUBLE_EQ(table[0].bestSongScore[0], 123.0);
}

TEST(ProfileTableLoad, ShortProfileFileIsKeptAsideAndStartsFresh) {
  TempWorkingFolder folder;
  std::vector<Profile> table;
  // Five bytes are far short of a full record. The file is renamed rather than deleted, so its
  // content is still there while the profile starts as new.
  TempWorkingFolder::WriteBytes("Profiles/Cat/profile.dat", {0, 0, 'C', 'a', 't'});
  ASSERT_EQ(LoadProfiles(table), 1);
  EXPECT_EQ(table[0].newProfile, 1);
  EXPECT_TRUE(std::filesystem::exists("Profiles/Cat/profile.dat.bad"));
  EXPECT_FALSE(std::filesystem::exists("Profiles/Cat/profile.dat"));
}

TEST(ProfileRecords, AttachAddsMissingCoursesAndSongs) {
  TempWorkingFolder folder;
  std::filesystem::create_directories("Profiles/Dee");
  const RecordsSet systemRecords;
  Profile p;
  p.name = "Dee";
  const std::vector<std::string> courses = {"Easy", "Hard"};
  std::vector<std::string> songs;
  for (int i = 0; i < 2100; ++i) songs.push_back("Group\\Song" + std::to_string(i));  // more than one batch
  songs.push_back("Group\\Song5");  // a duplicate adds nothing
  std::vector<int> courseEntries;
  ASSERT_EQ(AttachProfileRecords(p, systemRecords, courses, songs, &courseEntries), 1);
  // 2 courses and 2101 song keys are asked for, but Song5 comes twice, so 2102 records result.
  EXPECT_EQ(p.records.Count(), 2 + 2100);
  ASSERT_EQ(courseEntries.size(), 2u);
  // The filled list holds, in the order of the courses given, the index of each course's record.
  // Course keys start with COURSE|, which keeps them apart from the group and folder keys of
  // songs.
  EXPECT_EQ(p.records.entries[courseEntries[0]].key, "COURSE|Easy");
  EXPECT_EQ(p.records.entries[courseEntries[1]].key, "COURSE|Hard");

  // A fresh object with the same name and no records in memory, attached to the same folder, must
  // again come to 2102.
  Profile again;
  again.name = "Dee";
  ASSERT_EQ(AttachProfileRecords(again, systemRecords, courses, songs, &courseEntries), 1);
  EXPECT_EQ(again.records.Count(), 2 + 2100);  // nothing appended twice
}

}  // namespace
}  // namespace kv
