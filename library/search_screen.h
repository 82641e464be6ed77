#pragma once
// The search progress screen: runs the folder scan on its own thread and
// shows what it is doing until it has finished.
#include "library/song_scan.h"

namespace kv {

class FrameClock;

struct SearchCounts {
  int added = 0;
  int updated = 0;
  int deleted = 0;
  bool Changed() const { return added + updated + deleted > 0; }
};

// Scans "Songs" into "kvr2.sng" in the working folder, drawing the progress
// screen each frame (paced by clock). Returns the scan's counts.
SearchCounts search(FrameClock& clock);

// Width of the progress bar: 1 before the scan reports, progress x 600 + 1
// while it works, 601 once it has finished.
int ProgressBarWidth(int state, double progress);

}  // namespace kv
