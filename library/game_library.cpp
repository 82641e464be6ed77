/*
 * Ties the song table, collections, courses, profiles and records to one shared context, and loads
 * or empties them together. The context points at the library's own members, so it is usable only
 * while that object stays in place.
 */
#include "library/game_library.h"

#include <cstdlib>

#include "library/chart_index.h"

namespace kv {

GameLibrary::GameLibrary(Settings& settings, RunTimeSettings& runTime, RandomSource& random) {
  context.table = &table;
  context.settings = &settings;
  context.runTime = &runTime;
  context.systemRecords = &systemRecords;
  context.random = random.Draws();
}

void GameLibrary::Release() {
  // Needs the table still filled, so it comes before the table is emptied.
  releaseSongImages(images, table);
  table = SongTable{};
  collections = CollectionList{};
  courses = CourseLibrary{};
  profiles = std::vector<Profile>{};
  systemRecords = RecordsSet{};
  context.profileRecords = {};
  context.bonusCourses = {};
}

void RebuildCollections(GameLibrary& library, const BuildRequest& request) {
  BuildCollections(library.collections, library.context, request);
}

int LoadLibrarySongTable(GameLibrary& library) {
  loadTable(library.table, library.systemRecords, [&library] { RebuildCollections(library); });
  return library.table.Count();
}

std::array<bool, 3> AvailableModes(const SongTable& table) {
  std::array<bool, 3> modes{};
  for (const Song& song : table.songs) {
    for (int m = 0; m < kPlayStyleCount; ++m) {
      const int panels = kPlayStylePanels[m];
      // Feet of 0, 5 and 0 add up to 5 and open the mode; one song is enough. Charts in other
      // difficulties do not count.
      if (song.feet[static_cast<std::size_t>(FeetIndex(panels, kBasic))] +
              song.feet[static_cast<std::size_t>(FeetIndex(panels, kAnother))] +
              song.feet[static_cast<std::size_t>(FeetIndex(panels, kManiac))] > 0) {
        modes[static_cast<std::size_t>(m)] = true;
      }
    }
  }
  return modes;
}

}  // namespace kv
