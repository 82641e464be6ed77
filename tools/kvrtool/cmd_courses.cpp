// kvrtool courses GAMEFOLDER [--style SINGLE|DOUBLE|SOLO]: the courses the
// game loads there (Courses/*.crs and the two bonus files), with their
// entries, resolved songs, modifiers, lives, availability per style and the
// problems the reader found. For course authors.
#include <cstdio>
#include <string>
#include <vector>

#include "library/chart_index.h"
#include "library/courses.h"
#include "library/dir_walker.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/game_folder.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/library_load.h"

namespace {

// Returns 2 for wrong arguments, apart from the 1 given when the game folder cannot be used.
int Usage() {
  std::fprintf(stderr, "usage: kvrtool courses GAMEFOLDER [--style SINGLE|DOUBLE|SOLO]\n");
  return 2;
}

const char* kDifficultyNames[4] = {"BASIC", "ANOTHER", "MANIAC", "SMANIAC"};

// An entry takes one of three forms: a random one prints its level range, one with a song in the
// table prints that song and its difficulty, and one whose song was not found prints neither,
// which is how it can be told apart.
void WriteEntry(kvrtool::Json& json, const kv::CourseEntry& e, const kv::SongTable& table) {
  json.BeginObject();
  json.Value("random", e.random);
  if (e.random) {
    json.Value("level min", static_cast<int>(e.levelMin)).Value("level max", static_cast<int>(e.levelMax));
  } else if (e.song >= 0 && e.song < table.Count()) {
    const kv::Song& song = table.songs[static_cast<std::size_t>(e.song)];
    json.BeginObject("song");
    json.Value("group", song.group).Value("folder", song.folder).Value("title", song.title);
    json.End();
    // The mask keeps the index within the four names: a difficulty of 5 would print as ANOTHER,
    // not read past the end.
    json.Value("difficulty", kDifficultyNames[e.difficulty & 3]);
  }
  json.Value("modifiers", e.modifierText);
  json.BeginArray("modifier slots");
  for (auto m : e.modifiers) json.Item(static_cast<int>(m));
  json.End();
  json.Value("random modifiers", static_cast<int>(e.randomModifiers));
  // This value is a marker and not an amount, so it is written as words to keep it from being read
  // as a number.
  if (e.award == kv::kAwardByFeet) json.Value("award", "by feet");
  else json.Value("award", static_cast<int>(e.award));
  json.End();
}

// Used for normal and bonus courses alike. The styles are play style numbers, which index both the
// names and the panel counts.
void WriteCourse(kvrtool::Json& json, const kv::Course& course, const kv::SongTable& table,
                 const std::vector<int>& styles) {
  json.BeginObject();
  json.Value("name", course.name).Value("file stem", course.fileStem);
  if (course.hasDisplayTitle) json.Value("display title", course.displayTitle);
  json.Value("kind", course.KindText()).Value("repeat", course.repeat).Value("lives course", course.livesCourse);
  json.Value("lives", static_cast<int>(course.lives)).Value("combo mode", static_cast<int>(course.comboMode));
  json.Value("combo perfect", course.comboPerfect);
  json.BeginArray("entries");
  for (const kv::CourseEntry& e : course.entries) WriteEntry(json, e, table);
  json.End();
  json.BeginObject("available");
  for (int style : styles) {
    const int panels = kv::kPlayStylePanels[style];
    // A course is available in a style when no entry is unplayable with that style's panels; one
    // bad entry is enough to make it false.
    json.Value(kv::kPlayStyleNames[style], kv::UnplayableCourseEntries(course, table, panels).empty());
  }
  json.End();
  json.BeginArray("problems");
  for (const std::string& p : course.problems) json.Item(p);
  // The reader's problems come first, then those of each style. The style is not named in the
  // line, so an entry that is unplayable in two styles can appear twice.
  for (int style : styles) {
    for (const std::string& p : kv::UnplayableCourseEntries(course, table, kv::kPlayStylePanels[style])) {
      json.Item("not playable: " + p);
    }
  }
  json.End();
  json.End();
}

// Loads the courses as the game does, then goes through the course folder once more to find the
// files that were refused, and prints both groups with the bonus courses and the totals for each
// style.
int RunCourses(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::vector<int> styles = {kv::kPlaySingle, kv::kPlayDouble, kv::kPlaySolo};
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--style" && i + 1 < args.size()) {
      const std::string& name = args[++i];
      // A given style replaces the default three, and a second --style replaces the first. The
      // name must match exactly, capitals included; an unknown one leaves the list empty and ends
      // in the usage text.
      styles.clear();
      for (int s = 0; s < kv::kPlayStyleCount; ++s) {
        if (name == kv::kPlayStyleNames[s]) styles.push_back(s);
      }
      if (styles.empty()) return Usage();
    } else {
      return Usage();
    }
  }
  kvrtool::InGameFolder folder(args[0]);
  if (!folder.ok()) return 1;
  kvrtool::LoadedLibrary library;
  library.Load();
  // Looking only: no "COURSE|name" entries are added to kvr2.rec.
  kv::CourseLoadContext context;
  // Filled after Load because the combo mode comes from the settings. Course combo modes are
  // numbered one above comboType, so 0 there becomes 1 here.
  context.table = &library.table;
  context.collections = &library.collections;
  context.defaultComboMode = library.settings.comboType + 1;
  kv::CourseLibrary courses;
  kv::LoadCourses(courses, context);
  kv::LoadBonusCourses(courses, context);
  // Files the game leaves out (nothing playable in them) are listed too.
  std::vector<kv::Course> refused;
  kv::DirWalker walker;
  // With no course files, or no folder to open, the loop is skipped and "refused" stays an empty
  // list.
  if (walker.openDir(kv::kCoursesFolder, "*.crs", kv::DirWalker::kFiles) > 0) {
    for (const kv::DirEntry& file : walker.Entries()) {
      kv::Course course;
      // Each file is read again with the same default combo mode, and its songs are looked up in
      // the loaded library. A false result means refused; the course object still holds the name
      // and problems printed below.
      if (!kv::LoadCourseFile(std::string(kv::kCoursesFolder) + "/" + file.name, course, 0,
                              [&](std::string_view g, std::string_view s) {
                                return kv::FindCourseSong(library.collections, library.table, g, s);
                              },
                              context.defaultComboMode)) {
        refused.push_back(std::move(course));
      }
    }
  }
  kvrtool::Json json;
  json.BeginObject();
  json.BeginArray("courses");
  for (const kv::Course& course : courses.courses) WriteCourse(json, course, library.table, styles);
  json.End();
  json.BeginArray("refused");
  for (const kv::Course& course : refused) {
    json.BeginObject();
    json.Value("file stem", course.fileStem).Value("name", course.name);
    json.BeginArray("problems");
    for (const std::string& p : course.problems) json.Item(p);
    json.End();
    json.End();
  }
  json.End();
  json.BeginArray("bonus courses");
  for (std::size_t k = 0; k < 2; ++k) {
    // The two bonus courses have fixed places, so one that was not loaded is skipped here and not
    // printed as an empty course.
    if (courses.bonusLoaded[k]) WriteCourse(json, courses.bonus[k], library.table, styles);
  }
  json.End();
  json.BeginObject("available courses");
  for (int style : styles) {
    // Counts the courses playable with this style's panels, so the totals can be compared with the
    // "available" flags above.
    json.Value(kv::kPlayStyleNames[style],
               static_cast<int>(kv::AvailableCourses(courses, library.table, kv::kPlayStylePanels[style], false).size()));
  }
  json.End();
  json.End();
  json.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(courses, "courses GAMEFOLDER [--style SINGLE|DOUBLE|SOLO]", RunCourses);
