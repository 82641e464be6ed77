/*
 * Turns panel presses and held panels into grades, combo, score, dance points, life and battery
 * lives for each player. A frame starts with BeginJudgeFrame, which clears the one-frame signals.
 * JudgePlayer then walks the live notes and hands hits, misses, mines and freeze bodies to their
 * helpers, while CompleteFreeze settles a freeze once its end is due. ChooseAnnouncement and
 * FinishJudgeFrame come last, because they read what judging left behind. The helpers share
 * PlayerPlay for one player's state and StageJudge for the windows, rules, sounds, frame time and
 * optional observer.
 */
#include "gameplay/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/random_source.h"
#include "common/settings.h"
#include "gameplay/auto_player.h"
#include "gameplay/player_play.h"
#include "gameplay/score.h"
#include "gameplay/timing.h"

namespace kv {
namespace {

// Time a held freeze may be let go before it turns NG, in beats: at 500 ms per beat, 384 ms.
constexpr double kFreezeGraceBeats = 0.768;
constexpr double kFreezeFinishBeats = 0.256;
// Positions run four to a beat (see OffsetMs), so judging starts two beats before position 0.
constexpr double kEarliestJudgedPosition = -8.0;
constexpr int kComboLimit = 9999;
constexpr int kComboBreakShown = 50;
constexpr int kGrooveTop = 9;
constexpr int kFreezeOkWeight = 10;
constexpr std::uint32_t kAnnouncePauseMs = 10000;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr int kMaxJumpArrows = kMaxColumns;
// The bits of pressedSet by column. They do not follow column order, so test a press through
// ColumnBit and not with a shift by the column.
constexpr std::uint16_t kColumnBits[kMaxColumns] = {0x4, 0x2, 0x1, 0x8, 0x10, 0x20, 0x100, 0x80, 0x40, 0x200};
constexpr int kFreezeResultNg = 1;
constexpr int kFreezeResultOk = 2;

// Offset of a note from the position in ms (positive: still ahead), kept to
// a millionth of a ms so that an offset of exactly a window's width is
// graded as such and not by the last bit of the arithmetic.
double OffsetMs(double notePosition, const TimingState& timing) {
  // Four position units make one beat: a note 2 units ahead at 500 ms per beat is 2 * 500 / 4 =
  // 250 ms away.
  return std::round((notePosition - timing.position) * timing.msPerBeat / 4.0 * 1e6) / 1e6;
}

int Random(const StageJudge& judge) { return judge.random ? judge.random->Next() : 0; }

std::int32_t PickColour(const StageJudge& judge, const std::vector<std::int32_t>& colours) {
  if (colours.empty()) return kWhite;
  int n = static_cast<int>(colours.size());
  // A draw of 32767 would give index n, one past the end, so the result is held to n - 1. With
  // three colours a draw of 16383 gives index 1.
  int index = std::min(n - 1, Random(judge) * n / 32767);
  return colours[static_cast<std::size_t>(index)];
}

int FlashY(const PlayerPlay& p, const StageJudge& judge) {
  return p.Mod(kModScroll) == kReverse ? judge.reverseFlashY : judge.standardFlashY;
}

// Calls fn(index) for a note and every other arrow of its jump.
template <typename Fn>
void ForEachJumpArrow(std::vector<Note>& notes, int index, Fn fn) {
  // fn runs before the link is read, so it must leave jumpLink alone. The links form a ring; a
  // negative or out-of-range link ends the walk, and the guard ends it if the ring never comes
  // back to its start.
  fn(index);
  int j = notes[static_cast<std::size_t>(index)].jumpLink;
  for (int guard = 0; j >= 0 && j != index && j < static_cast<int>(notes.size()) && guard < kMaxJumpArrows;
       ++guard) {
    fn(j);
    j = notes[static_cast<std::size_t>(j)].jumpLink;
  }
}

bool InJumpOf(std::vector<Note>& notes, int index, int other) {
  bool found = false;
  ForEachJumpArrow(notes, index, [&](int j) { found = found || j == other; });
  return found;
}

void LoseBatteryLife(PlayerPlay& p, StageJudge& judge) {
  if (judge.batteryCourse && p.batteryLives > 0) {
    ++judge.sounds.loseLife;
    --p.batteryLives;
  }
}

void BreakCombo(PlayerPlay& p, StageJudge& judge) {
  // The flash depends on the combo being lost, so it is decided before the combo is cleared.
  if (p.combo >= kComboBreakShown) p.comboBreakFlash = 1;
  LoseBatteryLife(p, judge);
  p.combo = 0;
}

void SetFreezeResult(PlayerPlay& p, int column, int state, std::uint32_t now, bool setTime) {
  FreezeResult& r = p.freezeResults[static_cast<std::size_t>(ReceptorOfColumn(column))];
  r.state = state;
  // Without setTime the result keeps the start time of the NG that was already shown.
  if (setTime) r.startTime = static_cast<std::int32_t>(now);
}

// An NG freeze: the penalty is charged once.
void ChargeFreezeNg(PlayerPlay& p, Note& body, StageJudge& judge) {
  LoseBatteryLife(p, judge);
  // The level drops before LifeChange reads it, so the doubled Miss penalty is worked out at the
  // lowered level. MissNote does it the other way round.
  p.grooveLevel = std::max(0, p.grooveLevel - 1);
  ApplyLifeDelta(p, 2 * LifeChange(kMiss, p.Mod(kModPower), p.grooveLevel, judge.lifeTable), judge);
  body.freezeCharged = 1;
}

void RaiseCombo(PlayerPlay& p, int times) {
  // Steps are added one at a time so that a jump cannot skip a multiple of 10 or 100. From 99, two
  // steps pass through 100, which sets announcement 23 and raises the groove level, and end at
  // 101. Combo 1000 gives 32, and higher hundreds give 33.
  for (int k = 0; k < times; ++k) {
    if (p.combo >= kComboLimit) break;
    ++p.combo;
    if (p.combo % 100 == 0) p.comboAnnouncement = p.combo / 100 > 10 ? 33 : 22 + p.combo / 100;
    if (p.combo % 10 == 0) p.grooveLevel = std::min(kGrooveTop, p.grooveLevel + 1);
  }
  p.maxCombo = std::max(p.maxCombo, p.combo);
}

// Scoring of a completed step whose arrows are `index` and its jump.
void ScoreStep(PlayerPlay& p, int index, int grade, int comboSteps, int arrows, StageJudge& judge) {
  switch (grade) {
    case kPerfect:
      p.dancePoints += 2;
      p.perfectJumpExtra += arrows - 1;
      break;
    case kGreat: p.dancePoints += 1; break;
    case kBoo:
      if (!judge.nonstop) p.dancePoints -= 4;
      break;
    default: break;
  }
  // The break comes before the raise: if comboThreshold lets a Good count, the combo restarts from
  // this step instead of growing.
  if (grade == kGood || grade == kBoo) BreakCombo(p, judge);
  if (grade < p.comboThreshold) RaiseCombo(p, comboSteps);
  if (grade <= kGreat) {
    std::vector<Note>& notes = p.chart.notes;
    const auto& colours = grade == kPerfect ? judge.perfectColours : judge.greatColours;
    const int weight = grade == kPerfect ? 10 : 5;
    ForEachJumpArrow(notes, index, [&](int j) {
      Note& n = notes[static_cast<std::size_t>(j)];
      n.kind = kJudged;
      n.x -= 8;
      n.flashColour = PickColour(judge, colours);
      n.y = FlashY(p, judge);
      n.markTime = static_cast<std::int32_t>(judge.now);
      // Each arrow scores by its own note number, so a jump adds one amount per arrow although it
      // counts as one step.
      AddScore(p.scoreText, ArrowScore(n.noteNumber, p.footRating, p.chart.scoreDivisor, weight));
    });
  }
  // Life is changed after RaiseCombo, so a step that brings the combo to a multiple of 10 already
  // uses the raised groove level.
  ApplyLifeDelta(p, LifeChange(grade, p.Mod(kModPower), p.grooveLevel, judge.lifeTable), judge);
  if (judge.observer) judge.observer->OnStepScored(p, index, grade, arrows);
}

void ArmFreeze(PlayerPlay& p, const Note& head, bool arm) {
  if (head.freezeLink < 0 || head.freezeLink >= p.chart.Count()) return;
  Note& body = p.chart.notes[static_cast<std::size_t>(head.freezeLink)];
  body.freezeArmed = arm ? 1 : 0;
  // Arming starts a fresh hold. Disarming leaves the counters as they are.
  if (arm) body.holdCounter = body.holdShown = 0;
}

void CompleteStep(PlayerPlay& p, int index, int grade, int comboSteps, int arrows, StageJudge& judge) {
  ++p.counts[static_cast<std::size_t>(grade)];
  p.lastGrade = grade;
  p.lastGradeImage = static_cast<std::uint8_t>(grade);  // the judgement text shows this grade's word
  p.lastGradeTime = static_cast<std::int32_t>(judge.now);
  p.lastHitIndex = index;
  ScoreStep(p, index, grade, comboSteps, arrows, judge);
}

// Grades one pressed arrow, fails the earlier notes it skipped, then completes the step. A jump is
// scored once, when its last arrow is pressed while the others are still held; until then the
// arrows just keep their grades.
void HitNote(PlayerPlay& p, int index, double offset, int firstScanned, StageJudge& judge) {
  std::vector<Note>& notes = p.chart.notes;
  Note& n = notes[static_cast<std::size_t>(index)];
  const int grade = GradeForOffset(offset, judge.windows);
  n.grade = static_cast<std::uint8_t>(grade);
  // `offset` is the note's time minus the press's: the read-out counts late as positive.
  p.pressOffsets.Add(-offset);
  if (judge.observer) judge.observer->OnArrowGraded(p, index, offset, grade);
  ArmFreeze(p, n, true);
  // A hit gives up earlier ordinary taps that are still ungraded. Arrows of the same jump are
  // spared, since they may still complete it. MissNote grades a whole jump, so the second arrow of
  // a skipped jump is not missed again.
  for (int k = firstScanned; k < index; ++k) {
    Note& earlier = notes[static_cast<std::size_t>(k)];
    if (earlier.kind == kTap && earlier.special == kNoteOrdinary && earlier.grade == kNotJudged &&
        !InJumpOf(notes, index, k)) {
      earlier.passedOver = 1;
      MissNote(p, k, judge, true);
    }
  }
  if (n.jumpLink < 0) {
    CompleteStep(p, index, grade, 1, 1, judge);
    return;
  }
  bool released = false;
  bool complete = true;
  int worst = kPerfect;
  int arrows = 0;
  ForEachJumpArrow(notes, index, [&](int j) {
    const Note& a = notes[static_cast<std::size_t>(j)];
    ++arrows;
    if (j != index && a.grade != kNotJudged && !p.held[a.column]) released = true;
    if (a.grade == kNotJudged || !p.held[a.column]) complete = false;
    if (a.grade != kNotJudged) worst = std::max<int>(worst, a.grade);
  });
  if (released) {
    // An arrow of the jump was let go before the jump was complete.
    n.grade = kNotJudged;
    // The arrow becomes ungraded again and its freeze is disarmed. lastHitIndex moves only in
    // CompleteStep, so a new press can still hit this arrow while it is in its window.
    ArmFreeze(p, n, false);
    return;
  }
  if (!complete) return;
  // Every arrow takes the worst grade of the jump: a Perfect and a Great score as one Great step
  // with two arrows.
  ForEachJumpArrow(notes, index, [&](int j) { notes[static_cast<std::size_t>(j)].grade = static_cast<std::uint8_t>(worst); });
  // With comboType 2 a jump raises the combo by its number of arrows, otherwise by one.
  CompleteStep(p, index, worst, p.comboType == 2 ? arrows : 1, arrows, judge);
}

void JudgeFreezeBody(PlayerPlay& p, Note& body, double offset, const TimingState& timing, StageJudge& judge) {
  if (!(offset < judge.windows.great) || !body.freezeArmed) return;
  const std::int64_t now = judge.now;
  const bool released = (!p.held[body.column] && !judge.autoPlay) || body.freezeNg;
  if (!released) {
    // markTime is stamped only when the state flips between held and released, so it tells how
    // long the current state has lasted. The grace test below measures from the release.
    if (body.kind == kFreeze) body.markTime = static_cast<std::int32_t>(now);
    body.kind = kFreezeHeld;
    ++body.holdCounter;
    body.holdShown = body.holdCounter;
    return;
  }
  if (body.kind == kFreezeHeld) body.markTime = static_cast<std::int32_t>(now);
  if (static_cast<double>(now - body.markTime) <= timing.msPerBeat * kFreezeGraceBeats || body.freezeNg) {
    body.kind = kFreeze;
    ++body.holdCounter;
    return;
  }
  body.kind = kFreeze;
  body.freezeNg = 1;
  // Disarming makes later frames return at the top, so the penalty below is not charged again.
  body.freezeArmed = 0;
  SetFreezeResult(p, body.column, kFreezeResultNg, judge.now, true);
  ChargeFreezeNg(p, body, judge);
}

}  // namespace

JudgeWindows WindowsFromSettings(const Settings& settings) {
  return JudgeWindows{settings.editTimings[0], settings.editTimings[1], settings.editTimings[2],
                      settings.editTimings[3]};
}

int GradeForOffset(double offset, const JudgeWindows& windows) {
  const double a = std::fabs(offset);
  // The comparisons are strict: an offset of exactly a window's width falls to the next grade.
  if (a < windows.perfect) return kPerfect;
  if (a < windows.great) return kGreat;
  if (a < windows.good) return kGood;
  return kBoo;
}

std::uint16_t ColumnBit(int column) {
  return column >= 0 && column < kMaxColumns ? kColumnBits[column] : 0;
}

// Ten columns share eight receptors: columns 6 to 9 map to 4 to 7, so columns 4 and 6 both use
// receptor 4.
int ReceptorOfColumn(int column) { return column < 6 ? column : column - 2; }

// The chart must be in place first, since its combo rules and totals are copied here. With
// resetCarried false, score, combo, dance points, groove level and life go on from the previous
// song, while the grade counts and press state start afresh.
void ResetPlayState(PlayerPlay& p, bool resetCarried, bool resetTotal) {
  if (resetCarried) {
    ResetScoreText(p.scoreText);
    p.maxCombo = 0;
    p.perfectJumpExtra = 0;
    p.dancePoints = 0;
    p.combo = 0;
    p.grooveLevel = 5;
    p.life = StartingLife(p.Mod(kModPower));
    p.playerState = 1;
    p.done = 0;
    p.deathTime = 0;
  }
  if (resetTotal) p.totalScore = 0.0;
  p.counts = {};
  p.minesHit = 0;
  p.pressOffsets = {};
  p.lastGrade = -1;
  p.lastGradeTime = 0;
  // -1: the first note of the chart may be hit too.
  p.lastHitIndex = -1;
  p.firstLiveNote = 0;
  p.lastNoteOnScreen = 0;
  p.held = {};
  p.pressedSet = 0;
  p.pressCounter = 0;
  p.comboBreakFlash = 0;
  p.comboAnnouncement = 0;
  p.focusWasLost = 0;
  p.comboType = p.chart.comboType;
  p.comboThreshold = p.chart.comboThreshold;
  p.maxDancePoints = p.chart.maxDancePoints;
  p.freezeCount = p.chart.freezeCount;
  p.extraJumpArrows = p.chart.extraJumpArrows;
  p.scoreDivisor = p.chart.scoreDivisor;
  for (FreezeResult& r : p.freezeResults) {
    r.state = -1;
    r.startTime = 0;
  }
}

// Call before the players are judged: the combo flash and announcement last one frame, and
// clearing them later would lose what this frame set.
void BeginJudgeFrame(StageJudge& judge, std::uint32_t now) {
  judge.now = now;
  judge.sounds = JudgeSounds{};
  judge.announcement = 0;
  for (int i = 0; i < judge.playerCount; ++i) {
    judge.players[i].comboBreakFlash = 0;
    judge.players[i].comboAnnouncement = 0;
  }
}

namespace {

// Music ms from a column's press to this frame: a press is judged at the
// moment it happened, not at the frame that reads it.
double PressLateMs(const PlayerPlay& p, int column, const TimingState& timing) {
  constexpr std::int32_t kLongestWaitMs = 1000;
  const std::int32_t age = p.pressAge[static_cast<std::size_t>(column)];
  // A musicSpeed of 5 is normal speed. At 10 the factor is 1.5, so a press 20 ms old lies 30 music
  // ms back.
  const double speed = timing.musicMode ? (timing.musicSpeed + 5) * 0.1 : 1.0;
  return static_cast<double>(std::clamp(age, 0, kLongestWaitMs)) * speed;
}

}  // namespace

namespace {

// A mine explodes when its panel is held as it passes the receptor, or is
// stepped on within the Great window of its time: life as for a Miss, the
// combo left alone. The automatic player and the demo never touch one.
void JudgeMine(PlayerPlay& p, Note& n, double offset, const TimingState& timing, StageJudge& judge, bool machine) {
  if (machine || n.mineHit || !n.visible || n.heldByStop || n.column >= kMaxColumns) return;
  const std::size_t column = n.column;
  const bool pressed = (p.pressedSet & ColumnBit(n.column)) != 0;
  // Adding the wait moves the offset back to the press: 30 ms past the mine now, with 20 ms of
  // waiting, means it was stepped on 10 ms late.
  const double pressOffset = offset + PressLateMs(p, n.column, timing);
  bool explodes = pressed && std::fabs(pressOffset) < judge.windows.great;
  // For a mine, passedOver marks that the crossing was checked, so a held panel counts only in the
  // first frame at or past the receptor. A panel pressed in that same frame is judged by the
  // window alone.
  if (offset <= 0 && !n.passedOver) {
    n.passedOver = 1;
    if (p.held[column] && !pressed) explodes = true;
  }
  if (!explodes) return;
  n.mineHit = 1;
  n.visible = 0;
  n.kind = kGone;
  ++p.minesHit;
  ApplyLifeDelta(p, LifeChange(kMiss, p.Mod(kModPower), p.grooveLevel, judge.lifeTable), judge);
  ++judge.sounds.loseLife;
  Receptor& r = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(n.column))];
  r.mineTime = static_cast<std::int32_t>(judge.now);
  // The index comes from the address, so n must be an element of p.chart.notes and not a copy.
  if (judge.observer) judge.observer->OnMineHit(p, static_cast<int>(&n - p.chart.notes.data()));
}

}  // namespace

