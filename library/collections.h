#pragma once
// The collections song select shows as folder plates: the song table
// grouped and ordered by the current sort method, filtered to the songs with
// a chart in the current style, with the extra stage's "Bonus" collection and
// the roulette entries.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "common/settings.h"
#include "library/course_entry.h"
#include "library/records.h"
#include "library/song_table.h"

namespace kv {

inline constexpr int kPlayersBestLimit = 32;
// The Player's Best medal of the song at list place item (0 first) for a
// style of that many panels: 1..3 for the three most played, 0 past them and
// for a song nobody has played in the style (the sort lists those too).
int PlayersBestMedal(const Song& song, int panels, int item);
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBonusRed = 0xFF0000;

enum SortMethod : int {
  kSortAllMusic = 0, kSortAllMusicSeparated, kSortDifficulty, kSortTitle, kSortArtist, kSortBpm, kSortPlayersBest,
};

enum FolderState : int { kNotFolder = 0, kFolderClosed = 1, kFolderOpen = 2 };

// byte 0: forced difficulty; bytes 1..9: the nine modifiers.
using ForcedChoice = std::array<std::uint8_t, 10>;

struct Collection {
  std::string name;
  std::vector<int> songs;  // song table indices, in display order
  std::vector<ForcedChoice> forced;
  int folderState = kNotFolder;
  std::uint32_t colour = kWhite;
  int Count() const { return static_cast<int>(songs.size()); }
};

struct CollectionList {
  std::vector<Collection> collections;
  int totalEntries = 0;
  std::string caption;
  int currentItem = -2;  // -1 folder plate, 0.. a song, -2 not positioned
  int Count() const { return static_cast<int>(collections.size()); }
};

// What a build needs from outside the library.
struct CollectionContext {
  SongTable* table = nullptr;
  Settings* settings = nullptr;          // Sort By, Max Stage, ...
  RunTimeSettings* runTime = nullptr;    // current sort method, assist tick
  RecordsSet* systemRecords = nullptr;
  int player1Panels = 4;
  std::string player1Collection;         // player 1's current collection name
  std::array<RecordsSet*, 2> profileRecords{};  // joined players with a profile
  bool showSm = false;                   // "/showsm"
  std::vector<std::uint32_t> folderColours;     // the skin's folder colours (may be empty)
  std::array<std::vector<CourseEntry>*, 2> bonusCourses{};  // extra stage 1 and 2
  std::function<int()> random;           // 0..32767, the game's source; every draw 0 when empty
};

struct BuildRequest {
  int mode = 0;                 // 0 plain, 1 first build for a stage, 2 re-sort keeping the open folder
  std::string openFolder;       // only its first line counts
  bool folderOperation = false;
  int stage = 0;
};

void BuildCollections(CollectionList& list, CollectionContext& context, const BuildRequest& request);

struct RandomPick {
  int collection = -1;
  int songIndex = -1;  // index inside the collection
  int style = 0;       // 0 single, 1 double, 2 solo
  int difficulty = 0;
};
// Picks a random song for a course entry; marks it picked.
RandomPick pickRandomSong(CollectionList& list, CollectionContext& context, const CourseEntry& entry);

// The sort key of the difficulty sort.
double DifficultyKey(const Song& song, int styleBase, int countedRatings, int defaultDifficulty);
// First letter collection of a title or artist: "A".."Z", "0".."9" or "?".
char SortLetter(std::string_view text);

}  // namespace kv
