// Grades from the dance-point percentage, the failing grade, radar bars,
// achievement flags and the tally texts (the mines hit among them).
#include <gtest/gtest.h>

#include <vector>

#include "screens/results.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

using namespace results_test;

// With a maximum of 1 000 000, one dance point is 0.0001 %, fine enough to test right at a grade's
// limit and one step beside it.
StageResult PointsOfAMillion(int dancePoints) {
  return MakeResult({10, 0, 0, 0, 0}, 0, 10, 500, dancePoints, 1000000);
}

TEST(ResultsGrades, DancePointPercentageBoundaries) {
  struct Case {
    int dancePoints;  // of 1 000 000
    int grade;
  };
  // AA, A, B and C start exactly at 93, 80, 65 and 45 %, and one point less gives the next grade
  // down. AAA is the exception: it must be above 99.999 %.
  const Case cases[] = {
      {1000000, kGradeAAA}, {999991, kGradeAAA}, {999990, kGradeAA},  // 99.999 exactly is AA
      {930000, kGradeAA},   {929999, kGradeA},   {800000, kGradeA},  {799999, kGradeB},
      {650000, kGradeB},    {649999, kGradeC},   {450000, kGradeC},  {449999, kGradeD},
      {0, kGradeD},
  };
  for (const Case& c : cases) {
    const StageResult r = PointsOfAMillion(c.dancePoints);
    EXPECT_EQ(GradeFromPercent(DancePointPercent(r)), c.grade) << c.dancePoints;
  }
  // A chart without dance points cannot divide by zero.
  EXPECT_EQ(DancePointPercent(MakeResult({0, 0, 0, 0, 0}, 0, 0, 1, 0, 0)), 0.0);
  // Grades count from 1, the best, to 7, the failing one, so a larger number is a worse grade. 0
  // means no grade and gives an empty text, not a null pointer.
  EXPECT_STREQ(GradeLetter(1), "AAA");
  EXPECT_STREQ(GradeLetter(7), "E");
  EXPECT_STREQ(GradeLetter(0), "");
}

// Keeps the results and players next to the verdict because EvaluateResults also writes into the
// results, such as the grade and the total steps.
struct Graded {
  ResultsVerdict verdict;
  std::array<StageResult, 2> results;
  std::array<PlayerChoice, 2> players;
};

// Runs EvaluateResults for a game of three stages. The context points into g, which stays alive
// for the call. With two set to false, player 2 has not joined.
Graded Grade(StageResult r1, StageResult r2, int mode, int stage, ResultsCourse course = {},
             bool two = true) {
  Graded g;
  g.results = {r1, r2};
  g.players = {MakePlayer(1, true), MakePlayer(2, two)};
  ResultsContext context;
  context.players = g.players.data();
  context.mode = mode;
  context.stage = stage;
  context.rules = Rules(3);
  context.course = course;
  // A fixed number in place of chance, so a grade picked at random for the announcer is the same
  // on each run.
  context.random = [] { return 0; };
  g.verdict = EvaluateResults(g.results.data(), context, KeyboardMap());
  return g;
}

TEST(ResultsGrades, FailingGrade) {
  // Normal game: life below 1 is E whatever the dance points; the screen
  // answers "everybody failed" only when both failed.
  Graded g = Grade(ResultAtPercent(95, 0), ResultAtPercent(50, 300), 0, 1);
  EXPECT_EQ(g.verdict.players[0].grade, kGradeFailed);
  EXPECT_EQ(g.results[0].GradeWord(), kGradeFailed);
  EXPECT_EQ(g.verdict.players[1].grade, kGradeC);
  // The announcer follows the better of the two grades: player 1's E gives way to player 2's C.
  EXPECT_EQ(g.verdict.announcerGrade, kGradeC);
  g = Grade(ResultAtPercent(95, 0), ResultAtPercent(50, 0), 0, 1);
  EXPECT_EQ(g.verdict.announcerGrade, kGradeFailed);

  // Courses: below 20 % fails; lives courses grade the course percentage
  // and fail at 20 % or less; endless courses always show AAA.
  g = Grade(ResultAtPercent(19.9), ResultAtPercent(20), 1, 4);
  // In a course the limit lies between the two: 19.9 % fails, while exactly 20 % still gets a D.
  EXPECT_EQ(g.verdict.players[0].grade, kGradeFailed);
  EXPECT_EQ(g.verdict.players[1].grade, kGradeD);
  ResultsCourse lives;
  lives.livesCourse = true;
  // Lives courses measure against this total instead of the result's own maximum: 200 of 1000 is
  // 20 %, which fails here although an ordinary course would pass it, and 950 is 95 %, an AA.
  lives.dancePointTotal = 1000;
  StageResult a = ResultAtPercent(0), b = ResultAtPercent(0);
  a.DancePoints() = 200;  // 20 % of the course total
  b.DancePoints() = 950;
  g = Grade(a, b, 1, 4, lives);
  EXPECT_EQ(g.verdict.players[0].grade, kGradeFailed);
  EXPECT_EQ(g.verdict.players[1].grade, kGradeAA);
  EXPECT_EQ(g.verdict.players[1].coursePercentText, "95.0%");
  // Only this flag changes: the same 20 % that failed above now shows AAA.
  lives.repeating = true;
  g = Grade(a, b, 1, 9, lives);
  EXPECT_EQ(g.verdict.players[0].grade, kGradeAAA);
  EXPECT_EQ(g.verdict.announcerGrade, 1);  // random 0
}

