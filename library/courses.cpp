/*
 * Turns course files into the normal and bonus course lists and decides which courses a style can
 * play. Loading hands the course reader a finder that resolves a fixed entry's song against the
 * collection list and then the song table, so both have to be filled first. The playability checks
 * then use the resulting table indexes, so they need the same table, in the same order, that the
 * courses were loaded with.
 */
#include "library/courses.h"

#include <algorithm>

#include "common/log.h"
#include "common/text.h"
#include "library/chart_index.h"
#include "library/dir_walker.h"
#include "platform/path_resolve.h"

namespace kv {
namespace {

bool SongMatches(const Song& s, std::string_view group, std::string_view song) {
  return EqualsIgnoringCase(s.group, group) && (EqualsIgnoringCase(s.title, song) || EqualsIgnoringCase(s.folder, song));
}

CourseSongFinder FinderOf(const CourseLoadContext& context) {
  return [&context](std::string_view group, std::string_view song) {
    static const CollectionList none;
    return FindCourseSong(context.collections ? *context.collections : none, *context.table, group, song);
  };
}

// A panel count other than 8 or 6 is treated as single.
int StyleIndexOf(int panels) { return panels == 8 ? kPlayDouble : panels == 6 ? kPlaySolo : kPlaySingle; }

bool HasChartInStyle(const Song& song, int panels) {
  const int style = StyleIndexOf(panels);
  for (int d = 0; d < kPlayStyleDifficulties[style]; ++d) {
    const int index = FeetIndex(panels, d);
    if (index >= 0 && song.feet[static_cast<std::size_t>(index)] > 0) return true;
  }
  return false;
}

// Adds the "COURSE|name" system entries that are missing and notes each
// course's entry.
void LinkSystemRecords(std::vector<Course>& courses, RecordsSet& records) {
  std::vector<RecordEntry> missing;
  for (const Course& course : courses) {
    const std::string key = course.RecordKey();
    // Courses can share a name, so the entries waiting to be added are searched too; otherwise two
    // such courses would add the same key twice.
    const bool listed = FindEntry(records, key) >= 0 ||
                        std::any_of(missing.begin(), missing.end(), [&](const RecordEntry& e) { return e.key == key; });
    if (listed) continue;
    RecordEntry entry;
    entry.key = key;
    missing.push_back(std::move(entry));
  }
  if (!missing.empty()) AppendAndReload(records, missing);
  // Looked up only after the append, so new entries are found and the indexes fit the reloaded
  // records. Courses with the same name share one entry.
  for (Course& course : courses) course.systemRecord = FindEntry(records, course.RecordKey());
}

}  // namespace

CourseSongMatch FindCourseSong(const CollectionList& list, const SongTable& table, std::string_view group,
                               std::string_view song) {
  for (int c = 0; c < list.Count(); ++c) {
    const Collection& collection = list.collections[static_cast<std::size_t>(c)];
    for (int i = 0; i < collection.Count(); ++i) {
      const int index = collection.songs[static_cast<std::size_t>(i)];
      // List entries outside the table are skipped. A match on table song 12, third in the second
      // collection, returns {12, 1, 2}.
      if (index >= 0 && index < table.Count() && SongMatches(table.songs[static_cast<std::size_t>(index)], group, song)) {
        return CourseSongMatch{index, c, i};
      }
    }
  }
  for (int index = 0; index < table.Count(); ++index) {
    if (SongMatches(table.songs[static_cast<std::size_t>(index)], group, song)) return CourseSongMatch{index, -1, -1};
  }
  return CourseSongMatch{};
}

int LoadCourses(CourseLibrary& library, const CourseLoadContext& context) {
  library.courses.clear();
  DirWalker walker;
  if (walker.openDir(ResolvePath(context.coursesFolder), "*.crs", DirWalker::kFiles) > 0) {
    for (const DirEntry& file : walker.Entries()) {
      // The limit counts loaded courses, not files, so a file that fails to load uses no place.
      // Files arrive in file name order, so the ones left out are the last by file name, not by
      // course name.
      if (static_cast<int>(library.courses.size()) >= kMaxCourses) {
        LogPrintf("- More than %d courses, %s left out\n", kMaxCourses, file.name.c_str());
        continue;
      }
      Course course;
      const int kind = static_cast<int>(library.courses.size());
      if (LoadCourseFile(context.coursesFolder + "/" + file.name, course, kind, FinderOf(context),
                         context.defaultComboMode)) {
        library.courses.push_back(std::move(course));
      }
    }
  }
  // Being stable, the sort keeps courses with equal names in file name order.
  std::stable_sort(library.courses.begin(), library.courses.end(),
                   [](const Course& a, const Course& b) { return CompareNoCase(a.name, b.name) < 0; });
  // The kind given while loading was the position before sorting; it is renumbered here to match
  // the final list index.
  for (std::size_t i = 0; i < library.courses.size(); ++i) library.courses[i].kind = static_cast<int>(i);
  if (context.systemRecords) LinkSystemRecords(library.courses, *context.systemRecords);
  return static_cast<int>(library.courses.size());
}

int LoadBonusCourses(CourseLibrary& library, const CourseLoadContext& context) {
  // Both slots are cleared first, so a failed load leaves no entries or flags from an earlier one.
  library.bonus = {};
  library.bonusLoaded = {};
  const std::string first = context.gameFolder + "/" + kFirstBonusFile;
  library.bonusLoaded[0] =
      LoadCourseFile(first, library.bonus[0], kFirstBonusCourse, FinderOf(context), context.defaultComboMode) == 1;
  if (library.bonusLoaded[0]) {
    const std::string second = context.gameFolder + "/" + kSecondBonusFile;
    library.bonusLoaded[1] =
        LoadCourseFile(second, library.bonus[1], kSecondBonusCourse, FinderOf(context), context.defaultComboMode) == 1;
  }
  LogWrite("Bonus stages defined\n");
  return 1;
}

std::vector<CourseEntry>* BonusCourseEntries(CourseLibrary& library, int extraStage) {
  // Zero or below picks the first bonus course, anything above it the second. The pointer leads
  // into library, and loading the bonus courses again replaces what it points to.
  const std::size_t k = extraStage <= 0 ? 0 : 1;
  return library.bonusLoaded[k] ? &library.bonus[k].entries : nullptr;
}

std::vector<std::string> UnplayableCourseEntries(const Course& course, const SongTable& table, int panels) {
  std::vector<std::string> problems;
  const int style = StyleIndexOf(panels);
  bool anySongInStyle = false;
  for (const Song& song : table.songs) anySongInStyle = anySongInStyle || HasChartInStyle(song, panels);
  for (const CourseEntry& entry : course.entries) {
    std::string title = "RANDOM";
    // A random entry needs just one song with a chart in this style, whatever the entry's
    // difficulty.
    bool playable = anySongInStyle;
    if (!entry.random) {
      const bool known = entry.song >= 0 && entry.song < table.Count();
      title = known ? table.songs[static_cast<std::size_t>(entry.song)].title : "?";
      // A difficulty the style does not have becomes -1 before FeetIndex is asked, which makes the
      // entry unplayable.
      const int index = entry.difficulty < kPlayStyleDifficulties[style] ? FeetIndex(panels, entry.difficulty) : -1;
      playable = known && index >= 0 && table.songs[static_cast<std::size_t>(entry.song)].feet[static_cast<std::size_t>(index)] > 0;
    }
    if (!playable) problems.push_back("'" + title + "' in " + kPlayStyleNames[style]);
  }
  return problems;
}

bool CourseAvailable(const Course& course, const SongTable& table, int panels, bool log) {
  const std::vector<std::string> problems = UnplayableCourseEntries(course, table, panels);
  if (log) {
    for (const std::string& problem : problems) LogWrite(course.name + "...\nProblem with: " + problem + "\n");
  }
  // A course without entries has no problems and so counts as available.
  return problems.empty();
}

std::vector<int> AvailableCourses(const CourseLibrary& library, const SongTable& table, int panels, bool log) {
  std::vector<int> listed;
  for (std::size_t i = 0; i < library.courses.size(); ++i) {
    if (CourseAvailable(library.courses[i], table, panels, log)) listed.push_back(static_cast<int>(i));
  }
  return listed;
}

int CountAvailableCourses(const CourseLibrary& library, const SongTable& table) {
  int total = 0;
  // A course playable in two styles is counted twice.
  for (int panels : kPlayStylePanels) total += static_cast<int>(AvailableCourses(library, table, panels, false).size());
  return total;
}

}  // namespace kv
