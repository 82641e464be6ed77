// kvrtool songs GAMEFOLDER: the song table as the game loads it (fields of
// every Song, the new marks, the three name lists), as JSON. Nothing in the
// game folder is changed.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/library_json.h"
#include "tools/kvrtool/library_load.h"

namespace {

void WriteNames(kvrtool::Json& json, const char* key, const std::vector<std::string>& names) {
  json.BeginArray(key);
  for (const auto& name : names) json.Item(name);
  json.End();
}

int RunSongs(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool songs GAMEFOLDER\n");
    return 2;
  }
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kvrtool::LoadedLibrary library;
  library.Load();
  kvrtool::Json json;
  json.BeginObject();
  json.Value("database read", library.databaseRead);
  json.Value("count", library.table.Count());
  json.Value("new songs", library.table.newSongCount);
  WriteNames(json, "folders", library.table.folders);
  WriteNames(json, "artists", library.table.artists);
  WriteNames(json, "genres", library.table.genres);
  json.BeginArray("songs");
  for (int i = 0; i < library.table.Count(); ++i) kvrtool::WriteSong(json, library.table.songs[static_cast<std::size_t>(i)], i);
  json.End();
  json.End();
  json.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(songs, "songs GAMEFOLDER", RunSongs);
