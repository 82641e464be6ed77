#pragma once
// Test play: one song folder played straight from the command line, for
// song authors. The main flow calls RunTestPlay after start-up instead of
// the title menu; the stage's restart keys (F1 from the beginning, F2 from
// the start time) play it again until Escape.
#include <string>

#include "stage/stage.h"
#include "library/song.h"

namespace kv {

struct PlayerChoice;
struct Settings;

// The parsed "/test:" switches (the main flow fills this from its command line).
struct TestPlayOptions {
  std::string path;          // "/test:" folder
  int style = 0;             // from "/style:": 0 SINGLE, 1 DOUBLE, 2 SOLO, -1 none matched
  int difficulty = 0;        // from "/level:": 0 BASIC .. 3 SMANIAC, -1 none matched
  int side = 0;              // 0 player 1, 1 player 2 ("/p2")
  int musicSpeed = 5;        // "/speed:" 1..9
  int scrollModifier = 0;    // "/scroll:" 0 none, 1..8 the Speed modifier values
  bool dark = false;         // "/dark"
  bool startAtGiven = false; // "/startat:"
  int startAtMs = 0;
  bool tick = false;         // "/tick:1"
  std::string versionText = "Kelvara";
};

inline constexpr const char* kTestSongMissing = "File not found/Syntax incorrect...";
inline constexpr const char* kTestPlayRefused = "Invalid style/difficulty given, or steps not available for given mode.";

// The Speed modifier label of a "/scroll:" value ("" for 0).
const char* ScrollModifierLabel(int scrollModifier);

// Loads the song and sets up the players and settings for test play.
// 1 ready to play; 0 refused (the message box has been shown).
int PrepareTestPlay(const TestPlayOptions& options, Song& song, PlayerChoice* players, Settings& settings,
                    RunTimeSettings& runTime);

// The whole test play: PrepareTestPlay, then the stage until it is left
// without a restart. Returns 1 when it played, 0 when it was refused.
// players and results are the program's two records each; report, when
// given, receives the last run's stage report.
int RunTestPlay(const TestPlayOptions& options, PlayerChoice* players, StageResult* results, Settings& settings,
                RunTimeSettings& runTime, StageDevices& devices, StageReport* report = nullptr);

}  // namespace kv
