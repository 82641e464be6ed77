#pragma once
// A stage in progress: what the stage is given and hands back (StageSetup:
// the players' choices, what the last stage left, the report) and
// everything the stage's rules keep from frame to frame (StagePlay, with
// its own two players). The rules (stage_rules.h) are the only code that
// changes a StagePlay during the frame loop; the stage's layers read it to
// draw.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "gameplay/assist_tick.h"
#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/stage_devices.h"
#include "gameplay/timing.h"

namespace kv {

struct Skin;

struct Settings;
struct Song;
struct StageResult;
struct StagePlay;

enum StageState : int { kStageReady = 1, kStagePlaying = 3, kStageEnding = 4, kStageFinished = 5 };

// Test play's restart keys: F1 plays again from the beginning, F2 from the
// "/startat:" time.
enum class TestPlayRestart : int { None, FromStart, FromStartTime };

// How test play runs the stage: not at all, from the beginning, or from
// the "/startat:" time (stored as 0, 1 and 3 by the command line's users).
enum class TestPlayMode : int { Off = 0, FromStart = 1, FromStartTime = 3 };
inline TestPlayMode TestPlayModeFromInt(int mode) {
  return mode == 3 ? TestPlayMode::FromStartTime : (mode != 0 ? TestPlayMode::FromStart : TestPlayMode::Off);
}

struct StageMessage {
  std::string text;
  std::uint32_t time = 0;
  std::uint32_t duration = 0;
};
void SetStageMessage(StageMessage& message, std::string text, std::uint32_t now, std::uint32_t duration);

struct RecordEntry;

struct StageCourse {
  bool livesCourse = false;
  bool repeating = false;
  std::int32_t batteryLives = 4;
  std::uint8_t comboType = 0;        // 0: the chart's own
  std::uint8_t comboThreshold = 0;
  double elapsedMs = 0.0;            // course time before this song
  double previousSongMs = 0.0;       // added to the elapsed time from the second stage on
  std::int32_t dancePointTotal = 0;
  double musicLengthMs = 0.0;        // written back: this song's length (lives courses)
  // Each player's lives after the song (written back); the course's
  // awards raise them before the next song, which starts with them.
  std::array<std::int32_t, 2> playerLives{};
  // For the course's results: its name and its "COURSE|name" records.
  std::string name;
  RecordEntry* systemEntry = nullptr;
  std::array<RecordEntry*, 2> playerEntries{};
};

// What the last stage did, for the results screen, the tests and tools.
struct StageReport {
  int musicError = 0;      // 0 none, 1 no music file, 2 MD5 mismatch, 3 cannot open or decode
  std::string musicDigest; // computed when the song has an MD5 tag
  int frames = 0;
  int giveUp = 0;          // Escape, or the end of the demo
  int dead = 0;            // no joined player ended alive
  std::uint32_t endClock = 0;
  std::int64_t goClock = -1;  // stage clock of the go signal; -1: the stage played without it
  std::vector<std::string> errorScreenLines;
  std::string errorScreenHint;  // the keys that leave the music error screen, and where to
  std::string musicProblem;     // the music file and why it does not play, as logged
  // For the results screen's "Speed Altered" and "Song Paused" marks.
  int lowestSpeed = 5;
  int highestSpeed = 5;
  bool songPaused = false;
};

// What one stage leaves for the next one played with the same set-up.
struct StageCarryOver {
  // The GAP adjustment (F9/F10) is kept while the same stage GAP is loaded
  // again; program start and a nonstop game forget it.
  bool gapKnown = false;
  std::int64_t stageGap = 0;
  std::int32_t gapAdjustment = 0;
  // Test-play restarts: the tempo the next run starts with (0: the chart's).
  double testPlayTempo = 0.0;
  // A course keeps the speed marks of its earlier songs.
  int lowestSpeed = 5;
  int highestSpeed = 5;
  bool songPaused = false;
  // The players as the last stage left them: a course's next song goes on
  // with their score, combo and life (the rules reset what a new game or
  // course starts afresh).
  std::array<PlayerPlay, 2> players{};

