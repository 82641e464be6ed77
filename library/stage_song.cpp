/*
 * Finds the song a stage plays, by lookup or by random draw. Outside test play both follow a
 * collection entry to an index, check it against the song table and return a pointer into that
 * table, which must outlive the result. A draw also needs a rated chart, whose difficulty and
 * rating go with the song.
 */
#include "library/stage_song.h"

#include <algorithm>

#include "library/chart_index.h"

namespace kv {
namespace {

constexpr int kDemoDraws = 64;

bool AnySong(const CollectionList& list) {
  return std::any_of(list.collections.begin(), list.collections.end(), [](const Collection& c) {
    return std::any_of(c.songs.begin(), c.songs.end(), [](int s) { return s >= 0; });
  });
}

// The first of BASIC, ANOTHER and MANIAC with a rating, at the feet indexes
// indexOf gives; false when none has one.
template <typename IndexOf>
bool FirstRated(const Song& song, IndexOf indexOf, DemoPick& pick) {
  for (int d = kBasic; d <= kManiac; ++d) {
    const int feet = song.feet[static_cast<std::size_t>(indexOf(d))];
    if (feet > 0) {
      pick.difficulty = d;
      pick.footRating = feet;
      return true;
    }
  }
  return false;
}

}  // namespace

Song* CurrentSong(SongTable& table, const CollectionList& list, int folder, bool testPlay) {
  if (testPlay) return table.songs.empty() ? nullptr : &table.songs[0];
  if (folder < 0 || folder >= list.Count()) return nullptr;
  const Collection& collection = list.collections[static_cast<std::size_t>(folder)];
  const int item = list.currentItem;
  if (item < 0 || item >= collection.Count()) return nullptr;
  const int song = collection.songs[static_cast<std::size_t>(item)];
  if (song < 0 || song >= table.Count()) return nullptr;
  return &table.songs[static_cast<std::size_t>(song)];
}

DemoPick PickDemoSong(SongTable& table, const CollectionList& list, const std::function<int(int n)>& randomBelow) {
  // Without this check an empty list would call randomBelow with 0, which has no valid answer.
  if (!AnySong(list)) return DemoPick{};
  for (int draw = 0; draw < kDemoDraws; ++draw) {
    const Collection& c = list.collections[static_cast<std::size_t>(randomBelow(list.Count()))];
    if (c.songs.empty()) continue;
    const int index = c.songs[static_cast<std::size_t>(randomBelow(c.Count()))];
    if (index < 0 || index >= table.Count()) continue;
    Song& song = table.songs[static_cast<std::size_t>(index)];
    DemoPick pick;
    // A failed FirstRated leaves pick as it was, so a lost coin toss and a missing battle chart
    // both fall through to SINGLE.
    pick.battle = randomBelow(2) == 0 && FirstRated(song, BattleFeetIndex, pick);
    if (!pick.battle && !FirstRated(song, [](int d) { return FeetIndex(4, d); }, pick)) continue;
    pick.song = &song;
    return pick;
  }
  return DemoPick{};
}

}  // namespace kv
