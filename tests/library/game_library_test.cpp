// The game's song library as one object: its collection context reads its
// own table, records and settings, two libraries never see each other's
// songs, and letting go of it leaves nothing behind that a later load could
// trip over.
#include "library/game_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "library/song_database.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

// The folder name doubles as the title, so a song can be told by either. Group, genre and artist
// are the same for every song, which is why the tests below need just one name of each in a table.
Song MakeSong(const std::string& folder, int basic) {
  Song s;
  s.group = "Demo";
  s.folder = folder;
  s.title = folder;
  s.artist = "Someone";
  s.genres = "|Demo|";
  s.feet[0] = basic;  // SINGLE BASIC
  return s;
}

// Writes where the game looks for its song database, so the caller must already hold a
// TempWorkingFolder. A failed open ends this helper but not the calling test; the count asserted
// after the load then shows that the songs are missing.
void WriteDatabase(const std::vector<Song>& songs) {
  SongDatabase db;
  ASSERT_TRUE(db.open(kSongDatabaseFile));
  for (const Song& s : songs) db.write(s, true);
  db.close();
}

// The song table indexes the collections list, in list order.
std::vector<int> ListedSongs(const CollectionList& list) {
  std::vector<int> songs;
  for (const Collection& c : list.collections) {
    for (int s : c.songs) {
      // Negative entries are no index into the song table, so they are passed over. A song that
      // sits in several collections comes out once for each of them.
      if (s >= 0) songs.push_back(s);
    }
  }
  return songs;
}

TEST(GameLibrary, ContextReadsTheLibrarysOwnTableRecordsAndSettings) {
  Settings settings;
  RunTimeSettings runTime;
  RandomSource random(7);
  GameLibrary library(settings, runTime, random);
  EXPECT_EQ(library.context.table, &library.table);
  EXPECT_EQ(library.context.systemRecords, &library.systemRecords);
  EXPECT_EQ(library.context.settings, &settings);
  EXPECT_EQ(library.context.runTime, &runTime);
  // The context draws from the game's own source: the same seed, the same draws.
  ASSERT_TRUE(library.context.random);
  RandomSource same(7);
  // One equal draw could be chance. A hundred in a row from two sources seeded with 7 show that
  // the context draws from the source it was given, from its first number on.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(library.context.random(), same.Next());
}

TEST(GameLibrary, TwoLibrariesKeepTheirSongsApart) {
  TempWorkingFolder folder;
  Settings settings;
  RunTimeSettings runTime;
  RandomSource random;
  // 1 groups the collections by folder rather than by genre.
  settings.sortBy = 1;
  GameLibrary first(settings, runTime, random);
  GameLibrary second(settings, runTime, random);
  struct Case {
    GameLibrary* library;
    std::vector<Song> songs;
  };
  const Case cases[] = {
      {&first, {MakeSong("A", 3), MakeSong("B", 4), MakeSong("C", 5)}},
      {&second, {MakeSong("D", 6)}},
  };
  for (const Case& c : cases) {
    // The songs go in without a load, so the lists of group, genre and artist names that belong to
    // them are filled by hand.
    c.library->table.songs = c.songs;
    addName(c.library->table.folders, "Demo");
    addName(c.library->table.genres, "Demo");
    addName(c.library->table.artists, "Someone");
  }
  // Both tables are already full here. An empty list in the second library therefore means that
  // the build did not touch it, not that it had nothing to list.
  RebuildCollections(first);
  EXPECT_TRUE(second.collections.collections.empty()) << "a build of one library builds no other";
  RebuildCollections(second);
  for (const Case& c : cases) {
    std::vector<int> listed = ListedSongs(c.library->collections);
    // A song may be listed in more than one collection, so repeats are dropped before counting:
    // three different songs must remain for the first library and one for the second.
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    ASSERT_EQ(listed.size(), c.songs.size()) << c.songs.front().folder;
    // An index is good only in its own table. Index 2 is song C in the first library, but past the
    // end of the second, which holds one song.
    for (int s : listed) EXPECT_LT(s, c.library->table.Count());
  }
}

TEST(GameLibrary, LoadingTheTableAddsTheRecordsToTheLibrarysOwnSet) {
  TempWorkingFolder folder;
  WriteDatabase({MakeSong("A", 3), MakeSong("B", 4)});
  Settings settings;
  RunTimeSettings runTime;
  RandomSource random;
  settings.sortBy = 1;
  GameLibrary library(settings, runTime, random);
  GameLibrary other(settings, runTime, random);
  ASSERT_EQ(LoadLibrarySongTable(library), 2);
  EXPECT_EQ(library.systemRecords.Count(), 2);
  EXPECT_TRUE(other.systemRecords.entries.empty());
  for (const Song& song : library.table.songs) {
    ASSERT_NE(song.systemRecord, nullptr) << song.folder;
    // A record's key is the group, a backslash and the folder, so song A is found under Demo\A.
    EXPECT_EQ(song.systemRecord->key, "Demo\\" + song.folder);
  }
  EXPECT_FALSE(ListedSongs(library.collections).empty()) << "the load builds the collections";
  EXPECT_TRUE(std::filesystem::exists(kSystemRecordsFile));
}

TEST(GameLibrary, ReleaseLetsGoOfEverythingAndALaterLoadStartsClean) {
  TempWorkingFolder folder;
  WriteDatabase({MakeSong("A", 3), MakeSong("B", 4)});
  Settings settings;
  RunTimeSettings runTime;
  RandomSource random;
  settings.sortBy = 1;
  GameLibrary library(settings, runTime, random);
  ASSERT_EQ(LoadLibrarySongTable(library), 2);
  CreateSongImages(library.images, library.table);
  // Courses, profiles and the two context links are set by hand, so that Release has something to
  // clear in each of them.
  library.courses.courses.resize(2);
  library.courses.bonusLoaded = {true, true};
  library.profiles.resize(3);
  // The link points into the profiles vector, so it is taken after the resize, which may move the
  // elements. Once Release empties the vector the link would dangle, hence the check below that
  // both links are null.
  library.context.profileRecords[0] = &library.profiles[0].records;
  library.context.bonusCourses[1] = &library.courses.bonus[1].entries;

  library.Release();
  EXPECT_TRUE(library.table.songs.empty());
  EXPECT_TRUE(library.table.folders.empty());
  EXPECT_TRUE(library.collections.collections.empty());
  EXPECT_TRUE(library.courses.courses.empty());
  EXPECT_EQ(library.courses.bonusLoaded, (std::array<bool, 2>{false, false}));
  EXPECT_TRUE(library.profiles.empty());
  EXPECT_TRUE(library.systemRecords.entries.empty());
  EXPECT_TRUE(library.images.sets.empty());
  EXPECT_EQ(library.context.profileRecords, (std::array<RecordsSet*, 2>{}));
  EXPECT_EQ(library.context.bonusCourses, (std::array<std::vector<CourseEntry>*, 2>{}));
  EXPECT_EQ(library.context.table, &library.table) << "the context keeps its links";
  EXPECT_EQ(library.context.settings, &settings);
  EXPECT_EQ(library.context.runTime, &runTime);

  // The database file is still in the working folder, so the second load reads the same two songs
  // again.
  ASSERT_EQ(LoadLibrarySongTable(library), 2);
  EXPECT_EQ(library.systemRecords.Count(), 2) << "one record per song, none left over";
  // The song must point into the refilled set; a pointer kept from the first load would lead to a
  // record that is gone.
  EXPECT_EQ(library.table.songs[0].systemRecord, &library.systemRecords.entries[0]);
}

}  // namespace
}  // namespace kv
