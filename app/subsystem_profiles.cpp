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

GameLibrary& Library() { return CurrentGameState().library; }

int PlayerSlot(const PlayerChoice& player) { return player.playerNumber == 2 ? 1 : 0; }

// The chosen profile's records, with each course's entry noted for the player.
void AttachForPlayer(Profile& profile, int player) {
  std::vector<int> entries;
  AttachGameProfileRecords(profile, Library(), &entries);
  std::vector<Course>& courses = Library().courses.courses;
  for (std::size_t i = 0; i < courses.size(); ++i) {
    courses[i].playerRecords[static_cast<std::size_t>(player)] = i < entries.size() ? entries[i] : -1;
  }
}

}  // namespace

int ProfileSelect(Players& players, int mode) {
  GameState& state = CurrentGameState();
  ScreenDevices devices = ScreenDevicesOf(state);
  return SelectProfiles(mode, players, state.profilePictures, AttachForPlayer, state.settings, devices);
}

void SaveProfileRecords(PlayerChoice& player) {
  if (Profile* profile = ProfileAt(Library().profiles, player.profileIndex)) SaveRecords(profile->records);
}

void ReleaseProfileData(PlayerChoice& player) {
  Profile* profile = ProfileAt(Library().profiles, player.profileIndex);
  if (profile == nullptr) return;
  const auto slot = static_cast<std::size_t>(PlayerSlot(player));
  // Nothing may point into the records once they are gone.
  for (Song& song : Library().table.songs) song.profileRecord[slot] = nullptr;
  Library().context.profileRecords[slot] = nullptr;
  for (Course& course : Library().courses.courses) course.playerRecords[slot] = -1;
  profile->records.entries.clear();
  profile->records.keyIndex.Forget();
  CurrentGameState().profilePictures.Release(*profile);
  profile->inUse = 0;
}

}  // namespace kv::subsystem
