/*
 * Checks how course text becomes entries, course settings and problem reports, largely through
 * tables of cases whose names show up in a failure. Parse hands the text to ParseCourseText with
 * FindDemoSong as the song lookup, so these tests need neither a song table nor files.
 * ReadCourseModifiers is called directly on a fresh entry. The loader test alone goes through
 * LoadCourseFile, with real files in a temporary folder, and then reads the log back.
 */
#include "library/course_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/log.h"
#include "library/courses.h"
#include "temp_folder.h"

namespace kv {
namespace {

// A small library: group "Demo" with three songs, found by title or folder.
CourseSongMatch FindDemoSong(std::string_view group, std::string_view song) {
  static const char* const kTitles[] = {"First Steps", "Night Run", "Sky High"};
  static const char* const kFolders[] = {"first", "night", "sky"};
  // Three spellings of the group are accepted, while titles and folders below must match exactly.
  // A default match, as returned here, is what the parser takes as song not found.
  if (group != "Demo" && group != "DEMO" && group != "demo") return {};
  for (int i = 0; i < 3; ++i) {
    // The same number serves as table index and as place within collection 0.
    if (song == kTitles[i] || song == kFolders[i]) return CourseSongMatch{i, 0, i};
  }
  return {};
}

// The result is 1 when at least one entry was kept and 0 when none was. Callers that look at the
// course alone can leave the pointer out.
Course Parse(const std::string& text, int* result = nullptr) {
  Course course;
  const int r = ParseCourseText(text, course, FindDemoSong, 1);
  if (result) *result = r;
  return course;
}

// A random entry is expected with song -1 and difficulty 0, while a fixed one keeps the full level
// range of 1 to 99.
struct EntryCase {
  const char* name;
  const char* line;
  bool random;
  int song;
  int difficulty;
  int levelMin, levelMax;
  const char* modifierText;
};

TEST(CourseFile, SongEntryForms) {
  // Difficulty words are searched for inside the field, so order matters: "SMANIAC" contains
  // "MANIAC" and has to be tried first, and TRICK beats both. Levels are held within 1 to 99, so 0
  // becomes 1 and 150 becomes 99. An upside-down range such as 5..3 keeps its lower end and
  // becomes 5..5.
  const EntryCase cases[] = {
      {"fixed by title", "#SONG:Demo:Night Run:MANIAC;", false, 1, 2, 1, 99, ""},
      {"fixed by folder", "#SONG:Demo:sky:BASIC;", false, 2, 0, 1, 99, ""},
      {"backslash separates", "#SONG:Demo\\first:ANOTHER;", false, 0, 1, 1, 99, ""},
      {"TRICK is ANOTHER", "#SONG:Demo:first:TRICK;", false, 0, 1, 1, 99, ""},
      {"STANDARD is ANOTHER", "#SONG:Demo:first:STANDARD;", false, 0, 1, 1, 99, ""},
      {"SMANIAC before MANIAC", "#SONG:Demo:first:SMANIAC;", false, 0, 3, 1, 99, ""},
      {"HEAVY is MANIAC", "#SONG:Demo:first:HEAVY;", false, 0, 2, 1, 99, ""},
      {"unknown word is BASIC", "#SONG:Demo:first:LIGHT;", false, 0, 0, 1, 99, ""},
      {"TRICK wins over MANIAC", "#SONG:Demo:first:MANIAC TRICK;", false, 0, 1, 1, 99, ""},
      {"random one level", "#SONG:*:7;", true, -1, 0, 7, 7, ""},
      {"random range", "#SONG:*:3..6;", true, -1, 0, 3, 6, ""},
      {"random range upside down", "#SONG:*:5..3;", true, -1, 0, 5, 5, ""},
      {"random level 0", "#SONG:*:0;", true, -1, 0, 1, 1, ""},
      {"random level above 99", "#SONG:*:150;", true, -1, 0, 99, 99, ""},
      {"random with modifiers", "#SONG:*:2..4:REVERSE;", true, -1, 0, 2, 4, "REVERSE"},
      {"fixed with modifiers", "#SONG:Demo:first:BASIC:MIRROR,HIDDEN;", false, 0, 0, 1, 99, "MIRROR,HIDDEN"},
      {"trailing blanks and CR", "#SONG:Demo:first:MANIAC;  \r", false, 0, 2, 1, 99, ""},
  };
  for (const EntryCase& c : cases) {
    int result = 0;
    const Course course = Parse(std::string("#COURSE:T;\n") + c.line + "\n", &result);
    ASSERT_EQ(result, 1) << c.name;
    // Must stop the test on failure, because entries[0] does not exist in an empty course.
    ASSERT_EQ(course.EntryCount(), 1) << c.name;
    const CourseEntry& e = course.entries[0];
    EXPECT_EQ(e.random, c.random) << c.name;
    EXPECT_EQ(e.song, c.song) << c.name;
    EXPECT_EQ(e.difficulty, c.difficulty) << c.name;
    EXPECT_EQ(e.levelMin, c.levelMin) << c.name;
    EXPECT_EQ(e.levelMax, c.levelMax) << c.name;
    EXPECT_EQ(e.modifierText, c.modifierText) << c.name;
    EXPECT_EQ(e.hasModifiers, std::string(c.modifierText).size() > 0) << c.name;
    EXPECT_TRUE(e.valid) << c.name;
    EXPECT_EQ(e.award, kAwardByFeet) << c.name;
  }
}

// Each slot holds the choice made in one group, with 0 for none. Text is the normalised wording
// built from those choices, and award stays at 255 unless a usable AWARD number is read.
struct ModifierCase {
  const char* field;
  std::array<int, 9> slots;  // Speed, Boost, Appear, Turn, Other, Dark, Scroll, Freeze, Power
  const char* text;
  int randomModifiers;
  int award;
};

TEST(CourseFile, ModifierKeywords) {
  // A slot value is a position in its group's keyword list, not a quantity: for Speed, 1.5x is 1
  // and 2.0x is 2, but 0.5x is 7. In the long case FLAT fills Other, MIRROR Turn, REVERSE Scroll,
  // 2.0x Speed and DARK Dark, which gives {2, 0, 0, 2, 2, 1, 1, 0, 0}.
  const ModifierCase cases[] = {
      {"LITTLE", {0, 0, 0, 0, 1, 0, 0, 0, 0}, "LITTLE", 0, 255},
      {"CLASSICAL", {0, 0, 0, 0, 4, 0, 0, 0, 0}, "ALTETERNATE", 0, 255},
      {"SHUFFLE,SUDDEN", {0, 0, 2, 4, 0, 0, 0, 0, 0}, "SHUFFLE,SUDDEN", 0, 255},
      // Within a group the first listed keyword wins, whatever the field's order.
      {"SOLO,FLAT", {0, 0, 0, 0, 2, 0, 0, 0, 0}, "FLAT", 0, 255},
      {"RIGHT,LEFT", {0, 0, 0, 1, 0, 0, 0, 0, 0}, "LEFT", 0, 255},
      {"STEALTH,HIDDEN", {0, 0, 1, 0, 0, 0, 0, 0, 0}, "HIDDEN", 0, 255},
      {"DEATH,POWER-DROP", {0, 0, 0, 0, 0, 0, 0, 0, 1}, "POWER DROP", 0, 255},
      // The text follows the groups' order, not the field's.
      {"DARK,REVERSE,2.0x,MIRROR,FLAT", {2, 0, 0, 2, 2, 1, 1, 0, 0}, "FLAT,MIRROR,REVERSE,2x,DARK", 0, 255},
      {"1.5x", {1, 0, 0, 0, 0, 0, 0, 0, 0}, "1.5x", 0, 255},
      {"8.0x", {6, 0, 0, 0, 0, 0, 0, 0, 0}, "8x", 0, 255},
      {"0.5x", {7, 0, 0, 0, 0, 0, 0, 0, 0}, "0.5x", 0, 255},
      {"0.75x", {8, 0, 0, 0, 0, 0, 0, 0, 0}, "0.75x", 0, 255},
      {"NOFREEZE,BOOST,DEATH", {0, 1, 0, 0, 0, 0, 0, 1, 2}, "NOFREEZE,BOOST,DEATH", 0, 255},
      {"3RANDOM", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "3 RANDOM", 3, 255},
      {"HIDDEN,7RANDOM", {0, 0, 1, 0, 0, 0, 0, 0, 0}, "HIDDEN,7 RANDOM", 7, 255},
      {"AWARD2", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "", 0, 2},
      {"AWARD 0,REVERSE", {0, 0, 0, 0, 0, 0, 1, 0, 0}, "REVERSE", 0, 0},
      {"AWARD999", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "", 0, 255},
      {"nothing known", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "", 0, 255},
  };
  for (const ModifierCase& c : cases) {
    // A new entry for each case keeps slots and text of the previous field from leaking into the
    // next.
    CourseEntry entry;
    const bool any = ReadCourseModifiers(c.field, entry);
    for (std::size_t s = 0; s < 9; ++s) EXPECT_EQ(entry.modifiers[s], c.slots[s]) << c.field << " slot " << s;
    EXPECT_EQ(entry.modifierText, c.text) << c.field;
    // The return value follows the text, not the award: "AWARD2" sets award to 2 and still returns
    // false.
    EXPECT_EQ(any, std::string(c.text).size() > 0) << c.field;
    EXPECT_EQ(entry.randomModifiers, c.randomModifiers) << c.field;
    EXPECT_EQ(entry.award, c.award) << c.field;
  }
}

// With no tags a course has 4 lives stored, combo mode 1 and the kind "Standard". The lives number
// is there even when livesCourse is false, so check that flag before using it.
struct TagCase {
  const char* name;
  const char* text;
  const char* courseName;
  bool repeat;
  bool lives;
  int livesValue;
  int comboMode;
  bool comboPerfect;
  const char* kindText;
};

TEST(CourseFile, CourseTags) {
  // Appended to each case so that the course has an entry. Without one the result would be 0
  // whatever the tags say.
  const char* song = "#SONG:Demo:first:BASIC;\n";
  // Lives are held within 1 to 10, so 25 gives 10 and 0 gives 1. An empty number still makes it a
  // lives course but leaves the 4 in place. A name ends at the line break if its ';' is missing,
  // so the song line that follows is not swallowed.
  const TagCase cases[] = {
      {"plain", "#COURSE:Warm Up;\n", "Warm Up", false, false, 4, 1, false, "Standard"},
      {"repeat", "#COURSE:Loop;\n#REPEAT:YES;\n", "Loop", true, false, 4, 1, false, "Standard, Repeats"},
      {"randomize repeats too", "#COURSE:Mix;\n#RANDOMIZE:YES;\n", "Mix", true, false, 4, 1, false,
       "Standard, Repeats"},
      {"lives", "#COURSE:Hard;\n#LIVES:3;\n", "Hard", false, true, 3, 1, false, "3 lives"},
      {"25 lives are 10", "#COURSE:Hard;\n#LIVES:25;\n", "Hard", false, true, 10, 1, false, "10 lives"},
      {"0 lives are 1", "#COURSE:Hard;\n#LIVES:0;\n", "Hard", false, true, 1, 1, false, "1 lives"},
      {"lives without a number", "#COURSE:Hard;\n#LIVES:;\n", "Hard", false, true, 4, 1, false, "4 lives"},
      {"lives and repeats", "#COURSE:X;\n#LIVES:5;#REPEAT:YES;\n", "X", true, true, 5, 1, false, "5 lives, Repeats"},
      {"combo rules", "#COURSE:C;\n#COMBO:PERFECT;\n#COMBOMODE:2;\n", "C", false, false, 4, 2, true, "Standard"},
      {"tags are case-sensitive", "#course:lower;\n#repeat:YES;\n", "", false, false, 4, 1, false, "Standard"},
      {"comment hides a tag", "#COURSE:Shown; // #REPEAT:YES;\n// #LIVES:3;\n", "Shown", false, false, 4, 1, false,
       "Standard"},
      {"name without its ';' keeps its last letter", "#COURSE:Open\r\n", "Open", false, false, 4, 1, false,
       "Standard"},
      {"long name cut to 63", "#COURSE:0123456789012345678901234567890123456789012345678901234567890123456789;\n",
       "012345678901234567890123456789012345678901234567890123456789012", false, false, 4, 1, false, "Standard"},
  };
  for (const TagCase& c : cases) {
    int result = 0;
    const Course course = Parse(std::string(c.text) + song, &result);
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_EQ(course.name, c.courseName) << c.name;
    EXPECT_EQ(course.repeat, c.repeat) << c.name;
    EXPECT_EQ(course.livesCourse, c.lives) << c.name;
    EXPECT_EQ(course.lives, c.livesValue) << c.name;
    EXPECT_EQ(course.comboMode, c.comboMode) << c.name;
    EXPECT_EQ(course.comboPerfect, c.comboPerfect) << c.name;
    EXPECT_EQ(course.KindText(), c.kindText) << c.name;
  }
}

TEST(CourseFile, DroppedEntriesAndEmptyCourses) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    int entries;
    int problems;
    const char* missingText;  // what course select shows of the lost entries
  };
  // A lost song and a malformed line both count as a problem, but the text for course select
  // mentions lost songs alone. Its total includes the entries that were kept: two lost and one
  // random make "2 of 3". The junk string is given a length because a plain literal would end at
  // its embedded zero byte.
  const Case cases[] = {
      {"a missing song is dropped, the rest kept",
       "#COURSE:T;\n#SONG:Demo:Nihgt Run:BASIC;\n#SONG:Demo:first:BASIC;\n", 1, 1, 1, "1 of 2 songs not found"},
      {"two missing of three", "#COURSE:T;\n#SONG:Demo:a:BASIC;\n#SONG:*:3;\n#SONG:Demo:b:BASIC;\n", 1, 1, 2,
       "2 of 3 songs not found"},
      {"a wrong group is dropped", "#COURSE:T;\n#SONG:Other:first:BASIC;\n", 0, 0, 1, "1 of 1 song not found"},
      {"a fixed entry needs a difficulty field", "#COURSE:T;\n#SONG:Demo:first;\n", 0, 0, 1, ""},
      {"a random entry needs a level field", "#COURSE:T;\n#SONG:*;\n", 0, 0, 1, ""},
      {"no song lines", "#COURSE:T;\n#LIVES:3;\n", 0, 0, 0, ""},
      {"empty file", "", 0, 0, 0, ""},
      {"binary junk", std::string("\x01\xff#SONG:\x00:", 11), 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    // Starts at a value the parser is not expected to return, so an expected 0 has to come from
    // the parse.
    int result = -1;
    const Course course = Parse(c.text, &result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(course.EntryCount(), c.entries) << c.name;
    EXPECT_EQ(static_cast<int>(course.problems.size()), c.problems) << c.name;
    EXPECT_EQ(course.MissingSongsText(), c.missingText) << c.name;
  }
}

TEST(CourseFile, KeepsAtMost64Entries) {
  std::string text = "#COURSE:Long;\n";
  // Levels cycle from 1 to 10 with the line number. The first 64 lines are kept, so the last entry
  // is i = 63 with level 4, and the remaining 6 lines each become a problem.
  for (int i = 0; i < 70; ++i) text += "#SONG:*:" + std::to_string(i % 10 + 1) + ";\n";
  const Course course = Parse(text);
  ASSERT_EQ(course.EntryCount(), kMaxCourseEntries);
  EXPECT_EQ(course.entries.back().levelMin, 63 % 10 + 1);
  EXPECT_EQ(course.problems.size(), 6u);
}

TEST(CourseFile, LoaderLogsAndSkips) {
  testing::TempWorkingFolder folder;
  LogSetFolder(folder.Path().string());
  LogStart(0);
  std::filesystem::create_directories("Courses");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream("Courses/typo.crs") << "#COURSE:Typo;\n#SONG:Demo:Nihgt Run:BASIC;\n#SONG:Demo:sky:MANIAC;\n";
  std::ofstream("Courses/empty.crs") << "#COURSE:Empty;\n#SONG:Demo:nothing:BASIC;\n";
  Course typo, empty, missing;
  EXPECT_EQ(LoadCourseFile("Courses/typo.crs", typo, 0, FindDemoSong, 1), 1);
  EXPECT_EQ(typo.fileStem, "typo");
  EXPECT_EQ(typo.EntryCount(), 1);
  EXPECT_EQ(LoadCourseFile("Courses/empty.crs", empty, 1, FindDemoSong, 1), 0);
  // No such file was written: the load gives 0 and an invalid course, yet the line naming the file
  // is still logged.
  EXPECT_EQ(LoadCourseFile("bonus-1.crs", missing, kFirstBonusCourse, FindDemoSong, 1), 0);
  EXPECT_FALSE(missing.valid);
  std::ifstream in(folder.Path() / kLogFileName);
  std::stringstream log;
  log << in.rdbuf();
  // Log state is global, so it is switched off and pointed back at the current folder for the
  // tests that follow.
  LogDisable();
  LogSetFolder(".");
  const std::string text = log.str();
  // Each line is looked up by itself, so their order in the log is not checked.
  for (const char* line : {"Analysing CRS file: Courses/typo.crs\n", "- Could not find song Demo/Nihgt Run\n",
                           "Analysing CRS file: Courses/empty.crs\n", "- No songs found for this course - ignoring.\n",
                           "Analysing bonus song file: bonus-1.crs\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
  }
}

TEST(CourseFile, FileStemIsTheTextBeforeTheFirstDot) {
  // The directory is removed first, then the text is cut at the first dot, not the last: "a.b.crs"
  // gives "a" and "Courses/.crs" gives an empty stem.
  const std::pair<const char*, const char*> cases[] = {
      {"Courses/Warm Up.crs", "Warm Up"}, {"a.b.crs", "a"}, {"plain", "plain"}, {"Courses/.crs", ""}};
  for (const auto& [path, stem] : cases) EXPECT_EQ(CourseFileStem(path), stem) << path;
}

}  // namespace
}  // namespace kv
