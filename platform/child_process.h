#pragma once
// Runs a piece of work in a child process, so that a crash, an abort or a
// hang in it (foreign code: a plug-in being tried out) cannot end or stop
// the program. The child writes its report as text; the parent reads it.
#include <functional>
#include <string>

namespace kv {

struct ChildRun {
  enum class Status { kFinished, kCrashed, kTimedOut, kNotStarted };
  Status status = Status::kNotStarted;
  int exitCode = -1;  // kFinished: the child's exit code
  int signal = 0;     // kCrashed: the signal that ended it
  std::string report; // what the work returned (kFinished only)
};

// Forks; the child runs work, writes what it returns to the parent and
// exits with code 0 (no exit handlers run, no stdio buffers are flushed
// twice). The parent waits at most timeoutMs and then kills the child.
ChildRun RunInChildProcess(const std::function<std::string()>& work, int timeoutMs);

// "signal 11 (Segmentation fault)", "timed out", ... for the log.
std::string DescribeChildRun(const ChildRun& run);

}  // namespace kv
