#pragma once
// The results (evaluation) screen's logic: grading, the extra-stage award,
// radar bars and achievement flags, the merges into the system and profile
// records, new-record kinds, the profile statistics, the announcer's choice,
// the screen texts, the Final Tally sums, and the tally state driven by the
// menu buttons and the screen time. Nothing here draws or reads a device,
// so a test can run a whole screen on synthetic input.
#include "common/settings.h"
#include <array>
#include <span>
#include <cstdint>
#include <functional>
#include <string>

#include "gameplay/player_choice.h"
#include "gameplay/stage_result.h"
#include "library/profiles.h"

namespace kv {

struct KeyMap;
struct Profile;
struct RecordEntry;
struct RecordsSet;
struct Settings;
struct Song;

// Grades (the StageResult's grade word).
inline constexpr int kGradeAAA = 1;
inline constexpr int kGradeAA = 2;
inline constexpr int kGradeA = 3;
inline constexpr int kGradeB = 4;
inline constexpr int kGradeC = 5;
inline constexpr int kGradeD = 6;
inline constexpr int kGradeFailed = 7;  // E

// The Final Tally runs the screen with the stage number + 10.
inline constexpr int kFinalTallyOffset = 10;
inline constexpr int kStageHistoryLength = 7;

// New-record kinds.
inline constexpr int kNoNewRecord = 0;
inline constexpr int kSystemRecord = 1;    // "It's a new record!!"
inline constexpr int kPersonalBest = 2;    // "New personal best!!"

// Dance-point percentage: earned x 100 / maximum (0 for a chart without any).
double DancePointPercent(const StageResult& result);
// The grade of a dance-point percentage, 1 (AAA) .. 6 (D).
int GradeFromPercent(double percent);
// "AAA" .. "E" for 1..7; "" otherwise.
const char* GradeLetter(int grade);
// The announcer line of a grade 1..7 (kLineEvalAAA .. kLineEvalE).
int GradeAnnouncerLine(int grade);

// The settings the screen reads.
struct ResultsRules {
  int maxStage = 3;           // "Max Stage": 6 or more unlimited
  int extraStages = 2;        // "Extra Stages": 0 OFF, 1 RANDOM, 2 CHOICE
  bool comboTypeMax = true;   // "Combo Type" MAX
  bool timeLimit = true;      // "Time Limit"
  int timeLimitSeconds = 30;  // the skin's results time limit
  bool Limited() const { return maxStage < kUnlimitedStages; }
};
ResultsRules ResultsRulesFrom(const Settings& settings, int timeLimitSeconds);

// How the stage was played (the same for both players).
struct PlayConditions {
  bool autoPlay = false;
  bool speedChanged = false;  // the music speed left 5 at some point
  bool paused = false;
  bool Clean() const { return !autoPlay && !speedChanged && !paused; }
};

// The course being played (course mode).
struct ResultsCourse {
  std::string name;
  bool livesCourse = false;
  bool repeating = false;          // endless
  std::int32_t dancePointTotal = 0;
  RecordEntry* systemEntry = nullptr;
  std::array<RecordEntry*, 2> playerEntries{};
};

// Everything the evaluation needs besides the two StageResults.
struct ResultsContext {
  PlayerChoice* players = nullptr;  // two records
  const Song* song = nullptr;      // the current song (normal mode)
  int songIndex = -1;              // its song table index (kept in the stage history)
  int mode = 0;                    // 0 normal game, 1 nonstop course
  int stage = 1;                   // +10 for the Final Tally
  ResultsRules rules;
  PlayConditions conditions;
  ResultsCourse course;
  // The player's entry of the song in its profile records (normal mode);
  // defaults to the song's profile record references.
  std::function<RecordEntry*(int player)> profileEntry;
  // Writes a profile.dat (SaveProfile by default); the result is not needed.
  std::function<int(const Profile&)> saveProfile;
  // 0..32767 (the endless course's announcer grade); every draw 0 when empty.
  std::function<int()> random;
  std::vector<Profile>* profiles = nullptr;  // where the players' profile indexes point; null: none
};

bool IsFinalTally(const ResultsContext& context);
bool PlayerActive(const PlayerChoice& player);

// The song's chart radar values for the player's style and difficulty.
std::array<double, 5> ChartRadarValues(const Song& song, const PlayerChoice& player);
// Fills words 24..33 (achieved and chart bar lengths) from the radar values.
void ComputeRadarBars(StageResult& result, const std::array<double, 5>& radar, bool comboTypeMax);
// The five achievement flags (all Perfect, full combo, all jumps, all
// freezes, p above 99.999).
std::array<bool, 5> AchievementFlags(const StageResult& result, bool comboTypeMax);

// The extra-stage level the player earns (0 none, 1 extra, 2 bonus, 3 or
// more dropped). grade is the player's final grade.
int ExtraStageLevelFor(int stage, const ResultsRules& rules, int grade, int difficulty);

// Which record a play may enter.
bool PlayRecordable(const ResultsContext& context, const PlayerChoice& player, const StageResult& result);

// Per player, what the screen decided.
struct PlayerVerdict {
  bool active = false;
  int grade = 0;
  int newRecordKind = kNoNewRecord;
  bool mergeUpdated = true;      // inactive or unrecorded players count as updated
  bool recorded = false;
  std::array<bool, 5> achieved{};
  std::string deviceLabel;       // "Keyboard" / "Gamepad"
  std::array<std::string, 6> countTexts;    // "%5d"
  std::array<std::string, 6> percentTexts;  // "%5.1f/"
  std::string maxComboText;      // "%4d"
  std::string minesText;         // mines hit, "%d"; empty when the chart had no mines
  std::string offsetText;        // "late 8 ms, spread (SD) 9 ms"; empty without judged presses
  std::string scoreText;         // "%9.0f", or the time survived in lives courses
  std::string totalText;
  std::string coursePercentText; // "%.1f%%" (lives courses with a dance-point total)
};

// What the announcer plays.
enum class AnnouncerChoice {
  kNone,
  kWarningThenExtra,  // "warning", then a comment of "eval/extra"
  kWarningThenBonus,  // "warning", then "eval/bonus"
  kNewRecordSample,   // the "newrecord" sample
  kGradeLine,         // the announcer grade's folder
};

struct ResultsVerdict {
  std::array<PlayerVerdict, 2> players;
  int extraStageLevel = 0;
  int announcerGrade = kGradeFailed;
  AnnouncerChoice announcer = AnnouncerChoice::kNone;
  int announcerLine = -1;     // the folder for kGradeLine
  std::string stageText;
  std::uint32_t stageTextColour = 0xFFFF00;
  std::string statusLine;
  bool anyNewRecord = false;  // the system records must be saved
};

// Grades both players, awards extra stages, fills the radar bars, keeps the
// stage history, merges the plays into the records and updates (and saves)
// the profiles. Changes the results, the players' flags and history, the
// records entries and the profiles.
ResultsVerdict EvaluateResults(StageResult results[2], ResultsContext& context, const KeyMap& keys);

// "Keyboard" when any of the player's arrow controls has a keyboard key.
std::string DeviceLabel(const KeyMap& keys, int player, int panels);
// The stage text and its colour.
std::string StageText(int mode, int stage, const ResultsRules& rules, bool endlessCourse,
                      std::uint32_t* colour);
std::string StatusLine(const PlayConditions& conditions);
// Lives courses: "%02d:%02d:%03d" less its last digit under an hour, else
// "%d:%02d:%02d".
std::string TimeSurvivedText(std::int32_t ms);
// What a course's results show in a player's panel (where a song's radar
// stands): label and value rows, the songs played and the style (a lives
// course's time survived stands in the score's place already).
struct CourseFact {
  std::string label;
  std::string value;
};
std::vector<CourseFact> CourseFacts(int songsPlayed, const PlayerChoice& player);
AnnouncerChoice ChooseAnnouncer(const ResultsVerdict& verdict, bool finalTally, int* line);

// Whether the screen is followed by the Final Tally.
bool FinalTallyFollows(const ResultsContext& context, const ResultsVerdict& verdict);
// The sums of the player's stage history 1..stages into one result.
StageResult FinalTallySums(const PlayerChoice& player, int stages);

// Either joined player's extra-stage flag is set.
bool AnyExtraStageEarned(std::span<const PlayerChoice> players);

// ---- The tally over time ------------------------------------------------------

inline constexpr std::uint32_t kRowPopStartMs = 250;
inline constexpr std::uint32_t kRowPopStepMs = 75;
inline constexpr std::uint32_t kMaxComboPopMs = 700;
inline constexpr std::uint32_t kScorePopMs = 775;
inline constexpr std::uint32_t kTotalPopMs = 850;
inline constexpr std::uint32_t kGradePopMs = 925;
inline constexpr std::uint32_t kSkipWindowMs = 1000;
inline constexpr std::uint32_t kFadeInMs = 500;

// A popping number at local time u since it appeared: glyph size and alpha.
struct PopState {
  bool visible = false;
  double size = 0.0;
  int alpha = 0;
};
PopState PopAt(std::int64_t sinceAppearMs, double settledSize = 15.0);

// The screen's state between frames.
class ResultsTally {
 public:
  ResultsTally(const ResultsRules& rules, int mode, std::array<bool, 2> active);
  bool TimeLimitOn() const { return rules_.timeLimit; }

