#pragma once
// The real stage played headless: no view, a simulated clock and music
// channel, and a simulated player on the panels (or the automatic player).
// kvrtool play and the tests use it; the frame loop, the rules and their
// order are the stage's own (stage.h, stage_rules.h).
#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "gameplay/chart.h"
#include "gameplay/stage_result.h"

namespace kv {

struct PlayerPlay;

// A player who steps on every note at its due time plus an offset.
struct SimulatedPlayer {
  bool enabled = true;         // false: nobody presses (Auto Play and the demo still play)
  double offsetMs = 0.0;       // positive: late
  double jitterMs = 0.0;       // plus a uniform random -jitter..+jitter per note
  unsigned seed = 1;
  double releaseEarlyMs = -1;  // >= 0: freezes are let go this long before their end
  std::vector<int> missNotes;  // note indices (in the player's note array) never stepped on
};

struct PlaySimulationOptions {
  int fps = 60;
  SimulatedPlayer player;
  bool autoPlay = false;       // Auto Play ON (also when the settings say so); nobody else presses
  int stage = 1;               // 0 plays the demo
  int maxStage = -1;           // -1: the settings' "Max Stage"
  bool course = false;         // a one-song nonstop course
  Settings settings;
  // Each press and release also gets a frame of its own at its instant, so
  // that offsets are exact; off: the frames are paced by the game's own
  // FrameClock (on a simulated timer) and presses happen between them.
  bool exactPresses = true;
  // With exactPresses off: the stage samples the panels every millisecond
  // while it waits for a frame and judges each press at its moment; off:
  // a press is seen by the next frame's poll.
  bool stampPresses = true;
  std::uint32_t musicRate = 48000;
  bool assistTick = false;     // the assist tick on ("/tick:1")
  double musicLengthMs = -1.0; // the music ends after this long; negative: it plays as long as the stage
  bool testPlay = false;       // test play's rules, from the start
  // System keys pressed at stage-clock times (kSysF1.., kSysPause).
  struct KeyPress {
    std::uint32_t clockMs = 0;
    int systemKey = 0;
  };
  std::vector<KeyPress> keys;
};

struct NoteTiming {
  int player = 0;
  int index = 0;
  int number = 0;
  int column = 0;
  double position = 0.0;
  double due = 0.0;            // music ms at which the chart reached the note
  bool freeze = false;
  double freezeEndDue = 0.0;   // music ms of the freeze's end (freeze heads)
};

struct PressRecord {
  int player = 0;
  int note = 0;
  double time = 0.0;    // music ms at which the press happened
  double offset = 0.0;  // note - press in ms (positive: early)
  int arrowGrade = 0;   // grade of this arrow when it was hit
};

// An assist tick as the stage asked for it. Output frames count at the
// music's native rate from stage clock 0 (frame = clock ms x rate / 1000).
struct TickRecord {
  std::int64_t frame = 0;   // where it sounds
  std::int64_t askedAt = 0; // the output frame being mixed when it was asked for
};

struct FreezeRecord {
  int player = 0;
  int body = 0;
  bool ok = false;
};

// A mine of a chart and what became of it.
struct MineRecord {
  int player = 0;
  int index = 0;
  int column = 0;
  double position = 0.0;
  double due = 0.0;   // music ms at which it passes the receptor
  bool hit = false;
};

struct PlaySimulationResult {
  std::vector<NoteTiming> notes;   // the notes the chart reached while the stage was played
  std::vector<PressRecord> presses;
  std::vector<FreezeRecord> freezes;
  std::vector<MineRecord> mines;
  std::vector<TickRecord> ticks;   // every tick that sounded (cancelled ones left out)
  std::vector<std::uint32_t> keyClocks;  // stage clock at which each of options.keys was taken
  StageResult results[2];
  int frames = 0;                  // frames until the stage began to end
  double endMusicTime = 0.0;       // music ms when it began to end
  double endTimerMs = 0.0;         // the test-play timer's time when it began to end
};

// Plays the stage for the joined players of the two records, whose charts
// are loaded, with these tempo lists. The charts are left as played.
// Returns 1 when the stage was played, 0 when it could not start.
int RunPlaySimulation(PlayerPlay* players, int playerCount, const TempoLists& lists,
                      const PlaySimulationOptions& options, PlaySimulationResult& result);

}  // namespace kv
