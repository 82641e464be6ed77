// The course hooks of app/subsystems.h: the course files read at start-up,
// the bonus courses that feed the extra stages, and the count of courses
// that makes NONSTOP MODE available.
#include "app/subsystems.h"
#include "common/settings.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/records.h"

namespace kv::subsystem {
namespace {

CourseLoadContext GameCourseLoadContext() {
  CourseLoadContext context;
  context.table = &GameSongTable();
  context.collections = &GameCollections();
  context.systemRecords = &SystemRecords();
  context.defaultComboMode = GameSettings().comboType + 1;
  return context;
}

}  // namespace

int LoadCourses() {
  // Fixed entries find their songs in the collection list.
  RebuildCollections();
  return kv::LoadCourses(GameCourses(), GameCourseLoadContext());
}

int CountAvailableCourses(int panels) {
  return static_cast<int>(AvailableCourses(GameCourses(), GameSongTable(), panels, true).size());
}

void DefineBonusStages() {
  RebuildCollections();
  CourseLoadContext context = GameCourseLoadContext();
  context.systemRecords = nullptr;  // bonus courses keep no course records
  LoadBonusCourses(GameCourses(), context);
  GameCollectionContext().bonusCourses = {BonusCourseEntries(GameCourses(), 0), BonusCourseEntries(GameCourses(), 1)};
}

}  // namespace kv::subsystem
