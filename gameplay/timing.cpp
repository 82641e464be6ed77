#include "gameplay/timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/music_channel.h"
#include "gameplay/player_play.h"
#include "platform/clock.h"

namespace kv {
namespace {

constexpr double kLowestTempo = 0.02;
constexpr double kStartLeadMs = 3500.0;

// A tempo of 0 or below (a broken song file, or the tempo keys) would stop
// the chart for good; the slowest tempo stands in for it.
double SaneTempo(double bpm) { return bpm > 0.0 ? bpm : kLowestTempo; }

// Removed notes count as well, so their end positions are still moved by stops.
bool IsFreezeKind(std::uint8_t kind) {
  return kind == kFreeze || kind == kFreezeHeld || kind == kFreezeEnding || kind == kRemoved;
}

template <typename Fn>
void ForEachJoined(PlayerPlay* players, int count, Fn fn) {
  for (int i = 0; i < count; ++i) {
    if (players[i].joined) fn(players[i]);
  }
}

void SetPixelsPerMs(PlayerPlay& p, double tempo) { p.pixelsPerMs = p.pixelsPerBeat * tempo / 60000.0; }

// The song time's clock in clock mode: the stage clock at the music speed,
// with the GAPs when the stage GAP is not negative.
double ScaledClock(const TimingState& t, std::uint32_t ms) {
  // Speed 5 gives a factor of 1 and speed 7 gives 1.2, so 1000 ms count as 1200. RateForSpeed uses
  // the same factor, which keeps clock and music at one pace.
  if (t.musicSpeed == kNormalMusicSpeed) return static_cast<double>(ms);
  return static_cast<double>(static_cast<std::int64_t>(ms * (t.musicSpeed + 5) * 0.1));
}

// The music offset the music start uses: a note at song time T is due when
// the music heard is at T + stage GAP + GAP adjustment.
double MusicStartOffset(const TimingState& t) {
  return -(static_cast<double>(t.latency) + t.gapAdjustment + static_cast<double>(t.stageGap) + t.gapFraction);
}

// Call this after changing songTime, msPerBeat or the segment base. At 500 ms per beat, a song
// time of 750 gives 6 units past the segment base, 1.5 beats, phase 500 and quarter 2. Beats count
// from the segment base, so the phase restarts at a tempo change.
void UpdateDerived(TimingState& t) {
  t.position = t.songTime * 4.0 / t.msPerBeat + t.segmentBasePosition;
  t.beats = t.songTime / t.msPerBeat;
  double fraction = t.beats - std::floor(t.beats);
  // A fraction just below 1 could round up to 1000 and give a fifth quarter.
  t.beatPhase = std::min<std::uint32_t>(999, static_cast<std::uint32_t>(fraction * 1000.0));
  t.beatQuarter = t.beatPhase / 250;
  if (t.insideStop) {
    t.arrowFrame = t.heldArrowFrame;
  } else {
    int frames = t.framesPerColumn > 0 ? t.framesPerColumn : 16;
    long long whole = static_cast<long long>(std::floor(t.position));
    // Positions are negative during the lead-in. The second modulo keeps the frame in range: -3
    // with 16 frames gives 13.
    t.arrowFrame = static_cast<std::int32_t>(((whole % frames) + frames) % frames);
  }
}

void EnterStop(TimingState& t, PlayerPlay* players, int count) {
  const Stop& stop = t.stops[t.nextStop];
  t.insideStop = true;
  // The exact song time at which the chart reached the stop, not the frame's.
  t.stopStartTime = t.songTime - (t.position - stop.position) * t.msPerBeat / 4.0;
  t.heldArrowFrame = t.arrowFrame;
  ForEachJoined(players, count, [&](PlayerPlay& p) {
    for (Note& n : p.chart.notes) {
      if (n.position > stop.position || (n.position >= stop.position && (IsFreezeKind(n.kind) || stop.delay))) {
        n.heldByStop = 1;
      }
    }
  });
}

StopShift LeaveStop(TimingState& t, PlayerPlay* players, int count) {
  const Stop stop = t.stops[t.nextStop];
  const double shift = t.tempo * stop.milliseconds / 60000.0 * 4.0;
  ForEachJoined(players, count, [&](PlayerPlay& p) {
    const double pixels = stop.milliseconds * p.pixelsPerMs;
    const bool reverse = p.Mod(kModScroll) == kReverse;
    for (Note& n : p.chart.notes) {
      // Only what the stop held moves later; a freeze already running
      // through the stop lasts longer by it.
      if (n.heldByStop) n.position += shift;
      if (IsFreezeKind(n.kind) && (n.heldByStop || n.endPosition > stop.position)) n.endPosition += shift;
      n.heldByStop = 0;
      n.baseY += reverse ? -pixels : pixels;
    }
  });
  if (t.lastNotePosition >= stop.position) t.lastNotePosition += shift;
  for (std::size_t i = static_cast<std::size_t>(t.nextTempoChange); i < t.changes.size(); ++i) {
    if (t.changes[i].position >= stop.position) t.changes[i].position += shift;
  }
  for (std::size_t i = static_cast<std::size_t>(t.nextStop) + 1; i < t.stops.size(); ++i) {
    if (t.stops[i].position >= stop.position) t.stops[i].position += shift;
  }
  t.totalStopShift += shift;
  ++t.nextStop;
  t.insideStop = false;
  UpdateDerived(t);
  return StopShift{true, stop.position, shift};
}

}  // namespace

std::uint32_t ReadStageClock(const Clock& clock, std::uint32_t start) {
  std::uint32_t now = clock.Milliseconds();
  // Unsigned arithmetic: a timer that wrapped below the start still counts on.
  return now >= start ? now - start : now - start - 1;
}

// Sums the stretches between tempo changes, without stops; the changes must be in ascending order.
// With 120 BPM and a change to 60 at position 8, position 12 takes 1000 + 1000 = 2000 ms.
// Positions before the first change, negative ones included, use the start tempo.
double PositionToChartTime(const std::vector<TempoChange>& changes, double startBpm, double position) {
  double ms = 0.0;
  double base = 0.0;
  double msPerBeat = 60000.0 / SaneTempo(startBpm);
  for (const TempoChange& c : changes) {
    if (c.position >= position) break;
    ms += (c.position - base) * msPerBeat / 4.0;
    base = c.position;
    msPerBeat = 60000.0 / SaneTempo(c.bpm);
  }
  return ms + (position - base) * msPerBeat / 4.0;
}

// The inverse of PositionToChartTime, with the same need for ordered changes: in the example
// there, 2000 ms leads back to position 12. Negative times give negative positions.
double ChartTimeToPosition(const std::vector<TempoChange>& changes, double startBpm, double ms) {
  double elapsed = 0.0;
  double base = 0.0;
  double msPerBeat = 60000.0 / SaneTempo(startBpm);
  for (const TempoChange& c : changes) {
    const double length = (c.position - base) * msPerBeat / 4.0;
    if (ms < elapsed + length) break;
    elapsed += length;
    base = c.position;
    msPerBeat = 60000.0 / SaneTempo(c.bpm);
  }
  return base + (ms - elapsed) * 4.0 / msPerBeat;
}

void ResetTiming(TimingState& t, const TempoLists& lists, double startTempo, std::int32_t gapAdjustment,
                 std::int32_t latency, int musicSpeed, PlayerPlay* players, int playerCount) {
  const int frames = t.framesPerColumn;
  t = TimingState{};
  t.framesPerColumn = frames;
  t.changes = lists.changes;
  t.stops = lists.stops;
  t.warps = lists.warps;
  t.stageGap = lists.stageGap;
  t.gapFraction = lists.gapFraction;
  t.gapAdjustment = gapAdjustment;
  t.latency = latency;
  t.musicSpeed = std::clamp(musicSpeed, 1, 9);
  t.lowestSpeed = t.highestSpeed = t.musicSpeed;
  t.tempo = SaneTempo(startTempo);
  t.msPerBeat = 60000.0 / t.tempo;
  t.segments.push_back(TempoSegment{0.0, 0.0, t.msPerBeat});
  ForEachJoined(players, playerCount, [&](PlayerPlay& p) { SetPixelsPerMs(p, t.tempo); });
  TempoLists timed = lists;
  timed.startBpm = t.tempo;
  t.startPosition = ComputeStartPosition(timed, players, playerCount);
  t.lastNotePosition = ComputeLastNotePosition(players, playerCount);
  // The notes of a delay's position wait for it from the start: they are
  // due when it ends, never before it.
  ForEachJoined(players, playerCount, [&](PlayerPlay& p) {
    for (Note& n : p.chart.notes) {
      for (const Stop& s : t.stops) {
        if (s.delay && n.position == s.position) n.heldByStop = 1;
      }
    }
  });
  UpdateDerived(t);
}

double ComputeStartPosition(const TempoLists& lists, const PlayerPlay* players, int playerCount) {
  bool any = false;
  double earliest = 0.0;
  for (int i = 0; i < playerCount; ++i) {
    const PlayerPlay& p = players[i];
    if (!p.joined || p.chart.notes.empty()) continue;
    double ms = PositionToChartTime(lists.changes, lists.startBpm, p.chart.notes[0].position) - kStartLeadMs;
    if (!any || ms < earliest) earliest = ms;
    any = true;
  }
  if (!any) earliest = -kStartLeadMs;
  return ChartTimeToPosition(lists.changes, lists.startBpm, earliest);
}

double ComputeLastNotePosition(const PlayerPlay* players, int playerCount) {
  double last = 0.0;
  for (int i = 0; i < playerCount; ++i) {
    if (!players[i].joined) continue;
    for (const Note& n : players[i].chart.notes) last = std::max({last, n.position, n.endPosition});
  }
  return last;
}

void UpdateSongTime(TimingState& t, std::uint32_t stageClock, const MusicChannel* music) {
  t.stageClock = stageClock;
  t.tempoChangeFrame = false;
  if (!t.paused) {
    double source;
    if (!t.musicMode) {
      double s = ScaledClock(t, stageClock);
      source = t.stageGap < 0 ? s : s + t.gapAdjustment - static_cast<double>(t.stageGap) - t.gapFraction;
    } else {
      std::int64_t bytes = music ? music->PositionBytes() : -1;
      // Whole ms would put the chart up to 1 ms behind the music.
      const double ms = bytes < 0 ? -1.0 : music->BytesToSeconds(bytes) * 1000.0;
      if (ms >= 0) t.lastMusicTime = ms;
      source = t.lastMusicTime + t.musicOffset;
      if (ms < 0 || !music->IsPlaying()) {
        // The song goes on with the clock once the music has ended.
        if (!t.musicEnded) {
          t.musicEnded = true;
          t.musicEndTime = stageClock;
        }
        source += ScaledClock(t, stageClock - t.musicEndTime);
      }
    }
    t.songTime = source - t.segmentBaseTime;
  }
  UpdateDerived(t);
}

// Returns 1 on the call that starts the music, and 0 while it must wait or once music mode is on.
// A GAP sum of zero or more starts it at once from the beginning.
int StartMusic(TimingState& t, MusicChannel& music) {
  if (t.musicMode) return 0;
  const double offset = MusicStartOffset(t);
  double startAt = 0.0;  // music ms to start from
  if (t.stageGap + t.gapAdjustment < 0) {
    // The chart runs ahead of the music: start it when the chart reaches the
    // moment the music's beginning must be heard, at the music position that
    // the chart has reached by this frame.
    const double chartTime = t.songTime + t.segmentBaseTime;
    if (chartTime < offset) return 0;
    // With a GAP of -300 and no latency the offset is 300. If the frame lands on chart time 308,
    // the music starts 8 ms in.
    startAt = chartTime - offset;
  }
  music.SetVolume(100);
  music.SetPositionBytes(music.SecondsToBytes(startAt / 1000.0));
  t.musicMode = true;
  t.musicOffset = offset;
  // Gives UpdateSongTime a value to fall back on if its next position reading fails.
  t.lastMusicTime = startAt;
  return 1;
}

namespace {

// The last condition makes a change wait until the position has moved past the segment's base. Of
// two changes at one position, the second may therefore wait for a later frame.
bool ChangeDue(const TimingState& t) {
  return t.nextTempoChange < static_cast<int>(t.changes.size()) &&
         t.changes[static_cast<std::size_t>(t.nextTempoChange)].position <= t.position &&
         t.segmentBasePosition < t.position;
}

bool StopDue(const TimingState& t) {
  return t.nextStop < static_cast<int>(t.stops.size()) &&
         t.stops[static_cast<std::size_t>(t.nextStop)].position <= t.position;
}

// The next stop comes before (or with) the next due tempo change.
bool WarpDue(const TimingState& t) {
  return t.nextWarp < static_cast<int>(t.warps.size()) &&
         t.warps[static_cast<std::size_t>(t.nextWarp)].position <= t.position;
}

// A warp is taken before a stop or change at its own position or later.
bool WarpComesFirst(const TimingState& t) {
  if (!WarpDue(t)) return false;
  const double at = t.warps[static_cast<std::size_t>(t.nextWarp)].position;
  const bool stopBefore = StopDue(t) && t.stops[static_cast<std::size_t>(t.nextStop)].position < at;
  const bool changeBefore = ChangeDue(t) && t.changes[static_cast<std::size_t>(t.nextTempoChange)].position < at;
  return !stopBefore && !changeBefore;
}

// Jumps over a warp's span: everything after it comes nearer by the span's
// length at once (notes, later changes, stops and warps), as a stop pushes it
// later when it ends; the changes inside the span take effect at its start and
// the stops inside it are skipped.
StopShift ApplyWarp(TimingState& t, PlayerPlay* players, int count) {
  const Warp warp = t.warps[static_cast<std::size_t>(t.nextWarp)];
  const double end = warp.position + warp.length;
  const auto moved = [&](double& position) {
    if (position >= end) {
      position -= warp.length;
    } else if (position > warp.position) {
      position = warp.position;
    }
  };
  ForEachJoined(players, count, [&](PlayerPlay& p) {
    const double pixels = warp.length / 4.0 * t.msPerBeat * p.pixelsPerMs;
    const bool reverse = p.Mod(kModScroll) == kReverse;
    for (Note& n : p.chart.notes) {
      if (n.position >= end) {
        n.position -= warp.length;
        n.baseY += reverse ? pixels : -pixels;
      }
      if (IsFreezeKind(n.kind) && n.endPosition >= end) n.endPosition -= warp.length;
    }
  });
  if (t.lastNotePosition >= end) t.lastNotePosition -= warp.length;
  for (std::size_t i = static_cast<std::size_t>(t.nextTempoChange); i < t.changes.size(); ++i) moved(t.changes[i].position);
  for (std::size_t i = static_cast<std::size_t>(t.nextStop); i < t.stops.size(); ++i) {
    Stop& s = t.stops[i];
    if (s.position >= warp.position && s.position < end) s.milliseconds = 0.0;
    moved(s.position);
  }
  for (std::size_t i = static_cast<std::size_t>(t.nextWarp) + 1; i < t.warps.size(); ++i) moved(t.warps[i].position);
  t.totalStopShift -= warp.length;
  ++t.nextWarp;
  UpdateDerived(t);
  return StopShift{true, warp.position, -warp.length};
}

// The next stop comes before (or with) the next due tempo change.
bool StopComesFirst(const TimingState& t) {
  // On a tie the stop wins: it runs at the old tempo, and LeaveStop then moves the change behind
  // it.
  return StopDue(t) && (!ChangeDue(t) || t.stops[static_cast<std::size_t>(t.nextStop)].position <=
                                             t.changes[static_cast<std::size_t>(t.nextTempoChange)].position);
}

void ApplyOneChange(TimingState& t, PlayerPlay* players, int playerCount) {
  const TempoChange& change = t.changes[static_cast<std::size_t>(t.nextTempoChange)];
  const double oldMsPerBeat = t.msPerBeat;
  // Exact: the ms already played past the change, fraction kept.
  const double overshoot = (t.position - change.position) * oldMsPerBeat * 0.25;
  const double segmentLength = change.position - t.segmentBasePosition;
  if (!t.musicMode) t.preRollTime += t.songTime - overshoot;
  const double source = t.songTime + t.segmentBaseTime;
  t.segmentBaseTime = source - overshoot;
  t.songTime = overshoot;
  t.segmentBasePosition = change.position;
  t.tempo = SaneTempo(change.bpm);
  ForEachJoined(players, playerCount, [&](PlayerPlay& p) {
    const double pixels = segmentLength * p.pixelsPerMs * oldMsPerBeat * 0.25;
    const bool reverse = p.Mod(kModScroll) == kReverse;
    for (Note& n : p.chart.notes) {
      if (n.kind <= kFreezeEnding) n.baseY += reverse ? pixels : -pixels;
    }
    SetPixelsPerMs(p, t.tempo);
  });
  ++t.nextTempoChange;
  t.msPerBeat = 60000.0 / t.tempo;
  t.segments.push_back(TempoSegment{t.segmentBasePosition, t.segmentBaseTime, t.msPerBeat});
  t.tempoChangeFrame = true;
  t.tempoChangePassed = true;
  // The position within the new segment, so that judging this frame and the
  // next change or stop in the same frame see the exact place.
  UpdateDerived(t);
}

}  // namespace

StopShift ApplyStops(TimingState& t, PlayerPlay* players, int playerCount) {
  StopShift result;
  // Stops and the tempo changes before them are taken in chart order, so
  // that a change and a stop passed in one frame keep their order; a stop
  // shorter than a frame is entered and left in the same frame.
  for (;;) {
    if (t.insideStop) {
      if (t.songTime - t.stopStartTime < t.stops[static_cast<std::size_t>(t.nextStop)].milliseconds) break;
      StopShift left = LeaveStop(t, players, playerCount);
      if (!result.applied) result.stopPosition = left.stopPosition;
      result.applied = true;
      result.shift += left.shift;
      continue;
    }
    if (WarpComesFirst(t)) {
      StopShift jumped = ApplyWarp(t, players, playerCount);
      if (!result.applied) result.stopPosition = jumped.stopPosition;
      result.applied = true;
      result.shift += jumped.shift;
      continue;
    }
    if (!StopDue(t)) break;
    if (StopComesFirst(t)) {
      EnterStop(t, players, playerCount);
    } else {
      ApplyOneChange(t, players, playerCount);
    }
  }
  return result;
}

void ApplyTempoChanges(TimingState& t, PlayerPlay* players, int playerCount) {
  while (!t.insideStop) {
    if (StopComesFirst(t)) {
      // Reached through a change of this frame: held from now on; it ends
      // in a later frame's ApplyStops.
      EnterStop(t, players, playerCount);
      return;
    }
    if (!ChangeDue(t)) return;
    ApplyOneChange(t, players, playerCount);
  }
}

// Frozen during a stop, so the arrows stand still. LeaveStop moves baseY by the same length, so
// they go on from where they stood.
double NoteHeightTime(const TimingState& t) { return t.insideStop ? t.stopStartTime : t.songTime; }

int UpdateNoteHeights(PlayerPlay& player, double time, int firstLiveNote, int noteCount) {
  std::vector<Note>& notes = player.chart.notes;
  noteCount = std::min<int>(noteCount, static_cast<int>(notes.size()));
  const double d = time * player.pixelsPerMs;
  const bool boost = player.Mod(kModBoost) != 0;
  if (player.Mod(kModScroll) == kReverse) {
    for (int i = 0; i < noteCount; ++i) {
      Note& n = notes[i];
      if (n.kind > kFreezeEnding) continue;
      n.yExact = d + n.baseY;
      int y = static_cast<int>(n.yExact);
      if (boost) {
        int far = 411 - y;
        y = far > 0 ? 411 - static_cast<int>(55.0 + 200.0 * std::log(far / 55.0)) : 480;
      }
      n.y = y;
      if (time > 0 && y < -64) return i;
    }
  } else {
    for (int i = std::max(0, firstLiveNote); i < noteCount; ++i) {
      Note& n = notes[i];
      if (n.kind > kFreezeEnding) continue;
      n.yExact = n.baseY - d;
      int y = static_cast<int>(n.yExact);
      if (boost) y = y > 0 ? static_cast<int>(55.0 + 200.0 * std::log(y / 55.0)) : -64;
      n.y = y;
      if (time > 0 && y > 480) return i;
    }
  }
  return noteCount - 1;
}

// Takes out the shifts of the stops already left, giving the position as the chart was loaded.
// After a stop that shifted by 8, position 26 shows as 18.
double DisplayedBeatPosition(const TimingState& t) {
  if (t.insideStop) return t.stops[t.nextStop].position - t.totalStopShift;
  return t.position - t.totalStopShift;
}

// Expects a position that includes the stop shifts so far. It uses the last segment starting at or
// before it, so a position still ahead is reckoned at the current tempo. Before the music starts,
// the offset is the one StartMusic would set.
double MusicTimeOfPosition(const TimingState& t, double position) {
  auto it = std::upper_bound(t.segments.begin(), t.segments.end(), position,
                             [](double p, const TempoSegment& s) { return p < s.basePosition; });
  const TempoSegment& s = it == t.segments.begin() ? t.segments.front() : *(it - 1);
  const double source = s.baseTime + (position - s.basePosition) * s.msPerBeat / 4.0;
  return source - (t.musicMode ? t.musicOffset : MusicStartOffset(t));
}

// On the same scale as MusicTimeOfPosition, so the two can be subtracted.
double CurrentMusicTime(const TimingState& t) {
  return t.songTime + t.segmentBaseTime - (t.musicMode ? t.musicOffset : MusicStartOffset(t));
}

double ExactMusicTime(const TempoLists& lists, double position) {
  const auto chartTime = [&](double p) { return PositionToChartTime(lists.changes, lists.startBpm, p); };
  double ms = static_cast<double>(lists.stageGap) + lists.gapFraction + chartTime(position);
  const auto warped = [&](double p) {
    return std::any_of(lists.warps.begin(), lists.warps.end(),
                       [&](const Warp& w) { return p >= w.position && p < w.position + w.length; });
  };
  for (const Warp& w : lists.warps) {
    if (w.position < position) ms -= chartTime(std::min(position, w.position + w.length)) - chartTime(w.position);
  }
  for (const Stop& s : lists.stops) {
    if (warped(s.position)) continue;
    if (s.position < position || (s.delay && s.position <= position)) ms += s.milliseconds;
  }
  return ms;
}

int RateForSpeed(int nativeRate, int speed) {
  return static_cast<int>(nativeRate * (speed + 5) * 0.1);
}

SyncMessage ChangeMusicSpeed(TimingState& t, MusicChannel* music, int delta) {
  int speed = t.musicSpeed;
  if (delta < 0 && speed > 1) --speed;
  if (delta > 0 && speed < 9) ++speed;
  t.musicSpeed = speed;
  if (music) {
    // Each rate is worked out from the stored native rate, so rounding does not build up over
    // several steps.
    if (t.nativeRate <= 0) t.nativeRate = music->NativeRate();
    music->SetRate(RateForSpeed(t.nativeRate, speed));
  }
  t.lowestSpeed = std::min(t.lowestSpeed, speed);
  t.highestSpeed = std::max(t.highestSpeed, speed);
  char text[32];
  std::snprintf(text, sizeof text, "Speed = %d/5", speed);
  return SyncMessage{text, 2000};
}

SyncMessage ChangeTempo(TimingState& t, PlayerPlay* players, int playerCount, double step) {
  t.tempo += step;
  if (t.tempo <= 0.0) t.tempo = kLowestTempo;
  t.msPerBeat = 60000.0 / t.tempo;
  ForEachJoined(players, playerCount, [&](PlayerPlay& p) { SetPixelsPerMs(p, t.tempo); });
  // The live segment now runs at the new tempo (the arrows jump).
  if (!t.segments.empty()) t.segments.back().msPerBeat = t.msPerBeat;
  UpdateDerived(t);
  char text[32];
  std::snprintf(text, sizeof text, "BPM = %.2f", t.tempo);
  return SyncMessage{text, 4000};
}

SyncMessage ChangeGap(TimingState& t, MusicChannel* music, int step) {
  t.gapAdjustment += step;
  if (t.musicMode && music) {
    // The minus matches MusicStartOffset, where a larger adjustment lowers the offset.
    t.musicOffset -= step;
    // The music moves 50 ms in the step's direction, whatever the step's size, and not before its
    // beginning.
    std::int64_t jump = music->SecondsToBytes(0.05);
    std::int64_t now = music->PositionBytes();
    if (now >= 0) music->SetPositionBytes(std::max<std::int64_t>(0, step < 0 ? now - jump : now + jump));
  }
  char text[32];
  std::snprintf(text, sizeof text, "GAP = %lld", static_cast<long long>(t.stageGap + t.gapAdjustment));
  return SyncMessage{text, 4000};
}

void TogglePause(TimingState& t, MusicChannel* music) {
  t.paused = !t.paused;
  if (t.paused) t.songPausedMark = true;
  if (music) music->PauseOutput(t.paused);
}

void StartAtTime(TimingState& t, PlayerPlay* players, int playerCount, MusicChannel& music, double startMs) {
  t.musicMode = true;
  t.musicOffset = MusicStartOffset(t);
  t.lastMusicTime = startMs;
  for (;;) {
    const int stopsBefore = t.nextStop;
    const bool insideBefore = t.insideStop;
    const int changesBefore = t.nextTempoChange;
    t.songTime = startMs + t.musicOffset - t.segmentBaseTime;
    UpdateDerived(t);
    ApplyStops(t, players, playerCount);
    ApplyTempoChanges(t, players, playerCount);
    if (t.nextStop == stopsBefore && t.insideStop == insideBefore && t.nextTempoChange == changesBefore) break;
  }
  music.SetPositionBytes(music.SecondsToBytes(startMs / 1000.0));
  music.SetVolume(100);
}

void KeepTestPlayTempo(const TimingState& t, double& kept) {
  if (!t.tempoChangePassed) kept = t.tempo;
}

}  // namespace kv
