// kvrtool collections GAMEFOLDER --sort N [--style 4|6|8] [--stage N]
// [--group-by genre|folder] [--showsm]: the collection list song select
// would show for a stage, with names, folder states, songs and the cursor.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/courses.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/library_json.h"
#include "tools/kvrtool/library_load.h"

namespace {

// The return value is the command's exit code for wrong arguments.
int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool collections GAMEFOLDER --sort N [--style 4|6|8] [--stage N] "
               "[--group-by genre|folder] [--showsm]\n");
  return 2;
}

// Checks all arguments before entering the game folder, loads the library, puts the command line's
// choices over it and has BuildCollections make the list. The JSON is then read from the library's
// own state.
int RunCollections(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  int sort = -1, style = 4, stage = 1;
  std::string groupBy;
  bool showSm = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--sort" && hasValue) sort = std::atoi(args[++i].c_str());
    else if (a == "--style" && hasValue) style = std::atoi(args[++i].c_str());
    else if (a == "--stage" && hasValue) stage = std::atoi(args[++i].c_str());
    else if (a == "--group-by" && hasValue) groupBy = args[++i];
    else if (a == "--showsm") showSm = true;
    else return Usage();
  }
  // The sort method starts at -1, which fails here, so --sort is required. A style that is not a
  // number becomes 0 through atoi and is refused as well.
  if (sort < 0 || sort > 6 || (style != 4 && style != 6 && style != 8) ||
      (!groupBy.empty() && groupBy != "genre" && groupBy != "folder")) {
    return Usage();
  }
  // Must stay alive until the work is done: the loading below is given no folder of its own.
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kvrtool::LoadedLibrary library;
  library.Load();
  // Set after Load, so that the command line has the last word; without --group-by the setting
  // stays as Load left it.
  if (groupBy == "genre") library.settings.sortBy = 0;
  if (groupBy == "folder") library.settings.sortBy = 1;
  library.runTime.currentSortMethod = static_cast<std::uint8_t>(sort);
  library.context.player1Panels = style;
  library.context.showSm = showSm;
  // The extra stages offer the bonus courses' songs, as in the game.
  kv::CourseLoadContext courseContext;
  // The context only points into the library, which must outlive the course loading.
  courseContext.table = &library.table;
  courseContext.collections = &library.collections;
  kv::CourseLibrary courses;
  kv::LoadBonusCourses(courses, courseContext);
  // Both bonus lists must be in the context before BuildCollections runs, as it gets them from
  // there.
  library.context.bonusCourses = {kv::BonusCourseEntries(courses, 0), kv::BonusCourseEntries(courses, 1)};
  kv::BuildRequest request;
  request.mode = 1;
  request.stage = stage;
  library.collections.currentItem = -2;
  kv::BuildCollections(library.collections, library.context, request);

  const auto& table = library.table;
  kvrtool::Json json;
  json.BeginObject();
  json.Value("caption", library.collections.caption);
  json.Value("total entries", library.collections.totalEntries);
  json.BeginObject("cursor");
  // The cursor is kept in two places, the folder in the settings and the item in the collections,
  // and both are read after the build.
  json.Value("collection", library.settings.folderIndex).Value("item", library.collections.currentItem);
  json.End();
  json.BeginArray("collections");
  for (const auto& c : library.collections.collections) {
    json.BeginObject();
    json.Value("name", c.name).Value("folder state", c.folderState).Value("colour", static_cast<long long>(c.colour));
    json.BeginArray("songs");
    for (std::size_t i = 0; i < c.songs.size(); ++i) {
      json.BeginObject();
      // A negative number is not a place in the song table. Such an entry is still printed, with
      // its index and forced values but no title, so the list keeps its length and order.
      const int s = c.songs[i];
      json.Value("index", s);
      if (s >= 0) {
        const kv::Song& song = table.songs[static_cast<std::size_t>(s)];
        json.Value("title", song.title).Value("selectable", song.selectable != 0);
        json.Value("colour", song.titleColour);
      }
      json.BeginArray("forced");
      // The forced values run parallel to the songs: entry i of one belongs to entry i of the
      // other.
      for (auto b : c.forced[i]) json.Item(static_cast<int>(b));
      json.End();
      json.End();
    }
    json.End();
    json.End();
  }
  json.End();
  json.End();
  json.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(collections, "collections GAMEFOLDER --sort N [--style 4|6|8] [--stage N] [--group-by genre|folder]",
                RunCollections);