TEST(ResultsGrades, SecondExtraStageNeverAnswersFailed) {
  // Stage 5 of a 3-stage game: an announcer grade worse than C becomes C.
  Graded g = Grade(ResultAtPercent(95, 0), ResultAtPercent(95, 0), 0, 5);
  EXPECT_EQ(g.verdict.players[0].grade, kGradeFailed);
  // Only the announcer's grade is limited; the player's own grade remains the failing one.
  EXPECT_EQ(g.verdict.announcerGrade, kGradeC);
  // The same results one stage earlier, on the first extra stage, are not limited, which ties the
  // rule to stage 5.
  g = Grade(ResultAtPercent(95, 0), ResultAtPercent(95, 0), 0, 4);
  EXPECT_EQ(g.verdict.announcerGrade, kGradeFailed);
}

TEST(ResultsGrades, RadarBars) {
  // 100 steps: 80 Perfect, combo 50, 10 of 20 jumps, 4 of 8 freezes, 50 %.
  StageResult r = MakeResult({80, 10, 5, 3, 2}, 4, 50, 500, 500, 1000);
  r.TotalSteps() = 100;
  r.JumpsCompleted() = 10;
  r.ChartJumps() = 20;
  r.ChartFreezes() = 8;
  // The last argument is Combo Type MAX. Each chart bar is its value times 1.32 with the fraction
  // cut off, so 100 gives 132 and 25 gives 33.
  ComputeRadarBars(r, {100, 50, 40, 25, 80}, false);
  EXPECT_EQ(r.ChartRadar(0), 132);
  EXPECT_EQ(r.ChartRadar(1), 66);
  EXPECT_EQ(r.ChartRadar(2), 52);  // 52.8 truncated
  EXPECT_EQ(r.ChartRadar(3), 33);
  EXPECT_EQ(r.ChartRadar(4), 105);  // 105.6
  EXPECT_EQ(r.AchievedRadar(0), 105);  // 80 x 100 x 132 / 10000 = 105.6
  EXPECT_EQ(r.AchievedRadar(1), 33);   // 50 x 50 x 132 / 10000
  EXPECT_EQ(r.AchievedRadar(2), 26);   // 10 x 40 x 132 / 2000 = 26.4
  EXPECT_EQ(r.AchievedRadar(3), 16);   // 4 x 25 x 132 / 800 = 16.5
  EXPECT_EQ(r.AchievedRadar(4), 52);   // 50 x 80 x 0.0132 = 52.8
  // Combo Type MAX measures the combo against steps + jump notes.
  ComputeRadarBars(r, {100, 50, 40, 25, 80}, true);
  // The divisor grows from 100 steps to 100 + 20 jump notes, times 100, so the same combo of 50
  // fills less of the bar.
  EXPECT_EQ(r.AchievedRadar(1), 27);   // 50 x 50 x 132 / 12000 = 27.5
  // No jump notes or freeze arrows: zero-length bars 3 and 4.
  r.ChartJumps() = 0;
  r.ChartFreezes() = 0;
  // 10 jumps and 4 freezes are still recorded as done, but the chart's counts that they are
  // divided by are now 0, so the bars must be set to 0 without dividing.
  ComputeRadarBars(r, {100, 50, 40, 25, 80}, false);
  EXPECT_EQ(r.AchievedRadar(2), 0);
  EXPECT_EQ(r.AchievedRadar(3), 0);
}

