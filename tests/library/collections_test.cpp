/*
 * Builds song lists from tiny tables and checks the names, order, counts and cursor that come out.
 * Tests that need a library fill a Fixture with MakeSong and Add, then call Build, which stores
 * the sort method and runs BuildCollections on the fixture's list and context. List, settings and
 * song flags live on between two Build calls, so a second build starts from what the first one
 * left behind. Songs are known by their index in the table, which makes the order of the Add calls
 * decide the numbers in the expectations.
 */
#include "library/collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace kv {
namespace {

// Folder and title get the same text, and the group doubles as the single genre. The default
// ratings give a song BASIC 3, ANOTHER 5 and MANIAC 7 but no SMANIAC, since a rating of 0 means
// there is no chart. Slots of feet after the first four are not touched.
Song MakeSong(const std::string& group, const std::string& title, std::array<int, 4> single = {3, 5, 7, 0},
              const std::string& artist = "Artist") {
  Song s;
  s.group = group;
  s.folder = title;
  s.title = title;
  s.artist = artist;
  s.genres = "|" + group + "|";
  for (int i = 0; i < 4; ++i) s.feet[static_cast<std::size_t>(i)] = single[static_cast<std::size_t>(i)];
  return s;
}

// The context points at sibling members and the random lambda captures this, so a copied or moved
// Fixture would still refer to the old object. Keep it as a local that stays in place.
struct Fixture {
  SongTable table;
  Settings settings;
  RunTimeSettings runTime;
  RecordsSet records;
  CollectionList list;
  CollectionContext context;
  std::uint32_t seed = 12345;

