// The running game's state: the hooks reach the state of the innermost
// GameStateBinding, and the shutdown's release leaves the library empty with
// nothing pointing at the pictures it let go.
#include "app/game_state.h"

#include <gtest/gtest.h>

#include "app/subsystems.h"

namespace kv {
namespace {

TEST(GameStateBinding, TheInnermostStateIsTheRunningOneUntilItGoes) {
  GameState outer;
  const GameStateBinding runningOuter(outer);
  EXPECT_EQ(&CurrentGameState(), &outer);
  EXPECT_EQ(subsystem::TestSongFootRating(0), 0);
  {
    GameState inner;
    inner.library.table.songs.resize(1);
    inner.library.table.songs[0].feet[0] = 2;
    const GameStateBinding runningInner(inner);
    EXPECT_EQ(&CurrentGameState(), &inner);
    EXPECT_EQ(subsystem::TestSongFootRating(0), 2) << "a hook reads the innermost state";
  }
  EXPECT_EQ(&CurrentGameState(), &outer);
  EXPECT_EQ(subsystem::TestSongFootRating(0), 0);
}

TEST(GameStateBinding, ReleasingTheSongLibraryLeavesItEmpty) {
  GameState game;
  const GameStateBinding running(game);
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
  ASSERT_EQ(library.table.newSongCount, 1);
  ASSERT_EQ(library.collections.Count(), 2);

  game.ReleaseSongLibrary();
  EXPECT_TRUE(library.table.songs.empty());
  EXPECT_EQ(library.table.newSongCount, 0);
  EXPECT_EQ(library.collections.Count(), 0);
  EXPECT_TRUE(library.images.sets.empty());
  EXPECT_TRUE(library.courses.courses.empty());
  EXPECT_TRUE(library.systemRecords.entries.empty());
  EXPECT_TRUE(library.profiles.empty());
  EXPECT_FALSE(game.profilePictures.HasOwnPicture(0));
}

}  // namespace
}  // namespace kv
