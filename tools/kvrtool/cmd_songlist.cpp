// kvrtool songlist GAMEFOLDER [--group-by genre|folder]: writes the game
// folder's kvr2-songlist.html from its song database, as the game does after
// a scan that changed the library, and prints where it went.
#include <cstdio>
#include <string>
#include <vector>

#include "library/song_list_export.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/library_load.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kvrtool songlist GAMEFOLDER [--group-by genre|folder]\n");
  return 2;
}

int RunSongList(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::string groupBy;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--group-by" && i + 1 < args.size()) groupBy = args[++i];
    else return Usage();
  }
  if (!groupBy.empty() && groupBy != "genre" && groupBy != "folder") return Usage();
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kvrtool::LoadedLibrary library;
  library.Load();
  if (groupBy == "genre") library.settings.sortBy = 0;
  if (groupBy == "folder") library.settings.sortBy = 1;
  const int written = kv::writeSongList(kv::kSongListFile, library.collections, library.context);
  kvrtool::Json json;
  json.BeginObject();
  json.Value("written", written == 1);
  json.Value("file", std::string(kv::kSongListFile));
  json.Value("songs", library.table.Count());
  json.Value("collections", library.collections.Count());
  json.End();
  json.Print();
  return written == 1 ? 0 : 1;
}

}  // namespace

KVRTOOL_COMMAND(songlist, "songlist GAMEFOLDER [--group-by genre|folder]", RunSongList);