  Fixture() {
    settings.sortBy = 1;  // FOLDER
    context.table = &table;
    context.settings = &settings;
    context.runTime = &runTime;
    context.systemRecords = &records;
    // The fixed seed makes the draws repeat from run to run. Shift and mask keep each result
    // within 0 to 32767, never negative: the first call returns 21468.
    context.random = [this] {
      seed = seed * 1103515245u + 12345u;  // unsigned: wraps without overflow
      return static_cast<int>((seed >> 16) & 0x7fff);
    };
  }
  // Registers the song's group, artist and genres along with the song. A song pushed straight into
  // table.songs would leave the name lists without its entries.
  void Add(const Song& s) {
    table.songs.push_back(s);
    addName(table.folders, s.group);
    addName(table.artists, s.artist);
    for (const auto& g : GenrePieces(s.genres)) addName(table.genres, g);
  }
  // Reuses the same list each time, so BuildCollections can still see the previous collections and
  // cursor. The defaults stand for an ordinary first stage.
  void Build(int method, int mode = 1, int stage = 1) {
    runTime.currentSortMethod = static_cast<std::uint8_t>(method);
    BuildRequest request;
    request.mode = mode;
    request.stage = stage;
    BuildCollections(list, context, request);
  }
  // Matches by prefix because a name can carry a count, as in "Alpha\n(2 songs)". The first match
  // wins, and the pointer goes into list.collections, so fetch it again after another Build.
  const Collection* Named(const std::string& prefix) const {
    for (const Collection& c : list.collections) {
      if (c.name.rfind(prefix, 0) == 0) return &c;
    }
    return nullptr;
  }
  std::vector<std::string> Titles(const Collection& c) const {
    std::vector<std::string> out;
    // The sign is tested before the index is used: a negative entry has no song behind it, and
    // cast to size_t it would land far outside the table.
    for (int s : c.songs) out.push_back(s < 0 ? "<roulette>" : table.songs[static_cast<std::size_t>(s)].title);
    return out;
  }
};

TEST(Collections, TitleLetters) {
  Fixture f;
  for (const char* t : {"'Quote", "4 Seasons", "apple", "Zoo", "Able"}) f.Add(MakeSong("G", t));
  f.Build(kSortTitle);
  EXPECT_EQ(f.list.caption, "Title");
  // A title that starts with neither a letter nor a digit goes under "?", a digit has its own
  // collection, and lower case counts as upper case.
  ASSERT_NE(f.Named("?"), nullptr);
  EXPECT_EQ(f.Titles(*f.Named("?")), (std::vector<std::string>{"'Quote"}));
  EXPECT_EQ(f.Titles(*f.Named("4")), (std::vector<std::string>{"4 Seasons"}));
  EXPECT_EQ(f.Titles(*f.Named("A")), (std::vector<std::string>{"apple", "Able"}));  // table order
  // 37 is 26 letters, 10 digits and "?". Five songs cannot fill them, so empty letter collections
  // stay in the list and keep the positions fixed.
  EXPECT_EQ(f.list.collections.size(), 37u + 2u);  // letters, ROULETTE, ROULETTE (Folder)
  EXPECT_EQ(f.list.collections[37].name, "ROULETTE");
  EXPECT_EQ(f.list.collections[38].name, "ROULETTE (Folder)");
  // The total goes beyond the five songs by two, the number of roulette collections.
  EXPECT_EQ(f.list.totalEntries, 5 + 2);
}

TEST(Collections, PlayersBestKeepsThirtyTwoMostPlayed) {
  Fixture f;
  // Play counts run from 0 to 39, so the 32 highest are 39 down to 8: Song139 comes first and
  // Song100 to Song107 drop out.
  for (int i = 0; i < 40; ++i) {
    f.Add(MakeSong("G", "Song" + std::to_string(100 + i)));
    RecordEntry e;
    // The key joins group and song with a backslash. MakeSong gives folder and title the same
    // text, so this matches whichever of them is used.
    e.key = "G\\Song" + std::to_string(100 + i);
    e.playCounters[0] = i;
    f.records.entries.push_back(e);
  }
  f.Build(kSortPlayersBest);
  ASSERT_NE(f.Named("(Player's Best)"), nullptr);
  const Collection& c = *f.Named("(Player's Best)");
  ASSERT_EQ(c.Count(), 32);
  EXPECT_EQ(f.table.songs[static_cast<std::size_t>(c.songs[0])].title, "Song139");
  EXPECT_EQ(c.folderState, kNotFolder);
  // Entry 0 has play count 0 and its song is not among the 32 listed, so the mark does not depend
  // on making the list.
  EXPECT_EQ(f.records.entries[0].inUse, 1);  // linked records are marked present
}

// The two vectors run in different orders: plays {1, 4, 3, 2} are listed as 4, 3, 2, 1, and the
// medals {1, 2, 3, 0} belong to that second order.
struct MedalCase {
  const char* name;
  std::vector<int> plays;        // SINGLE play count of each song, -1 for no record
  std::vector<int> medals;       // medal of each listed place, in list order
};

TEST(Collections, PlayersBestMedalsGoOnlyToPlayedSongs) {
  const MedalCase cases[] = {
      {"nobody has played", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"no records at all", {-1, -1, -1}, {0, 0, 0}},
      {"one song played", {0, 5, 0, 0}, {1, 0, 0, 0}},
      {"two played, two not", {2, 0, 7, -1}, {1, 2, 0, 0}},
      {"four played: three medals", {1, 4, 3, 2}, {1, 2, 3, 0}},
  };
  for (const MedalCase& c : cases) {
    Fixture f;
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
      f.Add(MakeSong("G", "Song" + std::to_string(i)));
      // A song without a record and a song with a count of 0 are separate inputs, and neither may
      // earn a medal.
      if (c.plays[i] < 0) continue;
      RecordEntry e;
      e.key = "G\\Song" + std::to_string(i);
      e.playCounters[0] = c.plays[i];
      f.records.entries.push_back(e);
    }
    f.Build(kSortPlayersBest);
    const Collection* list = f.Named("(Player's Best)");
    ASSERT_NE(list, nullptr) << c.name;
    std::vector<int> medals;
    for (int place = 0; place < list->Count(); ++place) {
      const Song& song = f.table.songs[static_cast<std::size_t>(list->songs[static_cast<std::size_t>(place)])];
      // The place counts from 0, but place alone is not enough: with plays {0, 5, 0, 0} the second
      // place gets 0, not 2.
      medals.push_back(PlayersBestMedal(song, 4, place));
    }
    EXPECT_EQ(medals, c.medals) << c.name;
  }
}

