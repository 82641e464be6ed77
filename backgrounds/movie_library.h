#pragma once
// Movie support for the whole program: the movie module (the decoder and
// FFmpeg, "kelvara-movies.so") is loaded the first time a movie is opened,
// once, from any thread, and its code stays until the program ends. It is looked for
// next to the program, then in the build's output folder; nothing a song or
// game folder holds can choose it. When it cannot be loaded the reason is
// logged once and every movie fails with it: backgrounds stay empty and the
// game goes on.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backgrounds/movie_source.h"
#include "platform/shared_library.h"

namespace kv {

// The game holds one, from start-up to shutdown; a test may make its own.
class MovieLibrary {
 public:
  // Notes where the module will be looked for (loads nothing).
  MovieLibrary();
  // Looks for the module at these files, in order (a module another
  // library mapped stays mapped).
  explicit MovieLibrary(std::vector<std::string> files);
  ~MovieLibrary();
  MovieLibrary(const MovieLibrary&) = delete;
  MovieLibrary& operator=(const MovieLibrary&) = delete;

  // Hands FFmpeg's messages back to its default once the log is going away.
  void Release();
  // A new, closed decoder, loading the module if this is the first; null
  // with the reason in `error` when movie support is not available.
  std::unique_ptr<MovieSource> MakeSource(std::string& error);
  // "FFmpeg 5.1.x (libavformat 59.x, libavcodec 59.x)" for the log and
  // tools (loads the module); "" without movie support.
  const char* Version();

 private:
  const MovieModuleTable* LoadedTable(std::string& error);
  void LoadModule();

  std::mutex mutex_;
  std::vector<std::string> files_;  // where the module may be, in order
  bool tried_ = false;
  SharedLibrary library_;
  const MovieModuleTable* table_ = nullptr;
  std::string failure_;  // why there is no movie support
};

}  // namespace kv