// Judges one player's notes for this frame, from the first live note to the edge of the Boo
// window. Several steps depend on the order of the notes.
void JudgePlayer(PlayerPlay& p, StageJudge& judge, const TimingState& timing, std::uint32_t now) {
  judge.now = now;
  if (timing.position < kEarliestJudgedPosition) return;
  std::vector<Note>& notes = p.chart.notes;
  const JudgeWindows& w = judge.windows;
  const bool machine = judge.autoPlay || judge.demo;
  const int first = std::max(0, p.firstLiveNote);
  std::uint16_t usedColumns = 0;
  for (int i = first; i < static_cast<int>(notes.size()); ++i) {
    Note& n = notes[static_cast<std::size_t>(i)];
    double offset = OffsetMs(n.position, timing);
    // Notes must be sorted by position: the first one beyond the Boo window ends the scan.
    if (offset > w.boo) break;
    if (n.special != kNoteOrdinary) {
      if (n.special == kNoteMine) JudgeMine(p, n, offset, timing, judge, machine);
      continue;
    }
    if ((n.kind == kFreeze || n.kind == kFreezeHeld) && n.grade == kNotJudged && n.visible && n.position >= 0) {
      JudgeFreezeBody(p, n, offset, timing, judge);
      continue;
    }
    if (n.heldByStop) continue;
    bool candidate = false;
    double pressLate = 0.0;
    if (p.pressedSet && n.kind == kTap && n.grade == kNotJudged && n.visible && n.column < kMaxColumns) {
      const std::uint16_t used = static_cast<std::uint16_t>(1u << n.column);
      if ((p.pressedSet & ColumnBit(n.column)) && !(usedColumns & used)) {
        candidate = true;
        // A press belongs to the first open note in its column, so one press cannot hit two notes
        // of that column in a frame.
        usedColumns |= used;
        pressLate = PressLateMs(p, n.column, timing);
      }
    }
    // For the automatic player a note that is due or already late counts as exactly on time, so a
    // long frame does not turn it into a miss.
    if (judge.autoPlay && offset < w.perfect) offset = 0.0;
    if (offset < w.boo) {
      if (machine && n.grade == kNotJudged && n.kind != kRemoved && n.column < kMaxColumns) {
        if (judge.autoPlay) n.demoGrade = kPerfect;
        if (AutoPlayerSteps(n.demoGrade, offset, w)) candidate = true;
        // HitNote completes a jump only while its panels are held, so the machine has to hold them
        // as well.
        p.held[n.column] = 1;
      }
      if (candidate) {
        Receptor& r = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(n.column))];
        r.pressTime = static_cast<std::int32_t>(now);
        r.flash = 1;
      }
    }
    if (n.grade != kNotJudged) continue;
    const double pressOffset = offset + pressLate;
    // The hit is tried before the miss, so a press made inside the Boo window but read after it
    // still counts. Notes at or before the last completed step are refused, which keeps hits in
    // chart order.
    if (candidate && !n.passedOver && pressOffset > -w.boo && pressOffset < w.boo && i > p.lastHitIndex) {
      HitNote(p, i, pressOffset, first, judge);
    } else if (offset < -w.boo && n.kind == kTap) {
      MissNote(p, i, judge, false);
    }
  }
}

