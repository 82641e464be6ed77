// The records screen in the screen loop, with the library's songs, courses,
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
std::vector<RecordsCollection> LibraryCollections(GameLibrary& library, Settings& settings, RunTimeSettings& runTime) {
  CollectionContext& context = library.context;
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
  const std::vector<Course>& courses = library.courses.courses;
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
  Skin& skin;
  RecordsScreenImages& images;
  ProfilePictures& pictures;
  void Draw(const RecordsScreen& screen, std::uint32_t t) { DrawRecordsScreen(skin, screen, images, pictures, t); }
};

}  // namespace

void ShowRecords(Sprite& titlePicture, GameLibrary& library, ProfilePictures& pictures, Settings& settings,
                 RunTimeSettings& runTime, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  LogWrite("Starting Records screen\n");
  RecordsScreenSetup setup;
  setup.chooseProfile = settings.userProfiles != 0;
  setup.collections = LibraryCollections(library, settings, runTime);
  setup.table = &library.table;
  setup.courses = &library.courses.courses;
  setup.systemRecords = &library.systemRecords;
  setup.profiles = &library.profiles;
  setup.attachRecords = [&library](Profile& profile) { AttachGameProfileRecords(profile, library); };
  if (setup.chooseProfile) pictures.LoadAll();
  RecordsScreen screen(std::move(setup));
  RecordsScreenImages images;
  LoadRecordsScreenImages(skin, images, titlePicture);
  RecordsScreenDraw view{skin, images, pictures};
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
