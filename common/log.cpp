#include "common/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace kv {
namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = false;
  int mode = 0;
  std::string folder;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string LogPath(const LogState& state) {
  if (state.folder.empty()) return kLogFileName;
  return state.folder + "/" + kLogFileName;
}

}  // namespace

void LogDisable() {
  std::lock_guard lock(State().mutex);
  State().enabled = false;
}

void LogStart(int mode) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.enabled = true;
  state.mode = mode;
  if (std::FILE* file = std::fopen(LogPath(state).c_str(), "wb")) {
    std::fputs("Starting log...\n", file);
    std::fclose(file);
  }
}

int LogWrite(std::string_view message) {
  LogState& state = State();
  // One lock around open-append-close keeps each message whole when the main
  // thread and the song search thread write at once.
  std::lock_guard lock(state.mutex);
  if (!state.enabled) return 1;
  if (state.mode == 0) {
    if (message.find("LOG2") != std::string_view::npos) return 1;
  } else if (state.mode != 1) {
    return 1;
  }
  std::FILE* file = std::fopen(LogPath(state).c_str(), "ab");
  if (!file) return 0;
  std::fwrite(message.data(), 1, message.size(), file);
  std::fclose(file);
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
}

}  // namespace kv
