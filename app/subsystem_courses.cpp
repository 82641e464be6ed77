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

// What the course files are read against: the game's songs, collections,
// records and Combo Type.
CourseLoadContext CourseLoadContextOf(GameState& game) {
  CourseLoadContext context;
  context.table = &game.library.table;
  context.collections = &game.library.collections;
  context.systemRecords = &game.library.systemRecords;
  context.defaultComboMode = game.settings.comboType + 1;
  return context;
}

int CoursePanelsOf(const Players& players) { return players[0].joined ? players[0].panels : players[1].panels; }

// The course's entry in a profile's records, added when missing.
RecordEntry* ProfileCourseEntry(GameLibrary& library, PlayerChoice& player, const Course& course) {
  Profile* profile = ProfileAt(library.profiles, player.profileIndex);
  if (profile == nullptr) return nullptr;
  // Profile select attached the records with every course: reloading them
  // here would leave the songs' links to the old entries dangling.
  const int found = FindEntry(profile->records, course.RecordKey());
  if (found >= 0) return &profile->records.entries[static_cast<std::size_t>(found)];
  std::vector<int> entries;
  const std::string name = course.name;
  AttachProfileRecords(*profile, library.systemRecords, std::span<const std::string>(&name, 1), {}, &entries);
  if (entries.empty() || entries[0] < 0) return nullptr;
  return &profile->records.entries[static_cast<std::size_t>(entries[0])];
}

}  // namespace

int LoadCourses(GameState& game) {
  // Fixed entries find their songs in the collection list.
  RebuildCollections(game.library);
  return kv::LoadCourses(game.library.courses, CourseLoadContextOf(game));
}

int CountAvailableCourses(GameLibrary& library, int panels) {
  return static_cast<int>(AvailableCourses(library.courses, library.table, panels, true).size());
}

void DefineBonusStages(GameState& game) {
  GameLibrary& library = game.library;
  RebuildCollections(library);
  CourseLoadContext context = CourseLoadContextOf(game);
  context.systemRecords = nullptr;  // bonus courses keep no course records
  LoadBonusCourses(library.courses, context);
  library.context.bonusCourses = {BonusCourseEntries(library.courses, 0), BonusCourseEntries(library.courses, 1)};
}

int CourseSelect(GameState& game, Players& players) {
  GameLibrary& library = game.library;
  game.runTime.currentSortMethod = 0;
  CourseSelectSetup setup;
  setup.players = &players;
  setup.courses = &library.courses;
  setup.table = &library.table;
  setup.listed = AvailableCourses(library.courses, library.table, CoursePanelsOf(players), true);
  setup.timeLimitOn = game.settings.timeLimit != 0;
  setup.runTime = &game.runTime;
  setup.musicSpeed = &game.stage.setup.musicSpeed;
  ScreenDevices devices = ScreenDevicesOf(game);
  int chosen = -1;
  if (!SelectCourse(setup, chosen, devices) || chosen < 0) return 0;
  // Each entry sets the difficulty; the main flow only needs one chosen.
  for (PlayerChoice& p : players) {
    if (p.joined) p.difficulty = 0;
  }
  return chosen + 1;
}

void PlayNonstopGame(GameState& state, Players& players, int courseNumber, const FlowCalls& flow) {
  GameLibrary& library = state.library;
  std::vector<Course>& courses = library.courses.courses;
  if (courseNumber < 1 || courseNumber > static_cast<int>(courses.size())) return;
  Course& course = courses[static_cast<std::size_t>(courseNumber - 1)];
  // Random entries pick from the songs playable in the players' style.
  library.context.player1Panels = CoursePanelsOf(players);
  RebuildCollections(library);
  const std::string style = players[0].joined ? players[0].styleName : players[1].styleName;
  const LoadChartOptions options = ChartOptionsFrom(state.settings, state.skin.arrows.type);
  course.dancePointTotal =
      course.livesCourse ? TotalCourseDancePoints(course.entries, library.table.songs, style, options) : 0;

  NonstopGame game;
  game.course = &course;
  game.players = &players;
  game.table = &library.table;
  game.list = &library.collections;
  game.breakStageAfter = state.settings.breakStageAfter;
  game.stageCourse = &state.stage.setup.course;
  RecordsSet& records = library.systemRecords;
  if (course.systemRecord < 0) course.systemRecord = FindEntry(records, course.RecordKey());
  if (course.systemRecord >= 0 && course.systemRecord < records.Count()) {
    game.systemEntry = &records.entries[static_cast<std::size_t>(course.systemRecord)];
  }
  for (std::size_t p = 0; p < 2; ++p) {
    if (players[p].joined) game.playerEntries[p] = ProfileCourseEntry(library, players[p], course);
  }
  ScreenDevices devices = ScreenDevicesOf(state);
  NonstopCalls calls;
  calls.playStage = [&state, &players, &flow](Song& song, int& stage, int courseLength) {
    return FollowCourseSong(PlayCourseStage(state, players, song, stage, courseLength), stage, courseLength, players,
                            flow);
  };
  calls.pickRandom = [&library](const CourseEntry& entry) {
    return pickRandomSong(library.collections, library.context, entry);
  };
  calls.showBreak = [&devices] { ShowBreak(devices); };
  calls.random = state.random.Draws();
  // The results screen writes the records it improved; the profiles' are
  // saved after the game by the main flow.
  DoMainGame(game, calls);
  state.stage.setup.course = StageCourse{};
}

}  // namespace kv::subsystem
