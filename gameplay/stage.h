#pragma once
// The stage: one song played by one or two players. PlayStage loads the
// chart and the music (checking the music file's MD5 digest against the
// song's tag), runs the frame loop until the song is over, the players fail
// or give up, fills the players' StageResults, decides whether the game
// goes on and releases everything.
//
// Everything the loop touches outside the program state comes in through
// StageDevices (clock, frame pacing, presenting, panels, keys, music,
// sounds), so a test can play a whole song with the automatic player on
// the dummy drivers, faster than real time.
//
// Not yet here (their own work is still to land): the background script,
// movies and lyrics. Where the background script would draw, the stage
// draws the song's background picture (or the skin's def-background.png);
// the movie and animation thread only plays the queued sound samples.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/hud.h"
#include "gameplay/music_channel.h"
#include "gameplay/step_input.h"

namespace kv {

class Clock;
struct PlayerSetup;
struct Settings;
struct Song;
struct StageResult;

// Keys the stage reads besides the step panels.
class StageKeys {
 public:
  virtual ~StageKeys() = default;
  // Reads the devices once per frame.
  virtual void Poll() {}
  virtual bool HasFocus() const { return true; }
  // Once per press of a system key (kSysEscape, kSysF1.., kSysPause).
  virtual bool Pressed(int systemKey) = 0;
  // Presses and key repeats (the tempo and GAP keys); ms since the stage began.
  virtual bool Repeated(int systemKey, std::uint32_t /*ms*/) { return Pressed(systemKey); }
  // The menu button set (error screens, the demo's Start).
  virtual std::uint32_t MenuButtons(std::uint32_t ms) = 0;
};

// The music stream of one stage.
class StageMusic {
 public:
  virtual ~StageMusic() = default;
  // Creates the stream from the whole file's bytes; 0 when it cannot be decoded.
  virtual int Open(std::vector<std::uint8_t>&& image) = 0;
  virtual MusicChannel* Channel() = 0;
  // Starts playback from the beginning; 0 on failure.
  virtual int Play() = 0;
  // Stops and frees the stream.
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  virtual double LengthMs() const = 0;
};

// What the stage plays besides the music.
class StageSounds {
 public:
  virtual ~StageSounds() = default;
  virtual void Effect(int /*soundEffectId*/) {}
  virtual void Announcer(int /*announcerLine*/) {}
};

struct StageDevices {
  const Clock* clock = nullptr;
  std::function<void()> waitForFrame;   // the FrameClock tick
  std::function<void()> present;        // shows the back buffer
  StepInputSource* steps = nullptr;
  StageKeys* keys = nullptr;
  std::function<std::unique_ptr<StageMusic>()> openMusic;
  StageSounds* sounds = nullptr;
  bool movieThread = true;              // start the sound-queue thread
  // Called after each frame is drawn, before it is presented; returning
  // false ends the stage at once (tools that take one picture).
  std::function<bool(std::uint32_t stageClock)> afterDraw;
};

// The game's own devices: steady clock, GameFrameClock, PresentFrame, the
// keyboard and joysticks through the key map, the audio engine.
StageDevices GameStageDevices();

// Screens the stage hands over to at its end (they live above gameplay).
struct StageScreens {
  // ShowResults: 1 when everybody got the failing grade.
  std::function<int()> showResults;
  std::function<void(int failed)> showGameOver;
  std::function<void()> showCredits;
  // Whether a player earned an extra stage on the results screen.
  std::function<bool()> extraStageEarned;
};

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
};

struct StageSetup {
  Song* song = nullptr;              // the current song
  PlayerSetup* players = nullptr;    // two records
  StageResult* results = nullptr;    // two records
  Settings* settings = nullptr;      // the program's settings
  int testPlayMode = 0;              // 0 no test play, 1 from the start, 3 from the start time
  int testStartMs = 0;
  int musicSpeed = 5;                // 1..9 (5 normal); the F3/F4 changes are written back
  std::string collectionName;
  std::string versionText = "Kelvara";
  bool altCombo = false;             // "/altcombo"
  StageCourse course;
  StageScreens screens;
};

// Result codes.
inline constexpr int kStageGoesOn = 0;
inline constexpr int kStageGameEnds = 1;
inline constexpr int kTestPlayAgain = 2;
inline constexpr int kTestPlayAgainFromStart = 3;

// What the last stage did, for the tests and tools.
struct StageReport {
  int musicError = 0;      // 0 none, 1 no music file, 2 MD5 mismatch, 3 cannot open or decode
  std::string musicDigest; // computed when the song has an MD5 tag
  int frames = 0;
  int giveUp = 0;
  int dead = 0;
  std::uint32_t endClock = 0;
  std::int64_t goClock = -1;  // stage clock of the go signal; -1: the stage played without it
  std::vector<std::string> errorScreenLines;
  // For the results screen's "Speed Altered" and "Song Paused" marks.
  int lowestSpeed = 5;
  int highestSpeed = 5;
  bool songPaused = false;
};
const StageReport& LastStageReport();

// Plays one stage. stage: 0 the demo (the caller has chosen the song and
// the players' charts; the stage gives every note its demo grade); lowered
// by one after a music file that is missing or cannot be opened. courseMode
// 0 normal game, 1 nonstop course; courseLength songs of the course, 0 a
// repeating course, -1 normal games.
// Returns 0 the game goes on, 1 it ends; in test play 2 play again from
// the beginning, 3 from the start time, else 0.
int PlayStage(int& stage, int courseMode, int courseLength, StageSetup& setup, StageDevices& devices);

// The program's own stage set-up and results (two records each): the main
// flow points song and players at its current song and player records and
// sets the test-play values and the music speed as they change; settings
// is the program's settings record.
StageSetup& GameStageSetup();
StageResult* GameStageResults();
// PlayStage with GameStageSetup() and GameStageDevices().
int PlayGameStage(int& stage, int courseMode, int courseLength);

// The GAP adjustment (F9/F10) is kept from stage to stage while the same
// stage GAP is loaded again; program start and a nonstop game forget it.
void ForgetGapAdjustment();

// The "Low on memory" check and the digest: reads the whole music file.
// 1 read, 0 no memory, -1 cannot be opened.
int ReadMusicImage(const std::string& path, std::vector<std::uint8_t>& image);

// The music error screen's lines (title first) for errors 1..3.
std::vector<std::string> MusicErrorLines(int error, const Song& song, const std::string& digest);

}  // namespace kv
