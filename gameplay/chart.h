#pragma once
// One player's loaded steps (Chart of Notes) and the song's tempo lists.
// Positions are counted in sixteenth notes, 4.0 per beat.
#include <cstdint>
#include <vector>

namespace kv {

class Sprite;

enum NoteKind : std::uint8_t {
  kTap = 0,           // an arrow to step on; also a freeze head
  kFreeze = 1,        // a freeze body, not held now
  kFreezeHeld = 2,    // a freeze body being held
  kFreezeEnding = 3,  // a freeze body past its end, finishing
  kJudged = 4,        // a hit tap, shown as a flash at the receptor
  kFreezeOk = 5,      // a finished freeze judged OK
  kGone = 6,          // finished, no longer drawn
  kRemoved = 7,       // not part of play
};

enum NoteSpecial : std::uint8_t {
  kNoteOrdinary = 0,
  kNoteMine = 1,  // costs life as a Miss when stepped on or held as it passes
  kNoteFake = 2,  // drawn only
};

enum Grade : std::uint8_t {
  kPerfect = 0, kGreat = 1, kGood = 2, kBoo = 3, kMiss = 4, kNotJudged = 5,
};

// Columns: 0 Left, 1 Down, 2 Up, 3 Right, 4 Up-Left, 5 Up-Right,
// 6..9 the second pad's Left, Down, Up, Right (DOUBLE).
inline constexpr int kMaxColumns = 10;

struct Note {
  std::int32_t x = 0;
  std::int32_t y = 780;
  double yExact = 780.0;
  double baseY = 0.0;
  std::uint8_t visible = 0;
  std::uint8_t freezeNg = 0;
  std::uint8_t freezeArmed = 0;
  std::uint8_t freezeCharged = 0;
  double position = 0.0;
  double endPosition = 0.0;
  std::int32_t markTime = 0;
  std::int32_t holdShown = 0;
  std::int32_t holdCounter = 0;
  std::int32_t jumpLink = -1;
  std::int32_t freezeLink = -1;
  std::int32_t flashColour = 0;
  std::int32_t noteNumber = 0;
  std::uint8_t kind = kTap;
  std::uint8_t column = 0;
  std::uint8_t grade = kNotJudged;
  std::uint8_t demoGrade = kPerfect;
  std::uint8_t passedOver = 0;
  std::uint8_t heldByStop = 0;
  std::uint8_t tickDone = 0;
  std::uint8_t jumpWithFreeze = 0;
  std::uint8_t colourFrame = 0;
  std::uint8_t colourBank = 0;   // 0, 72 or 144; kept beside the frame for drawing
  int imageIndex = -1;           // index into the stage's arrow image table
  std::uint8_t holdImage = 0;    // 1: imageIndex is into the hold (freeze) images instead
  // A mine or a fake is drawn and scrolls like a tap but is never judged as
  // one, counted or numbered.
  std::uint8_t special = kNoteOrdinary;
  std::uint8_t mineHit = 0;
};

struct Chart {
  std::vector<Note> notes;
  std::int32_t maxDancePoints = 0;
  std::int32_t freezeCount = 0;
  std::int32_t extraJumpArrows = 0;
  std::int64_t scoreDivisor = 0;  // N x (N + 1) / 2
  std::uint8_t comboType = 1;     // 1 ORIGINAL, 2 MAX
  std::uint8_t comboThreshold = 2;
  int Count() const { return static_cast<int>(notes.size()); }
};

struct TempoChange {
  double position = 0.0;
  double bpm = 0.0;
};

struct Stop {
  double position = 0.0;
  double milliseconds = 0.0;
  // A stop holds the chart after the notes of its position are due; a delay
  // holds it before them, so they are due when it ends.
  bool delay = false;
};

// The span from position up to (not including) position + length takes no
// time: the chart jumps over it and its notes are not played.
struct Warp {
  double position = 0.0;
  double length = 0.0;  // sixteenths
};

// Filled by the first player loaded and shared by all players of a stage.
struct TempoLists {
  std::vector<TempoChange> changes;
  std::vector<Stop> stops;
  double startBpm = 0.0;
  std::int64_t stageGap = 0;  // whole part of "#GAP:" + Global GAP, ms
  std::vector<Warp> warps;
  double gapFraction = 0.0;   // the gap below a whole ms, for song files that keep it
};

}  // namespace kv
