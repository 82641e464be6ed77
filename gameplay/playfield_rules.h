#pragma once
// The playfield's rules, apart from its drawing: receptors and their
// flashes, freeze arrows completing, finished notes leaving play and the
// first live note moving on, and the fading of a player who finished early.
// The stage runs these every frame whether or not anything is drawn.
#include <cstdint>

namespace kv {

struct Note;
struct PlayerPlay;
struct StageJudge;
struct TimingState;

inline constexpr int kReceptorYStandard = 55;
inline constexpr int kReceptorYReverse = 356;
inline constexpr int kFlashPhaseCount = 4;

// Stage set-up of the playfield state: receptors (x, y, frame base, flash,
// no mine gone off), freeze results, fade colour and alpha, death time,
// last grade.
void SetUpPlayfield(PlayerPlay& player);

// Each frame for a joined player who is done, in place of the note heights.
void FadeFinishedPlayer(PlayerPlay& player, std::uint32_t now);
// The receptors' beat flash and the end of press flashes (nothing with Dark ON).
void UpdateReceptors(PlayerPlay& player, const TimingState& timing, std::uint32_t now);
// From the last note on screen down to the first live note: freezes past
// their end are completed through the judgement, finished flashes and
// judged taps that left the screen go, and the first live note moves on.
void FinishNotes(PlayerPlay& player, StageJudge& judge, const TimingState& timing, std::uint32_t now);

// ---- Numbers the rules and the drawing share ----

// Fade of a finished player d ms after its death: colour and alpha.
struct PlayerFade {
  std::int32_t colour = 0xFFFFFF;
  std::uint8_t alpha = 255;
};
PlayerFade FadeAfter(std::int64_t msSinceDeath);
// Flash phase ((now - mark) / ms per beat x 1000) / 128; 0.512 beats per 4 phases.
int FlashPhase(std::uint32_t now, std::int32_t markTime, double msPerBeat);
// Receptors of the player's style.
int ReceptorCount(const PlayerPlay& player);
// A tap that starts a freeze arrow (a body links back to its head, so the
// link alone does not tell).
bool IsFreezeHead(const PlayerPlay& player, const Note& note);
// The far end of a freeze body as drawn: below the head (standard scroll)
// or above it (REVERSE), before it is limited to the screen. `beyondScreen`:
// the Boost curve put the reverse tail past the bottom edge at once.
struct FreezeTail {
  int end = 0;
  bool beyondScreen = false;
};
FreezeTail FreezeTailEnd(const PlayerPlay& player, const Note& body, const TimingState& timing);
// Whether the drawn tail of the body has left the screen (an NG body is
// decided only then).
bool FreezeTailOffScreen(const PlayerPlay& player, const Note& body, const TimingState& timing);

}  // namespace kv
