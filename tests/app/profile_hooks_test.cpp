// After a game the main flow saves each chosen profile's records and lets
// them go: the file holds the merged play, and nothing in the song table,
// the collection context or the courses still points into the records.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_state.h"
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
  GameState game;
  GameLibrary& library = game.library;
  std::filesystem::create_directories("Profiles/Alpha");
  ASSERT_EQ(LoadProfiles(library.profiles), 1);
  Profile& alpha = library.profiles[0];
  RecordEntry entry;
  entry.key = "Group\\Song";
  RecordSub sub;
  sub.style = 4;
  sub.bestScore = 4321;
  sub.bestGrade = 2;
  entry.subs.push_back(sub);
  alpha.records.entries.push_back(entry);
  alpha.inUse = 1;

  library.table.songs.assign(1, Song{});
  library.table.songs[0].profileRecord[0] = &alpha.records.entries[0];
  library.context.profileRecords[0] = &alpha.records;
  library.courses.courses.assign(1, Course{});
  library.courses.courses[0].playerRecords[0] = 0;

  PlayerChoice player;
  player.playerNumber = 1;
  player.joined = 1;
  player.profileIndex = 0;
  subsystem::SaveProfileRecords(library, player);
  RecordsSet stored;
  stored.owner = "Alpha";
  ASSERT_EQ(LoadRecordsReadOnly(stored), 1);
  ASSERT_EQ(stored.Count(), 1);
  ASSERT_EQ(stored.entries[0].subs.size(), 1u);
  EXPECT_EQ(stored.entries[0].subs[0].bestScore, 4321);

  subsystem::ReleaseProfileData(game, player);
  EXPECT_TRUE(alpha.records.entries.empty());
  EXPECT_EQ(alpha.inUse, 0);
  EXPECT_EQ(alpha.picture, nullptr);
  EXPECT_EQ(library.table.songs[0].profileRecord[0], nullptr);
  EXPECT_EQ(library.context.profileRecords[0], nullptr);
  EXPECT_EQ(library.courses.courses[0].playerRecords[0], -1);
}

}  // namespace
}  // namespace kv
