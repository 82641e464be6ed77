/*
 * Moves receptors, flashes and notes on from frame to frame. FinishNotes is the centre: it walks
 * from the last note on screen down to firstLiveNote, passes freeze bodies beyond their end to
 * CompleteFreeze, retires spent flashes and taps, then moves firstLiveNote on. Retiring clears
 * visible, the flag that later walks test. SetUpPlayfield has to run first, because the per-frame
 * functions compare against the times and flags it resets. FadeAfter, FlashPhase and FreezeTailEnd
 * compute from their arguments and change nothing.
 */
#include "gameplay/playfield_rules.h"

#include <algorithm>
#include <cmath>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/timing.h"

namespace kv {
namespace {

// Pixel offsets by solo panel index, which is not the order on screen: index 4 stands second from
// the left at 70.
constexpr int kSoloReceptorOffsets[6] = {0, 140, 210, 350, 70, 280};
constexpr std::int32_t kWhite = 0xFFFFFF;

bool IsSolo(const PlayerPlay& p) { return p.panels == 6; }
bool IsReverse(const PlayerPlay& p) { return p.Mod(kModScroll) == kReverse; }
bool TimingHeld(const TimingState& t) { return t.insideStop || t.paused; }
bool IsFreezeBody(const Note& n) { return n.kind == kFreeze || n.kind == kFreezeHeld || n.kind == kFreezeEnding; }

void Retire(Note& n) {
  n.kind = kGone;
  n.visible = 0;
}

void AdvanceFirstLive(PlayerPlay& p) {
  const int count = p.chart.Count();
  while (p.firstLiveNote < count && !p.chart.notes[static_cast<std::size_t>(p.firstLiveNote)].visible) ++p.firstLiveNote;
}

// A freeze body past its end is completed (outside stops, pauses and once
// the player is done nothing is decided).
void FinishFreezeBody(PlayerPlay& p, int index, StageJudge& judge, const TimingState& t, std::uint32_t now) {
  const Note& n = p.chart.notes[static_cast<std::size_t>(index)];
  if (n.endPosition < t.position && !TimingHeld(t) && !p.done) {
    CompleteFreeze(p, index, judge, t, now, FreezeTailOffScreen(p, n, t));
  }
}

// A hit flash goes after its four phases; a judged freeze head at once
// (its body carries the flash).
void FinishHitFlash(PlayerPlay& p, Note& n, const TimingState& t, std::uint32_t now) {
  // At 500 ms per beat the fourth phase ends 256 ms after markTime (0.512 beats).
  if (FlashPhase(now, n.markTime, t.msPerBeat) >= kFlashPhaseCount || IsFreezeHead(p, n)) Retire(n);
}

// A judged tap goes once it has scrolled a beat past the screen's edge;
// an unjudged one stays until the judgement misses it.
void FinishTap(const PlayerPlay& p, Note& n) {
  // Mines and fakes are never judged: they go once past the screen's edge.
  const bool judged = n.grade <= kMiss || n.special != kNoteOrdinary;
  const bool offScreen = IsReverse(p) ? n.y > p.pixelsPerBeat + 416 : n.y < -p.pixelsPerBeat;
  if (judged && offScreen) Retire(n);
}

}  // namespace

int ReceptorCount(const PlayerPlay& p) { return std::clamp<int>(p.panels, 0, 8); }

// A head whose linked note was removed counts as a plain tap, so its own hit flash runs through
// all four phases.
bool IsFreezeHead(const PlayerPlay& p, const Note& n) {
  if (n.freezeLink < 0 || n.freezeLink >= p.chart.Count()) return false;
  if (n.holdImage) return false;  // a body links back to its head
  return p.chart.notes[static_cast<std::size_t>(n.freezeLink)].kind != kRemoved;
}

void SetUpPlayfield(PlayerPlay& p) {
  const int y = IsReverse(p) ? kReceptorYReverse : kReceptorYStandard;
  for (int r = 0; r < 8; ++r) {
    Receptor& receptor = p.receptors[static_cast<std::size_t>(r)];
    receptor.x = IsSolo(p) ? p.laneBaseX + kSoloReceptorOffsets[std::min(r, 5)] : p.laneBaseX + 70 * r;
    receptor.y = y;
    // Three frames belong to a column, and outside solo the columns repeat after four: receptor 5
    // is column 1 and starts at frame 3.
    receptor.frameBase = static_cast<std::uint8_t>((IsSolo(p) ? r : r % 4) * 3);
    receptor.flash = 0;
    receptor.pressTime = 0;
    receptor.mineTime = -1;
    FreezeResult& result = p.freezeResults[static_cast<std::size_t>(r)];
    result.x = receptor.x;
    result.state = -1;
    result.startTime = 0;
  }
  p.receptorBeatFlash = 0;
  p.fadeColour = kWhite;
  p.fadeAlpha = 255;
  p.deathTime = 0;
  p.lastGrade = -1;
}

PlayerFade FadeAfter(std::int64_t d) {
  PlayerFade fade;
  if (d <= 500) return fade;
  if (d <= 1000) {
    // The grey falls to 0 over these 500 ms: d = 750 gives 250 x 0.51 = 127.5, so 127 in all three
    // channels.
    const int g = static_cast<int>(std::floor((1000 - d) * 0.51));
    fade.colour = g << 16 | g << 8 | g;
    return fade;
  }
  fade.colour = 0;
  fade.alpha = d <= 1500 ? static_cast<std::uint8_t>(std::floor((1500 - d) * 0.51)) : 0;
  return fade;
}

void FadeFinishedPlayer(PlayerPlay& p, std::uint32_t now) {
  const PlayerFade fade = FadeAfter(static_cast<std::int64_t>(now) - p.deathTime);
  p.fadeColour = fade.colour;
  p.fadeAlpha = fade.alpha;
}

int FlashPhase(std::uint32_t now, std::int32_t markTime, double msPerBeat) {
  if (msPerBeat <= 0) return kFlashPhaseCount;
  const double beats = static_cast<double>(static_cast<std::int64_t>(now) - markTime) / msPerBeat;
  return static_cast<int>(static_cast<long long>(beats * 1000.0) / 128);
}

void UpdateReceptors(PlayerPlay& p, const TimingState& t, std::uint32_t now) {
  if (p.Mod(kModDark)) return;
  if (!TimingHeld(t)) {
    // The window covers 75 units on both sides of the beat. Frame bases are rewritten only when it
    // is entered or left: column 1 goes from 3 to 21 and back.
    const bool onBeat = t.beatPhase < 75 || t.beatPhase > 925;
    if (onBeat != (p.receptorBeatFlash != 0)) {
      for (int r = 0; r < 8; ++r) {
        const int c = IsSolo(p) ? r : r % 4;
        p.receptors[static_cast<std::size_t>(r)].frameBase = static_cast<std::uint8_t>((onBeat ? c + 6 : c) * 3);
      }
      p.receptorBeatFlash = onBeat ? 1 : 0;
    }
  }
  // A press lights frames 2, 1, 0 for 50 ms each, then the flash is over.
  const int count = ReceptorCount(p);
  for (int r = 0; r < count; ++r) {
    Receptor& receptor = p.receptors[static_cast<std::size_t>(r)];
    // k is 2 for the first 50 ms, 0 from 100 to 149 ms and -1 from 150 ms, which ends the flash.
    const std::int64_t k = 2 - (static_cast<std::int64_t>(now) - receptor.pressTime) / 50;
    if (receptor.flash && (k < 0 || k > 2)) receptor.flash = 0;
  }
}

FreezeTail FreezeTailEnd(const PlayerPlay& p, const Note& n, const TimingState& t) {
  FreezeTail tail;
  const int top = n.y;
  if (!IsReverse(p)) {
    // Positions count quarter beats, hence the division by 4. For 8 positions at 0.25 pixels per
    // ms and 500 ms per beat the length is 250, so a head at y 55 ends at 324.
    const int length = static_cast<int>((n.endPosition - n.position) * p.pixelsPerMs * t.msPerBeat) / 4;
    tail.end = top + length + 19;
    if (p.Mod(kModBoost)) {
      const int v = static_cast<int>(length + n.yExact);
      // The logarithm needs v above 0; at or below that the tail is put off the top at -64.
      tail.end = v > 0 ? static_cast<int>(std::floor(200.0 * std::log(v / 55.0) + 74.0)) : -64;
    }
    return tail;
  }
  const int length = static_cast<int>(std::floor((n.endPosition - n.position) * p.pixelsPerMs * t.msPerBeat * 0.25));
  tail.end = top - length;
  if (p.Mod(kModBoost)) {
    const int v = static_cast<int>(std::floor(n.yExact - length));
    if (v <= -31) {
      tail.end = -31;
    } else {
      // v = 356 gives w = 55, a logarithm of 0 and the end 356, the reverse receptor height. With
      // w at 0 or less there is no logarithm to take.
      const int w = 411 - v;
      if (w <= 0) {
        tail.end = 480;
        tail.beyondScreen = true;
      } else {
        tail.end = 411 - static_cast<int>(std::floor(200.0 * std::log(w / 55.0) + 55.0));
      }
    }
  }
  return tail;
}

bool FreezeTailOffScreen(const PlayerPlay& p, const Note& n, const TimingState& t) {
  // A body that is not on the screen at all is not drawn, and its tail is
  // not taken as gone.
  if (IsReverse(p)) return n.y >= -64 && FreezeTailEnd(p, n, t).end >= 480;
  return n.y < 480 && FreezeTailEnd(p, n, t).end <= 0;
}

void FinishNotes(PlayerPlay& p, StageJudge& judge, const TimingState& t, std::uint32_t now) {
  std::vector<Note>& notes = p.chart.notes;
  const int last = std::min(p.lastNoteOnScreen, p.chart.Count() - 1);
  const int first = std::max(0, p.firstLiveNote);
  for (int i = last; i >= first; --i) {
    Note& n = notes[static_cast<std::size_t>(i)];
    if (!n.visible) continue;
    if (IsFreezeBody(n)) FinishFreezeBody(p, i, judge, t, now);
    else if (n.kind == kJudged || n.kind == kFreezeOk) FinishHitFlash(p, n, t, now);
  }
  for (int i = last; i >= first; --i) {
    Note& n = notes[static_cast<std::size_t>(i)];
    if (n.visible && n.kind == kTap) FinishTap(p, n);
  }
  // Has to come last, since it goes by the visible flags cleared above.
  AdvanceFirstLive(p);
}

}  // namespace kv
