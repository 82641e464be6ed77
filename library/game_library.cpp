#include "library/game_library.h"

#include <cstdlib>

#include "library/chart_index.h"
#include "library/records.h"

namespace kv {

CollectionContext& GameCollectionContext() {
  static CollectionContext context = [] {
    CollectionContext c;
    c.table = &GameSongTable();
    c.systemRecords = &SystemRecords();
    return c;
  }();
  return context;
}

void RebuildCollections(const BuildRequest& request) {
  BuildCollections(GameCollections(), GameCollectionContext(), request);
}

int LoadGameSongTable() {
  loadTable(GameSongTable(), [] { RebuildCollections(); });
  return GameSongTable().Count();
}

std::array<bool, 3> AvailableModes(const SongTable& table) {
  std::array<bool, 3> modes{};
  for (const Song& song : table.songs) {
    for (int m = 0; m < kPlayStyleCount; ++m) {
      const int panels = kPlayStylePanels[m];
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
