/*
 * Frees the pictures first, because they refer to the library's profiles.
 */
#include "app/game_state.h"

namespace kv {

void GameState::ReleaseSongLibrary() {
  profilePictures.ReleaseAll();
  library.Release();
}

}  // namespace kv