TEST(ResultsGrades, AchievementFlags) {
  StageResult r = MakeResult({20, 0, 0, 0, 0}, 3, 20, 900, 52, 52);
  r.TotalSteps() = 20;
  r.JumpsCompleted() = 2;
  r.ChartJumps() = 2;
  r.ChartFreezes() = 3;
  std::array<bool, 5> all = {true, true, true, true, true};
  EXPECT_EQ(AchievementFlags(r, false), all);
  // With Combo Type MAX the full combo needs steps + jump notes.
  EXPECT_FALSE(AchievementFlags(r, true)[1]);
  // 20 steps + 2 jump notes = 22, the smallest combo that counts as full with Combo Type MAX.
  r.MaxCombo() = 22;
  EXPECT_TRUE(AchievementFlags(r, true)[1]);
  // One step is no longer Perfect, one freeze is missed and one dance point is lost, which takes
  // away flags 0, 3 and 4. Both jumps are still complete, so flag 2 stays.
  r.Count(0) = 19;
  r.Count(1) = 1;
  r.FreezeOk() = 2;
  r.DancePoints() = 51;
  const auto flags = AchievementFlags(r, false);
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[3]);
  EXPECT_FALSE(flags[4]);
  EXPECT_TRUE(flags[2]);
}

TEST(ResultsGrades, TallyTexts) {
  // A chart without freeze arrows shows 0.0 for the OK percentage.
  StageResult r = MakeResult({150, 30, 15, 3, 2}, 0, 123, 500, 300, 400, 12345678.4);
  r.ChartFreezes() = 0;
  Graded g = Grade(r, r, 0, 1, {}, false);
  const PlayerVerdict& pv = g.verdict.players[0];
  // The test never sets the total: EvaluateResults adds up the five counts, 150 + 30 + 15 + 3 + 2.
  EXPECT_EQ(g.results[0].TotalSteps(), 200);
  // The texts are padded on the left to a fixed width so that the columns line up: five characters
  // for a count, four for the combo and nine for the score, whose fraction is dropped. The
  // percentages are shares of the 200 steps, so 150 is 75.0 and 2 is 1.0.
  EXPECT_EQ(pv.countTexts[0], "  150");
  EXPECT_EQ(pv.percentTexts[0], " 75.0/");
  EXPECT_EQ(pv.percentTexts[4], "  1.0/");
  EXPECT_EQ(pv.percentTexts[5], "  0.0/");
  EXPECT_EQ(pv.maxComboText, " 123");
  EXPECT_EQ(pv.scoreText, " 12345678");
  EXPECT_FALSE(g.verdict.players[1].active);
  // Under an hour the text is minutes, seconds and hundredths: 83456 ms is 1 min 23.45 s. From an
  // hour on it is hours, minutes and seconds: 3723 s is 1 h 2 min 3 s.
  EXPECT_EQ(TimeSurvivedText(83456), "01:23:45");
  EXPECT_EQ(TimeSurvivedText(3723000), "1:02:03");
  EXPECT_EQ(DeviceLabel(KeyboardMap(), 0, 4), "Keyboard");
  EXPECT_EQ(DeviceLabel(GamepadMap(), 1, 6), "Gamepad");
  // DOUBLE: the four arrows of both pads; SOLO: the six arrows of its own.
  KeyMap map = GamepadMap();
  // One keyboard key on the second pad is enough to change the label for DOUBLE, which uses both
  // pads, while SINGLE looks at the first pad alone.
  map.For(1, kRight).key2 = 30;
  EXPECT_EQ(DeviceLabel(map, 0, 8), "Keyboard");
  EXPECT_EQ(DeviceLabel(map, 0, 4), "Gamepad");
  map = GamepadMap();
  // Up-right is an arrow in SOLO only, so the same key does not affect the SINGLE label.
  map.For(0, kUpRight).key1 = 31;
  EXPECT_EQ(DeviceLabel(map, 0, 6), "Keyboard");
  EXPECT_EQ(DeviceLabel(map, 0, 4), "Gamepad");
  map.For(0, kStart).key1 = 32;  // Start and Select are no arrows
  EXPECT_EQ(DeviceLabel(map, 0, 8), "Gamepad");
}

