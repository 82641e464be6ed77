#pragma once
// The folder scan: walks the Songs folder and the song database side by side
// in song-key order, adding new songs, refreshing changed ones and deleting
// records whose folders are gone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "library/song.h"

namespace kv {

// Shared between the scan thread and the progress screen, under `mutex`.
struct ScanStatus {
  std::mutex mutex;
  std::atomic<int> state{0};  // 0 starting, 2 working, -1 finished
  std::string text;           // what is being examined; "(done)" at the end
  int added = 0;
  int updated = 0;
  int deleted = 0;
  // Song folders the scan refused, with the reason, in scan order.
  struct SkippedFolder {
    std::string folder;  // "group/song"
    std::string reason;
  };
  std::vector<SkippedFolder> skipped;
  // Songs taken with a note for their author (the chart runs past the end
  // of its music), in scan order.
  std::vector<SkippedFolder> warnings;
  double progress = 0.0;
  std::atomic<bool> frameDrawn{false};
  std::condition_variable frameChange;  // frameDrawn was set or cleared
  // The progress screen's side: the frame showing the scan's change has been
  // presented, so the scan goes on.
  void ReleaseScan();
  // The progress screen's side: waits at most limit for the scan to wait for
  // a frame; true when it does (the screen then draws one at once).
  bool WaitUntilScanWaits(std::chrono::milliseconds limit);
  // When no screen shows the status (kvrtool, tests), the scan does not wait
  // for frames to be drawn. Cleared from another thread to let a scan whose
  // screen never came run to its end.
  std::atomic<bool> waitForFrames{true};
  // A progress screen shows the status: every change waits for a frame
  // showing it. A scan started before its screen is up (at start-up, while
  // the game loads) waits only where a new song's name must be seen before
  // its file is read; the screen sets this when it takes over.
  std::atomic<bool> onScreen{true};
  // Set before the scan: the music of every song is tried, not only that
  // of new and changed songs (kvrtool check).
  bool checkEveryMusic = false;
};

inline constexpr const char* kSongsFolder = "Songs";

// -1 not a song (or its song file fails), 0 unchanged, 1 rebuilt/refreshed.
// `record` is the stored record on input (for a known song) and the new one
// on output. `databaseTime` is the database's last write, or min() for new
// songs.
// When it returns -1, `whyNot` (if given) says why, for the player.
// The music of a new song, and a changed music file, is tried (its header
// read): a folder whose music does not open is refused. `warning` (if given)
// gets a note for the author of a song taken, or stays empty.
struct FolderCheck {
  std::string* whyNot = nullptr;
  std::string* warning = nullptr;
  bool everyMusic = false;  // try the music even of an unchanged song
};
int processSongFldr(const std::string& path, Song& record, std::filesystem::file_time_type databaseTime,
                    std::string* whyNot = nullptr);
int processSongFldr(const std::string& path, Song& record, std::filesystem::file_time_type databaseTime,
                    const FolderCheck& check);

class DirWalker;
// The same for a folder already listed (count is openDir's result).
int processListedSongFldr(const std::string& path, const DirWalker& walker, int count, Song& record,
                          std::filesystem::file_time_type databaseTime, const FolderCheck& check = {});

// The music a song folder plays: its own music file (the last in name
// order), else the file the song file's "#FILE:" names; "" for none.
std::string FolderMusicFile(const std::string& folderPath, const std::string& musicTag);

// How far a chart ending chartEndMs into the music runs past the end of a
// music musicLengthMs long: "the chart runs 7.0 s past the end of its
// music", or "" when it ends within it.
std::string ChartPastMusicWarning(double chartEndMs, double musicLengthMs);

// Runs the whole scan of songsFolder against the database file.
void RunSongScan(const std::string& songsFolder, const std::string& databaseName, ScanStatus& status);

// Classifies an image by its size: 0 none, 1 square banner, 2 wide banner,
// 3 background image.
int ClassifyImage(int width, int height);

}  // namespace kv