TEST(Collections, ChartCheckAndSmaniac) {
  struct Case { const char* name; bool showSm; int stage; bool listed; };
  for (const Case& c : {Case{"normal", false, 1, false}, Case{"showsm", true, 1, true}, Case{"extra stage", false, 4, true}}) {
    Fixture f;
    f.context.showSm = c.showSm;
    // The rating sits in slot 3, so SMANIAC is this song's one chart. It is index 0, the number
    // the loop below looks for.
    f.Add(MakeSong("G", "OnlySmaniac", {0, 0, 0, 9}));
    f.Add(MakeSong("G", "Normal"));
    f.Build(kSortAllMusic, 1, c.stage);
    bool listed = false;
    for (const Collection& col : f.list.collections) {
      for (int s : col.songs) listed |= s == 0;
    }
    EXPECT_EQ(listed, c.listed) << c.name;
  }
  Fixture plain;
  plain.Add(MakeSong("G", "NoCharts", {0, 0, 0, 0}));
  plain.Build(kSortAllMusic, 0);  // mode 0 lists every song
  EXPECT_EQ(plain.list.collections.at(0).Count(), 1);
}

TEST(Collections, SeparatedFoldersAreRenamedWithCounts) {
  Fixture f;
  f.Add(MakeSong("Alpha", "a1"));
  f.Add(MakeSong("Alpha", "a2"));
  f.Add(MakeSong("Beta", "b1"));
  f.Build(kSortAllMusicSeparated);
  // The count follows the folder name after a line break, and a count of one takes the singular
  // "song".
  EXPECT_EQ(f.list.collections[0].name, "Alpha\n(2 songs)");
  EXPECT_EQ(f.list.collections[1].name, "Beta\n(1 song)");
  EXPECT_EQ(f.list.caption, "All Music (Folder/Separated)");
}

TEST(Collections, GenreGroupingUsesTheGenreField) {
  Fixture f;
  f.settings.sortBy = 0;  // GENRE
  Song s = MakeSong("G", "Both");
  // The field holds two genres, which Add splits and registers one by one, so the same song has to
  // turn up in both collections.
  s.genres = GenreField("Rock,Pop", "G");
  f.Add(s);
  f.Add(MakeSong("H", "Other"));
  f.Build(kSortAllMusicSeparated);
  ASSERT_NE(f.Named("Pop"), nullptr);
  EXPECT_EQ(f.Titles(*f.Named("Pop")), (std::vector<std::string>{"Both"}));
  EXPECT_EQ(f.Titles(*f.Named("Rock")), (std::vector<std::string>{"Both"}));
  EXPECT_EQ(f.list.caption, "All Music (Genre/Separated)");
}

TEST(Collections, SortChangeKeepsTheCursorOnTheSong) {
  Fixture f;
  f.Add(MakeSong("A", "Zeta", {1, 0, 0, 0}));
  f.Add(MakeSong("B", "Beta", {9, 0, 0, 0}));
  f.Add(MakeSong("B", "Mid", {5, 0, 0, 0}));
  f.Build(kSortAllMusic);
  // Put the cursor on "Mid".
  int target = 2;
  // Settings hold the collection and the list holds the place inside it, so both must be set to
  // put the cursor on a song. The loop does not stop at a match: the last collection with the song
  // would win.
  for (int ci = 0; ci < f.list.Count(); ++ci) {
    const auto& songs = f.list.collections[static_cast<std::size_t>(ci)].songs;
    for (std::size_t i = 0; i < songs.size(); ++i) {
      if (songs[i] == target) {
        f.settings.folderIndex = ci;
        f.list.currentItem = static_cast<int>(i);
      }
    }
  }
  // The cursor is not reset between methods, so each build has to find the song from where the
  // previous one left it.
  for (int method : {kSortTitle, kSortBpm, kSortDifficulty, kSortAllMusicSeparated}) {
    f.context.player1Collection = "B";
    f.Build(method, 2);
    const Collection& c = f.list.collections.at(static_cast<std::size_t>(f.settings.folderIndex));
    ASSERT_GE(f.list.currentItem, 0) << method;
    EXPECT_EQ(c.songs.at(static_cast<std::size_t>(f.list.currentItem)), target) << method;
  }
}

