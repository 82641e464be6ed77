#pragma once
// Judgement: matching presses to notes, grades, jumps, freeze arrows,
// misses, combo, dance points, score, life and the announcer's comment.
//
// Each frame of a playing stage (after the timing model's UpdateSongTime,
// ApplyStops and ApplyTempoChanges, and after ReadStepInput):
//   BeginJudgeFrame(judge, now);
//   for each joined player: [playfield: CompleteFreeze ...]
//                           if (playing && !player.done && !paused) JudgePlayer(...);
//                           ChooseAnnouncement(...) into the frame's code;
//   FinishJudgeFrame(judge, timing, ...) -> the announcer code to play now.
#include <cstdint>
#include <vector>

#include "gameplay/life.h"

namespace kv {

struct PlayerPlay;
class RandomSource;
struct Settings;
struct TimingState;
struct Note;

struct JudgeWindows {
  int perfect = 50;
  int great = 90;
  int good = 115;
  int boo = 140;
};
JudgeWindows WindowsFromSettings(const Settings& settings);
// Grade for an offset inside the BOO window.
int GradeForOffset(double offset, const JudgeWindows& windows);

// Sounds the judgement asks for this frame; the stage plays them.
struct JudgeSounds {
  int loseLife = 0;  // "loselife"
  int cheer = 0;
  int boo = 0;
};

// Told about each judgement as it happens (kvrtool, tests); optional.
class JudgeObserver {
 public:
  virtual ~JudgeObserver() = default;
  // A mine exploded (note index in the player's chart).
  virtual void OnMineHit(const PlayerPlay&, int /*note*/) {}
  // An arrow was matched and graded (a jump is scored once all its arrows are).
  virtual void OnArrowGraded(const PlayerPlay&, int /*note*/, double /*offset*/, int /*grade*/) {}
  // A step (single arrow or whole jump) was scored with `grade`.
  virtual void OnStepScored(const PlayerPlay&, int /*note*/, int /*grade*/, int /*arrows*/) {}
  virtual void OnMiss(const PlayerPlay&, int /*note*/, bool /*passedOver*/) {}
  virtual void OnFreezeDecided(const PlayerPlay&, int /*body*/, bool /*ok*/) {}
};

// Announcer codes.
inline constexpr int kAnnounceComboEnd = 22;
inline constexpr int kAnnounceDanger = 100;  // 100..103 by life

// Stage-wide judgement rules and the frame's shared results.
struct StageJudge {
  JudgeWindows windows;
  bool autoPlay = false;       // Settings "Auto Play" ON
  bool demo = false;           // stage number 0
  bool nonstop = false;        // a nonstop course: BOO and Miss never take dance points
  bool batteryCourse = false;  // a lives course
  bool announcer = true;
  bool testPlay = false;
  bool ending = false;         // the stage's end sequence runs
  bool reviveOption = false;   // Settings "Revive (2P Mode)"
  bool revivePool = false;     // both players joined and not both dead
  LifeTable lifeTable;
  int reverseFlashY = 349;
  int standardFlashY = 48;
  std::vector<std::int32_t> perfectColours{0x0091FF};
  std::vector<std::int32_t> greatColours{0x0091FF};
  RandomSource* random = nullptr;  // the stage's; with none every draw is 0
  PlayerPlay* players = nullptr;
  int playerCount = 0;
  JudgeObserver* observer = nullptr;

  // Frame state.
  std::uint32_t now = 0;
  JudgeSounds sounds;
  int announcement = 0;        // highest candidate of the frame
  std::int32_t highestLife = 0;
  bool announcedBefore = false;
  std::uint32_t lastAnnouncementTime = 0;
  bool cheerPlayed = false;
  std::uint32_t lastCheerTime = 0;
  bool booPlayed = false;
  std::uint32_t lastBooTime = 0;
};

// Bit of a column in the pressed set.
std::uint16_t ColumnBit(int column);
// Receptor (and freeze result lane) of a column: 6..9 use 4..7.
int ReceptorOfColumn(int column);

// Play state at the start of a stage. `resetCarried`: every normal stage
// and the first stage of a course (score text, combo, life, ...);
// `resetTotal`: stage 1 (the game's total score).
void ResetPlayState(PlayerPlay& player, bool resetCarried, bool resetTotal);

void BeginJudgeFrame(StageJudge& judge, std::uint32_t now);
void JudgePlayer(PlayerPlay& player, StageJudge& judge, const TimingState& timing, std::uint32_t now);
// The Miss rule for one tap (and its jump).
void MissNote(PlayerPlay& player, int index, StageJudge& judge, bool passedOver);
// Called by the playfield for a freeze body whose end is below the
// position (outside stops and pauses). `tailOffScreen`: the drawn tail end
// has left the screen, so an NG body may be decided. Returns 1 when the
// freeze was decided (OK or NG).
int CompleteFreeze(PlayerPlay& player, int body, StageJudge& judge, const TimingState& timing,
                   std::uint32_t now, bool tailOffScreen);
// The player's candidate for the frame's announcer code (0 none).
int ChooseAnnouncement(PlayerPlay& player, StageJudge& judge, std::uint32_t now);
// After all players: the code to play now (0 none); `beforeLastNote` is
// whether the position is still before the chart's last note.
int FinishJudgeFrame(StageJudge& judge, bool beforeLastNote, std::uint32_t now);

}  // namespace kv
