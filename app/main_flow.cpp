/*
 * Runs the game from the title menu to the end of each play, and the test play that takes its
 * place. RunMainFlow loops over the title menu and hands the shared player records to the arcade,
 * nonstop or demo routine. When a stage ends, its StageEnd goes to FollowSong, which shows the
 * results, stops the music, asks AfterSong what comes next and shows the closing screen. The
 * NextStep that comes back tells the caller whether to play again. Screens and stages are reached
 * through the FlowCalls that FlowCallsFor prepares, so the flow itself draws nothing.
 */
#include <utility>

#include "app/game.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/subsystems.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/log.h"
#include "common/text.h"
#include "library/chart_index.h"
#include "library/profiles.h"
#include "platform/message_box.h"
#include "stage/stage.h"

namespace kv {
namespace {

// Must stay below 0, because EitherDifficultyChosen takes 0 and above as a choice. With both
// players at -2, leaving the select screen without a choice ends the game instead of starting a
// stage.
constexpr int kNoDifficulty = -2;

bool EitherDifficultyChosen(const subsystem::Players& players) {
  return players[0].difficulty >= 0 || players[1].difficulty >= 0;
}

// After a game: each joined player with a profile saves its records and
// lets go of its record table and picture.
void ReleaseProfiles(GameState& state, subsystem::Players& players) {
  // Runs after the last song of a game. The profile index has to be still in place here, so the
  // reset to -1 waits for the next pass of RunMainFlow.
  for (PlayerChoice& player : players) {
    if (!player.joined || ProfileAt(state.library.profiles, player.profileIndex) == nullptr) continue;
    subsystem::SaveProfileRecords(state.library, player);
    subsystem::ReleaseProfileData(state, player);
  }
}

// Plays song after song until a select screen is left, no difficulty is chosen or AfterSong names
// anything but a next song. The stage number for the next round comes from AfterSong and is not
// counted here.
void PlayArcade(GameState& state, subsystem::Players& players, const FlowCalls& calls) {
  const Settings& s = state.settings;
  int stage = 1;
  if (calls.styleSelect(players) < 1) return;
  if (s.userProfiles && calls.profileSelect(players, 0) < 1) return;
  for (;;) {
    if (calls.songSelect(players, stage) <= 0) break;
    if (!EitherDifficultyChosen(players)) break;
    const SongPlace place{GameKind::kArcade, stage, 0, s.maxStage, s.gameOver == 1};
    const NextStep next = FollowSong(calls.playStage(players, stage), place, players, calls);
    if (next.goesTo != AfterSongGoesTo::kNextSong) break;
    stage = next.stage;
  }
  ReleaseProfiles(state, players);
}

void PlayNonstop(GameState& state, subsystem::Players& players, const FlowCalls& calls) {
  const Settings& s = state.settings;
  // The profile screen is asked for only when profiles are switched on, and only after a style was
  // chosen. Unlike a plain nested test, this form lets each way out reach ReleaseProfiles below.
  if (calls.styleSelect(players) >= 1 && (!s.userProfiles || calls.profileSelect(players, 1) >= 1)) {
    state.stage.setup.carried.ForgetGap();
    const int course = calls.courseSelect(players);
    if (course > 0 && EitherDifficultyChosen(players)) calls.playNonstopGame(players, course, calls);
  }
  ReleaseProfiles(state, players);
}

// Plays one song with both players joined and ignores the NextStep, so control goes back to the
// title whatever AfterSong answers.
void PlayDemo(GameState& state, subsystem::Players& players, const FlowCalls& calls) {
  subsystem::BuildCollections(state);
  for (PlayerChoice& player : players) {
    player.joined = 1;
    player.styleName = "SINGLE";
  }
  SongPlace place;
  place.game = GameKind::kDemo;
  place.stage = 0;
  FollowSong(calls.playStage(players, 0), place, players, calls);
}

// Lane positions by play style (library/chart_index.h).
struct TestLanes {
  int centre, left, right;
};
// One row per style index, in the order of kPlayStylePanels. Each is centred on 320 for a lone
// player; the first is 274 wide (175 to 449), the same width as a lane pair in ResetPlayerChoices.
constexpr TestLanes kTestLanes[kPlayStyleCount] = {{320, 175, 449}, {320, 46, 594}, {320, 115, 525}};
constexpr const char* kScrollLabels[9] = {"", "1.5x", "2x", "3x", "4x", "5x", "8x", ".5x", ".75x"};

}  // namespace

// Takes the StageEnd by value, so the music it owns ends here. The two answers have to be gathered
// before AfterSong is called, since it decides from them and from the song's place in the game.
NextStep FollowSong(StageEnd end, const SongPlace& place, const subsystem::Players& players, const FlowCalls& calls) {
  ResultsAnswer answer;
  if (ResultsFollow(end, place)) {
    answer.everybodyFailedGrade = calls.showResults(place.stage, place.game == GameKind::kCourse ? 1 : 0) != 0;
  }
  LogWrite("Stopping channel...\n");
  // The music is held until the results screen has closed and is let go before a game over or
  // credits screen opens. A stage that ended without music has a null pointer here.
  if (end.music) end.music->Stop();
  end.music.reset();
  answer.extraStageEarned = calls.extraStageEarned(players);
  const NextStep next = AfterSong(end, place, answer);
  switch (next.screen) {
    case EndScreen::kNone:
      break;
    case EndScreen::kGameOver:
      calls.showGameOver(0);
      break;
    case EndScreen::kGameOverFailed:
      LogWrite("Game over...\n");
      calls.showGameOver(1);
      break;
    case EndScreen::kCredits:
      calls.showCredits();
      break;
  }
  return next;
}

// stage is read for this song and then overwritten with the next stage number, even when the
// course is over. True means the course goes on.
bool FollowCourseSong(StageEnd end, int& stage, int courseLength, const subsystem::Players& players,
                      const FlowCalls& calls) {
  SongPlace place;
  place.game = GameKind::kCourse;
  place.stage = stage;
  place.courseLength = courseLength;
  const NextStep next = FollowSong(std::move(end), place, players, calls);
  stage = next.stage;
  return next.goesTo == AfterSongGoesTo::kNextSong;
}

// Returns only when the title menu answers quit. What one game leaves in the player records is
// cleared at the top of the next pass, before the menu is shown.
void RunMainFlow(GameState& state, const FlowCalls& given) {
  const FlowCalls calls = FlowCallsFor(state, given);
  subsystem::Players& players = state.players;
  Settings& s = state.settings;
  int cursorRow = 0;
  for (;;) {
    state.stage.setup.musicSpeed = 5;
    ResetPlayerChoices(players, s.defaultDifficulty);
    subsystem::ClearProfileInUseFlags(state.library);
    const TitleChoice choice = calls.titleMenu(players, cursorRow);
    if (choice == TitleChoice::kQuit) return;
    // The title menu ran with the default difficulty from the reset; the game itself starts with
    // none, so the select screens have to set one.
    players[0].difficulty = players[1].difficulty = kNoDifficulty;
    state.runTime.currentSortMethod = s.defaultSortMethod;
    // Sort methods above 4 start at the first folder, because the index kept from another sorting
    // need not fit them.
    if (state.runTime.currentSortMethod > 4) s.folderIndex = 0;
    switch (choice) {
      case TitleChoice::kArcade:
        // cursorRow makes the title reopen on the entry just played: 0 after arcade or demo, 1
        // after nonstop.
        PlayArcade(state, players, calls);
        cursorRow = 0;
        break;
      case TitleChoice::kNonstop:
        PlayNonstop(state, players, calls);
        cursorRow = 1;
        break;
      case TitleChoice::kDemo:
        PlayDemo(state, players, calls);
        cursorRow = 0;
        break;
      // No choice leaves cursorRow alone and shows the title again.
      case TitleChoice::kNone:
      case TitleChoice::kQuit:
        break;
    }
  }
}

// Sets up one player by hand from the command line, since no select screen runs, then repeats the
// song as long as AfterSong asks for it. False tells RunGame that the stage could not be started.
bool RunTestPlay(GameState& state, const FlowCalls& given) {
  const FlowCalls calls = FlowCallsFor(state, given);
  const CommandLine& c = state.run.commandLine;
  if (!calls.loadTestSong(c.testPath)) {
    ShowMessageBox("'" + c.testPath + "'", "File not found/Syntax incorrect...");
    return true;
  }
  subsystem::Players& players = state.players;
  Settings& s = state.settings;
  subsystem::UseTestSongOnly(state.library);
  ResetPlayerChoices(players, s.defaultDifficulty);
  subsystem::ClearProfileInUseFlags(state.library);
  state.runTime.currentSortMethod = 0;
  players[0].difficulty = players[1].difficulty = 0;
  s.folderIndex = 0;

  const int style = TestPlayStyle(c.styleText);
  const int difficulty = TestPlayDifficulty(c.levelText);
  // Double uses both halves of the stage, so the side asked for is ignored and player 0 holds it.
  const int side = style == kPlayDouble ? 0 : c.side;
  int rating = 0;
  // A bad style or difficulty gives index -1 and leaves rating at 0, as does a chart that is not
  // there, so one test below catches all three. It also keeps a negative style from indexing
  // kTestLanes.
  const int index = style >= 0 ? FeetIndex(kPlayStylePanels[style], difficulty) : -1;
  if (index >= 0) rating = calls.testSongFootRating(index);
  if (rating <= 0) {
    ShowMessageBox("Error", "Invalid style/difficulty given, or steps not available for given mode.");
    return true;
  }
  const TestLanes& t = kTestLanes[style];
  PlayerChoice& player = players[side];
  player.joined = 1;
  player.panels = static_cast<std::uint8_t>(kPlayStylePanels[style]);
  player.styleName = kPlayStyleNames[style];
  player.laneCentreX = t.centre;
  player.laneBaseX = t.left;
  player.laneRightX = t.right;
  player.difficulty = difficulty;
  player.footRating = static_cast<std::uint8_t>(rating);
  player.modifiers[kModSpeed] = static_cast<std::uint8_t>(c.scrollModifier);
  // The same number is stored as the modifier and picks its label, so it must lie in 0..8. For
  // example, 2 gives "2x" and 7 gives ".5x".
  player.modifierText = kScrollLabels[c.scrollModifier];
  player.modifiers[kModDark] = c.dark ? 1 : 0;
  // Test play never writes the settings files, so these stay for this run.
  s.announcer = 0;
  s.gameOver = 0;
  s.dangerDisplay = 0;
  s.SetShowBeat(false);
  state.runTime.assistTick = c.tick ? 1 : 0;
  state.stage.setup.musicSpeed = c.musicSpeed;
  state.stage.setup.testStartMs = c.startAtMs;

  // Mode 3 begins at the given start time and mode 1 at the beginning. The loop below switches
  // between them as the player asks, and 0 ends test play.
  calls.setTestPlayMode(c.startAtGiven ? 3 : 1);
  SongPlace place;
  place.game = GameKind::kTestPlay;
  bool played = true;
  for (;;) {
    StageEnd end = calls.playStage(players, 1);
    if (end.kind == StageEndKind::kNotStarted || end.kind == StageEndKind::kNoSong) {
      // The chart loader has logged what it could not read.
      ShowMessageBox("'" + c.testPath + "'",
                     "The song cannot be played: its steps or music could not be loaded (the log tells why).");
      // The failed end still goes through FollowSong, which frees any music it holds and gets the
      // step that ends or repeats the loop.
      played = false;
    }
    const NextStep next = FollowSong(std::move(end), place, players, calls);
    if (next.goesTo == AfterSongGoesTo::kPlayAgain) {
      calls.setTestPlayMode(1);
    } else if (next.goesTo == AfterSongGoesTo::kPlayAgainFromStartTime) {
      calls.setTestPlayMode(3);
    } else {
      break;
    }
  }
  calls.setTestPlayMode(0);
  return played;
}

}  // namespace kv