// Fails a note together with its whole jump but charges a single Miss: one count, one life change
// and, outside nonstop, 8 dance points.
void MissNote(PlayerPlay& p, int index, StageJudge& judge, bool passedOver) {
  std::vector<Note>& notes = p.chart.notes;
  if (!judge.nonstop) p.dancePoints -= 8;
  ApplyLifeDelta(p, LifeChange(kMiss, p.Mod(kModPower), p.grooveLevel, judge.lifeTable), judge);
  p.grooveLevel = std::max(0, p.grooveLevel - 3);
  p.lastGrade = kMiss;
  p.lastGradeImage = kMiss;
  p.lastGradeTime = static_cast<std::int32_t>(judge.now);
  ForEachJumpArrow(notes, index, [&](int j) {
    Note& a = notes[static_cast<std::size_t>(j)];
    a.grade = kMiss;
    // A missed freeze head fails its freeze at once.
    if (a.freezeLink >= 0 && a.freezeLink < static_cast<int>(notes.size())) {
      Note& body = notes[static_cast<std::size_t>(a.freezeLink)];
      body.freezeNg = 1;
      body.freezeArmed = 0;
      // The miss has already paid for the freeze. Marking it charged keeps CompleteFreeze from
      // taking the NG penalty as well.
      body.freezeCharged = 1;
      SetFreezeResult(p, body.column, kFreezeResultNg, judge.now, true);
    }
  });
  if (p.combo >= kComboBreakShown) p.comboBreakFlash = 1;
  LoseBatteryLife(p, judge);
  p.combo = 0;
  ++p.counts[kMiss];
  if (judge.observer) judge.observer->OnMiss(p, index, passedOver);
}

