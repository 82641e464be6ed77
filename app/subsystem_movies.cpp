// The movie library's hooks of app/subsystems.h.
#include "app/game_backgrounds.h"
#include "app/subsystems.h"

namespace kv::subsystem {

// The library notes where its module will be looked for as it is made.
void InitMovieLibrary() { GameBackgroundServices(); }
void ReleaseMovieLibrary() { GameBackgroundServices().movies.Release(); }

}  // namespace kv::subsystem
