// The records screen in the screen loop, with the game's library, courses,
// system records and profiles.
#include <utility>

#include "common/log.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "screens/profile_pictures.h"
#include "screens/profile_records.h"
#include "screens/records_screen.h"
#include "screens/records_screen_view.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

// Every song of the library by folder (or genre), as the first sort shows
// them, without a chart filter; then the courses.
std::vector<RecordsCollection> LibraryCollections(Settings& settings, RunTimeSettings& runTime) {
  CollectionContext& context = GameCollectionContext();
  // Song select's remembered place and the players' record links are its
  // own: the build here must not move them.
  const int folderIndex = settings.folderIndex;
  const auto profileRecords = context.profileRecords;
  const std::string player1Collection = context.player1Collection;
  context.profileRecords = {};
  context.player1Collection.clear();
  runTime.currentSortMethod = 0;
  CollectionList list;
  BuildCollections(list, context, BuildRequest{});
  settings.folderIndex = folderIndex;
  context.profileRecords = profileRecords;
  context.player1Collection = player1Collection;

  std::vector<RecordsCollection> collections;
  for (const Collection& c : list.collections) {
    RecordsCollection shown;
    shown.name = c.name;
    for (int song : c.songs) {
      if (song >= 0) shown.items.push_back(song);
    }
    if (!shown.items.empty()) collections.push_back(std::move(shown));
  }
  const std::vector<Course>& courses = GameCourses().courses;
  if (!courses.empty()) {
    RecordsCollection shown;
    shown.name = kCoursesCollectionName;
    shown.courses = true;
    for (std::size_t i = 0; i < courses.size(); ++i) shown.items.push_back(static_cast<int>(i));
    collections.push_back(std::move(shown));
  }
  return collections;
}

struct RecordsScreenDraw {
  RecordsScreenImages& images;
  ProfilePictures& pictures;
  void Draw(const RecordsScreen& screen, std::uint32_t t) { DrawRecordsScreen(screen, images, pictures, t); }
};

}  // namespace

void ShowRecords(Sprite& titlePicture, Settings& settings, RunTimeSettings& runTime, ScreenDevices& devices) {
  LogWrite("Starting Records screen\n");
  RecordsScreenSetup setup;
  setup.chooseProfile = settings.userProfiles != 0;
  setup.collections = LibraryCollections(settings, runTime);
  setup.table = &GameSongTable();
  setup.courses = &GameCourses().courses;
  setup.systemRecords = &SystemRecords();
  setup.profiles = &ProfileTable();
  setup.attachRecords = [](Profile& profile) { AttachGameProfileRecords(profile); };
  ProfilePictures& pictures = GameProfilePictures();
  if (setup.chooseProfile) pictures.LoadAll();
  RecordsScreen screen(std::move(setup));
  RecordsScreenImages images;
  LoadRecordsScreenImages(images, titlePicture);
  RecordsScreenDraw view{images, pictures};
  RunScreenLoop(screen, view, devices);
  ReleaseRecordsScreenImages(images);
  if (screen.Changed() && screen.Records() != nullptr) {
    SaveRecords(*screen.Records());
    LogPrintf("Records reset and saved to %s\n", RecordsPath(*screen.Records()).c_str());
  }
  pictures.ReleaseUnused();
  // A profile's records are the game's only while a player has chosen it.
  if (Profile* shown = screen.ShownProfile(); shown != nullptr && !shown->inUse) {
    shown->records.entries.clear();
    shown->records.keyIndex.Forget();
  }
}

}  // namespace kv