  // One frame: elapsed is the screen's own time (ms since it started),
  // buttons the menu button set of this frame. Returns true when the screen ends.
  bool Frame(std::uint32_t elapsedMs, std::uint32_t buttons);

  // t = screen time + the skip offset.
  std::uint32_t T(std::uint32_t elapsedMs) const { return elapsedMs + skipMs_; }
  std::uint32_t SkipMs() const { return skipMs_; }
  bool ShowsPercentages(int player) const { return percentages_[player]; }
  std::int64_t RemainingMs() const { return remainingMs_; }
  bool TimerTick() const { return timerTick_; }  // play "timer" this frame
  bool Ended() const { return ended_; }
  bool TimedOut() const { return timedOut_; }

 private:
  std::uint32_t FoldButtons(std::uint32_t buttons) const;
  bool PressedEnd(std::uint32_t buttons, std::uint32_t elapsedMs);

  ResultsRules rules_;
  int mode_ = 0;
  std::array<bool, 2> active_{};
  std::uint32_t skipMs_ = 0;
  bool skipped_ = false;
  std::array<bool, 2> percentages_{};
  std::int64_t remainingMs_ = 0;
  std::uint32_t lastElapsed_ = 0;
  bool timerTick_ = false;
  bool ended_ = false;
  bool timedOut_ = false;
};

}  // namespace kv
