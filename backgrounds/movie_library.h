#pragma once
// Movie support for the whole program: the movie module (the decoder and
// FFmpeg, "kelvara-movies.so") is loaded the first time a movie is opened,
// once, from any thread, and stays until the program ends. It is looked for
// next to the program, then in the build's output folder; nothing a song or
// game folder holds can choose it. When it cannot be loaded the reason is
// logged once and every movie fails with it: backgrounds stay empty and the
// game goes on.
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/movie_source.h"

namespace kv {

// Notes where the module will be looked for (loads nothing).
void InitMovieLibrary();
// Hands FFmpeg's messages back to its default once the log is going away.
void ReleaseMovieLibrary();
// A new, closed decoder, loading the module if this is the first; null with
// the reason in `error` when movie support is not available.
std::unique_ptr<MovieSource> MakeMovieSource(std::string& error);
// "FFmpeg 5.1.x (libavformat 59.x, libavcodec 59.x)" for the log and tools
// (loads the module); "" without movie support.
const char* MovieLibraryVersion();

// For the tests: look for the module at these files, in order, as if
// nothing had been loaded yet (a module mapped before stays mapped).
void SetMovieModuleFilesForTest(std::vector<std::string> files);

}  // namespace kv
