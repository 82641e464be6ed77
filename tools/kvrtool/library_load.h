#pragma once
// Loads a game folder's library the way the game does at start-up (settings,
// records, song table), without writing anything there.
#include "app/settings_file.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "library/collections.h"
#include "library/records.h"
#include "library/song_table.h"

namespace kvrtool {

struct LoadedLibrary {
  kv::Settings settings;
  kv::RunTimeSettings runTime;
  kv::SongTable table;
  kv::CollectionList collections;
  kv::CollectionContext context;
  kv::RecordsSet records;
  bool databaseRead = false;

  // Call inside the game folder.
  void Load() {
    kv::ReadSettingsFile(kv::kSettingsFileName, settings, 0);
    runTime.currentSortMethod = kv::StoredSortMethod(settings);
    kv::LoadRecordsReadOnly(records);
    context.table = &table;
    context.settings = &settings;
    context.runTime = &runTime;
    context.systemRecords = &records;
    databaseRead = kv::loadTable(
        table, records, [this] { kv::BuildCollections(collections, context, kv::BuildRequest{}); }, kv::SystemWallClock,
        false);
  }
};

}  // namespace kvrtool
