#pragma once
// How a stage ended: what happened on it, and nothing about what comes next.
// The main flow decides from it what follows the song (results, game over,
// credits, another stage); the stage itself shows no screen after its last
// frame.
#include <memory>

#include "gameplay/stage_devices.h"

namespace kv {

enum class StageEndKind : int {
  kNoSong,                 // there was no song to play (the caller found none)
  kNotStarted,             // no chart, no memory for the music, or playback failed: nothing was played
  kMusicSkipped,           // the music is missing or cannot be opened: its error screen was shown instead
  kPlayed,                 // played to its end, or until every player had failed
  kGaveUp,                 // Escape, or the end of the demo
  kRestart,                // test play: F1, again from the beginning
  kRestartFromStartTime,   // test play: F2, again from the "/startat:" time
};

struct StageEnd {
  StageEndKind kind = StageEndKind::kNotStarted;
  // Played or given up, and no joined player ended alive.
  bool failed = false;
  int musicError = 0;  // 0 none, 1 no music file, 2 MD5 mismatch (played all the same), 3 cannot open or decode
  // The song's music, which may still be playing: a cleared song's last bars
  // play on under the results screen. Whoever follows the song stops it.
  std::unique_ptr<StageMusic> music;
};

}  // namespace kv
