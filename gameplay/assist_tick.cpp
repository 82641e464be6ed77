#include "gameplay/assist_tick.h"

#include <algorithm>
#include <cmath>

#include "gameplay/music_channel.h"
#include "gameplay/player_play.h"
#include "gameplay/timing.h"
#include "platform/frame_clock.h"

namespace kv {
namespace {

constexpr double kLateTickMs = 20.0;
// Ticks are decided once per frame, so the look-ahead beyond the buffer and
// the device queue is two frames at the slowest pace the FrameClock allows
// (a tick found a frame late still has a whole frame in hand) and a margin
// for a frame that runs long.
constexpr double kFrameLeadMs = 2 * 1000.0 / kMinFramesPerSecond + 10.0;

bool StopCounts(const Stop& stop, double position) { return stop.position < position; }

}  // namespace

double PredictedMusicTime(const TimingState& t, double position, bool heldByStop) {
  if (position < t.segmentBasePosition) return MusicTimeOfPosition(t, position);
  double source = t.segmentBaseTime;
  double base = t.segmentBasePosition;
  double msPerBeat = t.msPerBeat;
  std::size_t change = static_cast<std::size_t>(t.nextTempoChange);
  std::size_t stop = static_cast<std::size_t>(t.nextStop);
  if (t.insideStop) {
    if (heldByStop) source += t.stops[stop].milliseconds;
    ++stop;
  }
  for (;;) {
    const bool changeAhead = change < t.changes.size() && t.changes[change].position < position;
    const bool stopAhead = stop < t.stops.size() && StopCounts(t.stops[stop], position);
    if (!changeAhead && !stopAhead) break;
    if (stopAhead && (!changeAhead || t.stops[stop].position <= t.changes[change].position)) {
      source += (t.stops[stop].position - base) * msPerBeat / 4.0 + t.stops[stop].milliseconds;
      base = t.stops[stop].position;
      ++stop;
    } else {
      source += (t.changes[change].position - base) * msPerBeat / 4.0;
      base = t.changes[change].position;
      msPerBeat = 60000.0 / (t.changes[change].bpm > 0 ? t.changes[change].bpm : 0.02);
      ++change;
    }
  }
  source += (position - base) * msPerBeat / 4.0;
  return source - t.musicOffset;
}

void ScheduleAssistTicks(AssistTicks& ticks, PlayerPlay* players, int playerCount, const TimingState& timing,
                         const MusicChannel& music, TickOutput& output) {
  const std::int64_t next = output.NextMixedFrame();
  const double perMs = output.OutputRate() / 1000.0;
  std::erase_if(ticks.pending, [next](const ScheduledTick& s) { return s.frame < next; });
  if (!timing.musicMode || timing.paused) return;
  const double horizon = static_cast<double>(next + output.LeadFrames()) + kFrameLeadMs * perMs;
  const double tooLate = static_cast<double>(next) - kLateTickMs * perMs;
  for (int p = 0; p < playerCount; ++p) {
    PlayerPlay& player = players[p];
    if (!player.joined || player.done) continue;
    std::vector<Note>& notes = player.chart.notes;
    // From the first undecided note, not the first live one: a tick dropped
    // by a retiming may belong to a note already hit and finished.
    int& first = ticks.nextNote[p & 1];
    auto decided = [](const Note& n) { return n.kind == kRemoved || n.tickDone || n.holdCounter != 0; };
    while (first < static_cast<int>(notes.size()) && decided(notes[static_cast<std::size_t>(first)])) ++first;
    for (int i = first; i < static_cast<int>(notes.size()); ++i) {
      Note& n = notes[static_cast<std::size_t>(i)];
      if (decided(n)) continue;
      const double ms = PredictedMusicTime(timing, n.position, n.heldByStop != 0);
      if (ms < 0) {  // before the music's first frame: never heard
        n.tickDone = 1;
        continue;
      }
      const double frame = music.OutputFrameAt(ms / 1000.0);
      if (frame < 0 || frame > horizon) break;
      n.tickDone = 1;
      if (frame < tooLate) continue;
      const auto at = static_cast<std::int64_t>(std::llround(frame));
      if (ticks.lastFrame >= 0 && std::llabs(at - ticks.lastFrame) <= 1) continue;
      ticks.lastFrame = at;
      output.PlayAt(at);
      ticks.pending.push_back(ScheduledTick{p, i, at});
    }
  }
}

void CancelAssistTicks(AssistTicks& ticks, PlayerPlay* players, TickOutput& output) {
  output.CancelPending();
  const std::int64_t next = output.NextMixedFrame();
  for (const ScheduledTick& s : ticks.pending) {
    if (s.frame < next) continue;
    std::vector<Note>& notes = players[s.player].chart.notes;
    if (s.note >= static_cast<int>(notes.size())) continue;
    notes[static_cast<std::size_t>(s.note)].tickDone = 0;
    ticks.nextNote[s.player & 1] = std::min(ticks.nextNote[s.player & 1], s.note);
  }
  ticks.pending.clear();
  ticks.lastFrame = -1;
}

}  // namespace kv
