#pragma once
// The song table: every playable song, loaded from the song database, with
// its three sorted name lists (group folders, artists, genres).
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/records.h"
#include "library/song.h"

namespace kv {

inline constexpr std::int64_t kNewSongAge = 1209600;    // 14 days, seconds
inline constexpr std::int64_t kFirstRunBackdate = 2419200;  // 28 days

struct SongTable {
  std::vector<Song> songs;
  std::vector<std::string> folders;
  std::vector<std::string> artists;
  std::vector<std::string> genres;
  std::int64_t loadTime = 0;  // seconds since 1970
  int newSongCount = 0;
  int Count() const { return static_cast<int>(songs.size()); }
};

// Sorted-unique insertion ignoring case; returns the new count. The lists
// grow with the library.
int addName(std::vector<std::string>& list, std::string_view name);

// Seconds since 1970; tests pass their own.
using WallClock = std::function<std::int64_t()>;
std::int64_t SystemWallClock();

// Fills the table from kvr2.sng (in the working folder), links the songs to
// the system records (adding records for songs without one to them) and marks
// new songs. True when a database of the right version was read. `rebuild` is
// called to rebuild the collections where the loading needs it.
// With writeRecords false the records of new songs are added in memory only
// (for looking at a game folder without changing it).
bool loadTable(SongTable& table, RecordsSet& systemRecords, const std::function<void()>& rebuild,
               const WallClock& clock = SystemWallClock, bool writeRecords = true);

}  // namespace kv
