#pragma once
// The search progress screen: runs the folder scan on its own thread and
// shows what it is doing, in the screen loop, until it has finished.
// SearchScreen takes the scan's status once per frame; after each status
// change the scan waits until a frame showing it has been presented.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "library/song_scan.h"

namespace kv {

struct ScreenDevices;

struct SearchCounts {
  int added = 0;
  int updated = 0;
  int deleted = 0;
  int skipped = 0;  // song folders refused (not a change of the database)
  std::string firstSkipped;  // "group/song" of the first one refused
  bool Changed() const { return added + updated + deleted > 0; }
};

class SearchScreen {
 public:
  explicit SearchScreen(ScanStatus& status) : status_(status) {}

  // Takes the status as this frame shows it.
  void Frame(std::uint32_t now, std::uint32_t buttons);
  bool Done() const { return state_ < 0; }
  // The frame taken last has been presented: a scan waiting for it goes on.
  void Presented();

  int State() const { return state_; }
  double Progress() const { return progress_; }
  const std::string& Text() const { return text_; }

 private:
  ScanStatus& status_;
  int state_ = 0;
  double progress_ = 0.0;
  std::string text_;
  bool awaited_ = false;  // the scan waited for this frame
};

// The scan of "Songs" into "kvr2.sng" on its own thread, with the status it
// shares with the screen. Letting go of it joins the thread: a scan no
// screen took over may be waiting to show a new song, so it goes on without
// frames first and the database is left whole.
class SongSearch {
 public:
  explicit SongSearch(bool onScreen);
  ~SongSearch();
  SongSearch(const SongSearch&) = delete;
  SongSearch& operator=(const SongSearch&) = delete;

  ScanStatus& Status() { return status_; }
  // Waits for the scan's end; its counts.
  SearchCounts Finish();

 private:
  ScanStatus status_;
  std::thread worker_;
};

// A scan begun ahead of its progress screen, held by its owner until
// `search` takes it over (empty when none was begun).
using StartedSearch = std::unique_ptr<SongSearch>;

// Starts the scan on its own thread ahead of its progress screen, so that it
// runs while the game goes on loading. Until `search` takes it over it waits
// for no frame except before reading a new song's file.
void StartSearch(StartedSearch& started);
// Lets a scan StartSearch began and no screen took over run to its end
// without frames, and waits for it (start-up failed before the search step).
void FinishStartedSearch(StartedSearch& started);
// Whether a scan StartSearch began has reached its end (search then shows
// no screen).
bool StartedSearchHasEnded(const StartedSearch& started);

// Scans "Songs" into "kvr2.sng" in the working folder (taking over the scan
// StartSearch began in started), drawing the progress screen each frame until
// the scan has finished; no screen when it finished before. Returns the
// scan's counts.
SearchCounts search(StartedSearch& started, ScreenDevices& devices);

// Width of the progress bar: 1 before the scan reports, progress x 600 + 1
// while it works, 601 once it has finished.
int ProgressBarWidth(int state, double progress);

}  // namespace kv
