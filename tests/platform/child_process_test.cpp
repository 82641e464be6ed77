// Work run in a child process: its report comes back, and a crash, an
// abort, a non-zero exit or a hang ends only the child.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace kv {
namespace {

TEST(ChildProcess, ReportsWhatTheWorkDidWithoutEndingTheCaller) {
  struct Case {
    const char* label;
    std::function<std::string()> work;
    ChildRun::Status status;
    int exitCode, signal;
    std::string report;
  } cases[] = {
      {"report", [] { return std::string(100000, 'x') + "end"; }, ChildRun::Status::kFinished, 0, 0,
       std::string(100000, 'x') + "end"},
      {"abort", []() -> std::string { std::abort(); }, ChildRun::Status::kCrashed, -1, SIGABRT, ""},
      {"exit", []() -> std::string { ::_exit(3); }, ChildRun::Status::kFinished, 3, 0, ""},
      {"throw", []() -> std::string { throw 1; }, ChildRun::Status::kFinished, 2, 0, ""},
      {"hang", []() -> std::string { for (;;) ::pause(); }, ChildRun::Status::kTimedOut, -1, 0, ""},
  };
  for (const Case& c : cases) {
    const ChildRun run = RunInChildProcess(c.work, 500);
    EXPECT_EQ(run.status, c.status) << c.label << ": " << DescribeChildRun(run);
    if (c.status == ChildRun::Status::kFinished) {
      EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
    }
    if (c.status == ChildRun::Status::kCrashed) {
      EXPECT_EQ(run.signal, c.signal) << c.label;
    }
    EXPECT_EQ(run.report, c.report) << c.label;
  }
}

TEST(ChildProcess, ACrashIsTheChildsOnly) {
  const ChildRun run = RunInChildProcess([]() -> std::string { std::raise(SIGSEGV); return "never"; }, 2000);
  // Under AddressSanitizer the child reports the fault itself and exits
  // with its error code instead of dying by the signal.
  const bool bySignal = run.status == ChildRun::Status::kCrashed && run.signal == SIGSEGV;
  const bool byReport = run.status == ChildRun::Status::kFinished && run.exitCode != 0;
  EXPECT_TRUE(bySignal || byReport) << DescribeChildRun(run);
  EXPECT_EQ(run.report, "");
}

}  // namespace
}  // namespace kv
