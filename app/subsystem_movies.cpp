// The movie library's hooks of app/subsystems.h.
#include "app/subsystems.h"
#include "backgrounds/movie_library.h"

namespace kv::subsystem {

void InitMovieLibrary() { kv::InitMovieLibrary(); }
void ReleaseMovieLibrary() { kv::ReleaseMovieLibrary(); }

}  // namespace kv::subsystem
