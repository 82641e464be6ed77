// After a game the main flow saves each chosen profile's records and lets
// them go: the file holds the merged play, and nothing in the song table,
// the collection context or the courses still points into the records.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/subsystems.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_table.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

TEST(ProfileHooks, SaveWritesTheRecordsAndReleaseLeavesNothingPointingIntoThem) {
  testing::TempWorkingFolder folder;
  std::filesystem::create_directories("Profiles/Alpha");
  ASSERT_EQ(LoadProfiles(), 1);
  Profile& alpha = ProfileTable()[0];
  RecordEntry entry;
  entry.key = "Group\\Song";
  RecordSub sub;
  sub.style = 4;
  sub.bestScore = 4321;
  sub.bestGrade = 2;
  entry.subs.push_back(sub);
  alpha.records.entries.push_back(entry);
  alpha.inUse = 1;

  const SongTable savedTable = GameSongTable();
  const std::vector<Course> savedCourses = GameCourses().courses;
  GameSongTable().songs.assign(1, Song{});
  GameSongTable().songs[0].profileRecord[0] = &alpha.records.entries[0];
  GameCollectionContext().profileRecords[0] = &alpha.records;
  GameCourses().courses.assign(1, Course{});
  GameCourses().courses[0].playerRecords[0] = 0;

  PlayerChoice player;
  player.playerNumber = 1;
  player.joined = 1;
  player.profileIndex = 0;
  subsystem::SaveProfileRecords(player);
  RecordsSet stored;
  stored.owner = "Alpha";
  ASSERT_EQ(LoadRecordsReadOnly(stored), 1);
  ASSERT_EQ(stored.Count(), 1);
  ASSERT_EQ(stored.entries[0].subs.size(), 1u);
  EXPECT_EQ(stored.entries[0].subs[0].bestScore, 4321);

  subsystem::ReleaseProfileData(player);
  EXPECT_TRUE(alpha.records.entries.empty());
  EXPECT_EQ(alpha.inUse, 0);
  EXPECT_EQ(alpha.picture, nullptr);
  EXPECT_EQ(GameSongTable().songs[0].profileRecord[0], nullptr);
  EXPECT_EQ(GameCollectionContext().profileRecords[0], nullptr);
  EXPECT_EQ(GameCourses().courses[0].playerRecords[0], -1);

  GameSongTable() = savedTable;
  GameCourses().courses = savedCourses;
  ProfileTable().clear();
}

}  // namespace
}  // namespace kv
