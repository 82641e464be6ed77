// The running game's state: the game's own flow calls serve the GameState
// they are made over, and the shutdown's release leaves the library empty
// with nothing pointing at the pictures it let go.
#include "app/game_state.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/subsystems.h"

namespace kv {
namespace {

// Two states are used so that a hook bound to the wrong one, or to shared data, shows up as a
// wrong value.
TEST(GameFlowCalls, EachServesTheStateItWasMadeOverAndTheCallsGivenStay) {
  GameState empty;
  GameState rated;
  rated.library.table.songs.resize(1);
  rated.library.table.songs[0].feet[0] = 2;
  // The empty library has no song 0, and the rating is then 0 instead of a read past the end.
  EXPECT_EQ(FlowCallsFor(empty, FlowCalls{}).testSongFootRating(0), 0);
  EXPECT_EQ(FlowCallsFor(rated, FlowCalls{}).testSongFootRating(0), 2) << "a hook reads the state it was handed";
  EXPECT_EQ(subsystem::TestSongFootRating(rated.library, 0), 2);

  FlowCalls given;
  given.testSongFootRating = [](int) { return 7; };
  const FlowCalls calls = FlowCallsFor(rated, given);
  EXPECT_EQ(calls.testSongFootRating(0), 7) << "a call put in is kept";
  // FlowCallsFor must fill every call left empty, since the flow would otherwise invoke an empty
  // one.
  EXPECT_TRUE(calls.titleMenu && calls.styleSelect && calls.profileSelect && calls.songSelect && calls.playStage &&
              calls.showResults && calls.showGameOver && calls.showCredits && calls.extraStageEarned &&
              calls.courseSelect && calls.playNonstopGame && calls.loadTestSong && calls.setTestPlayMode);
  // Mode 3 is written to the state behind the calls, and the other state must stay Off.
  calls.setTestPlayMode(3);
  EXPECT_EQ(rated.stage.setup.testPlayMode, TestPlayMode::FromStartTime);
  EXPECT_EQ(empty.stage.setup.testPlayMode, TestPlayMode::Off);
}

// Each part of the library is filled before the release, so that an emptied part is a result and
// not its starting state.
TEST(GameStateRelease, ReleasingTheSongLibraryLeavesItEmpty) {
  GameState game;
  GameLibrary& library = game.library;
  library.table.songs.resize(3);
  library.table.newSongCount = 1;
  // The image sets are built from the song table, so the songs must be in place first.
  CreateSongImages(library.images, library.table);
  library.collections.collections.resize(2);
  library.courses.courses.resize(4);
  library.systemRecords.entries.resize(5);
  library.profiles.resize(2);
  Sprite shown;
  // One profile points at a picture, so the release also has a borrowed pointer to drop.
  library.profiles[1].picture = &shown;
  // These checks prove that there is something to release.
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
