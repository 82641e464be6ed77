#pragma once
// The play itself on screen: receptors, step arrows, mines, freeze arrows,
// hit flashes, mine explosions, judgement texts, freeze OK/NG marks and the
// combo counter. Only
// drawing: the rules that move notes out of play live in playfield_rules.h,
// and nothing here changes the players.
#include <cstdint>

#include "gameplay/playfield_rules.h"

namespace kv {

struct Skin;

struct PlayerPlay;
struct TimingState;

// Receptors (nothing with Dark ON).
void DrawReceptors(Skin& skin, const PlayerPlay& player, std::uint32_t now);
// Both note passes from the last note on screen down to the first live note.
void DrawNotes(Skin& skin, const PlayerPlay& player, const TimingState& timing, std::uint32_t now);
// The flash at a receptor whose mine just exploded (drawn with Dark ON too).
void DrawMineExplosions(Skin& skin, const PlayerPlay& player, std::uint32_t now);
void DrawJudgement(Skin& skin, const PlayerPlay& player, std::uint32_t now);
void DrawFreezeResults(Skin& skin, const PlayerPlay& player, std::uint32_t now);
// Nothing in test play.
void DrawCombo(Skin& skin, const PlayerPlay& player, std::uint32_t now, bool testPlay);

// ---- The numbers behind the drawing (for tests and the tools) ----

// Opacity 0..255 of an arrow at y for an Appear value and scroll direction.
int AppearOpacity(int appear, bool reverse, int y);
// Judgement text and combo digit size and alpha e ms after the last grade.
struct PopSize {
  int width = 0;
  int height = 0;
  int alpha = 0;
};
PopSize JudgementPop(std::int64_t e);
PopSize ComboDigitPop(std::int64_t e, std::int32_t combo);
// Receptor image shown for receptor r: frame base + press frame.
int ReceptorImage(const PlayerPlay& player, int receptor, std::uint32_t now);
// Mine image shown: the pulse runs once a beat of the chart, frame 0 on the
// beat, and holds while a stop or delay holds the chart.
int MineFrame(const TimingState& timing);
// The explosion e ms after a mine went off: which large-flash phase, its
// alpha, or nothing once it is over (and before it).
inline constexpr std::int64_t kMineExplosionMs = 200;
struct MineExplosion {
  bool shown = false;
  int phase = 0;
  int alpha = 0;
};
MineExplosion MineExplosionAt(std::int64_t e);

}  // namespace kv
