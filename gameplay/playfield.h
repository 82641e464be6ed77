#pragma once
// The play itself on screen: receptors, step arrows, freeze arrows, hit
// flashes, judgement texts, freeze OK/NG marks and the combo counter, and
// the fading of a player who finished early. Each drawing step also moves
// finished notes out of play (and completes freezes through the judgement),
// so the playfield is part of the stage's logic, not only its looks.
#include <cstdint>

namespace kv {

struct PlayerSetup;
struct StageJudge;
struct TimingState;

inline constexpr int kReceptorYStandard = 55;
inline constexpr int kReceptorYReverse = 356;

// Stage set-up of the drawing state: receptors (x, y, frame base, flash),
// freeze results, fade colour and alpha, death time, last grade.
void SetUpPlayfield(PlayerSetup& player);

// Each frame for a joined player who is done, in place of the note heights.
void FadeFinishedPlayer(PlayerSetup& player, std::uint32_t now);
// Receptor beat flash and receptors (nothing with Dark ON).
void DrawReceptors(PlayerSetup& player, const TimingState& timing, std::uint32_t now);
// Both note passes from the last note on screen down to the first live note.
void DrawNotes(PlayerSetup& player, StageJudge& judge, const TimingState& timing, std::uint32_t now);
void DrawJudgement(PlayerSetup& player, std::uint32_t now);
void DrawFreezeResults(PlayerSetup& player, std::uint32_t now);
// Nothing in test play.
void DrawCombo(PlayerSetup& player, std::uint32_t now, bool testPlay);

// ---- The numbers behind the drawing (for tests and the tools) ----

// Opacity 0..255 of an arrow at y for an Appear value and scroll direction.
int AppearOpacity(int appear, bool reverse, int y);
// Fade of a finished player d ms after its death: colour and alpha.
struct PlayerFade {
  std::int32_t colour = 0xFFFFFF;
  std::uint8_t alpha = 255;
};
PlayerFade FadeAfter(std::int64_t msSinceDeath);
// Flash phase ((now - mark) / ms per beat x 1000) / 128; 0.512 beats per 4 phases.
int FlashPhase(std::uint32_t now, std::int32_t markTime, double msPerBeat);
// Judgement text and combo digit size and alpha e ms after the last grade.
struct PopSize {
  int width = 0;
  int height = 0;
  int alpha = 0;
};
PopSize JudgementPop(std::int64_t e);
PopSize ComboDigitPop(std::int64_t e, std::int32_t combo);
// Receptor image shown for receptor r (frame base + press frame); also
// switches a finished press flash off.
int ReceptorImage(PlayerSetup& player, int receptor, std::uint32_t now);
// Receptors of the player's style.
int ReceptorCount(const PlayerSetup& player);

}  // namespace kv
