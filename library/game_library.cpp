#include "library/game_library.h"

#include <cstdlib>

#include "common/settings.h"
#include "library/records.h"

namespace kv {

CollectionContext& GameCollectionContext() {
  static CollectionContext context = [] {
    CollectionContext c;
    c.table = &GameSongTable();
    c.settings = &GameSettings();
    c.systemRecords = &SystemRecords();
    c.random = [] { return std::rand() % 32768; };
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
  static constexpr int kBases[3] = {0, 4, 11};
  std::array<bool, 3> modes{};
  for (const Song& song : table.songs) {
    for (int m = 0; m < 3; ++m) {
      const int base = kBases[m];
      if (song.feet[static_cast<std::size_t>(base)] + song.feet[static_cast<std::size_t>(base + 1)] +
              song.feet[static_cast<std::size_t>(base + 2)] > 0) {
        modes[static_cast<std::size_t>(m)] = true;
      }
    }
  }
  return modes;
}

}  // namespace kv
