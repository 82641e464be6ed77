#include "app/after_song.h"

#include "common/settings.h"

namespace kv {
namespace {

bool Limited(const SongPlace& at) { return at.maxStage < kUnlimitedStages; }

NextStep Next(int stage) { return NextStep{false, EndScreen::kNone, AfterSongGoesTo::kNextSong, stage}; }

NextStep Ends(EndScreen screen = EndScreen::kNone) { return NextStep{false, screen, AfterSongGoesTo::kGameEnds, 0}; }

// In a limited arcade game the stage count ends the game, unless a player
// has earned an extra stage.
NextStep ArcadeGoesOn(int stage, const SongPlace& at, const ResultsAnswer& answer) {
  if (!answer.extraStageEarned && Limited(at) && stage > at.maxStage) return Ends();
  return Next(stage);
}

// A failed arcade stage: under ARCADE game over past the last stage (an
// extra stage) the results are still shown.
bool ArcadeFailsAtOnce(const StageEnd& end, const SongPlace& at) {
  return end.failed && at.arcadeGameOver && !(Limited(at) && at.stage > at.maxStage);
}

// A give-up, or a failure under ARCADE game over: an unlimited game starts
// again from stage 1; a limited one ends, with GAME OVER when nobody was alive.
NextStep ArcadeGivesUp(const StageEnd& end, const SongPlace& at) {
  if (!Limited(at)) return Next(1);
  return Ends(end.failed ? EndScreen::kGameOverFailed : EndScreen::kNone);
}

NextStep ArcadeAfterResults(const StageEnd& end, const SongPlace& at, const ResultsAnswer& answer) {
  NextStep step;
  if (!Limited(at)) {
    // A failed stage of an unlimited game starts the count again.
    step = Next(end.failed ? 1 : at.stage + 1);
  } else if (answer.extraStageEarned || (!(end.failed && answer.everybodyFailedGrade) && at.stage < at.maxStage)) {
    step = Next(at.stage + 1);
  } else {
    step = Ends(end.failed ? EndScreen::kGameOverFailed : EndScreen::kGameOver);
  }
  step.results = true;
  return step;
}

NextStep AfterArcadeSong(const StageEnd& end, const SongPlace& at, const ResultsAnswer& answer) {
  switch (end.kind) {
    case StageEndKind::kNoSong:
      return Ends();
    case StageEndKind::kNotStarted:
      return ArcadeGoesOn(at.stage + 1, at, answer);
    case StageEndKind::kMusicSkipped:
      // The song did not count: the same stage number again.
      return ArcadeGoesOn(at.stage, at, answer);
    case StageEndKind::kGaveUp:
      return ArcadeGivesUp(end, at);
    case StageEndKind::kPlayed:
    case StageEndKind::kRestart:
    case StageEndKind::kRestartFromStartTime:
      break;
  }
  if (ArcadeFailsAtOnce(end, at)) return ArcadeGivesUp(end, at);
  return ArcadeAfterResults(end, at, answer);
}

// A course shows its results after its last song, or when everybody failed,
// then the credits; a give-up ends it without either.
NextStep AfterCourseSong(const StageEnd& end, const SongPlace& at) {
  switch (end.kind) {
    case StageEndKind::kNoSong:
    case StageEndKind::kGaveUp:
      return Ends();
    case StageEndKind::kNotStarted:
      return Next(at.stage + 1);
    case StageEndKind::kMusicSkipped:
      // The song did not count; a first song that did not count ends the course.
      return at.stage <= 1 ? Ends() : Next(at.stage);
    case StageEndKind::kPlayed:
    case StageEndKind::kRestart:
    case StageEndKind::kRestartFromStartTime:
      break;
  }
  if (ResultsFollow(end, at)) {
    NextStep step = Ends(EndScreen::kCredits);
    step.results = true;
    return step;
  }
  return Next(at.stage + 1);
}

// The demo always ends; GAME OVER only when nobody survived it.
NextStep AfterDemo(const StageEnd& end) { return Ends(end.failed ? EndScreen::kGameOverFailed : EndScreen::kNone); }

NextStep AfterTestPlay(const StageEnd& end) {
  NextStep step = Ends();
  if (end.kind == StageEndKind::kRestart) step.goesTo = AfterSongGoesTo::kPlayAgain;
  if (end.kind == StageEndKind::kRestartFromStartTime) step.goesTo = AfterSongGoesTo::kPlayAgainFromStartTime;
  return step;
}

}  // namespace

bool ResultsFollow(const StageEnd& end, const SongPlace& at) {
  // A restart (test play only) counts as played.
  const bool played = end.kind == StageEndKind::kPlayed || end.kind == StageEndKind::kRestart ||
                      end.kind == StageEndKind::kRestartFromStartTime;
  if (!played) return false;
  switch (at.game) {
    case GameKind::kArcade:
      return !ArcadeFailsAtOnce(end, at);
    case GameKind::kCourse:
      return at.stage == at.courseLength || end.failed;
    case GameKind::kDemo:
    case GameKind::kTestPlay:
      return false;
  }
  return false;
}

NextStep AfterSong(const StageEnd& end, const SongPlace& at, const ResultsAnswer& answer) {
  switch (at.game) {
    case GameKind::kArcade:
      return AfterArcadeSong(end, at, answer);
    case GameKind::kCourse:
      return AfterCourseSong(end, at);
    case GameKind::kDemo:
      return AfterDemo(end);
    case GameKind::kTestPlay:
      return AfterTestPlay(end);
  }
  return Ends();
}

}  // namespace kv
