// Which song a stage plays: the song under song select's cursor or the test
// song, and the demo's pick with scripted random draws.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "library/chart_index.h"
#include "library/stage_song.h"

namespace kv {
namespace {

// Songs "A", "B", "C"; collection 0 holds B and A, collection 1 holds C and
// an empty slot, collection 2 is empty.
struct Library {
  SongTable table;
  CollectionList list;
  Library() {
    for (const char* title : {"A", "B", "C"}) {
      Song s;
      s.title = title;
      table.songs.push_back(s);
    }
    Collection first;
    first.songs = {1, 0};
    Collection second;
    second.songs = {2, -1};
    list.collections = {first, second, Collection{}};
  }
};

std::string TitleOf(const Song* song) { return song ? song->title : "(none)"; }

TEST(CurrentSong, TheSongUnderTheCursorOrTheTestSong) {
  struct Case {
    int folder;
    int item;
    bool testPlay;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, false, "B"},        {0, 1, false, "A"},       {1, 0, false, "C"},
      {1, 1, false, "(none)"},   // an empty slot
      {0, -1, false, "(none)"},  // the folder plate
      {0, -2, false, "(none)"},  // not positioned
      {0, 2, false, "(none)"},   {2, 0, false, "(none)"},  {-1, 0, false, "(none)"},
      {3, 0, false, "(none)"},
      {2, -2, true, "A"},        // test play: the table's first song, wherever the cursor is
  };
  for (const Case& c : cases) {
    Library lib;
    lib.list.currentItem = c.item;
    EXPECT_EQ(TitleOf(CurrentSong(lib.table, lib.list, c.folder, c.testPlay)), c.expected)
        << "folder " << c.folder << " item " << c.item << " test play " << c.testPlay;
  }
  SongTable empty;
  EXPECT_EQ(CurrentSong(empty, CollectionList{}, 0, true), nullptr);
  // A collection entry past the table's end is no song.
  Library lib;
  lib.list.collections[0].songs[0] = 7;
  lib.list.currentItem = 0;
  EXPECT_EQ(CurrentSong(lib.table, lib.list, 0, false), nullptr);
}

// Draws handed out in order; each is asked with its range.
struct ScriptedDraws {
  std::deque<int> values;
  std::vector<int> ranges;
  int operator()(int n) {
    ranges.push_back(n);
    const int v = values.empty() ? 0 : values.front();
    if (!values.empty()) values.pop_front();
    return v;
  }
};

void Rate(Song& song, int index, int feet) { song.feet[static_cast<std::size_t>(index)] = feet; }

TEST(PickDemoSong, ChartChoiceByTheCoinAndWhatTheSongHas) {
  struct Case {
    const char* what;
    int battleBasic, battleAnother, singleBasic, singleAnother, singleManiac;
    int coin;  // 0: try the battle chart first
    bool battle;
    int difficulty, rating;
  };
  const Case cases[] = {
      {"battle chart on heads", 4, 0, 2, 5, 8, 0, true, kBasic, 4},
      {"battle ANOTHER when BASIC has none", 0, 6, 2, 5, 8, 0, true, kAnother, 6},
      {"single chart on tails", 4, 0, 2, 5, 8, 1, false, kBasic, 2},
      {"no battle chart: single on heads too", 0, 0, 0, 5, 8, 0, false, kAnother, 5},
      {"only MANIAC", 0, 0, 0, 0, 9, 1, false, kManiac, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Library lib;
    Song& b = lib.table.songs[1];
    Rate(b, BattleFeetIndex(kBasic), c.battleBasic);
    Rate(b, BattleFeetIndex(kAnother), c.battleAnother);
    Rate(b, FeetIndex(4, kBasic), c.singleBasic);
    Rate(b, FeetIndex(4, kAnother), c.singleAnother);
    Rate(b, FeetIndex(4, kManiac), c.singleManiac);
    ScriptedDraws draws{{0, 0, c.coin}, {}};  // collection 0, its first song (B), the coin
    const DemoPick pick = PickDemoSong(lib.table, lib.list, std::ref(draws));
    EXPECT_EQ(TitleOf(pick.song), "B");
    EXPECT_EQ(pick.battle, c.battle);
    EXPECT_EQ(pick.difficulty, c.difficulty);
    EXPECT_EQ(pick.footRating, c.rating);
    EXPECT_EQ(draws.ranges, (std::vector<int>{3, 2, 2}));
  }
}

TEST(PickDemoSong, DrawsAgainPastEmptyCollectionsSlotsAndUnplayableSongs) {
  Library lib;
  Rate(lib.table.songs[2], FeetIndex(4, kSManiac), 10);  // C: SMANIAC only, not played in the demo
  Rate(lib.table.songs[0], FeetIndex(4, kBasic), 3);     // A: BASIC
  // Collection 2 (empty); collection 1's empty slot; collection 1's C (no
  // chart the demo plays, coin on tails); collection 0's A.
  ScriptedDraws draws{{2, 1, 1, 1, 0, 1, 0, 1, 1}, {}};
  const DemoPick pick = PickDemoSong(lib.table, lib.list, std::ref(draws));
  EXPECT_EQ(TitleOf(pick.song), "A");
  EXPECT_FALSE(pick.battle);
  EXPECT_EQ(pick.difficulty, kBasic);
  EXPECT_EQ(pick.footRating, 3);
  EXPECT_EQ(draws.ranges, (std::vector<int>{3, 3, 2, 3, 2, 2, 3, 2, 2}));
}

TEST(PickDemoSong, GivesUpWithoutAPlayableSong) {
  struct Case {
    const char* what;
    bool rated;
    bool anySong;
    std::size_t draws;
  };
  // Without any song in the lists nothing is drawn; songs without a demo
  // chart are drawn 64 times (collection, song, coin).
  const Case cases[] = {{"no song listed", true, false, 0}, {"no song with a chart", false, true, 64 * 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Library lib;
    if (c.rated) Rate(lib.table.songs[0], FeetIndex(4, kBasic), 3);
    if (!c.anySong) {
      for (Collection& collection : lib.list.collections) collection.songs.assign(collection.songs.size(), -1);
    }
    ScriptedDraws draws;
    const DemoPick pick = PickDemoSong(lib.table, lib.list, std::ref(draws));
    EXPECT_EQ(pick.song, nullptr);
    EXPECT_EQ(pick.difficulty, -1);
    EXPECT_EQ(draws.ranges.size(), c.draws);
  }
}

}  // namespace
}  // namespace kv
