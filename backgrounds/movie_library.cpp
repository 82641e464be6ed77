/*
 * Loads the movie module on first need and makes decoders through its function table. One
 * mutex-guarded state holds the candidate files, the library, the table and the failure text. The
 * first request for a decoder or a version runs the load, and later requests reuse its outcome,
 * good or bad. A load picks one file, checks the table its entry point returns and starts the
 * module with the game's log function. Release calls the module's stop but never loads anything.
 */
#include "backgrounds/movie_library.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "common/log.h"
#include "platform/shared_library.h"

namespace kv {
namespace {

// A non-null table means the load succeeded, and failure is empty then.
struct MovieModuleState {
  std::mutex mutex;
  bool filesKnown = false;
  std::vector<std::string> files;  // where the module may be, in order
  bool tried = false;
  SharedLibrary library;
  const MovieModuleTable* table = nullptr;
  std::string failure;  // why there is no movie support
};

MovieModuleState& State() {
  static MovieModuleState state;
  return state;
}

void ToGameLog(const char* line) { LogWrite(line); }

// Next to the program (an installed game, ./play), then the folder the
// build wrote it to (the tests, which run from folders of their own).
std::vector<std::string> DefaultModuleFiles() {
  std::vector<std::string> files;
  std::error_code error;
  // The link leads to the running program's own file, so the result does not depend on the current
  // folder.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back((program.parent_path() / kMovieModuleFileName).string());
#ifdef KELVARA_MOVIE_MODULE_DIR
  const std::string built = (std::filesystem::path(KELVARA_MOVIE_MODULE_DIR) / kMovieModuleFileName).string();
  // A program run from the build's output folder would give the same path twice; it is listed
  // once.
  if (files.empty() || files.front() != built) files.push_back(built);
#endif
  return files;
}

// The first of the files that exists; the first one when none does (its
// loader error then says what is missing).
std::string ChosenModuleFile(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code error;
    // With an error code a path that cannot be examined counts as absent instead of throwing.
    if (std::filesystem::exists(file, error)) return file;
  }
  return files.empty() ? std::string() : files.front();
}

// Returns an empty string on success, else the reason. The table is written only after each check
// has passed.
std::string CheckedTable(SharedLibrary& library, const std::string& file, const MovieModuleTable*& table) {
  if (!library.Open(file)) return library.Error();
  const auto entry = reinterpret_cast<MovieModuleEntry>(library.Symbol(kMovieModuleEntryName));
  if (entry == nullptr) return file + ": not a movie module (no " + kMovieModuleEntryName + ")";
  const MovieModuleTable* candidate = entry();
  // The version is compared before the function pointers, whose layout can be relied on only when
  // it matches.
  if (candidate == nullptr || candidate->interfaceVersion != kMovieModuleInterface || candidate->start == nullptr ||
      candidate->stop == nullptr || candidate->libraryVersion == nullptr || candidate->makeSource == nullptr) {
    return file + ": a movie module of another version of the game";
  }
  // Decoders it made may outlive this state (at exit): its code stays.
  if (!library.KeepUntilExit()) return library.Error();
  table = candidate;
  return {};
}

// Files set by a test survive, because filesKnown is already true for them.
void KnowModuleFiles(MovieModuleState& state) {
  if (state.filesKnown) return;
  state.files = DefaultModuleFiles();
  state.filesKnown = true;
}

// The caller holds the mutex. Setting tried before the attempt means that a failed load is not
// repeated and its reason is logged once.
void LoadModule(MovieModuleState& state) {
  state.tried = true;
  KnowModuleFiles(state);
  const std::string file = ChosenModuleFile(state.files);
  state.failure = file.empty() ? std::string("no folder to look for ") + kMovieModuleFileName
                               : CheckedTable(state.library, file, state.table);
  if (!state.failure.empty()) {
    // The checks can fail after the library was opened, so it is closed here.
    state.library.Close();
    state.table = nullptr;
    LogPrintf("Movie support is not available: %s\n", state.failure.c_str());
    return;
  }
  state.table->start(ToGameLog);
  LogPrintf("%s\n", state.table->libraryVersion());
}

const MovieModuleTable* LoadedTable(std::string& error) {
  MovieModuleState& state = State();
  std::lock_guard lock(state.mutex);
  // Loading under the lock makes a second thread wait for the finished result instead of starting
  // its own load.
  if (!state.tried) LoadModule(state);
  if (state.table == nullptr) error = "movie support is not available (" + state.failure + ")";
  return state.table;
}

}  // namespace

void InitMovieLibrary() {
  MovieModuleState& state = State();
  std::lock_guard lock(state.mutex);
  KnowModuleFiles(state);
}

void ReleaseMovieLibrary() {
  MovieModuleState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.table != nullptr) state.table->stop();
}

std::unique_ptr<MovieSource> MakeMovieSource(std::string& error) {
  const MovieModuleTable* table = LoadedTable(error);
  if (table == nullptr) return nullptr;
  std::unique_ptr<MovieSource> source = table->makeSource();
  if (source == nullptr) error = "the movie module made no decoder";
  return source;
}

const char* MovieLibraryVersion() {
  std::string error;
  const MovieModuleTable* table = LoadedTable(error);
  // The version text is a static string inside the module, so the caller must not free it.
  return table == nullptr ? "" : table->libraryVersion();
}

void SetMovieModuleFilesForTest(std::vector<std::string> files) {
  MovieModuleState& state = State();
  std::lock_guard lock(state.mutex);
  // Stop is reached through the table, so it has to run before the table is cleared and the
  // library closed.
  if (state.table != nullptr) state.table->stop();
  state.files = std::move(files);
  state.filesKnown = true;
  state.tried = false;
  state.table = nullptr;
  state.failure.clear();
  state.library.Close();
}

}  // namespace kv