TEST(Collections, DifficultySortOrdersByKey) {
  Fixture f;
  f.Add(MakeSong("G", "Hard", {8, 0, 0, 0}));
  f.Add(MakeSong("G", "Easy", {2, 0, 0, 0}));
  f.Add(MakeSong("G", "Middle", {0, 5, 0, 0}));  // no BASIC chart: falls to ANOTHER
  f.Build(kSortDifficulty);
  // The ratings compared are 2, 5 and 8, with Middle ranked by its ANOTHER chart.
  EXPECT_EQ(f.Titles(f.list.collections[0]), (std::vector<std::string>{"Easy", "Middle", "Hard"}));
}

TEST(Collections, DifficultyKeyFormula) {
  Song s = MakeSong("G", "x", {4, 0, 0, 0});
  s.bpm = 150;
  s.maxBpm = 150;
  s.minBpm = 150;
  s.radar[0] = {10, 20, 30, 40, 200};
  // Rating 4 gives 4000, and the radar value 200 counts as 120, for a total of 4220.
  EXPECT_DOUBLE_EQ(DifficultyKey(s, 0, 3, 0), 4000 + 10 + 20 + 30 + 40 + 120);
  s.bpm = 300;  // B = (1200 + 300) / 6 = 250: f = 1.1
  // The factor leaves the fourth radar value alone: 180 * 1.1 + 40 makes 4238 with the rating.
  EXPECT_DOUBLE_EQ(DifficultyKey(s, 0, 3, 0), 4000 + (10 + 20 + 30 + 120) * 1.1 + 40);
}

