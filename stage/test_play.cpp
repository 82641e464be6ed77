/*
 * Turns the parsed options into a loaded song, one joined player and adjusted settings, then plays
 * the stage until it is left without a restart. Preparation comes first and can refuse: a song
 * that does not load, or a style and difficulty without a positive foot rating, shows a message
 * box and returns 0 before any stage is set up. One StageSetup serves the whole play and holds
 * pointers to the song and the caller's records, so these must outlive the loop. Between runs only
 * the start mode changes.
 */
#include "stage/test_play.h"

#include "common/log.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/player_choice.h"
#include "gameplay/stage_result.h"
#include "gameplay/timing.h"
#include "library/chart_index.h"
#include "library/test_song.h"
#include "platform/message_box.h"

namespace kv {
namespace {

// Lane positions by play style (library/chart_index.h).
struct TestLanes {
  std::int32_t centre, left, right;
};
// Rows are indexed by style number, and each row reads centre, left, right rather than from left
// to right.
constexpr TestLanes kLanes[kPlayStyleCount] = {{320, 175, 449}, {320, 46, 594}, {320, 115, 525}};

constexpr const char* kScrollLabels[9] = {"", "1.5x", "2x", "3x", "4x", "5x", "8x", ".5x", ".75x"};

}  // namespace

// Values outside 0..8 give the empty label, as 0 does. The labels do not rise with the value: 6 is
// "8x", but 7 is ".5x".
const char* ScrollModifierLabel(int scrollModifier) {
  return scrollModifier >= 0 && scrollModifier <= 8 ? kScrollLabels[scrollModifier] : "";
}

int PrepareTestPlay(const TestPlayOptions& o, Song& song, PlayerChoice* players, Settings& settings,
                    RunTimeSettings& runTime) {
  song = Song{};
  if (!loadTestSong(o.path, song)) {
    ShowMessageBox("'" + o.path + "'", kTestSongMissing);
    return 0;
  }
  // Both records are cleared before the style is checked, so a refusal below leaves nobody joined.
  for (int i = 0; i < 2; ++i) {
    players[i] = PlayerChoice{};
    players[i].playerNumber = static_cast<std::uint8_t>(i + 1);
  }
  const bool styleValid = o.style >= 0 && o.style < kPlayStyleCount;
  const int panels = kPlayStylePanels[styleValid ? o.style : kPlaySingle];
  // An invalid style borrows the single panel count just to keep the table read in range; index
  // stays -1 and the play is refused below.
  const int index = styleValid && o.difficulty <= kSManiac ? FeetIndex(panels, o.difficulty) : -1;
  if (index < 0 || song.feet[static_cast<std::size_t>(index)] <= 0) {
    ShowMessageBox("Error", kTestPlayRefused);
    return 0;
  }
  const TestLanes& lanes = kLanes[o.style];
  // Double uses the first record whatever side was asked for; other styles take the second record
  // only for side 1.
  const int side = o.style == kPlayDouble ? 0 : (o.side == 1 ? 1 : 0);
  PlayerChoice& p = players[side];
  p.joined = 1;
  p.panels = static_cast<std::uint8_t>(panels);
  p.styleName = kPlayStyleNames[o.style];
  p.laneCentreX = lanes.centre;
  p.laneBaseX = lanes.left;
  p.laneRightX = lanes.right;
  p.difficulty = o.difficulty;
  p.footRating = static_cast<std::uint8_t>(song.feet[static_cast<std::size_t>(index)]);
  p.modifiers[kModSpeed] = static_cast<std::uint8_t>(o.scrollModifier >= 0 && o.scrollModifier <= 8 ? o.scrollModifier : 0);
  p.modifierText = ScrollModifierLabel(p.modifiers[kModSpeed]);
  p.modifiers[kModDark] = o.dark ? 1 : 0;
  // Written to the caller's own settings once the play is accepted, and not put back afterwards.
  settings.announcer = 0;
  settings.gameOver = 0;
  settings.dangerDisplay = 0;
  settings.SetShowBeat(false);
  runTime.assistTick = o.tick ? 1 : 0;
  return 1;
}

int RunTestPlay(const TestPlayOptions& o, PlayerChoice* players, StageResult* results, Settings& settings,
                RunTimeSettings& runTime, StageDevices& devices, StageReport* report) {
  Song song;
  if (!PrepareTestPlay(o, song, players, settings, runTime)) return 0;
  StageSetup setup;  // a new set-up: no tempo kept from an earlier test play
  setup.song = &song;
  setup.players = players;
  setup.results = results;
  setup.settings = &settings;
  setup.runTime = &runTime;
  setup.testPlayMode = o.startAtGiven ? TestPlayMode::FromStartTime : TestPlayMode::FromStart;
  setup.testStartMs = o.startAtMs;
  // A speed outside 1..9 falls back to 5, the option's default.
  setup.musicSpeed = o.musicSpeed >= 1 && o.musicSpeed <= 9 ? o.musicSpeed : 5;
  setup.versionText = o.versionText;
  for (;;) {
    // The set-up is passed again on each restart, so what the stage stored in it carries over to
    // the next run.
    const StageEnd end = PlayStage(1, 0, -1, setup, devices);
    if (end.kind == StageEndKind::kRestart) {
      LogWrite("Test play again from the beginning\n");
      setup.testPlayMode = TestPlayMode::FromStart;
    } else if (end.kind == StageEndKind::kRestartFromStartTime) {
      LogWrite("Test play again from the start time\n");
      setup.testPlayMode = TestPlayMode::FromStartTime;
    } else {
      break;
    }
  }
  if (report) *report = setup.report;
  return 1;
}

}  // namespace kv
