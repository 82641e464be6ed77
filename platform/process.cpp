/*
 * Wraps Linux calls for scheduling priority, the working folder and folder listings. The priority
 * functions read the current nice value, lower it through RaisedNice and apply it with SetNice, so
 * their steps add up: from 0, RaiseProcessPriority gives -10 and level 1 after it -15. A refused
 * priority call returns false and leaves the reason in detail.
 */
#include "platform/process.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/text.h"

namespace kv {
namespace {

constexpr int kProcessSteps = 10;
constexpr int kAboveNormalSteps = 5;
constexpr int kTimeCriticalSteps = 10;
constexpr int kHighestNice = -20;

// The calling thread's nice value (who = 0 is the calling thread on Linux).
int CurrentNice() {
  // -1 is both a valid nice value and the error return, so only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, 0);
  return errno == 0 ? nice : 0;
}

bool SetNice(int nice, std::string& detail) {
  // With who = 0 Linux applies this to the calling thread, which is the
  // whole process while start-up has not started any thread yet.
  if (::setpriority(PRIO_PROCESS, 0, nice) == 0) {
    detail = Format("nice %d", nice);
    return true;
  }
  detail = Format("nice %d refused (%s)", nice, std::strerror(errno));
  return false;
}

}  // namespace

bool SetWorkingSetBounds(std::uint64_t, std::uint64_t) { return false; }

// The result stops at -20: from -15, 10 steps ask for -25 and get -20.
int RaisedNice(int current, int steps) { return std::min(current, std::max(kHighestNice, current - steps)); }

bool RaiseProcessPriority(std::string& detail) { return SetNice(RaisedNice(CurrentNice(), kProcessSteps), detail); }

bool SetCurrentThreadPriority(int level, std::string& detail) {
  if (level == 1) return SetNice(RaisedNice(CurrentNice(), kAboveNormalSteps), detail);
  if (level == 2) {
    sched_param param{};
    // Even the lowest real-time priority runs ahead of normally scheduled threads.
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (::sched_setscheduler(0, SCHED_RR, &param) == 0) {
      detail = "real-time round-robin scheduling";
      return true;
    }
    // Saved before SetNice runs, whose own system call can overwrite errno.
    const std::string refused = std::strerror(errno);
    std::string niceDetail;
    const bool ok = SetNice(RaisedNice(CurrentNice(), kTimeCriticalSteps), niceDetail);
    detail = "real-time scheduling refused (" + refused + "), " + niceDetail;
    return ok;
  }
  detail = "normal priority";
  return true;
}

bool DisablePriorityBoost(std::string& detail) {
  detail = "this system has no dynamic priority boost";
  return false;
}

std::string CurrentFolder() {
  char buffer[kCurrentFolderLimit + 1] = {};
  // A path longer than 512 characters makes getcwd fail, so the result is empty rather than cut
  // short.
  if (!::getcwd(buffer, sizeof buffer)) return {};
  return buffer;
}

bool SetCurrentFolder(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

bool MakeCurrentFolderThreadPrivate() { return ::unshare(CLONE_FS) == 0; }

std::vector<DirectoryEntry> ListDirectory(const std::string& path) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder; a dangling link is
    // still listed, as a non-directory.
    const bool isDir = ::stat((path + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({name, isDir});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace kv
