// kvrtool check GAMEFOLDER: runs the game's folder scan over the Songs folder
// there against an empty song database of its own (so every song is read and
// its music tried, and the game's own database is left as it is) and lists
// every song folder the scan would skip, with the reason, and every song it
// takes with a warning. Exit 0 when every folder can be read, 1 when some
// are skipped.
// Standard output holds the JSON document only; the scan's own lines go to
// standard error.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "library/song_database.h"
#include "library/song_scan.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/stdout_to_stderr.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the scan's database and pack side file, removed at
// the end.
class ScratchDatabase {
 public:
  ScratchDatabase() {
    std::error_code error;
    folder_ = fs::temp_directory_path(error) / ("kvrtool-check-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_, error);
  }
  ~ScratchDatabase() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  std::string Path() const { return (folder_ / kv::kSongDatabaseFile).string(); }

 private:
  fs::path folder_;
};

int RunCheck(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool check GAMEFOLDER\n");
    return 2;
  }
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  std::error_code error;
  if (!fs::is_directory(kv::kSongsFolder, error)) {
    std::fprintf(stderr, "kvrtool check: no %s folder in '%s'\n", kv::kSongsFolder, args[0].c_str());
    return 1;
  }
  kv::ScanStatus status;
  status.waitForFrames = false;
  status.checkEveryMusic = true;
  {
    const kvrtool::StdoutToStderr quiet;
    const ScratchDatabase database;
    kv::RunSongScan(kv::kSongsFolder, database.Path(), status);
  }
  kvrtool::Json json;
  json.BeginObject();
  json.Value("skippedCount", static_cast<int>(status.skipped.size()));
  json.BeginArray("skipped");
  for (const kv::ScanStatus::SkippedFolder& skipped : status.skipped) {
    json.BeginObject().Value("folder", skipped.folder).Value("reason", skipped.reason).End();
  }
  json.End();
  json.Value("warningCount", static_cast<int>(status.warnings.size()));
  json.BeginArray("warnings");
  for (const kv::ScanStatus::SkippedFolder& warned : status.warnings) {
    json.BeginObject().Value("folder", warned.folder).Value("warning", warned.reason).End();
  }
  json.End();
  json.End();
  std::fflush(stdout);
  json.Print();
  return status.skipped.empty() ? 0 : 1;
}

}  // namespace

KVRTOOL_COMMAND(check, "check GAMEFOLDER", RunCheck);
