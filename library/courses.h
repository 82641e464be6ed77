#pragma once
// The game's courses: the normal courses of the Courses folder, sorted by
// name, and the two bonus courses that supply the extra stages' songs; which
// of them can be played in a style.
#include <array>
#include <string>
#include <vector>

#include "library/collections.h"
#include "library/course_file.h"
#include "library/records.h"
#include "library/song_table.h"

namespace kv {

inline constexpr const char* kCoursesFolder = "Courses";
inline constexpr const char* kFirstBonusFile = "bonus-1.crs";
inline constexpr const char* kSecondBonusFile = "bonus-2.crs";

struct CourseLibrary {
  std::vector<Course> courses;      // normal courses, by name ignoring case
  std::array<Course, 2> bonus;      // "bonus-1.crs", "bonus-2.crs"
  std::array<bool, 2> bonusLoaded{};
};

// What loading needs from the song library. systemRecords may be null (tools
// that only look): no "COURSE|name" entry is then added.
struct CourseLoadContext {
  const SongTable* table = nullptr;
  const CollectionList* collections = nullptr;
  RecordsSet* systemRecords = nullptr;
  int defaultComboMode = 2;         // the Combo Type setting + 1
  std::string coursesFolder = kCoursesFolder;
  std::string gameFolder = ".";     // where the bonus files are
};

// A fixed entry's song: the first song of the collection list whose group
// folder matches (ignoring case) and whose title or song folder matches; a
// song the list leaves out (no chart in the current style) is still found
// in the table, without a list position.
CourseSongMatch FindCourseSong(const CollectionList& list, const SongTable& table, std::string_view group,
                               std::string_view song);

// Reads every "*.crs" of the courses folder (at most 64), sorted by name,
// and links each to its "COURSE|name" system record. Returns the count.
int LoadCourses(CourseLibrary& library, const CourseLoadContext& context);
// Reads "bonus-1.crs" and, when that worked, "bonus-2.crs". Returns 1.
int LoadBonusCourses(CourseLibrary& library, const CourseLoadContext& context);
// The bonus course's entries for the extra stage (0 first, 1 second), or
// null when that course is not loaded.
std::vector<CourseEntry>* BonusCourseEntries(CourseLibrary& library, int extraStage);

// The entries of course that cannot be played with this many panels, as the
// log names them ("'<title>' in SINGLE").
std::vector<std::string> UnplayableCourseEntries(const Course& course, const SongTable& table, int panels);
// Whether every entry can be played with this many panels; logs the ones
// that cannot when log is set.
bool CourseAvailable(const Course& course, const SongTable& table, int panels, bool log);
// The list indexes of the courses playable with this many panels.
std::vector<int> AvailableCourses(const CourseLibrary& library, const SongTable& table, int panels, bool log);
// Courses playable in the 4-, 8- and 6-panel styles, added up.
int CountAvailableCourses(const CourseLibrary& library, const SongTable& table);

}  // namespace kv
