/*
 * Forks a child and joins it to the parent by one pipe, whose closing tells the parent that the
 * report is complete. The parent first drains the pipe, with a deadline, and only then reaps the
 * child, so the result rests on whether the pipe closed in time and on how the process ended. A
 * time-out outranks the wait status, which then mostly shows the parent's own SIGKILL.
 */
#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kv {
namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  // A pipe may take only part of the text, so the loop goes on from the first unwritten byte.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads until the child closes its end or the time is up; false on time-out.
bool ReadUntilClosed(int fd, int timeoutMs, std::string& out) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    // The time left is worked out anew on each round, so neither a signal nor a slowly trickling
    // report extends the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? false : true;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildRun RunInChildProcess(const std::function<std::string()>& work, int timeoutMs) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string report;
    // An exception must not unwind into the child's copy of the caller's stack; it ends the child
    // with code 2, which the parent sees as kFinished with an empty report.
    try {
      report = work();
    } catch (...) {
      ::_exit(2);
    }
    WriteAll(pipeFds[1], report);
    ::close(pipeFds[1]);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  // Reading comes before waitpid, since a report larger than the pipe's buffer blocks the child
  // until someone reads it.
  const bool closed = ReadUntilClosed(pipeFds[0], timeoutMs, report);
  ::close(pipeFds[0]);
  if (!closed) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!closed) {
    run.status = ChildRun::Status::kTimedOut;
  } else if (WIFSIGNALED(status)) {
    run.status = ChildRun::Status::kCrashed;
    run.signal = WTERMSIG(status);
  } else {
    run.status = ChildRun::Status::kFinished;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.report = std::move(report);
  }
  return run;
}

std::string DescribeChildRun(const ChildRun& run) {
  switch (run.status) {
    case ChildRun::Status::kFinished:
      return "exit code " + std::to_string(run.exitCode);
    case ChildRun::Status::kCrashed:
      return "signal " + std::to_string(run.signal) + " (" + ::strsignal(run.signal) + ")";
    case ChildRun::Status::kTimedOut:
      return "timed out";
    case ChildRun::Status::kNotStarted:
      break;
  }
  return "no child process";
}

}  // namespace kv