TEST(ResultsGrades, MinesHitShownOnlyForAChartWithMines) {
  struct Case {
    const char* name;
    int mode;  // 0 normal game, 1 course
    int chartMines, minesHit;
    const char* text;
  };
  // The chart's mines decide whether there is a text, not the hits: 0 of 12 gives "0", while a
  // chart without mines gives an empty text, so a clean run can be told from a chart that had
  // none.
  const Case cases[] = {
      {"a chart without mines", 0, 0, 0, ""},
      {"mines, none hit", 0, 12, 0, "0"},
      {"three of twelve hit", 0, 12, 3, "3"},
      {"every one hit", 0, 40, 40, "40"},
      {"a long count keeps its digits", 0, 5000, 1234, "1234"},
      {"a course whose songs had mines", 1, 30, 7, "7"},
      {"a course without mines", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    StageResult r = MakeResult({150, 30, 15, 3, 2}, 0, 123, 500, 300, 400);
    r.ChartMines() = c.chartMines;
    r.MinesHit() = c.minesHit;
    const StageResult none = MakeResult({150, 30, 15, 3, 2}, 0, 123, 500, 300, 400);
    ResultsCourse course;
    course.name = "Course";
    const Graded g = Grade(r, none, c.mode, 1, course);
    EXPECT_EQ(g.verdict.players[0].minesText, c.text) << c.name;
    // The other player's chart had none: nothing for that side.
    EXPECT_EQ(g.verdict.players[1].minesText, "") << c.name;
  }
}

TEST(ResultsGrades, CourseFactsForThePlayersPanel) {
  struct Case {
    int songs;
    const char* style;
    std::vector<std::string> rows;  // "LABEL=value"
  };
  // A negative song count is shown as 0, and a player without a style name gets no STYLE row.
  const Case cases[] = {
      {3, "SINGLE", {"SONGS=3", "STYLE=SINGLE"}},
      {1, "DOUBLE", {"SONGS=1", "STYLE=DOUBLE"}},
      {0, "", {"SONGS=0"}},
      {-2, "SOLO", {"SONGS=0", "STYLE=SOLO"}},
  };
  for (const Case& c : cases) {
    PlayerChoice player;
    player.styleName = c.style;
    std::vector<std::string> rows;
    // Each fact becomes one string, so a single comparison checks the labels, the values, their
    // order and how many there are.
    for (const CourseFact& f : CourseFacts(c.songs, player)) rows.push_back(f.label + "=" + f.value);
    EXPECT_EQ(rows, c.rows) << c.songs << " " << c.style;
  }
}

TEST(ResultsGrades, PressOffsetsReadOutPerPlayer) {
  struct Case {
    const char* name;
    int mode;
    std::vector<double> offsets;  // press minus note, late positive
    const char* text;
  };
  // The sign of the mean picks the word: -30, 2, -12 and -24 average -16, so "early 16 ms". The
  // spread divides by the number of presses: the squares 196 + 324 + 16 + 64 make 600, a quarter
  // is 150, and its root rounds to 12. A mean of 0 reads "on time" but still shows its spread.
  const Case cases[] = {
      {"no judged presses", 0, {}, ""},
      {"steadily late", 0, {8.0, 8.0, 8.0}, "late 8 ms, spread (SD) 0 ms"},
      {"early and scattered", 0, {-30.0, 2.0, -12.0, -24.0}, "early 16 ms, spread (SD) 12 ms"},
      {"on the beat on average", 0, {-5.0, 5.0}, "on time, spread (SD) 5 ms"},
      {"a course's songs together", 1, {20.0, -4.0}, "late 8 ms, spread (SD) 12 ms"},
  };
  for (const Case& c : cases) {
    StageResult r = MakeResult({150, 30, 15, 3, 2}, 0, 123, 500, 300, 400);
    for (double o : c.offsets) r.pressOffsets.Add(o);
    const StageResult none = MakeResult({150, 30, 15, 3, 2}, 0, 123, 500, 300, 400);
    ResultsCourse course;
    course.name = "Course";
    const Graded g = Grade(r, none, c.mode, 1, course);
    EXPECT_EQ(g.verdict.players[0].offsetText, c.text) << c.name;
    EXPECT_EQ(g.verdict.players[1].offsetText, "") << c.name;
  }
}

TEST(ResultsGrades, StageTextAndStatusLine) {
  struct Case {
    int stage, maxStage;
    const char* text;
    std::uint32_t colour;
  };
  // The names depend on the game's limit: stage 3 of 3 is the final one, and 4 and 5 are the extra
  // and bonus stages. With a limit of 6, stage 9 is still just a number. Stage 13 stands for the
  // tally over all stages.
  const Case cases[] = {
      {1, 3, "STAGE 1", 0xFFFF00},     {3, 3, "FINAL STAGE", 0xFF8080}, {4, 3, "EXTRA STAGE", 0xFF4040},
      {5, 3, "BONUS STAGE", 0x2080FF}, {9, 6, "STAGE 9", 0xFFFF00},     {13, 3, "ALL 3 STAGES", 0x00FFFF},
  };
  for (const Case& c : cases) {
    std::uint32_t colour = 0;
    EXPECT_EQ(StageText(0, c.stage, Rules(c.maxStage), false, &colour), c.text);
    EXPECT_EQ(colour, c.colour) << c.text;
  }
  // The conditions are added one after another and never cleared, so each new text also shows
  // which one wins: autoplay over altered speed, and altered speed over a pause.
  PlayConditions conditions;
  EXPECT_EQ(StatusLine(conditions), "");
  conditions.paused = true;
  EXPECT_EQ(StatusLine(conditions), "Song Paused");
  conditions.speedChanged = true;
  EXPECT_EQ(StatusLine(conditions), "Speed Altered");
  conditions.autoPlay = true;
  EXPECT_EQ(StatusLine(conditions), "Autoplay Enabled");
}

}  // namespace
}  // namespace kv