// Returns 1 in the call that decides the freeze and 0 while it is still pending. An OK waits for a
// short ending phase, an NG until the tail has left the screen.
int CompleteFreeze(PlayerPlay& p, int index, StageJudge& judge, const TimingState& timing, std::uint32_t now,
                   bool tailOffScreen) {
  if (index < 0 || index >= p.chart.Count()) return 0;
  Note& n = p.chart.notes[static_cast<std::size_t>(index)];
  judge.now = now;
  const double beatsSince = static_cast<double>(static_cast<std::int64_t>(now) - n.markTime) / timing.msPerBeat;
  // Counts steps of 0.128 beat since markTime. At 500 ms per beat, 200 ms is 0.4 beat, which gives
  // 400 / 128 = 3.
  const long long phase = static_cast<long long>(beatsSince * 1000.0) / 128;
  if (n.kind == kFreezeHeld && phase > 2 && !n.freezeNg) {
    // Setting markTime 0.256 beat back leaves the same time again until phase 4 at 0.512 beat: 128
    // ms at 500 ms per beat. In the ending state JudgePlayer no longer checks the hold, so letting
    // go now does no harm.
    n.markTime = static_cast<std::int32_t>(static_cast<std::int64_t>(now) -
                                           static_cast<std::int64_t>(timing.msPerBeat * kFreezeFinishBeats));
    n.kind = kFreezeEnding;
    return 0;
  }
  if (phase < 4) {
    n.kind = kFreezeEnding;
    return 0;
  }
  if (p.done) return 0;
  if (!n.freezeNg && !n.freezeArmed) {
    // A short freeze can end before its head is judged: it waits for the
    // head (hit: armed and OK; missed: NG) instead of passing as OK.
    n.kind = kFreezeEnding;
    return 0;
  }
  if (!n.freezeNg) {
    n.kind = kFreezeOk;
    n.x -= 8;
    n.flashColour = kWhite;
    n.y = FlashY(p, judge);
    n.markTime = static_cast<std::int32_t>(now);
    n.grade = kPerfect;
    SetFreezeResult(p, n.column, kFreezeResultOk, now, true);
    ++p.counts[5];
    p.dancePoints += 6;
    AddScore(p.scoreText, ArrowScore(n.noteNumber, p.footRating, p.chart.scoreDivisor, kFreezeOkWeight));
    ApplyLifeDelta(p, LifeChange(kPerfect, p.Mod(kModPower), p.grooveLevel, judge.lifeTable), judge);
    if (judge.observer) judge.observer->OnFreezeDecided(p, index, true);
    return 1;
  }
  if (!tailOffScreen) return 0;
  n.kind = kGone;
  n.visible = 0;
  n.grade = kMiss;
  // A freeze that was already charged keeps its earlier result time and is not charged again.
  SetFreezeResult(p, n.column, kFreezeResultNg, now, !n.freezeCharged);
  if (!n.freezeCharged) ChargeFreezeNg(p, n, judge);
  if (judge.observer) judge.observer->OnFreezeDecided(p, index, false);
  return 1;
}

