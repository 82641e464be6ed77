#pragma once
// The program's log, kvr2.log in the working folder. Off unless the command
// line asks for it. The file stays open in append mode and every message is
// flushed to the kernel before the write returns, so the log survives a crash
// up to the last line and can be read while the game runs.
#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kLogFileName = "kvr2.log";

void LogDisable();
// mode 0 = normal ("/log"), 1 = verbose ("/log2"). Truncates the file and
// writes "Starting log...".
void LogStart(int mode);
// Writes the message verbatim (no prefix, no line break added). Returns 1 when
// written or filtered out, 0 when the file could not be opened.
int LogWrite(std::string_view message);
// printf-style convenience: formats, then LogWrite.
int LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool LogEnabled();
int LogMode();
// Folder that holds kvr2.log (default: the working folder). For tests.
void LogSetFolder(std::string folder);

}  // namespace kv
