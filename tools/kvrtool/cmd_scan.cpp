// kvrtool scan GAMEFOLDER: runs the game's folder scan there without a
// window. The scan's own standard-output lines come first; the last line is
// a JSON object with the counts.
#include <cstdio>
#include <string>
#include <vector>

#include "library/song_database.h"
#include "library/song_scan.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"

namespace {

int RunScan(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool scan GAMEFOLDER\n");
    return 2;
  }
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kv::ScanStatus status;
  status.waitForFrames = false;
  kv::RunSongScan(kv::kSongsFolder, kv::kSongDatabaseFile, status);
  std::printf("\n{\"added\": %d, \"updated\": %d, \"deleted\": %d}\n", status.added, status.updated, status.deleted);
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(scan, "scan GAMEFOLDER", RunScan);
