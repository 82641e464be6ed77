/*
 * Turns the play of a stage, a course or a whole game into what the results screen shows, and
 * stores it. EvaluateResults grades each active player, prepares the texts, saves the stage to the
 * history, merges records, updates profiles and finally picks the announcer, each step using
 * values the earlier ones wrote into the results and the verdict. FinalTallySums adds the stage
 * history into one result for the closing tally. ResultsTally then runs frame by frame, taking
 * button presses and the countdown until the screen ends. Mode 0 is normal play and mode 1 a
 * course; lower grade numbers are better.
 */
#include "screens/results.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_effects_variants.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"
#include "gameplay/press_offsets.h"
#include "input/menu_input.h"
#include "library/chart_index.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song.h"
#include "render/widgets.h"

namespace kv {
namespace {

// Compared with >, so a full 100 passes even after slight rounding in the division. One point lost
// out of 2000 gives 99.95 and stays AA.
constexpr double kAAAThreshold = 99.999;

// Null when there is no profile list or ProfileAt finds none. Callers take null as a play without
// a profile, which can still enter the system records.
Profile* ProfileOf(const ResultsContext& context, const PlayerChoice& p) {
  return context.profiles ? ProfileAt(*context.profiles, p.profileIndex) : nullptr;
}

bool IsBattle(const PlayerChoice& player) { return player.styleName.find("BATTLE") != std::string::npos; }

// A zero denominator gives 0, so charts without freezes, jumps or steps yield 0 rather than a NaN
// or infinity.
double Ratio(double numerator, double denominator) { return denominator == 0.0 ? 0.0 : numerator / denominator; }

// The course score a sub-record keeps: the score, the course percentage
// (lives courses) or the Perfect count (endless courses).
double CourseRecordScore(const ResultsCourse& course, const StageResult& result) {
  // The repeating flag counts only within lives courses. The records screen formats the value by
  // the same two tests, so both must change together.
  if (!course.livesCourse) return result.Score();
  if (course.repeating) return result.Count(0);
  return result.CoursePercentage();
}

RecordEntry* SystemEntryOf(const ResultsContext& context) {
  if (context.mode == 1) return context.course.systemEntry;
  return context.song != nullptr ? context.song->systemRecord : nullptr;
}

RecordEntry* PlayerEntryOf(const ResultsContext& context, int player) {
  if (context.mode == 1) return context.course.playerEntries[player];
  // For songs the callback, when set, takes precedence over the entry pointers in the song;
  // courses never ask it.
  if (context.profileEntry) return context.profileEntry(player);
  return context.song != nullptr ? context.song->profileRecord[player] : nullptr;
}

// The pointer refers into entry.subs and is good only until that container changes, so look it up
// after merging, as NewRecordKind does.
RecordSub* FindStored(RecordEntry& entry, int style, int difficulty) {
  for (RecordSub& sub : entry.subs) {
    if (sub.style == style && sub.difficulty == difficulty) return &sub;
  }
  return nullptr;
}

// Rows 0 to 4 are the judgement counts and row 5 the freezes held. Percentages are for normal mode
// only and rely on TotalSteps having been set by EvaluateResults: 150 of 200 steps gives 75.0.
void FillTexts(PlayerVerdict& pv, const StageResult& r, const ResultsContext& context) {
  for (int k = 0; k < 6; ++k) {
    const int count = k < 5 ? r.Count(k) : r.FreezeOk();
    pv.countTexts[k] = Format("%5d", count);
    if (context.mode == 0) {
      const double of = k < 5 ? r.TotalSteps() : r.ChartFreezes();
      pv.percentTexts[k] = Format("%5.1f/", Ratio(count * 100.0, of));
    }
  }
  pv.maxComboText = Format("%4d", r.MaxCombo());
  if (r.ChartMines() > 0) pv.minesText = Format("%d", r.MinesHit());
  if (r.pressOffsets.count > 0) pv.offsetText = MeanOffsetText(r.pressOffsets) + ", " + SpreadText(r.pressOffsets);
  // A lives course shows survival time in place of the score and leaves the total empty. Its
  // percentage is shown only if the course has dance points to measure against.
  if (context.mode == 1 && context.course.livesCourse) {
    pv.scoreText = TimeSurvivedText(r.CourseTimeSurvived());
    if (context.course.dancePointTotal > 0) pv.coursePercentText = Format("%.1f%%", r.CoursePercentage());
  } else {
    pv.scoreText = Format("%9.0f", r.Score());
    pv.totalText = Format("%9.0f", r.RunningTotal());
  }
}

// Returns the grade and, for a single normal stage, also fills the radar bars in r and the flags
// in pv. It needs TotalSteps and the course percentage to be up to date.
int GradePlayer(StageResult& r, PlayerChoice& p, ResultsContext& context, PlayerVerdict& pv) {
  const bool normal = context.mode == 0;
  const ResultsCourse& course = context.course;
  if (!normal && course.livesCourse) {
    // A repeating lives course is always graded AAA; there is no failing it here.
    if (course.repeating) return kGradeAAA;
    const double percent = r.CoursePercentage();
    // The limits differ at the edge: exactly 20 percent fails a lives course, but passes with D in
    // a course without lives, where only less than 20 fails.
    return percent <= 20.0 ? kGradeFailed : GradeFromPercent(percent);
  }
  const double p100 = DancePointPercent(r);
  // In normal mode only the remaining life decides failure, so a low percentage with life left
  // still gets D.
  const bool failed = normal ? r.LifeLeft() < 1 : p100 < 20.0;
  const int grade = failed ? kGradeFailed : GradeFromPercent(p100);
  // The Final Tally shows the averaged bars of its stages and no flags.
  if (normal && !IsFinalTally(context)) {
    if (context.song != nullptr) ComputeRadarBars(r, ChartRadarValues(*context.song, p), context.rules.comboTypeMax);
    pv.achieved = AchievementFlags(r, context.rules.comboTypeMax);
  }
  return grade;
}

// The extra-stage award of one player (normal mode, limited stages).
void AwardExtraStage(PlayerChoice& p, int grade, const ResultsContext& context, ResultsVerdict& verdict) {
  const ResultsRules& rules = context.rules;
  // Before the last regular stage nothing is touched; from there on the player's flag is either
  // set or cleared.
  if (context.mode != 0 || !rules.Limited() || context.stage < rules.maxStage) return;
  const int level = ExtraStageLevelFor(context.stage, rules, grade, p.difficulty);
  // Level 1 is the extra stage and level 2 the bonus stage; higher levels are refused. The level
  // follows from the stage number alone once earned, so two players who both earn it write the
  // same value to the verdict.
  if (level >= 1 && level <= 2 && rules.extraStages != 0) {
    p.extraStageFlag = level;
    verdict.extraStageLevel = level;
  } else {
    p.extraStageFlag = 0;
  }
}

// Builds the candidate record in the stored form. The grade word has to be set first. Courses use
// difficulty 0, which gives them one sub-record per style.
RecordSub SubRecordOf(const ResultsContext& context, const PlayerChoice& p, const StageResult& r) {
  RecordSub sub;
  sub.style = p.panels;
  sub.bestGrade = static_cast<std::uint8_t>(r.GradeWord());
  sub.bestCombo = r.MaxCombo();
  // -1 marks a chart without mines, to tell it from a play that hit none (0).
  sub.minesHit = r.ChartMines() > 0 ? r.MinesHit() : -1;
  if (context.mode == 0) {
    sub.difficulty = static_cast<std::uint8_t>(p.difficulty);
    sub.bestScore = r.Score();
    sub.longestTime = 0;
    sub.mostStages = 1;
  } else {
    sub.difficulty = 0;
    sub.bestScore = CourseRecordScore(context.course, r);
    // Clamped before the cast, because a negative time would become a huge unsigned one and win
    // every comparison.
    sub.longestTime = static_cast<std::uint32_t>(std::max(0, r.CourseTimeSurvived()));
    sub.mostStages = context.stage;
  }
  return sub;
}

void MergePlay(int i, ResultsContext& context, const PlayerChoice& p, const StageResult& r, PlayerVerdict& pv) {
  const RecordSub sub = SubRecordOf(context, p, r);
  if (RecordEntry* system = SystemEntryOf(context)) {
    // Only the system merge feeds mergeUpdated, which ChooseAnnouncer reads; the result of the
    // profile's own merge is not kept.
    pv.mergeUpdated = MergeRecord(*system, sub.style, sub.difficulty, false, sub) == 1;
    pv.recorded = true;
  }
  if (ProfileOf(context, p) != nullptr) {
    if (RecordEntry* own = PlayerEntryOf(context, i)) MergeRecord(*own, sub.style, sub.difficulty, false, sub);
  }
}

// Works by comparing the play with what is stored after merging: if the values are equal, this
// play is the record. With scores of 900 and 800 on one chart and 900 stored, only the first
// matches. A tie with the stored value counts as well. The system entry is tried first, so a
// system record hides a personal best.
int NewRecordKind(int i, ResultsContext& context, const PlayerChoice& p, const StageResult& r) {
  const RecordSub sub = SubRecordOf(context, p, r);
  // Lives courses are compared by survival time, everything else by score.
  const bool byTime = context.mode == 1 && context.course.livesCourse;
  auto same = [&](const RecordSub& stored) {
    return byTime ? stored.longestTime == sub.longestTime : stored.bestScore == sub.bestScore;
  };
  if (RecordEntry* system = SystemEntryOf(context)) {
    RecordSub* stored = FindStored(*system, sub.style, sub.difficulty);
    if (stored != nullptr && same(*stored)) {
      if (const Profile* profile = ProfileOf(context, p)) stored->holder = profile->name;
      return kSystemRecord;
    }
  }
  if (ProfileOf(context, p) != nullptr) {
    if (RecordEntry* own = PlayerEntryOf(context, i)) {
      RecordSub* stored = FindStored(*own, sub.style, sub.difficulty);
      if (stored != nullptr && same(*stored)) return kPersonalBest;
    }
  }
  return kNoNewRecord;
}

// Requires a player with a profile, since the pointer is dereferenced unchecked; EvaluateResults
// tests for it. Best values are raised with max, while steps, Perfects and cleared songs add up.
void UpdateProfile(ResultsContext& context, PlayerChoice& p, const StageResult& r) {
  Profile& profile = *ProfileOf(context, p);
  const int s = PlayStyleOfPanels(p.panels);
  double steps = 0;
  // Summed from the counts because TotalSteps is recomputed only in normal mode.
  for (int k = 0; k < 5; ++k) steps += r.Count(k);
  const auto combo = static_cast<std::uint32_t>(std::max(0, r.MaxCombo()));
  if (context.mode == 0) {
    // Songs graded outside 1..6 leave before any change and before the save. Courses have no such
    // test.
    if (r.GradeWord() < 1 || r.GradeWord() > 6) return;
    profile.bestSongScore[s] = std::max(profile.bestSongScore[s], r.Score());
    profile.bestSongCombo[s] = std::max(profile.bestSongCombo[s], combo);
    profile.totalSongSteps[s] += steps;
    profile.totalSongPerfects[s] += r.Count(0);
    profile.songsCleared[s] += 1;
  } else {
    if (context.course.livesCourse) {
      profile.bestCoursePercentage[s] = std::max(profile.bestCoursePercentage[s], r.CoursePercentage());
    } else {
      profile.bestCourseScore[s] = std::max(profile.bestCourseScore[s], r.Score());
    }
    profile.longestCourseTime[s] =
        std::max(profile.longestCourseTime[s], static_cast<std::uint32_t>(std::max(0, r.CourseTimeSurvived())));
    profile.bestCourseCombo[s] = std::max(profile.bestCourseCombo[s], combo);
    profile.highestCourseStage[s] =
        std::max(profile.highestCourseStage[s], static_cast<std::uint32_t>(std::max(0, context.stage)));
    profile.totalCourseSteps[s] += steps;
    profile.totalCoursePerfects[s] += r.Count(0);
  }
  // A profile.dat that cannot be written is skipped; the update stays in memory.
  if (context.saveProfile) {
    // A callback replaces the normal write to disk completely.
    context.saveProfile(profile);
  } else {
    SaveProfile(profile);
  }
}

}  // namespace

double DancePointPercent(const StageResult& result) {
  return Ratio(result.DancePoints() * 100.0, result.MaxDancePoints());
}

// Tested from the top down, so the first limit reached decides: 92.9 gives A and 93 gives AA.
// Failure is never returned; callers have to check for it first.
int GradeFromPercent(double percent) {
  if (percent > kAAAThreshold) return kGradeAAA;
  if (percent >= 93.0) return kGradeAA;
  if (percent >= 80.0) return kGradeA;
  if (percent >= 65.0) return kGradeB;
  if (percent >= 45.0) return kGradeC;
  return kGradeD;
}

const char* GradeLetter(int grade) {
  static constexpr const char* kLetters[8] = {"", "AAA", "AA", "A", "B", "C", "D", "E"};
  return grade >= 1 && grade <= 7 ? kLetters[grade] : "";
}

// The lines for the seven grades follow each other, so grade 3 is kLineEvalAAA + 2. The clamp
// keeps any other number within those seven.
int GradeAnnouncerLine(int grade) { return kLineEvalAAA + std::clamp(grade, 1, 7) - 1; }

ResultsRules ResultsRulesFrom(const Settings& settings, int timeLimitSeconds) {
  ResultsRules rules;
  rules.maxStage = settings.maxStage;
  rules.extraStages = settings.extraStages;
  rules.comboTypeMax = settings.comboType == 1;
  rules.timeLimit = settings.timeLimit != 0;
  rules.timeLimitSeconds = timeLimitSeconds;
  return rules;
}

// The tally has no mode of its own: it is a stage number raised by kFinalTallyOffset, from which
// StageText gets the number of stages back by subtraction.
bool IsFinalTally(const ResultsContext& context) {
  return context.mode == 0 && context.rules.Limited() && context.stage >= kFinalTallyOffset;
}

bool PlayerActive(const PlayerChoice& player) { return player.joined != 0; }

// Battle styles use their own index. An index outside the table gives five zeros, which become
// empty bars.
std::array<double, 5> ChartRadarValues(const Song& song, const PlayerChoice& player) {
  const int index = IsBattle(player) ? BattleFeetIndex(player.difficulty) : FeetIndex(player.panels, player.difficulty);
  if (index < 0 || index >= kFeetRatings) return {};
  std::array<double, 5> out{};
  for (int k = 0; k < 5; ++k) out[k] = song.radar[index][k];
  return out;
}

// Stores the chart's bars at radar * 1.32 and the achieved ones as the reached share of that. With
// a radar value of 50 the chart bar is 66, and 150 Perfects in 200 steps give 150 * 50 * 132 /
// 20000 = 49.5, cut to 49.
void ComputeRadarBars(StageResult& r, const std::array<double, 5>& radar, bool comboTypeMax) {
  const double total = r.TotalSteps();
  // With comboTypeMax each jump adds one more to the full combo: 200 steps with 20 jumps need 220.
  // AchievementFlags must use the same base.
  const double comboBase = comboTypeMax ? total + r.ChartJumps() : total;
  const double achieved[5] = {
      Ratio(r.Count(0) * radar[0] * 132.0, total * 100.0),
      Ratio(r.MaxCombo() * radar[1] * 132.0, comboBase * 100.0),
      Ratio(r.JumpsCompleted() * radar[2] * 132.0, r.ChartJumps() * 100.0),
      Ratio(r.FreezeOk() * radar[3] * 132.0, r.ChartFreezes() * 100.0),
      DancePointPercent(r) * radar[4] * 0.0132,
  };
  for (int k = 0; k < 5; ++k) {
    r.AchievedRadar(k) = static_cast<std::int32_t>(achieved[k]);
    r.ChartRadar(k) = static_cast<std::int32_t>(std::floor(radar[k] * 1.32));
  }
}

std::array<bool, 5> AchievementFlags(const StageResult& r, bool comboTypeMax) {
  const int total = r.TotalSteps();
  const int fullCombo = comboTypeMax ? total + r.ChartJumps() : total;
  // The Perfect and combo flags need at least one step. The jump and freeze flags are also true
  // for a chart that has none, as 0 equals 0.
  return {total > 0 && r.Count(0) == total, total > 0 && r.MaxCombo() == fullCombo,
          r.JumpsCompleted() == r.ChartJumps(), r.FreezeOk() == r.ChartFreezes(),
          DancePointPercent(r) > kAAAThreshold};
}

int ExtraStageLevelFor(int stage, const ResultsRules& rules, int grade, int difficulty) {
  if (!rules.Limited() || stage < rules.maxStage) return 0;
  if (grade != kGradeAAA && grade != kGradeAA) return 0;
  // On the last regular stage a difficulty above 1 is required, later any will do. With maxStage
  // 3, stage 3 gives level 1, stage 4 gives 2 and stage 5 gives 3, which AwardExtraStage turns
  // down.
  if ((stage == rules.maxStage && difficulty > 1) || stage > rules.maxStage) return stage - rules.maxStage + 1;
  return 0;
}

// The play conditions and the tally test hold for both modes. Courses then pass regardless of life
// left; songs also need life left, no kLittle modifier and a style other than battle.
bool PlayRecordable(const ResultsContext& context, const PlayerChoice& player, const StageResult& result) {
  if (!context.conditions.Clean() || IsFinalTally(context)) return false;
  if (context.mode == 1) return true;
  return result.LifeLeft() > 0 && player.Mod(kModOther) != kLittle && !IsBattle(player);
}

// Changes its arguments: results receive totals, grades and bars, and the context's players
// receive extra-stage flags and stage history. Calling it twice for one play would add to the
// profile totals twice.
ResultsVerdict EvaluateResults(StageResult results[2], ResultsContext& context, const KeyMap& keys) {
  ResultsVerdict verdict;
  const bool finalTally = IsFinalTally(context);
  const bool endless = context.mode == 1 && context.course.livesCourse && context.course.repeating;
  if (finalTally) LogWrite("Final Tally\n");
  // Starts one worse than the worst grade so that any active player lowers it; with nobody active
  // the clamp below gives kGradeFailed.
  int best = kGradeFailed + 1;
  for (int i = 0; i < 2; ++i) {
    PlayerChoice& p = context.players[i];
    PlayerVerdict& pv = verdict.players[i];
    pv.active = PlayerActive(p);
    if (!pv.active) continue;
    StageResult& r = results[i];
    if (context.mode == 0) {
      int total = 0;
      for (int k = 0; k < 5; ++k) total += r.Count(k);
      // Has to precede GradePlayer and FillTexts, which divide by it.
      r.TotalSteps() = total;
    }
    // Set before grading, as a lives course is graded on this percentage. Without a dance point
    // total the result keeps the percentage it came with.
    if (context.mode == 1 && context.course.livesCourse && context.course.dancePointTotal > 0) {
      r.SetCoursePercentage(r.DancePoints() * 100.0 / context.course.dancePointTotal);
    }
    pv.deviceLabel = DeviceLabel(keys, i, p.panels);
    pv.grade = GradePlayer(r, p, context, pv);
    r.GradeWord() = pv.grade;
    AwardExtraStage(p, pv.grade, context, verdict);
    best = std::min(best, pv.grade);
    FillTexts(pv, r, context);
  }
  verdict.announcerGrade = std::min(best, kGradeFailed);
  if (endless) {
    const int r = context.random ? context.random() : 0;
    // Integer division splits the random value: 0 to 16383 gives grade 1, 16384 to 32766 gives 2,
    // and 32767 gives 3. Without a random source it is grade 1.
    verdict.announcerGrade = 1 + r * 2 / 32767;
  }
  // Beyond the extra stage the announcer's comment is never worse than C, whatever the players'
  // own grades are.
  if (context.mode == 0 && context.rules.Limited() && context.stage > context.rules.maxStage + 1) {
    verdict.announcerGrade = std::min(verdict.announcerGrade, kGradeC);
  }

  if (context.mode == 0 && context.rules.Limited() && context.stage < 8) {
    LogWrite("storing info...\n");
    for (int i = 0; i < 2; ++i) {
      if (!verdict.players[i].active) continue;
      results[i].SongIndex() = context.songIndex;
      // Stage 1 goes to slot 0 and stage 7 to slot 6. The copy is taken after the grade, bars and
      // song index are written, because FinalTallySums later reads the bars from it.
      if (context.stage >= 1) context.players[i].stageHistory[context.stage - 1] = results[i];
    }
  }

  // Both plays are merged before either is compared, so that of two players
  // on the same chart only the better one holds the record.
  std::array<bool, 2> recordable{};
  for (int i = 0; i < 2; ++i) {
    PlayerVerdict& pv = verdict.players[i];
    recordable[i] = pv.active && PlayRecordable(context, context.players[i], results[i]);
    if (recordable[i]) MergePlay(i, context, context.players[i], results[i], pv);
  }
  for (int i = 0; i < 2; ++i) {
    PlayerVerdict& pv = verdict.players[i];
    if (!recordable[i]) continue;
    PlayerChoice& p = context.players[i];
    const StageResult& r = results[i];
    pv.newRecordKind = NewRecordKind(i, context, p, r);
    if (pv.newRecordKind != kNoNewRecord) verdict.anyNewRecord = true;
    // Comes after the grade is final, since UpdateProfile decides by the grade word whether a song
    // counts.
    if (ProfileOf(context, p) != nullptr) UpdateProfile(context, p, r);
  }

  verdict.statusLine = StatusLine(context.conditions);
  // Courses that are not endless get no stage text.
  if (context.mode == 0 || endless) {
    LogWrite("Determining Stage text...\n");
    verdict.stageText = StageText(context.mode, context.stage, context.rules, endless, &verdict.stageTextColour);
  }
  LogWrite("Determining announcer comment for evaluation screen...\n");
  // Kept last because it reads the extra-stage level, the announcer grade and both players' record
  // outcomes.
  verdict.announcer = ChooseAnnouncer(verdict, finalTally, &verdict.announcerLine);
  return verdict;
}

// One keyboard key on any relevant control is enough for "Keyboard"; otherwise the answer is
// "Gamepad", even with nothing bound. Eight panels span both pads, so both are searched and the
// player number is ignored.
std::string DeviceLabel(const KeyMap& keys, int player, int panels) {
  auto keyboard = [](const KeyBinding& b) { return b.key1 > 0 || b.key2 > 0; };
  if (panels == 8) {
    for (int pad = 0; pad < 2; ++pad) {
      for (int c = 0; c < 4; ++c) {
        if (keyboard(keys.For(pad, static_cast<Control>(c)))) return "Keyboard";
      }
    }
    return "Gamepad";
  }
  const int count = panels == 6 ? 6 : 4;
  for (int c = 0; c < count; ++c) {
    if (keyboard(keys.For(player, static_cast<Control>(c)))) return "Keyboard";
  }
  return "Gamepad";
}

std::string StageText(int mode, int stage, const ResultsRules& rules, bool endlessCourse, std::uint32_t* colour) {
  std::uint32_t c = 0xFFFF00;
  std::string text;
  const int stages = rules.maxStage;
  // The tally is tested first, as its raised stage number would otherwise fall through to the last
  // branch. With maxStage 3, stages 1 and 2 are numbered, 3 is FINAL, 4 EXTRA and 5 BONUS.
  if (mode == 0 && rules.Limited() && stage >= kFinalTallyOffset) {
    text = Format("ALL %d STAGES", stage - kFinalTallyOffset);
    c = 0x00FFFF;
  } else if (endlessCourse || !rules.Limited() || stage < stages) {
    text = Format("STAGE %d", stage);
  } else if (stage == stages + 1) {
    text = "EXTRA STAGE";
    c = 0xFF4040;
  } else if (stage == stages + 2) {
    text = "BONUS STAGE";
    c = 0x2080FF;
  } else {
    text = "FINAL STAGE";
    c = 0xFF8080;
  }
  if (colour != nullptr) *colour = c;
  return text;
}

// Only one condition is named, in this order of priority; an empty line means none applied.
std::string StatusLine(const PlayConditions& conditions) {
  if (conditions.autoPlay) return "Autoplay Enabled";
  if (conditions.speedChanged) return "Speed Altered";
  if (conditions.paused) return "Song Paused";
  return "";
}

std::vector<CourseFact> CourseFacts(int songsPlayed, const PlayerChoice& player) {
  std::vector<CourseFact> facts;
  facts.push_back({"SONGS", std::to_string(std::max(0, songsPlayed))});
  if (!player.styleName.empty()) facts.push_back({"STYLE", player.styleName});
  return facts;
}

std::string TimeSurvivedText(std::int32_t ms) {
  ms = std::max(0, ms);
  const int minutes = ms / 60000;
  if (minutes < 60) {
    // Dropping the last millisecond digit leaves hundredths, cut and not rounded: 83456 ms becomes
    // "01:23:456" and then "01:23:45".
    std::string text = Format("%02d:%02d:%03d", minutes, ms / 1000 % 60, ms % 1000);
    text.pop_back();
    return text;
  }
  // From one hour on the fields change to hours, minutes and seconds: 3725000 ms reads "1:02:05".
  return Format("%d:%02d:%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
}

// Earlier tests win: an earned extra stage is announced even over a record. The optional line
// stays -1 unless a grade line is the result, so callers can tell whether there is one to play.
AnnouncerChoice ChooseAnnouncer(const ResultsVerdict& verdict, bool finalTally, int* line) {
  if (line != nullptr) *line = -1;
  if (verdict.extraStageLevel == 1) return AnnouncerChoice::kWarningThenExtra;
  if (verdict.extraStageLevel == 2) return AnnouncerChoice::kWarningThenBonus;
  if (finalTally) return AnnouncerChoice::kNone;
  int chosen = verdict.announcerGrade;
  // An AAA always keeps its grade line, even if it set a record.
  if (chosen != kGradeAAA) {
    const bool anySystemRecord = verdict.players[0].newRecordKind == kSystemRecord ||
                                 verdict.players[1].newRecordKind == kSystemRecord;
    // Players who are not active count as updated, so a single player is judged alone. With two,
    // one play that did not improve the system entry is enough to fall back to the grade line.
    const bool bothUpdated = (!verdict.players[0].active || verdict.players[0].mergeUpdated) &&
                             (!verdict.players[1].active || verdict.players[1].mergeUpdated);
    if (anySystemRecord && bothUpdated) return AnnouncerChoice::kNewRecordSample;
  }
  if (line != nullptr) *line = GradeAnnouncerLine(chosen);
  return AnnouncerChoice::kGradeLine;
}

// A game of one stage gets no tally, an earned extra stage puts it off, and the upper limit stops
// a tally from leading to another.
bool FinalTallyFollows(const ResultsContext& context, const ResultsVerdict& verdict) {
  const int stage = context.stage;
  return context.mode == 0 && verdict.extraStageLevel == 0 && context.rules.Limited() &&
         context.rules.maxStage <= stage && stage > 1 && stage < kFinalTallyOffset;
}

StageResult FinalTallySums(const PlayerChoice& player, int stages) {
  StageResult sum;
  const int n = std::clamp(stages, 0, kStageHistoryLength);
  double score = 0.0;
  // Counts, OK, total steps, combo, life, jumps, dance points and their
  // maximum, freezes and jump notes, mines; the maximum is summed too so
  // that the tally's percentage and grade are those of the whole game.
  static constexpr int kSummed[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 17, 20, 21, 22, 23, 35};
  for (int s = 0; s < n; ++s) {
    const StageResult& h = player.stageHistory[s];
    for (int w : kSummed) sum.words[w] += h.words[w];
    for (int k = 0; k < 5; ++k) {
      sum.AchievedRadar(k) += h.AchievedRadar(k);
      sum.ChartRadar(k) += h.ChartRadar(k);
    }
    score += h.Score();
  }
  sum.SetScore(score);
  sum.SetRunningTotal(score);
  if (n > 0) {
    for (int k = 0; k < 5; ++k) {
      // Bars are averaged in whole numbers, so 49, 52 and 40 give 47. Everything else stays a sum,
      // and n is checked because zero stages would divide by zero.
      sum.AchievedRadar(k) /= n;
      sum.ChartRadar(k) /= n;
    }
  }
  return sum;
}

bool AnyExtraStageEarned(std::span<const PlayerChoice> players) {
  for (const PlayerChoice& p : players) {
    // A flag still set on a player who has not joined is ignored.
    if (p.joined && p.extraStageFlag != 0) return true;
  }
  return false;
}

// ---- The tally over time ----------------------------------------------------------

PopState PopAt(std::int64_t u, double settledSize) {
  PopState pop;
  if (u < 0) return pop;
  // The curve is written for a final size of 15 and scaled from there. It grows from 5 to 17.5 by
  // 125, then settles back to 15 by 150, while alpha rises from 105 through 230 to 255. At u = 50
  // the size is 10 and alpha 155. Both phases meet at the same values, so nothing jumps.
  const double scale = settledSize / 15.0;
  pop.visible = true;
  if (u < 125) {
    pop.size = (5.0 + 12.5 * static_cast<double>(u) / 125.0) * scale;
    pop.alpha = 105 + static_cast<int>(125 * u / 125);
  } else if (u < 150) {
    pop.size = (17.5 - 2.5 * static_cast<double>(u - 125) / 25.0) * scale;
    pop.alpha = 230 + static_cast<int>(25 * (u - 125) / 25);
  } else {
    pop.size = settledSize;
    pop.alpha = 255;
  }
  return pop;
}

ResultsTally::ResultsTally(const ResultsRules& rules, int mode, std::array<bool, 2> active)
    : rules_(rules), mode_(mode), active_(active), remainingMs_(std::int64_t{rules.timeLimitSeconds} * 1000) {}

std::uint32_t ResultsTally::FoldButtons(std::uint32_t buttons) const {
  // With exactly one active player, both pads act for that player; with two, each pad keeps its
  // own buttons.
  if (active_[0] == active_[1]) return buttons;
  const std::uint32_t both = (buttons | (buttons >> kMenuPlayer2Shift)) & 0xFF;
  const std::uint32_t folded = active_[0] ? both : both << kMenuPlayer2Shift;
  // The mask above keeps only one byte, so Escape is added back separately.
  return folded | (buttons & kMenuEscape);
}

bool ResultsTally::PressedEnd(std::uint32_t buttons, std::uint32_t elapsedMs) {
  bool pressed = false;
  for (int i = 0; i < 2; ++i) {
    if (active_[i] && (buttons & ((kMenuStart | kMenuUpRight) << (kMenuPlayer2Shift * i)))) pressed = true;
  }
  if (!pressed) return false;
  // Within the window the first press only skips ahead and the second ends the screen. Once the
  // window has passed, a first press ends it at once.
  if (!skipped_ && elapsedMs < kSkipWindowMs) {
    // The first press during the animation only skips it.
    skipped_ = true;
    skipMs_ += kSkipWindowMs;
    return false;
  }
  return true;
}

// Returns true once the screen is over and keeps doing so on later calls. Escape comes first, so
// it ends the screen even during the animation, where Start would only skip.
bool ResultsTally::Frame(std::uint32_t elapsedMs, std::uint32_t buttons) {
  // Cleared on each call, so a timer tick is reported for one frame only.
  timerTick_ = false;
  if (ended_) return true;
  const std::uint32_t b = FoldButtons(buttons);
  if (b & kMenuEscape) {
    ended_ = true;
    return true;
  }
  if (PressedEnd(b, elapsedMs)) {
    ended_ = true;
    return true;
  }
  if (mode_ == 0) {
    for (int i = 0; i < 2; ++i) {
      // Flips on every call that has the bit set, so buttons must carry new presses and not held
      // keys. Only normal mode has percentages to switch to.
      if (active_[i] && (b & (kMenuUpLeft << (kMenuPlayer2Shift * i)))) percentages_[i] = !percentages_[i];
    }
  }
  if (rules_.timeLimit) {
    // If the clock steps back the time counts as 0; the unsigned subtraction would otherwise wrap
    // to a huge step and end the countdown.
    const std::int64_t step = elapsedMs >= lastElapsed_ ? elapsedMs - lastElapsed_ : 0;
    const CountdownStep countdown = StepMenuCountdown(remainingMs_, step, false);
    timerTick_ = countdown.playTimer;
    if (countdown.expired) {
      // Both players' Start is forced.
      timedOut_ = true;
      ended_ = true;
    }
  }
  // Updated with or without a time limit, so the next step covers just the time since this frame.
  lastElapsed_ = elapsedMs;
  return ended_;
}

}  // namespace kv
