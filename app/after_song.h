#pragma once
// What follows a song: the results screen, the game-over or credits screen,
// and whether the game goes on to another song at which stage number. The
// decision reads only how the stage ended, where the song stood in its game
// and what the results screen answered, so every case is one line of a
// table.
#include "stage/stage_end.h"

namespace kv {

enum class GameKind : int { kArcade, kCourse, kDemo, kTestPlay };

// Where the song stood.
struct SongPlace {
  GameKind game = GameKind::kArcade;
  int stage = 1;                // the song's stage number; in a course the songs played, this one counted
  int courseLength = 0;         // a course's songs; 0 for a repeating course
  int maxStage = 3;             // "Max Stage"; 6 (unlimited) never ends a game by its count
  bool arcadeGameOver = false;  // "Game Over" ARCADE: a failed stage ends the game without its results
};

// What the players took from the results screen.
struct ResultsAnswer {
  bool everybodyFailedGrade = false;  // the results screen's answer 1: nobody passed
  // A joined player's extra-stage flag is set (earned on this results
  // screen, or on an earlier one when no results followed this song).
  bool extraStageEarned = false;
};

enum class EndScreen : int {
  kNone,
  kGameOver,        // the game-over screen for players who did not fail: it runs the credits
  kGameOverFailed,  // "GAME OVER"
  kCredits,
};

enum class AfterSongGoesTo : int { kNextSong, kGameEnds, kPlayAgain, kPlayAgainFromStartTime };

struct NextStep {
  bool results = false;
  EndScreen screen = EndScreen::kNone;  // after the results screen, if any
  AfterSongGoesTo goesTo = AfterSongGoesTo::kGameEnds;
  int stage = 0;  // the next song's stage number (kNextSong), else 0

  bool operator==(const NextStep&) const = default;
};

// Whether the results screen follows the song; the answer it gives is asked
// for before AfterSong.
bool ResultsFollow(const StageEnd& end, const SongPlace& place);
// Everything that follows the song. The results screen's answer counts only
// when ResultsFollow; the extra-stage flag always does.
NextStep AfterSong(const StageEnd& end, const SongPlace& place, const ResultsAnswer& answer);

}  // namespace kv
