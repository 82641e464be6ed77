/*
 * Finds the movie module among a few candidate files, loads it on first need and makes decoders
 * from the table it hands over. MakeSource and Version both go through LoadedTable, which runs
 * LoadModule once under the mutex; the outcome stays in tried_, table_ and failure_, so a failed
 * load is not tried again. Release takes the same mutex and tells the module to stop, and the
 * destructor calls it too.
 */
#include "backgrounds/movie_library.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "common/log.h"
#include "platform/shared_library.h"
#include "platform/shipped_content.h"

namespace kv {
namespace {

void ToGameLog(const char* line) { LogWrite(line); }

// Next to the program (./play), in the installed game's ../lib/kelvara,
// then the folder the build wrote it to (the tests, which run from folders
// of their own).
std::vector<std::string> DefaultModuleFiles() {
  std::vector<std::string> files;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back((program.parent_path() / kMovieModuleFileName).string());
  const std::string& installed = ProgramShippedFolders().plugins;
  if (!installed.empty()) files.push_back((std::filesystem::path(installed) / kMovieModuleFileName).string());
#ifdef KELVARA_MOVIE_MODULE_DIR
  const std::string built = (std::filesystem::path(KELVARA_MOVIE_MODULE_DIR) / kMovieModuleFileName).string();
  // The first entry is the folder of the running program, so a program started from the build
  // folder would otherwise list the same file twice.
  if (files.empty() || files.front() != built) files.push_back(built);
#endif
  return files;
}

// The first of the files that exists; the first one when none does (its
// loader error then says what is missing).
std::string ChosenModuleFile(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code error;
    // With an error code exists() does not throw, and a path that cannot be examined counts as
    // absent.
    if (std::filesystem::exists(file, error)) return file;
  }
  return files.empty() ? std::string() : files.front();
}

// Returns an empty string on success, else the reason. `table` is written only after every check
// has passed, so a failure leaves the caller's pointer alone.
std::string CheckedTable(SharedLibrary& library, const std::string& file, const MovieModuleTable*& table) {
  if (!library.Open(file)) return library.Error();
  const auto entry = reinterpret_cast<MovieModuleEntry>(library.Symbol(kMovieModuleEntryName));
  if (entry == nullptr) return file + ": not a movie module (no " + kMovieModuleEntryName + ")";
  const MovieModuleTable* candidate = entry();
  // The version is compared before the function pointers: a different version ends the test, and
  // the later fields are not read from a table that may be laid out differently.
  if (candidate == nullptr || candidate->interfaceVersion != kMovieModuleInterface || candidate->start == nullptr ||
      candidate->stop == nullptr || candidate->libraryVersion == nullptr || candidate->makeSource == nullptr) {
    return file + ": a movie module of another version of the game";
  }
  // Decoders it made may outlive this library (at exit): its code stays.
  if (!library.KeepUntilExit()) return library.Error();
  table = candidate;
  return {};
}

}  // namespace

MovieLibrary::MovieLibrary() : files_(DefaultModuleFiles()) {}

MovieLibrary::MovieLibrary(std::vector<std::string> files) : files_(std::move(files)) {}

MovieLibrary::~MovieLibrary() { Release(); }

void MovieLibrary::LoadModule() {
  tried_ = true;
  const std::string file = ChosenModuleFile(files_);
  failure_ = file.empty() ? std::string("no folder to look for ") + kMovieModuleFileName
                          : CheckedTable(library_, file, table_);
  // An empty failure_ is the sign of success, so each failing path above has to give some text.
  if (!failure_.empty()) {
    library_.Close();
    table_ = nullptr;
    LogPrintf("Movie support is not available: %s\n", failure_.c_str());
    return;
  }
  // The log function goes in before LoadedTable returns the table, so no decoder exists before the
  // messages are redirected.
  table_->start(ToGameLog);
  LogPrintf("%s\n", table_->libraryVersion());
}

const MovieModuleTable* MovieLibrary::LoadedTable(std::string& error) {
  // Held through the whole load: a second thread that asks meanwhile waits here, then finds tried_
  // set and the finished result.
  std::lock_guard lock(mutex_);
  if (!tried_) LoadModule();
  if (table_ == nullptr) error = "movie support is not available (" + failure_ + ")";
  return table_;
}

void MovieLibrary::Release() {
  std::lock_guard lock(mutex_);
  // The table stays set, so a second call just repeats stop().
  if (table_ != nullptr) table_->stop();
}

std::unique_ptr<MovieSource> MovieLibrary::MakeSource(std::string& error) {
  const MovieModuleTable* table = LoadedTable(error);
  if (table == nullptr) return nullptr;
  // Called without the mutex: table_ does not change after the load, and the module's code stays
  // mapped.
  std::unique_ptr<MovieSource> source = table->makeSource();
  if (source == nullptr) error = "the movie module made no decoder";
  return source;
}

const char* MovieLibrary::Version() {
  std::string error;
  const MovieModuleTable* table = LoadedTable(error);
  return table == nullptr ? "" : table->libraryVersion();
}

}  // namespace kv
