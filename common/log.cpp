#include "common/log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LogState {
  std::mutex mutex;
  bool enabled = false;
  int mode = 0;
  std::string folder;
  // Kept open in append mode between messages; every message is flushed to
  // the kernel before LogWrite returns, so a crash right after still leaves
  // it in the file, and a reader sees each line as soon as it is written.
  std::unique_ptr<std::FILE, FileCloser> file;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string LogPath(const LogState& state) {
  if (state.folder.empty()) return kLogFileName;
  return state.folder + "/" + kLogFileName;
}

// Opens the log for appending when it is not open yet ("e": not handed to
// child processes). Returns null when it cannot be opened; the next message
// tries again.
std::FILE* OpenLog(LogState& state) {
  if (!state.file) state.file.reset(std::fopen(LogPath(state).c_str(), "abe"));
  return state.file.get();
}

}  // namespace

void LogDisable() {
  std::lock_guard lock(State().mutex);
  State().enabled = false;
  State().file.reset();
}

void LogStart(int mode) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.enabled = true;
  state.mode = mode;
  state.file.reset();
  if (std::FILE* file = std::fopen(LogPath(state).c_str(), "wb")) {
    std::fputs("Starting log...\n", file);
    std::fclose(file);
  }
  OpenLog(state);
}

int LogWrite(std::string_view message) {
  LogState& state = State();
  // One lock around append-and-flush keeps each message whole when the main
  // thread and the song search thread write at once.
  std::lock_guard lock(state.mutex);
  if (!state.enabled) return 1;
  if (state.mode == 0) {
    if (message.find("LOG2") != std::string_view::npos) return 1;
  } else if (state.mode != 1) {
    return 1;
  }
  std::FILE* file = OpenLog(state);
  if (!file) return 0;
  std::fwrite(message.data(), 1, message.size(), file);
  // The flush hands the whole message to the kernel in one write; a failed
  // one drops the handle so the next message opens the file afresh.
  if (std::fflush(file) != 0 || std::ferror(file)) {
    state.file.reset();
    return 0;
  }
  return 1;
}

int LogPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> buffer(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return LogWrite(std::string_view(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0));
}

bool LogEnabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}

int LogMode() {
  std::lock_guard lock(State().mutex);
  return State().mode;
}

void LogSetFolder(std::string folder) {
  std::lock_guard lock(State().mutex);
  State().folder = std::move(folder);
  State().file.reset();
}

}  // namespace kv
