// The running game's state: the hooks reach the state of the innermost
// RunningGameState, and the shutdown's release leaves the library empty with
// nothing pointing at the pictures it let go.
#include "app/game_state.h"

#include <gtest/gtest.h>

#include "app/subsystems.h"

namespace kv {
namespace {

TEST(RunningGameState, TheInnermostStateIsTheRunningOneUntilItGoes) {
  GameState outer;
  const RunningGameState runningOuter(outer);
  EXPECT_EQ(&RunningGame(), &outer);
  EXPECT_FALSE(subsystem::NewSongsFound());
  {
    GameState inner;
    inner.library.table.newSongCount = 2;
    const RunningGameState runningInner(inner);
    EXPECT_EQ(&RunningGame(), &inner);
    EXPECT_TRUE(subsystem::NewSongsFound()) << "a hook reads the innermost state";
  }
  EXPECT_EQ(&RunningGame(), &outer);
  EXPECT_FALSE(subsystem::NewSongsFound());
}

TEST(RunningGameState, ReleasingTheSongLibraryLeavesItEmpty) {
  GameState game;
  const RunningGameState running(game);
  GameLibrary& library = game.library;
  library.table.songs.resize(3);
  library.table.newSongCount = 1;
  CreateSongImages(library.images, library.table);
  library.collections.collections.resize(2);
  library.courses.courses.resize(4);
  library.systemRecords.entries.resize(5);
  library.profiles.resize(2);
  Sprite shown;
  library.profiles[1].picture = &shown;
  ASSERT_TRUE(subsystem::NewSongsFound());
  ASSERT_EQ(subsystem::FolderCount(), 2);

  subsystem::ReleaseSongLibrary();
  EXPECT_TRUE(library.table.songs.empty());
  EXPECT_FALSE(subsystem::NewSongsFound());
  EXPECT_EQ(subsystem::FolderCount(), 0);
  EXPECT_TRUE(library.images.sets.empty());
  EXPECT_TRUE(library.courses.courses.empty());
  EXPECT_TRUE(library.systemRecords.entries.empty());
  EXPECT_TRUE(library.profiles.empty());
  EXPECT_FALSE(game.profilePictures.HasOwnPicture(0));
}

}  // namespace
}  // namespace kv