TEST(Collections, FirstExtraStageOffersThreeRandomSongs) {
  for (int extraStages : {2, 1}) {
    Fixture f;
    f.settings.maxStage = 3;
    f.settings.extraStages = static_cast<std::uint8_t>(extraStages);
    for (int i = 0; i < 6; ++i) f.Add(MakeSong("G", "S" + std::to_string(i)));
    std::vector<CourseEntry> empty;
    // A course that is present but has no entries leads to the random offer. The context keeps the
    // address, so the vector must outlive Build.
    f.context.bonusCourses[0] = &empty;
    f.Build(kSortAllMusicSeparated, 1, 4);
    const Collection* bonus = f.Named("Bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->Count(), 3);
    EXPECT_EQ(f.Named("ROULETTE"), nullptr);
    EXPECT_EQ(f.list.collections.at(static_cast<std::size_t>(f.settings.folderIndex)).name, "Bonus");
    int selectable = 0;
    for (int s : bonus->songs) selectable += f.table.songs[static_cast<std::size_t>(s)].selectable;
    EXPECT_EQ(selectable, extraStages == 1 ? 1 : 3) << "Extra Stages " << extraStages;
    // A set drops duplicates, so a size of 3 shows that no song was drawn twice.
    std::set<int> unique(bonus->songs.begin(), bonus->songs.end());
    EXPECT_EQ(unique.size(), 3u);
  }
}

TEST(Collections, ExtraStageCourseForcesItsSong) {
  Fixture f;
  f.settings.maxStage = 3;
  f.Add(MakeSong("G", "Plain"));
  f.Add(MakeSong("G", "Chosen"));
  std::vector<CourseEntry> course(1);
  course[0].song = 1;
  course[0].difficulty = 2;
  course[0].modifiers[5] = 1;
  f.context.bonusCourses[0] = &course;
  f.Build(kSortAllMusic, 1, 4);
  const Collection* bonus = f.Named("Bonus");
  ASSERT_NE(bonus, nullptr);
  ASSERT_EQ(bonus->Count(), 1);
  EXPECT_EQ(bonus->songs[0], 1);
  EXPECT_EQ(bonus->forced[0][0], 2);
  // The first forced value is the difficulty, which shifts modifiers up by one: modifiers[5]
  // arrives in slot 6.
  EXPECT_EQ(bonus->forced[0][6], 1);
  EXPECT_EQ(f.table.songs[1].titleColour, static_cast<std::int32_t>(kBonusRed));
  EXPECT_EQ(f.table.songs[0].selectable, 0);
}

TEST(Collections, SongsNotSelectableAreLeftOutOfEverySort) {
  for (int method : {kSortAllMusic, kSortAllMusicSeparated, kSortDifficulty, kSortTitle, kSortArtist, kSortBpm,
                     kSortPlayersBest}) {
    Fixture f;
    f.Add(MakeSong("G", "Shown"));
    Song hidden = MakeSong("G", "Secret");
    hidden.songFile = "secret.sm";
    hidden.pack.selectable = false;
    f.Add(hidden);
    f.Build(method);
    int listed = 0, listedHidden = 0;
    for (const Collection& c : f.list.collections) {
      for (int s : c.songs) {
        listed += s == 0;
        listedHidden += s == 1;
      }
    }
    // Counting over all collections also shows that the roulette entries do not name the song by
    // its index.
    EXPECT_EQ(listed, 1) << "sort " << method;
    EXPECT_EQ(listedHidden, 0) << "sort " << method;
    EXPECT_EQ(f.table.songs[1].selectable, 0) << "sort " << method;
  }
}

TEST(Collections, ExtraStageCourseStillOffersASongLeftOutOfSongSelect) {
  Fixture f;
  f.settings.maxStage = 3;
  f.Add(MakeSong("G", "Plain"));
  Song hidden = MakeSong("G", "Secret");
  hidden.songFile = "secret.sm";
  hidden.pack.selectable = false;
  f.Add(hidden);
  std::vector<CourseEntry> course(1);
  course[0].song = 1;
  course[0].difficulty = 1;
  f.context.bonusCourses[0] = &course;
  f.Build(kSortAllMusic, 1, 4);
  const Collection* bonus = f.Named("Bonus");
  ASSERT_NE(bonus, nullptr);
  ASSERT_EQ(bonus->Count(), 1);
  EXPECT_EQ(bonus->songs[0], 1);
  EXPECT_EQ(f.table.songs[1].selectable, 1);
  // Before the extra stage it stays out.
  f.Build(kSortAllMusic, 1, 1);
  // The extra stage left the song's selectable flag at 1, so this build must decide from
  // pack.selectable and not from that leftover.
  for (const Collection& c : f.list.collections) EXPECT_EQ(std::count(c.songs.begin(), c.songs.end(), 1), 0) << c.name;
}

TEST(Collections, RandomPickOnAnEmptyLibraryGivesUp) {
  Fixture f;
  f.Build(kSortAllMusic, 1);
  CourseEntry entry;
  entry.random = true;
  EXPECT_EQ(pickRandomSong(f.list, f.context, entry).collection, -1);
  f.Add(MakeSong("G", "TooEasy", {1, 0, 0, 0}));
  f.Build(kSortAllMusic, 1);
  entry.levelMin = 9;
  entry.levelMax = 10;
  entry.styleFactor = 1;
  const RandomPick pick = pickRandomSong(f.list, f.context, entry);  // no candidate: ANOTHER, BASIC, MANIAC
  ASSERT_GE(pick.collection, 0);
  // BASIC 1 lies outside 9 to 10, yet a song is still returned. It has no ANOTHER chart, so the
  // fallback order ends at BASIC, which is 0.
  EXPECT_EQ(pick.difficulty, 0);
}

TEST(Collections, EmptyTableHasEmptyCollectionsAndCursorZero) {
  Fixture f;
  f.settings.folderIndex = 7;
  f.Build(kSortAllMusic, 1);
  // Index 7 points past the single collection and is brought back to 0.
  EXPECT_EQ(f.settings.folderIndex, 0);
  EXPECT_EQ(f.list.collections.size(), 1u);  // ROULETTE only
}

}  // namespace
}  // namespace kv