int ChooseAnnouncement(PlayerPlay& p, StageJudge& judge, std::uint32_t now) {
  if (!judge.announcer) return 0;
  int code = 0;
  // Codes 22 to 33 are combo announcements. One from a player handled earlier in the frame also
  // holds back the life comments, which would otherwise win the max below.
  const bool comboPending = p.comboAnnouncement != 0 || (judge.announcement >= 22 && judge.announcement <= 33);
  if (p.comboAnnouncement) {
    code = p.comboAnnouncement;
  } else if (p.comboBreakFlash && judge.announcedBefore && !judge.ending) {
    code = kAnnounceComboEnd;
  } else if (!comboPending && static_cast<std::int64_t>(now) - judge.lastAnnouncementTime >= kAnnouncePauseMs) {
    if (p.life >= 1501) code = 103;
    else if (p.life >= 801) code = 102;
    else if (p.life >= 401) code = 101;
    else if (p.life >= 1) code = 100;
  }
  // The stage plays one announcement for all players, so the highest code stays, while the caller
  // gets this player's own.
  judge.announcement = std::max(judge.announcement, code);
  return code;
}

// Returns the announcement to play, or 0. Only one that is returned restarts the pause before life
// comments and allows combo-end announcements from then on.
int FinishJudgeFrame(StageJudge& judge, bool beforeLastNote, std::uint32_t now) {
  // Starting from 0 gives 0 when nobody has joined.
  judge.highestLife = 0;
  for (int i = 0; i < judge.playerCount; ++i) {
    const PlayerPlay& p = judge.players[i];
    if (p.joined && p.life > judge.highestLife) judge.highestLife = p.life;
  }
  if (judge.announcement <= 0 || !beforeLastNote) return 0;
  judge.lastAnnouncementTime = now;
  judge.announcedBefore = true;
  return judge.announcement;
}

}  // namespace kv
