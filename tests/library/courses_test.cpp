/*
 * Loads course files from a temporary folder, matches their songs against a small library and
 * checks in which play styles the courses can be played. CourseFolder supplies the library, the
 * collections and the load context; a test writes its files first and then calls LoadCourses or
 * LoadBonusCourses. The last test passes the loaded bonus entries on to BuildCollections,
 * following them from the file to the extra stage.
 */
#include "library/courses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/log.h"
#include "library/chart_index.h"
#include "temp_folder.h"

namespace kv {
namespace {

// feet: SINGLE BASIC..SMANIAC (0..3), DOUBLE (4..7), SOLO (11..13).
Song MakeSong(const std::string& title, std::array<int, 4> single, std::array<int, 3> solo = {0, 0, 0}) {
  Song s;
  s.group = "Demo";
  // Differs from the title on purpose of the lookup tests: "Beta folder" can be found by folder
  // and not by title.
  s.folder = title + " folder";
  s.title = title;
  for (std::size_t i = 0; i < 4; ++i) s.feet[i] = single[i];
  for (std::size_t i = 0; i < 3; ++i) s.feet[11 + i] = solo[i];
  return s;
}

// The temporary folder is the first member, so it exists before the constructor creates Courses.
// The context points at the members beside it, so an instance must not be copied.
struct CourseFolder {
  testing::TempWorkingFolder folder;
  SongTable table;
  CollectionList list;
  RecordsSet records;
  CourseLoadContext context;
  CourseLibrary library;
  CourseFolder() {
    // Alpha has every SINGLE chart and three SOLO ones, Beta lacks SMANIAC and SOLO, and Gamma has
    // BASIC alone. None has a DOUBLE chart.
    table.songs = {MakeSong("Alpha", {2, 4, 6, 8}, {2, 4, 6}), MakeSong("Beta", {3, 5, 7, 0}), MakeSong("Gamma", {1, 0, 0, 0})};
    for (Song& s : table.songs) s.genres = "|Demo|";
    addName(table.folders, "Demo");
    addName(table.genres, "Demo");
    addName(table.artists, "");
    Collection all;
    // Places in this one collection equal the table indices, and forced gets one row for each song
    // to stay in step with songs.
    all.songs = {0, 1, 2};
    all.forced.resize(3);
    list.collections.push_back(all);
    records.owner = "";
    context.table = &table;
    context.collections = &list;
    std::filesystem::create_directories("Courses");
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST(Courses, LoadsSortedByNameIgnoringCaseAndFindsSongsByTitleOrFolder) {
  CourseFolder f;
  f.Write("Courses/a.crs", "#COURSE:zebra;\n#SONG:Demo:Alpha:BASIC;\n");
  f.Write("Courses/b.crs", "#COURSE:Apple;\n#SONG:demo:beta folder:MANIAC;\n");
  f.Write("Courses/c.crs", "#COURSE:mango;\n#SONG:Demo:Missing:BASIC;\n");
  f.Write("Courses/d.CRS", "#COURSE:Kiwi;\n#SONG:*:1..3;\n");
  f.Write("Courses/notes.txt", "#COURSE:Not a course;\n#SONG:*:1;\n");
  // Three of five files count: the upper-case extension is accepted, notes.txt is passed over, and
  // mango is dropped because its one song is missing.
  ASSERT_EQ(LoadCourses(f.library, f.context), 3);
  const std::vector<Course>& courses = f.library.courses;
  EXPECT_EQ(courses[0].name, "Apple");
  EXPECT_EQ(courses[1].name, "Kiwi");
  EXPECT_EQ(courses[2].name, "zebra");
  // The kind is the position after sorting, not the order in which files were read.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(courses[static_cast<std::size_t>(i)].kind, i);
  EXPECT_EQ(courses[0].entries[0].song, 1);
  EXPECT_EQ(courses[0].entries[0].difficulty, 2);
  EXPECT_EQ(courses[0].entries[0].collectionIndex, 0);
  EXPECT_EQ(courses[0].entries[0].songIndex, 1);
}

TEST(Courses, AtMost64CoursesAndEachGetsItsSystemRecord) {
  CourseFolder f;
  for (int i = 0; i < 70; ++i) f.Write("Courses/c" + std::to_string(100 + i) + ".crs", "#COURSE:C" + std::to_string(100 + i) + ";\n#SONG:*:1;\n");
  RecordsSet records;
  f.context.systemRecords = &records;
  ASSERT_EQ(LoadCourses(f.library, f.context), kMaxCourses);
  ASSERT_EQ(records.Count(), kMaxCourses);
  for (const Course& c : f.library.courses) {
    // Checked before the cast below, where a negative index would turn into a huge one.
    ASSERT_GE(c.systemRecord, 0);
    EXPECT_EQ(records.entries[static_cast<std::size_t>(c.systemRecord)].key, "COURSE|" + c.name);
  }
  // Loading again adds nothing: the entries are found.
  ASSERT_EQ(LoadCourses(f.library, f.context), kMaxCourses);
  EXPECT_EQ(records.Count(), kMaxCourses);
}

TEST(Courses, AvailabilityPerStyle) {
  CourseFolder f;
  struct Case {
    const char* name;
    const char* song;
    std::array<bool, 3> available;  // SINGLE, DOUBLE, SOLO
  };
  // Availability follows the ratings: Alpha's MANIAC is 6 in both SINGLE and SOLO, while SOLO has
  // three difficulties and so no SMANIAC. DOUBLE is false throughout, even for the widest random
  // range, as no song has a chart for it.
  const Case cases[] = {
      {"SMANIAC never in SOLO", "#SONG:Demo:Alpha:SMANIAC;", {true, false, false}},
      {"MANIAC in SINGLE and SOLO", "#SONG:Demo:Alpha:MANIAC;", {true, false, true}},
      {"no SMANIAC chart", "#SONG:Demo:Beta:SMANIAC;", {false, false, false}},
      {"random needs a song in the style", "#SONG:*:1..99;", {true, false, true}},
  };
  for (const Case& c : cases) {
    Course course;
    ASSERT_EQ(ParseCourseText(std::string("#COURSE:T;\n") + c.song + "\n", course,
                              [&f](std::string_view g, std::string_view s) { return FindCourseSong(f.list, f.table, g, s); },
                              1),
              1)
        << c.name;
    for (int style = 0; style < 3; ++style) {
      EXPECT_EQ(CourseAvailable(course, f.table, kPlayStylePanels[style], false), c.available[static_cast<std::size_t>(style)])
          << c.name << " in " << kPlayStyleNames[style];
    }
  }
}

TEST(Courses, ASongLeftOutOfSongSelectIsStillPlayedByACourse) {
  CourseFolder f;
  f.table.songs[2].songFile = "gamma.sm";
  f.table.songs[2].pack.selectable = false;
  // The collections as song select builds them: Gamma is not among them.
  Settings settings;
  RunTimeSettings runTime;
  CollectionContext build;
  build.table = &f.table;
  build.settings = &settings;
  build.runTime = &runTime;
  build.systemRecords = &f.records;
  BuildRequest request;
  request.mode = 1;
  // Replaces the hand-made collections. Gamma is now in the table but in no collection, so the
  // loader has to find it through the table.
  BuildCollections(f.list, build, request);
  for (const Collection& c : f.list.collections) ASSERT_EQ(std::count(c.songs.begin(), c.songs.end(), 2), 0) << c.name;

  f.Write("Courses/g.crs", "#COURSE:Hidden Road;\n#SONG:Demo:Gamma:BASIC;\n#SONG:Demo:Alpha:BASIC;\n");
  CourseLibrary courses;
  ASSERT_EQ(LoadCourses(courses, f.context), 1);
  const Course& course = courses.courses[0];
  ASSERT_EQ(course.entries.size(), 2u);
  EXPECT_EQ(course.entries[0].song, 2);
  EXPECT_TRUE(CourseAvailable(course, f.table, 4, false));
}

TEST(Courses, UnplayableEntryIsLoggedWithItsStyle) {
  CourseFolder f;
  LogSetFolder(f.folder.Path().string());
  LogStart(0);
  f.Write("Courses/hard.crs", "#COURSE:Hard Road;\n#SONG:Demo:Beta:BASIC;\n#SONG:Demo:Alpha:SMANIAC;\n");
  ASSERT_EQ(LoadCourses(f.library, f.context), 1);
  // In SOLO, 6 panels, both entries fail: Beta has no chart there and Alpha no SMANIAC. In SINGLE,
  // 4 panels, Beta's BASIC 3 and Alpha's SMANIAC 8 are present, so the course is offered and
  // counted once.
  EXPECT_TRUE(AvailableCourses(f.library, f.table, 6, true).empty());
  EXPECT_EQ(AvailableCourses(f.library, f.table, 4, true).size(), 1u);
  EXPECT_EQ(CountAvailableCourses(f.library, f.table), 1);
  std::ifstream in(f.folder.Path() / kLogFileName);
  std::stringstream log;
  log << in.rdbuf();
  LogDisable();
  LogSetFolder(".");
  const std::string text = log.str();
  EXPECT_NE(text.find("Hard Road...\nProblem with: 'Beta' in SOLO\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Hard Road...\nProblem with: 'Alpha' in SOLO\n"), std::string::npos) << text;
  // Playable styles must leave no complaint in the log.
  EXPECT_EQ(text.find("in SINGLE"), std::string::npos) << text;
}

TEST(Courses, BonusCoursesFeedTheExtraStage) {
  CourseFolder f;
  f.context.gameFolder = ".";
  // The second is read only when the first is there.
  f.Write("bonus-2.crs", "#COURSE:B2;\n#SONG:Demo:Beta:MANIAC:DARK;\n");
  EXPECT_EQ(LoadBonusCourses(f.library, f.context), 1);
  EXPECT_EQ(BonusCourseEntries(f.library, 0), nullptr);
  EXPECT_EQ(BonusCourseEntries(f.library, 1), nullptr);
  f.Write("bonus-1.crs", "#COURSE:B1;\n#SONG:Demo:Alpha:SMANIAC:REVERSE;\n");
  // The second load finds both files, so both entry lists become available.
  LoadBonusCourses(f.library, f.context);
  ASSERT_NE(BonusCourseEntries(f.library, 0), nullptr);
  ASSERT_NE(BonusCourseEntries(f.library, 1), nullptr);
  EXPECT_EQ(f.library.bonus[0].kind, kFirstBonusCourse);
  EXPECT_EQ(f.library.bonus[1].kind, kSecondBonusCourse);

  Settings settings;
  settings.maxStage = 3;
  settings.sortBy = 1;
  RunTimeSettings runTime;
  CollectionContext context;
  context.table = &f.table;
  context.settings = &settings;
  context.runTime = &runTime;
  context.systemRecords = &f.records;
  context.random = [] { return 0; };
  // These pointers lead into the library's courses, so they are taken after the last load and the
  // library has to outlive the builds.
  context.bonusCourses = {BonusCourseEntries(f.library, 0), BonusCourseEntries(f.library, 1)};
  // With maxStage 3, stage 4 uses the first bonus course and stage 5 the second. The last number
  // is the modifier's slot plus one, since forced starts with the difficulty: REVERSE is slot 6
  // and lands in 7, DARK is 5 and lands in 6.
  for (const auto& [stage, song, difficulty, slot] : {std::tuple{4, 0, 3, 7}, std::tuple{5, 1, 2, 6}}) {
    runTime.currentSortMethod = kSortAllMusic;
    CollectionList list;
    BuildRequest request;
    request.mode = 1;
    request.stage = stage;
    BuildCollections(list, context, request);
    const Collection* bonus = nullptr;
    // Keeps the pointer already found when a later name does not match. It refers to this round's
    // list and ends with it.
    for (const Collection& c : list.collections) bonus = c.name == "Bonus" ? &c : bonus;
    ASSERT_NE(bonus, nullptr) << "stage " << stage;
    ASSERT_EQ(bonus->Count(), 1) << "stage " << stage;
    EXPECT_EQ(bonus->songs[0], song) << "stage " << stage;
    EXPECT_EQ(bonus->forced[0][0], difficulty) << "stage " << stage;
    EXPECT_EQ(bonus->forced[0][static_cast<std::size_t>(slot)], 1) << "stage " << stage;
  }
}

}  // namespace
}  // namespace kv
