// The course hooks of app/subsystems.h: the course files read at start-up,
// the bonus courses that feed the extra stages, the count of courses that
// makes NONSTOP MODE available, course select and the nonstop game.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/game.h"
#include "app/subsystems.h"
#include "common/log.h"
#include "gameplay/chart_loader.h"
#include "stage/chart_options.h"
#include "stage/stage.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "render/arrow_set.h"
#include "screens/break_screen.h"
#include "screens/course_select.h"
#include "screens/menu_pieces.h"
#include "screens/nonstop_game.h"
#include "screens/screen_loop.h"

namespace kv::subsystem {
namespace {

GameLibrary& Library() { return CurrentGameState().library; }

CourseLoadContext GameCourseLoadContext() {
  CourseLoadContext context;
  context.table = &Library().table;
  context.collections = &Library().collections;
  context.systemRecords = &Library().systemRecords;
  context.defaultComboMode = CurrentGameState().settings.comboType + 1;
  return context;
}

int CoursePanelsOf(const Players& players) { return players[0].joined ? players[0].panels : players[1].panels; }

// The course's entry in a profile's records, added when missing.
RecordEntry* ProfileCourseEntry(PlayerChoice& player, const Course& course) {
  Profile* profile = ProfileAt(Library().profiles, player.profileIndex);
  if (profile == nullptr) return nullptr;
  // Profile select attached the records with every course: reloading them
  // here would leave the songs' links to the old entries dangling.
  const int found = FindEntry(profile->records, course.RecordKey());
  if (found >= 0) return &profile->records.entries[static_cast<std::size_t>(found)];
  std::vector<int> entries;
  const std::string name = course.name;
  AttachProfileRecords(*profile, Library().systemRecords, std::span<const std::string>(&name, 1), {}, &entries);
  if (entries.empty() || entries[0] < 0) return nullptr;
  return &profile->records.entries[static_cast<std::size_t>(entries[0])];
}

}  // namespace

int LoadCourses() {
  // Fixed entries find their songs in the collection list.
  RebuildCollections(Library());
  return kv::LoadCourses(Library().courses, GameCourseLoadContext());
}

int CountAvailableCourses(int panels) {
  return static_cast<int>(AvailableCourses(Library().courses, Library().table, panels, true).size());
}

void DefineBonusStages() {
  RebuildCollections(Library());
  CourseLoadContext context = GameCourseLoadContext();
  context.systemRecords = nullptr;  // bonus courses keep no course records
  LoadBonusCourses(Library().courses, context);
  Library().context.bonusCourses = {BonusCourseEntries(Library().courses, 0), BonusCourseEntries(Library().courses, 1)};
}

int CourseSelect(Players& players) {
  CurrentGameState().runTime.currentSortMethod = 0;
  CourseSelectSetup setup;
  setup.players = &players;
  setup.courses = &Library().courses;
  setup.table = &Library().table;
  setup.listed = AvailableCourses(Library().courses, Library().table, CoursePanelsOf(players), true);
  setup.timeLimitOn = CurrentGameState().settings.timeLimit != 0;
  setup.runTime = &CurrentGameState().runTime;
  setup.musicSpeed = &CurrentGameState().stage.setup.musicSpeed;
  ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
  int chosen = -1;
  if (!SelectCourse(setup, chosen, devices) || chosen < 0) return 0;
  // Each entry sets the difficulty; the main flow only needs one chosen.
  for (PlayerChoice& p : players) {
    if (p.joined) p.difficulty = 0;
  }
  return chosen + 1;
}

void PlayNonstopGame(Players& players, int courseNumber, const FlowCalls& flow) {
  std::vector<Course>& courses = Library().courses.courses;
  if (courseNumber < 1 || courseNumber > static_cast<int>(courses.size())) return;
  Course& course = courses[static_cast<std::size_t>(courseNumber - 1)];
  // Random entries pick from the songs playable in the players' style.
  Library().context.player1Panels = CoursePanelsOf(players);
  RebuildCollections(Library());
  const std::string style = players[0].joined ? players[0].styleName : players[1].styleName;
  const LoadChartOptions options = ChartOptionsFrom(CurrentGameState().settings, LoadedArrowSet());
  course.dancePointTotal =
      course.livesCourse ? TotalCourseDancePoints(course.entries, Library().table.songs, style, options) : 0;

  NonstopGame game;
  game.course = &course;
  game.players = &players;
  game.table = &Library().table;
  game.list = &Library().collections;
  game.breakStageAfter = CurrentGameState().settings.breakStageAfter;
  game.stageCourse = &CurrentGameState().stage.setup.course;
  RecordsSet& records = Library().systemRecords;
  if (course.systemRecord < 0) course.systemRecord = FindEntry(records, course.RecordKey());
  if (course.systemRecord >= 0 && course.systemRecord < records.Count()) {
    game.systemEntry = &records.entries[static_cast<std::size_t>(course.systemRecord)];
  }
  for (std::size_t p = 0; p < 2; ++p) {
    if (players[p].joined) game.playerEntries[p] = ProfileCourseEntry(players[p], course);
  }
  ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
  NonstopCalls calls;
  calls.playStage = [&players, &flow](Song& song, int& stage, int courseLength) {
    return FollowCourseSong(PlayCourseStage(players, song, stage, courseLength), stage, courseLength, players, flow);
  };
  calls.pickRandom = [](const CourseEntry& entry) {
    return pickRandomSong(Library().collections, Library().context, entry);
  };
  calls.showBreak = [&devices] { ShowBreak(devices); };
  calls.random = CurrentGameState().random.Draws();
  // The results screen writes the records it improved; the profiles' are
  // saved after the game by the main flow.
  DoMainGame(game, calls);
  CurrentGameState().stage.setup.course = StageCourse{};
}

}  // namespace kv::subsystem
