#pragma once
// ShowResults: the results screen in the screen loop, which the stage calls
// at its end. It grades, awards extra stages, records the plays, plays the
// announcer, shows the tally until Start, Escape or the time limit, saves
// the system records after a new record, and runs the Final Tally after the
// last stage of a limited game.
#include <array>
#include <cstdint>
#include <functional>

#include "screens/results.h"

namespace kv {

struct Skin;

struct GameLibrary;
struct KeyMap;
struct SettingsRecords;
struct Profile;
struct RecordEntry;
struct RecordsSet;
struct ResultsReport;
struct ScreenDevices;
struct Settings;
struct Song;
struct StageReport;
struct StageSetup;

struct ResultsSetup {
  PlayerChoice* players = nullptr;           // two records
  const Song* song = nullptr;               // the current song (normal mode)
  int songIndex = -1;                       // its song table index
  // Songs by table index, for the Final Tally's banners (none: no banners).
  std::function<const Song*(int songIndex)> songAt;
  const Settings* settings = nullptr;       // the settings' defaults when none
  const KeyMap* keys = nullptr;             // the default key map when none
  int timeLimitSeconds = 30;                // the skin's results time limit
  PlayConditions conditions;
  ResultsCourse course;                     // course mode
  std::function<RecordEntry*(int player)> profileEntry;  // default: the song's references
  RecordsSet* systemRecords = nullptr;      // the records new records are saved to (none: not saved)
  std::vector<Profile>* profiles = nullptr;  // where the players' profile indexes point (none: no profiles)
  ResultsReport* report = nullptr;          // what the screens decided is kept here (may be null)
  std::function<int(RecordsSet&)> saveRecords;            // SaveRecords by default
  std::function<int(const Profile&)> saveProfile;         // SaveProfile by default
  std::function<int()> random;              // 0..32767
};

// What a ShowResults decided (tests, tools and the game's flow).
struct ResultsReport {
  ResultsVerdict verdict;           // of the first screen
  bool finalTallyShown = false;
  ResultsVerdict finalTally;        // of the Final Tally, when shown
  int frames = 0;
  bool timedOut = false;
  bool recordsSaved = false;
  int answer = 0;
};

// results: the two players' StageResults; mode 0 normal game, 1 course;
// stage: the stage number (1-based), the songs played in a course, or the
// stages + 10 for the Final Tally. Returns 1 when every active player got
// the failing grade, else 0. The buttons are read for the joined players;
// devices.draw false runs it headless (no images either).
int ShowResults(StageResult results[2], int mode, int stage, ResultsSetup& setup, ScreenDevices& devices);

// How the stage just played was played: "Auto Play" from the settings, the
// speed and pause marks from the stage's report.
PlayConditions PlayConditionsOf(const StageReport& report, const Settings& settings);
// The results set-up of the game's stage: its players, song (with its index
// in the library's song table), settings, the key map, the library's
// records and profiles, and the course kind.
ResultsSetup GameResultsSetup(Skin& skin, const StageSetup& stage, GameLibrary& library, const KeyMap& keys);
// What the stage's showResults calls in the game: ShowResults over the
// stage's results with GameResultsSetup, the stage's report and the game's
// devices (their random numbers too), keeping what it decided in report.
// stage is the stage number (the songs played in a course).
int ShowGameResults(const StageSetup& stageSetup, int mode, int stage, GameLibrary& library, ResultsReport& report,
                    const KeyMap& keys, ScreenDevices& devices);

}  // namespace kv
