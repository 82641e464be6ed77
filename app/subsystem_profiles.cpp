// The profile hooks of app/subsystems.h: profile select for a game, and
// after the game the profiles' records written and let go again.
#include <vector>

#include "app/game_state.h"
#include "app/subsystems.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_table.h"
#include "screens/profile_pictures.h"
#include "screens/profile_records.h"
#include "screens/profile_select.h"
#include "screens/screen_loop.h"

namespace kv::subsystem {
namespace {

int PlayerSlot(const PlayerChoice& player) { return player.playerNumber == 2 ? 1 : 0; }

// The chosen profile's records, with each course's entry noted for the player.
void AttachForPlayer(GameLibrary& library, Profile& profile, int player) {
  std::vector<int> entries;
  AttachGameProfileRecords(profile, library, &entries);
  std::vector<Course>& courses = library.courses.courses;
  for (std::size_t i = 0; i < courses.size(); ++i) {
    courses[i].playerRecords[static_cast<std::size_t>(player)] = i < entries.size() ? entries[i] : -1;
  }
}

}  // namespace

int ProfileSelect(GameState& state, Players& players, int mode) {
  ScreenDevices devices = ScreenDevicesOf(state);
  GameLibrary& library = state.library;
  const auto attach = [&library](Profile& profile, int player) { AttachForPlayer(library, profile, player); };
  return SelectProfiles(mode, players, state.profilePictures, attach, state.settings, devices);
}

void SaveProfileRecords(GameLibrary& library, PlayerChoice& player) {
  if (Profile* profile = ProfileAt(library.profiles, player.profileIndex)) SaveRecords(profile->records);
}

void ReleaseProfileData(GameState& state, PlayerChoice& player) {
  GameLibrary& library = state.library;
  Profile* profile = ProfileAt(library.profiles, player.profileIndex);
  if (profile == nullptr) return;
  const auto slot = static_cast<std::size_t>(PlayerSlot(player));
  // Nothing may point into the records once they are gone.
  for (Song& song : library.table.songs) song.profileRecord[slot] = nullptr;
  library.context.profileRecords[slot] = nullptr;
  for (Course& course : library.courses.courses) course.playerRecords[slot] = -1;
  profile->records.entries.clear();
  profile->records.keyIndex.Forget();
  state.profilePictures.Release(*profile);
  profile->inUse = 0;
}

}  // namespace kv::subsystem
