// The wheel: moves and their wrap, folders opening and closing, sort changes
// keeping the cursor on the song.
#include <gtest/gtest.h>

#include "tests/screens/song_select_test_support.h"

namespace kv::testing {
namespace {

// These tests move the cursor with Press and compare Current with the expected song or plate, so
// they check the order of the wheel as a player meets it. Frame is used where a state lasts only
// while the wheel moves or for a single frame. The WheelRules tests further down need no screen:
// they call the position and drawing functions directly.
class Wheel : public SongSelectFixture, public ::testing::Test {
 protected:
  void ThreeSongsInTwoGroups() {
    AddSong("Alpha", "Apple", SingleFeet(1, 3, 5));
    AddSong("Alpha", "Avocado", SingleFeet(2, 4, 6));
    AddSong("Beta", "Banana", SingleFeet(1, 2, 3));
    Join(0);
  }
};

TEST_F(Wheel, OneSongOnlyMovesBackOntoItself) {
  AddSong("Solo", "Only", SingleFeet(1, 2, 3));
  Join(0);
  runTime.currentSortMethod = kSortAllMusic;
  Start();
  ASSERT_EQ(Current(), "Only");
  // Method 0 adds the closed ROULETTE folder: the wheel is song, plate, song.
  Press(kMenuRight);
  EXPECT_EQ(Current(), "<plate ROULETTE>");
  Press(kMenuRight);
  EXPECT_EQ(Current(), "Only");
  Press(kMenuLeft);
  EXPECT_EQ(Current(), "<plate ROULETTE>");
  Press(kMenuLeft);
  EXPECT_EQ(Current(), "Only");
  // A finished move leaves no remainder, so the next one starts from rest.
  EXPECT_EQ(screen->ScrollOffset(), 0);
}

TEST_F(Wheel, MovesInListOrderAndWrapBothWays) {
  ThreeSongsInTwoGroups();
  runTime.currentSortMethod = kSortAllMusic;
  Start();
  // The wheel has four stops, so the fifth press is back on Avocado. The backward list starts from
  // there and crosses the same seam in the other direction.
  const std::vector<std::string> forward = {"Avocado", "Banana", "<plate ROULETTE>", "Apple", "Avocado"};
  for (const std::string& expected : forward) {
    Press(kMenuRight);
    EXPECT_EQ(Current(), expected);
  }
  const std::vector<std::string> back = {"Apple", "<plate ROULETTE>", "Banana", "Avocado"};
  for (const std::string& expected : back) {
    Press(kMenuLeft);
    EXPECT_EQ(Current(), expected);
  }
}

TEST_F(Wheel, PlatesSlideWhileMovingAndInputWaits) {
  ThreeSongsInTwoGroups();
  Start();
  // Frame instead of Press, because Settle would finish the move before its state could be read.
  Frame(kMenuRight);
  EXPECT_EQ(screen->State(), WheelState::kMovingNext);
  // If this press were kept for later, Settle would end on Banana instead of Avocado and a third
  // switch sound would be counted below.
  Frame(kMenuRight);  // ignored while moving
  // The offset is negative on the way to the next item and positive on the way to the previous
  // one, and here stays within one plate.
  EXPECT_LT(screen->ScrollOffset(), 0);
  EXPECT_GE(screen->ScrollOffset(), -kPlatePitch);
  Settle();
  EXPECT_EQ(Current(), "Avocado");
  Frame(kMenuLeft);
  EXPECT_EQ(screen->State(), WheelState::kMovingPrevious);
  Frame();
  EXPECT_GT(screen->ScrollOffset(), 0);
  Settle();
  EXPECT_EQ(Current(), "Apple");
  EXPECT_EQ(media.Count(kSfxSwitch), 2);
}

TEST_F(Wheel, SeparatedFoldersOpenAndClose) {
  ThreeSongsInTwoGroups();
  runTime.currentSortMethod = kSortAllMusicSeparated;
  Start();
  // The first song select of a game opens the first folder on its first song.
  EXPECT_EQ(Current(), "Apple");
  Press(kMenuLeft);
  EXPECT_EQ(Current(), "<plate Alpha>");
  Press(kMenuStart);  // close: the cursor stays on the plate
  EXPECT_EQ(Current(), "<plate Alpha>");
  EXPECT_EQ(list.collections[static_cast<std::size_t>(screen->Position().collection)].folderState, kFolderClosed);
  Press(kMenuRight);
  EXPECT_EQ(Current(), "<plate Beta>");
  // Up-right opens a closed folder just as Start closes an open one.
  Press(kMenuUpRight);  // open: the cursor goes onto the folder's first song
  EXPECT_EQ(Current(), "Banana");
  // Only the first four characters are compared, because a collection name can carry more text
  // after a line break.
  EXPECT_EQ(players[0].collectionName.substr(0, 4), "Beta");
  Press(kMenuLeft);
  EXPECT_EQ(Current(), "<plate Beta>");
  Press(kMenuLeft);
  EXPECT_EQ(Current(), "<plate Alpha>");  // a closed folder is one plate
}

TEST_F(Wheel, SortChangesKeepTheCursorOnTheSong) {
  ThreeSongsInTwoGroups();
  runTime.currentSortMethod = kSortAllMusicSeparated;
  Start();
  // Avocado is not the first song, so a sort change that merely reset the cursor to the top would
  // be noticed.
  Press(kMenuRight);
  ASSERT_EQ(Current(), "Avocado");
  struct Step {
    int method;
    const char* caption;
  };
  // Seven presses go once round the sort methods and end on the one the test started with.
  const Step steps[] = {{kSortDifficulty, "Difficulty (Folder)"}, {kSortTitle, "Title"}, {kSortArtist, "Artist"},
                        {kSortBpm, "BPM"},        {kSortPlayersBest, "Player's Best"}, {kSortAllMusic, "All Music (Folder)"},
                        {kSortAllMusicSeparated, "All Music (Folder/Separated)"}};
  for (const Step& step : steps) {
    Press(kMenuUpLeft);
    EXPECT_EQ(runTime.currentSortMethod, step.method);
    EXPECT_EQ(list.caption, step.caption);
    EXPECT_EQ(Current(), "Avocado") << step.caption;
  }
}

TEST_F(Wheel, SortChangeSkipsAllMusicUnderGenre) {
  ThreeSongsInTwoGroups();
  // AddSong fills neither the song's genres nor the table's list of them, so both are set here.
  for (Song& s : table.songs) s.genres = "|Pop|";
  addName(table.genres, "Pop");
  settings.sortBy = 0;
  runTime.currentSortMethod = kSortPlayersBest;
  Start();
  // With sortBy at 1 the step after Player's Best is kSortAllMusic, as the test above shows. With
  // 0 that one is passed over.
  Press(kMenuUpLeft);
  EXPECT_EQ(runTime.currentSortMethod, kSortAllMusicSeparated);
}

TEST_F(Wheel, SortChangeThatMovesTheCursorWaitsOneFrame) {
  ThreeSongsInTwoGroups();
  runTime.currentSortMethod = kSortBpm;
  Start();
  for (int i = 0; i < 4; ++i) Press(kMenuRight);
  ASSERT_EQ(Current(), "<plate ROULETTE (Folder)>");
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(screen->PreviewState(), 255);  // the loop music on a plate
  // Player's Best has no "(Folder)" roulette: the cursor lands on a song.
  Frame(kMenuUpLeft);
  EXPECT_EQ(screen->State(), WheelState::kSortChanged);
  EXPECT_NE(screen->CurrentSong(), nullptr);
  Frame();
  EXPECT_EQ(screen->State(), WheelState::kIdle);
  // 20 frames are 320 ms, enough for the song's preview to begin after its 128 ms wait.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(screen->PreviewState(), 1);
  // Comparing the whole vector shows that the loop music was stopped once and no other effect was.
  EXPECT_EQ(media.stopped, std::vector<int>{kSfxStyleLoop});
}

// A position is {collection, song}, with -1 for the folder's plate. Collection 0 keeps the default
// folder state and shows no plate, so the wheel runs {0,0}, {0,1}, {2,-1} and round again, passing
// over the empty collection 1.
TEST(WheelRules, NextAndPreviousSkipEmptyCollections) {
  CollectionList list;
  Collection a, empty, b;
  a.songs = {0, 1};
  // forced is kept as long as songs, one element for each.
  a.forced.resize(2);
  b.songs = {2};
  b.forced.resize(1);
  b.folderState = kFolderClosed;
  list.collections = {a, empty, b};
  EXPECT_EQ(NextItem(list, {0, 1}), (WheelPosition{2, -1}));
  EXPECT_EQ(NextItem(list, {2, -1}), (WheelPosition{0, 0}));
  EXPECT_EQ(PreviousItem(list, {0, 0}), (WheelPosition{2, -1}));
  EXPECT_EQ(PreviousItem(list, {2, -1}), (WheelPosition{0, 1}));
  // Once open, collection 2 has its plate and its song on the wheel. Going back from {0,0}
  // therefore lands on the song {2,0}, no longer on the plate.
  list.collections[2].folderState = kFolderOpen;
  EXPECT_EQ(NextItem(list, {2, -1}), (WheelPosition{2, 0}));
  EXPECT_EQ(PreviousItem(list, {2, 0}), (WheelPosition{2, -1}));
  EXPECT_EQ(PreviousItem(list, {0, 0}), (WheelPosition{2, 0}));
}

TEST(WheelRules, CurveScrollBarShadingAndBpm) {
  // Pairs of y and the expected x. The curve bows to the left: x falls from 412 at the top to 300
  // at y 200, then grows to 445.
  const int curve[][2] = {{0, 412}, {40, 381}, {120, 327}, {200, 300}, {280, 312}, {360, 357}, {440, 418}, {476, 445}};
  for (const auto& point : curve) EXPECT_EQ(WheelCurveX(point[0]), point[1]) << point[0];
  EXPECT_EQ(WheelCurveX(5 * kPlatePitch), 300);  // the centre plate at rest
  EXPECT_EQ(ScrollThumbY(0, 10, false), 65);
  EXPECT_EQ(ScrollThumbY(9, 10, false), 65 + 329);
  // A list of one has no distance to divide the track by, and its thumb belongs at the top.
  EXPECT_EQ(ScrollThumbY(0, 1, false), 65);
  // There is no shade at x 300, where the centre plate rests, and it deepens to the right up to
  // the largest alpha, 255.
  EXPECT_EQ(ShadeAlpha(300), 0);
  EXPECT_EQ(ShadeAlpha(408), 170);
  EXPECT_EQ(ShadeAlpha(600), 255);
  // The points fit an 8 s cycle of four 2 s parts: hold the highest BPM, fall, hold the lowest,
  // rise. At 3000 the fall is half done, so 200 and 100 give 150, and 8000 starts over at 200.
  const struct {
    std::uint32_t c;
    int shown;
  } cycle[] = {{0, 200}, {1999, 200}, {3000, 150}, {4500, 100}, {7000, 150}, {8000, 200}};
  for (const auto& step : cycle) EXPECT_EQ(ShownBpm(100, 200, step.c), step.shown) << step.c;
  // The shown value is capped at four digits.
  EXPECT_EQ(ShownBpm(100, 20000, 0), 9999);
  // The points fit a green part that drops by one for each BPM above 44: 45 gives 255 - 1 = 0xFE
  // and 299 gives 255 - 255 = 0. From there on it stays at 0, so 300 is the same red.
  EXPECT_EQ(BpmColour(300), 0xFF0000u);
  EXPECT_EQ(BpmColour(299), 0xFF0000u);
  EXPECT_EQ(BpmColour(45), 0xFFFE00u);
  EXPECT_EQ(BpmColour(44), 0xFFFF00u);
}

}  // namespace
}  // namespace kv::testing
