// kvrtool vis GAMEFOLDER: runs the game's search of GAMEFOLDER/Vis and
// prints the visualization plug-ins it lists (in the options menu's order)
// and the files it left out with the reason: for plug-in authors.
#include <cstdio>
#include <string>
#include <vector>

#include "backgrounds/vis_plugin_list.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/json.h"

namespace {

int RunVis(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool vis GAMEFOLDER\n");
    return 2;
  }
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kv::VisPluginList plugins;
  const int count = plugins.Scan();
  kvrtool::Json json;
  json.BeginObject();
  json.Value("count", count);
  json.BeginArray("plugins");
  for (const kv::VisPluginEntry& e : plugins.Entries()) {
    json.BeginObject();
    json.Value("name", e.name);
    json.Value("path", e.path);
    json.Value("version", static_cast<int>(e.version));
    json.Value("waveform", (e.flags & 1u) != 0);
    json.Value("spectrum", (e.flags & 2u) != 0);
    json.Value("darken", (e.flags & 4u) != 0);
    json.End();
  }
  json.End();
  json.BeginArray("skipped");
  for (const kv::VisPluginSkipped& s : plugins.Skipped()) {
    json.BeginObject();
    json.Value("path", s.path);
    json.Value("reason", s.reason);
    json.End();
  }
  json.End();
  json.End();
  json.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(vis, "vis GAMEFOLDER", RunVis);
