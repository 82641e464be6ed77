// The game's own screens and loaders for the main flow and test play: the
// subsystem hooks, each handed the run's GameState.
#include "app/game.h"
#include "app/game_state.h"
#include "app/subsystems.h"

namespace kv {

// Works on its own copy of calls and fills only the empty entries, so a test can replace one
// screen and keep the rest. The lambdas hold game by reference, so the result must not be used
// after game is gone. extraStageEarned is not filled here, because its member initializer already
// supplies a function.
FlowCalls FlowCallsFor(GameState& game, FlowCalls calls) {
  using subsystem::Players;
  if (!calls.titleMenu) {
    calls.titleMenu = [&game](Players& players, int row) { return subsystem::TitleMenu(game, players, row); };
  }
  if (!calls.styleSelect) calls.styleSelect = [&game](Players& players) { return subsystem::StyleSelect(game, players); };
  if (!calls.profileSelect) {
    calls.profileSelect = [&game](Players& players, int mode) { return subsystem::ProfileSelect(game, players, mode); };
  }
  if (!calls.songSelect) {
    calls.songSelect = [&game](Players& players, int stage) { return subsystem::SongSelect(game, players, stage); };
  }
  if (!calls.playStage) {
    calls.playStage = [&game](Players& players, int stage) { return subsystem::PlayStage(game, players, stage); };
  }
  if (!calls.showResults) {
    calls.showResults = [&game](int stage, int mode) { return subsystem::ResultsScreen(game, stage, mode); };
  }
  if (!calls.showGameOver) calls.showGameOver = [&game](int failed) { subsystem::GameOverScreen(game, failed); };
  if (!calls.showCredits) calls.showCredits = [&game] { subsystem::CreditsScreen(game); };
  if (!calls.courseSelect) calls.courseSelect = [&game](Players& players) { return subsystem::CourseSelect(game, players); };
  // The course receives the flow table as an argument when it is played, so it can use the
  // caller's replaced screens as well. Capturing calls by reference would dangle, as the parameter
  // ends with this function.
  if (!calls.playNonstopGame) {
    calls.playNonstopGame = [&game](Players& players, int course, const FlowCalls& flow) {
      subsystem::PlayNonstopGame(game, players, course, flow);
    };
  }
  // The two song loaders need only the game's library, not its whole state.
  if (!calls.loadTestSong) {
    calls.loadTestSong = [&game](const std::string& folder) { return subsystem::LoadTestSong(game.library, folder); };
  }
  if (!calls.testSongFootRating) {
    calls.testSongFootRating = [&game](int index) { return subsystem::TestSongFootRating(game.library, index); };
  }
  if (!calls.setTestPlayMode) calls.setTestPlayMode = [&game](int mode) { subsystem::SetTestPlayMode(game, mode); };
  return calls;
}

}  // namespace kv
