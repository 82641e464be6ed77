// A library larger than any fixed table the game once had (2,100 songs in
// 600 group folders, 2,100 artists, 700 genres): the scan stores every song,
// the song table lists every one, and each sort method's collections list
// every song exactly once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "library/collections.h"
#include "library/records.h"
#include "library/song_database.h"
#include "library/song_scan.h"
#include "library/song_table.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::testing::TempWorkingFolder;

constexpr int kSongs = 2100;
constexpr int kGroups = 600;
constexpr int kGenres = 700;

std::string Numbered(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d", prefix, n);
  return text;
}

std::string GroupOf(int song) { return Numbered("Group ", song % kGroups); }
std::string FolderOf(int song) { return Numbered("Song ", song); }
// Titles start with every letter and digit, so the letter sorts are full too.
std::string TitleOf(int song) { return std::string(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[song % 36]) + FolderOf(song); }

void MakeLibrary() {
  for (int i = 0; i < kSongs; ++i) {
    const fs::path folder = fs::path(kSongsFolder) / GroupOf(i) / FolderOf(i);
    fs::create_directories(folder);
    std::ofstream(folder / "song.kvr", std::ios::binary)
        << "#TITLE:" << TitleOf(i) << ";\n#ARTIST:" << Numbered("Artist ", i) << ";\n#GENRE:"
        << Numbered("Genre-", i % kGenres) << ";\n#GAP:100;\n#BPM:" << 100 + i % 100 << ";\n#SINGLE:BASIC:" << 1 + i % 9
        << ":2468;\n";
    kv::testing::TempWorkingFolder::WriteMusic(folder / "music.ogg");
  }
}

struct Library {
  SongTable table;
  Settings settings;
  RunTimeSettings runTime;
  CollectionList list;
  CollectionContext context;
  RecordsSet records;

  Library() {
    context.table = &table;
    context.settings = &settings;
    context.runTime = &runTime;
    context.systemRecords = &records;
    context.random = [] { return 0; };
  }
  void Build(int method, int sortBy) {
    settings.sortBy = static_cast<std::uint8_t>(sortBy);
    runTime.currentSortMethod = static_cast<std::uint8_t>(method);
    BuildRequest request;
    request.mode = 1;
    request.stage = 1;
    BuildCollections(list, context, request);
  }
  // How often each song is listed, over the collections that are not roulette.
  std::vector<int> Listings() const {
    std::vector<int> seen(table.songs.size(), 0);
    for (const Collection& c : list.collections) {
      for (int s : c.songs) {
        if (s >= 0) ++seen[static_cast<std::size_t>(s)];
      }
    }
    return seen;
  }
};

class LargeLibrary : public ::testing::Test {
 protected:
  TempWorkingFolder folder_;
};

TEST_F(LargeLibrary, EverySongIsScannedListedAndInTheCollections) {
  MakeLibrary();
  ScanStatus status;
  status.waitForFrames = false;
  RunSongScan(kSongsFolder, kSongDatabaseFile, status);
  EXPECT_EQ(status.added, kSongs);

  Library library;
  ASSERT_TRUE(loadTable(library.table, library.records, [&] { library.Build(kSortAllMusic, 1); }, [] { return 1'800'000'000; }));
  ASSERT_EQ(library.table.Count(), kSongs);
  EXPECT_EQ(static_cast<int>(library.table.folders.size()), kGroups);
  EXPECT_EQ(static_cast<int>(library.table.artists.size()), kSongs);
  EXPECT_EQ(static_cast<int>(library.table.genres.size()), kGenres);
  // Every song has its system record, in memory and in the records file.
  EXPECT_EQ(library.records.Count(), kSongs);
  for (const Song& song : library.table.songs) ASSERT_NE(song.systemRecord, nullptr) << song.folder;
  RecordsSet reread;
  ASSERT_EQ(LoadRecordsReadOnly(reread), 1);
  EXPECT_EQ(reread.Count(), kSongs);

  struct Case {
    const char* name;
    int method;
    int sortBy;        // 1 folder, 0 genre
    int collections;   // named collections, roulette entries aside
  } cases[] = {
      {"all music by folder", kSortAllMusic, 1, kGroups},
      {"separated by folder", kSortAllMusicSeparated, 1, kGroups},
      {"all music by genre", kSortAllMusic, 0, kGenres},
      {"difficulty by folder", kSortDifficulty, 1, kGroups},
      {"title", kSortTitle, 1, 37},
      {"artist", kSortArtist, 1, 37},
      {"BPM", kSortBpm, 1, 1},
  };
  for (const Case& c : cases) {
    library.Build(c.method, c.sortBy);
    int named = 0;
    for (const Collection& col : library.list.collections) {
      if (col.name.rfind("ROULETTE", 0) != 0) ++named;
    }
    EXPECT_EQ(named, c.collections) << c.name;
    const std::vector<int> seen = library.Listings();
    int once = 0;
    for (int n : seen) once += n == 1 ? 1 : 0;
    EXPECT_EQ(once, kSongs) << c.name;
  }

  // By folder, each song is in the collection of its own group, in table order.
  library.Build(kSortAllMusic, 1);
  for (const Collection& col : library.list.collections) {
    int previous = -1;
    for (int s : col.songs) {
      if (s < 0) continue;
      EXPECT_EQ(library.table.songs[static_cast<std::size_t>(s)].group, col.name);
      EXPECT_GT(s, previous);
      previous = s;
    }
  }
  // The last group is there with its songs (3 of the 2,100 songs fall in it).
  const Collection& last = library.list.collections[static_cast<std::size_t>(kGroups - 1)];
  EXPECT_EQ(last.name, GroupOf(kGroups - 1));
  EXPECT_EQ(last.Count(), (kSongs - (kGroups - 1) + kGroups - 1) / kGroups);
}

}  // namespace
}  // namespace kv
