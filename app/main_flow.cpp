#include "app/game.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/subsystems.h"
#include "common/text.h"
#include "library/chart_index.h"
#include "library/profiles.h"
#include "platform/message_box.h"

namespace kv {
namespace {

constexpr int kNoDifficulty = -2;

bool EitherDifficultyChosen(const subsystem::Players& players) {
  return players[0].difficulty >= 0 || players[1].difficulty >= 0;
}

// After a game: each joined player with a profile saves its records and
// lets go of its record table and picture.
void ReleaseProfiles(subsystem::Players& players) {
  for (PlayerChoice& player : players) {
    if (!player.joined || ProfileAt(player.profileIndex) == nullptr) continue;
    subsystem::SaveProfileRecords(player);
    subsystem::ReleaseProfileData(player);
  }
}

void PlayArcade(subsystem::Players& players, const Settings& s, const FlowCalls& calls) {
  int stage = 1;
  if (calls.styleSelect(players) < 1) return;
  if (s.userProfiles && calls.profileSelect(players, 0) < 1) return;
  for (;;) {
    if (calls.songSelect(players, stage) <= 0) break;
    if (!EitherDifficultyChosen(players)) break;
    if (calls.playStage(players, stage, 0, -1) != 0) break;
    ++stage;
    if (calls.extraStageEarned(players)) continue;
    if (s.maxStage < 6 && stage > s.maxStage) break;
  }
  ReleaseProfiles(players);
}

void PlayNonstop(subsystem::Players& players, const Settings& s, const FlowCalls& calls) {
  subsystem::SetNonstopCourseNumber(0);
  if (calls.styleSelect(players) >= 1 && (!s.userProfiles || calls.profileSelect(players, 1) >= 1)) {
    subsystem::ClearNonstopState();
    const int course = calls.courseSelect(players);
    if (course > 0 && EitherDifficultyChosen(players)) calls.playNonstopGame(players, course);
  }
  ReleaseProfiles(players);
}

void PlayDemo(subsystem::Players& players, const FlowCalls& calls) {
  subsystem::BuildCollections();
  for (PlayerChoice& player : players) {
    player.joined = 1;
    player.styleName = "SINGLE";
  }
  subsystem::SetPlayerCount(2);
  int demoStage = 0;
  calls.playStage(players, demoStage, 0, -1);
}

// Lane positions by play style (library/chart_index.h).
struct TestLanes {
  int centre, left, right;
};
constexpr TestLanes kTestLanes[kPlayStyleCount] = {{320, 175, 449}, {320, 46, 594}, {320, 115, 525}};
constexpr const char* kScrollLabels[9] = {"", "1.5x", "2x", "3x", "4x", "5x", "8x", ".5x", ".75x"};

}  // namespace

void RunMainFlow(GameState& state, const FlowCalls& calls) {
  subsystem::Players& players = state.players;
  Settings& s = state.settings;
  int cursorRow = 0;
  for (;;) {
    subsystem::SetMusicSpeed(5);
    ResetPlayerChoices(players, s.defaultDifficulty);
    subsystem::ClearProfileInUseFlags();
    const TitleChoice choice = calls.titleMenu(players, cursorRow);
    if (choice == TitleChoice::kQuit) return;
    players[0].difficulty = players[1].difficulty = kNoDifficulty;
    state.runTime.currentSortMethod = s.defaultSortMethod;
    if (state.runTime.currentSortMethod > 4) s.folderIndex = 0;
    subsystem::ClearCourseLabels();
    subsystem::SetNonstopCourseNumber(-2);
    switch (choice) {
      case TitleChoice::kArcade:
        PlayArcade(players, s, calls);
        cursorRow = 0;
        break;
      case TitleChoice::kNonstop:
        PlayNonstop(players, s, calls);
        cursorRow = 1;
        break;
      case TitleChoice::kDemo:
        PlayDemo(players, calls);
        cursorRow = 0;
        break;
      case TitleChoice::kNone:
      case TitleChoice::kQuit:
        break;
    }
  }
}

void RunTestPlay(GameState& state, const FlowCalls& calls) {
  const CommandLine& c = state.run.commandLine;
  if (!calls.loadTestSong(c.testPath)) {
    ShowMessageBox("'" + c.testPath + "'", "File not found/Syntax incorrect...");
    return;
  }
  subsystem::Players& players = state.players;
  Settings& s = state.settings;
  subsystem::UseTestSongOnly();
  ResetPlayerChoices(players, s.defaultDifficulty);
  subsystem::ClearProfileInUseFlags();
  state.runTime.currentSortMethod = 0;
  players[0].difficulty = players[1].difficulty = 0;
  subsystem::ClearCourseLabels();
  s.folderIndex = 0;
  subsystem::SetNonstopCourseNumber(0);

  const int style = TestPlayStyle(c.styleText);
  const int difficulty = TestPlayDifficulty(c.levelText);
  const int side = style == kPlayDouble ? 0 : c.side;
  int rating = 0;
  const int index = style >= 0 ? FeetIndex(kPlayStylePanels[style], difficulty) : -1;
  if (index >= 0) rating = calls.testSongFootRating(index);
  if (rating <= 0) {
    ShowMessageBox("Error", "Invalid style/difficulty given, or steps not available for given mode.");
    return;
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
  player.modifierText = kScrollLabels[c.scrollModifier];
  player.modifiers[kModDark] = c.dark ? 1 : 0;
  subsystem::SetPlayerCount(style == kPlayDouble ? 1 : side + 1);
  // Test play never writes the settings files, so these stay for this run.
  s.announcer = 0;
  s.gameOver = 0;
  s.dangerDisplay = 0;
  s.SetShowBeat(false);
  state.runTime.assistTick = c.tick ? 1 : 0;
  subsystem::SetMusicSpeed(c.musicSpeed);
  subsystem::SetTestPlayStart(c.startAtMs);

  calls.setTestPlayMode(c.startAtGiven ? 3 : 1);
  int stage = 1;
  int result = calls.playStage(players, stage, 0, -1);
  while (result >= 2) {
    calls.setTestPlayMode(result == 3 ? 3 : 1);
    stage = 1;
    result = calls.playStage(players, stage, 0, -1);
  }
  calls.setTestPlayMode(0);
}

}  // namespace kv
