#pragma once
// The assist tick, scheduled to the output sample: each tick is decided
// ahead of its note (more than one mixed buffer, one frame and the device
// queue) and asked of the mixer for the output frame at which the music
// plays the note's exact time. A note less than 20 ms past when it is first
// considered still gets its tick (at once); later ones get none.
#include <cstdint>
#include <vector>

namespace kv {

class MusicChannel;
struct PlayerPlay;
struct TimingState;

// Where the ticks sound: the audio engine in the game, a recorder in tests.
// Frames count the output as mixed (the recording's own sample clock).
class TickOutput {
 public:
  virtual ~TickOutput() = default;
  virtual int OutputRate() const = 0;
  // First output frame not mixed yet.
  virtual std::int64_t NextMixedFrame() const = 0;
  // Frames from mixing a frame to hearing it: one buffer and the device queue.
  virtual std::int64_t LeadFrames() const = 0;
  virtual void PlayAt(std::int64_t outputFrame) = 0;
  // Drops the ticks that have not begun to sound.
  virtual void CancelPending() = 0;
};

struct ScheduledTick {
  int player = 0;
  int note = 0;
  std::int64_t frame = 0;
};

struct AssistTicks {
  std::vector<ScheduledTick> pending;  // asked for, not yet sounding
  std::int64_t lastFrame = -1;         // one tick per moment (a jump ticks once)
  int nextNote[2] = {0, 0};            // per player: every note before it is decided
};

// Music time (ms of the channel) at which the chart will reach `position`
// of a note not yet reached, through the tempo changes and stops still
// ahead (the note's stored position is not yet moved by them); `heldByStop`
// as the note's flag.
double PredictedMusicTime(const TimingState& t, double position, bool heldByStop);

// Once per frame while the stage plays with the tick on: asks for the
// ticks of every note whose moment falls within the lead.
void ScheduleAssistTicks(AssistTicks& ticks, PlayerPlay* players, int playerCount, const TimingState& timing,
                         const MusicChannel& music, TickOutput& output);
// The music's timing changed (speed, tempo, GAP, pause) or the tick went
// off: the ticks not yet sounding are dropped and their notes may be
// scheduled again.
void CancelAssistTicks(AssistTicks& ticks, PlayerPlay* players, TickOutput& output);

}  // namespace kv
