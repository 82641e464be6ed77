#pragma once
// Where in the song are we: the stage clock, the song time that follows the
// music channel, the chart position reached through the tempo and its
// changes, stops, note heights and the live sync adjustments.
//
// Times are milliseconds, positions sixteenth notes (4 per beat). The song
// time and the segment base time keep their fractions: a tempo change
// starts the next segment exactly where the old one ended, so the moment a
// note is due depends neither on how many tempo changes came before it nor
// on the frame rate.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/chart.h"

namespace kv {

class Clock;
class MusicChannel;
struct PlayerPlay;

// One tempo segment as the stage played it: from `basePosition` on, the
// chart runs at `msPerBeat` and `basePosition` was reached at source time
// `baseTime` (the song time's clock: music time + music offset).
struct TempoSegment {
  double basePosition = 0.0;
  double baseTime = 0.0;
  double msPerBeat = 500.0;
};

struct TimingState {
  // The stage's tempo lists (copied: stops shift the later entries).
  std::vector<TempoChange> changes;
  std::vector<Stop> stops;
  std::vector<Warp> warps;
  std::int64_t stageGap = 0;
  double gapFraction = 0.0;
  std::int32_t gapAdjustment = 0;
  std::int32_t latency = 0;  // 0 when the channel already reports the heard position

  std::uint32_t stageClock = 0;
  double songTime = 0.0;
  bool musicMode = false;
  double musicOffset = 0.0;
  double segmentBaseTime = 0.0;
  double lastMusicTime = 0.0;  // ms, to the channel's own sample
  bool musicEnded = false;
  std::uint32_t musicEndTime = 0;
  double tempo = 120.0;
  double msPerBeat = 500.0;
  double segmentBasePosition = 0.0;
  double position = 0.0;
  double beats = 0.0;
  std::uint32_t beatPhase = 0;
  std::uint32_t beatQuarter = 0;
  std::int32_t arrowFrame = 0;
  int framesPerColumn = 16;
  double preRollTime = 0.0;

  int musicSpeed = 5;
  int nativeRate = 0;
  int lowestSpeed = 5;
  int highestSpeed = 5;
  bool paused = false;
  bool songPausedMark = false;

  bool insideStop = false;
  double stopStartTime = 0.0;
  int nextStop = 0;
  int nextWarp = 0;
  std::int32_t heldArrowFrame = 0;
  int nextTempoChange = 0;
  double totalStopShift = 0.0;
  bool tempoChangeFrame = false;
  bool tempoChangePassed = false;

  double startPosition = 0.0;
  double lastNotePosition = 0.0;

  std::vector<TempoSegment> segments;  // every segment played so far
};

// What a finished stop did, so the stage can move its later background
// events by the same amount.
struct StopShift {
  bool applied = false;
  double stopPosition = 0.0;
  double shift = 0.0;
};

// A short notice for the stage's message line.
struct SyncMessage {
  std::string text;
  std::uint32_t milliseconds = 0;
};

inline constexpr int kNormalMusicSpeed = 5;

// Stage clock: ms since `start` on a 32-bit millisecond timer.
std::uint32_t ReadStageClock(const Clock& clock, std::uint32_t start);

// Chart time (ms from position 0, at the start tempo and through the tempo
// changes; stops not counted) of a position, and back.
double PositionToChartTime(const std::vector<TempoChange>& changes, double startBpm, double position);
double ChartTimeToPosition(const std::vector<TempoChange>& changes, double startBpm, double ms);

// Start of a stage. `startTempo` is the song's start tempo, or a tempo kept
// from a test-play restart. Players' pixels per ms follow the tempo.
void ResetTiming(TimingState& t, const TempoLists& lists, double startTempo, std::int32_t gapAdjustment,
                 std::int32_t latency, int musicSpeed, PlayerPlay* players, int playerCount);
// The position 3500 ms before the earliest first note of the joined players.
double ComputeStartPosition(const TempoLists& lists, const PlayerPlay* players, int playerCount);
// Highest position or freeze end of all notes of the joined players.
double ComputeLastNotePosition(const PlayerPlay* players, int playerCount);

// Once per frame: song time, position, beats, beat phase, beat quarter and
// arrow frame. `music` may be null only while in clock mode.
void UpdateSongTime(TimingState& t, std::uint32_t stageClock, const MusicChannel* music);
// Starts the music once its start condition holds (call while in clock
// mode, right after the note heights). Returns 1 when it started now.
int StartMusic(TimingState& t, MusicChannel& music);
// After UpdateSongTime, in this order.
StopShift ApplyStops(TimingState& t, PlayerPlay* players, int playerCount);
void ApplyTempoChanges(TimingState& t, PlayerPlay* players, int playerCount);

// The time note heights are computed from: the song time, or the stop's
// start inside a stop.
double NoteHeightTime(const TimingState& t);
// Sets every note's y for `time`; returns the index of the last note on
// screen (-1 for an empty chart).
int UpdateNoteHeights(PlayerPlay& player, double time, int firstLiveNote, int noteCount);

// Beat counter shown by the heads-up display.
double DisplayedBeatPosition(const TimingState& t);
// Music time (ms of the channel) at which `position` is reached, from the
// tempo segments played so far. Exact for positions the chart has reached
// (and not to be moved by a stop still ahead).
double MusicTimeOfPosition(const TimingState& t, double position);
// Music time (ms of the channel) the song time stands for this frame.
double CurrentMusicTime(const TimingState& t);
// Exact music time of a position from the tempo lists alone: stage GAP +
// the time through the tempo changes + every stop before it (and a delay at
// it), less the time of the spans warps jump over.
double ExactMusicTime(const TempoLists& lists, double position);

// ---- Sync keys ----
SyncMessage ChangeMusicSpeed(TimingState& t, MusicChannel* music, int delta);  // F3 -1, F4 +1
SyncMessage ChangeTempo(TimingState& t, PlayerPlay* players, int playerCount, double step);  // F5..F8
SyncMessage ChangeGap(TimingState& t, MusicChannel* music, int step);  // F9 -5, F10 +5
void TogglePause(TimingState& t, MusicChannel* music);
// Channel rate for a music speed.
int RateForSpeed(int nativeRate, int speed);

// Test play started at `startMs` of music time: switches to music mode and
// applies every tempo change and stop before it; sets the channel there.
void StartAtTime(TimingState& t, PlayerPlay* players, int playerCount, MusicChannel& music, double startMs);

// Test-play restarts: when no tempo change was passed, the current tempo
// becomes `kept`, the start tempo of every later run (0 until then);
// otherwise `kept` stays as it was.
void KeepTestPlayTempo(const TimingState& t, double& kept);

}  // namespace kv