  void ForgetGap() {
    gapKnown = false;
    stageGap = 0;
    gapAdjustment = 0;
  }
};

// The step-arrow set the charts are drawn with: its type picks the notes'
// image indexes (1 note, 2 solo, 3 classic), its frames per column the
// arrows' animation.
struct StageArrows {
  int set = 1;
  int framesPerColumn = 16;
};

// The combo counter's colours, taken in turn as the combo grows.
struct ComboColours {
  std::vector<std::int32_t> perfect{0x0091FF};
  std::vector<std::int32_t> great{0x0091FF};
};

// For kvrtool and the tests: watching a stage from outside. All optional.
struct StageHooks {
  // Once the charts are loaded and the players set up, before the first frame.
  std::function<void(const StagePlay&)> chartsLoaded;
  // The charts as played, after the last frame and before they are freed.
  std::function<void(const StagePlay&)> finished;
  JudgeObserver* judgeObserver = nullptr;
};

struct StageSetup {
  Song* song = nullptr;              // the current song
  PlayerChoice* players = nullptr;   // two records: what the menus chose
  StageResult* results = nullptr;    // two records
  Settings* settings = nullptr;      // the program's settings
  RunTimeSettings* runTime = nullptr;  // the assist tick; the stage needs one
  TestPlayMode testPlayMode = TestPlayMode::Off;
  int testStartMs = 0;
  int musicSpeed = 5;                // 1..9 (5 normal); the F3/F4 changes are written back
  std::string collectionName;
  std::string versionText = "Kelvara";
  bool altCombo = false;             // "/altcombo"
  // Loads the charts into the stage's players and the tempo lists instead of the
  // song's file (kvrtool and the tests, with charts of their own); 1 loaded.
  std::function<int(PlayerPlay* players, TempoLists& lists)> loadCharts;
  StageCourse course;
  StageHooks hooks;
  // The arrow set without a view (a view loads its own and says which).
  StageArrows arrows;
  ComboColours comboColours;
  // Read when the stage starts and written back when it ends.
  StageCarryOver carried;
  // Written by the stage.
  StageReport report;
};

// The stage's two players: each as the last stage left it, with what the
// menus chose for this one.
inline std::array<PlayerPlay, 2> StagePlayers(const std::array<PlayerPlay, 2>& last, const PlayerChoice* chosen) {
  std::array<PlayerPlay, 2> players = last;
  for (int i = 0; i < 2 && chosen != nullptr; ++i) players[static_cast<std::size_t>(i)].Choice() = chosen[i];
  return players;
}

// The state of a stage in progress.
struct StagePlay {
  StagePlay(int stageNumber, int mode, int length, StageSetup& s)
      : stage(stageNumber), courseMode(mode), courseLength(length), setup(s), settings(*s.settings),
        carry(s.carried), playing(StagePlayers(carry.players, s.players)), players(playing.data()) {}

  const int stage;          // 0 the demo
  const int courseMode;     // 0 normal game, 1 nonstop course
  const int courseLength;   // songs of the course, 0 repeating, -1 normal games
  StageSetup& setup;
  Settings& settings;

  bool testPlay = false;
  bool demo = false;
  bool firstCourseStage = true;
  int state = kStageReady;
  int giveUp = 0;
  int musicError = 0;
  TestPlayRestart testRestart = TestPlayRestart::None;
  std::uint32_t startClock = 0;
  std::uint32_t now = 0;          // this frame's stage clock
  std::uint32_t endTime = 0;
  std::uint32_t goTime = 0;
  bool goGiven = false;
  bool readyPlayed = false;
  bool endStarted = false;
  std::int64_t fadeStart = -1;
  StageCarryOver carry;            // handed back to the set-up when the stage ends
  std::array<PlayerPlay, 2> playing;
  PlayerPlay* const players;      // the two records of `playing`
  StageArrows arrows;
  TempoLists tempo;               // the song's tempo lists and GAP, as the chart loader read them
  TimingState timing;
  StopShift stopShift;            // what this frame's stops did (the background events follow it)
  StageJudge judge;
  Skin* skin = nullptr;            // the skin the view draws with (the devices')
  RandomSource* random = nullptr;  // SHUFFLE, the demo grades, the background's seed, the judge's colours
  AssistTicks assistTicks;
  PressStamps pressStamps;
  StageMessage message;
  std::unique_ptr<StageMusic> music;
  std::string digest;

  bool Normal() const { return courseMode == 0; }
  bool LivesCourse() const { return courseMode == 1 && setup.course.livesCourse; }
  bool CourseGoesOn() const {
    return courseMode == 1 && (setup.course.repeating || courseLength == 0 || stage < courseLength);
  }
  // The opening shutter and the ready and go signals: normal games and the
  // first stage of a course.
  bool ShowsStartSignals() const { return courseMode == 0 || stage <= 1; }
  MusicChannel* Channel() const { return music ? music->Channel() : nullptr; }
  // Music time for the test-play timer and the lyrics.
  double MusicTimeMs() const;
};

}  // namespace kv
