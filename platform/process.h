#pragma once
// Process services of the start-up: memory residency, priorities, the
// current folder and folder listings. The priority calls are best effort:
// each says what happened in detail (for the log) and none stops the program.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::size_t kCurrentFolderLimit = 512;

// Linux has no per-process working-set bounds (the kernel decides what stays
// resident), so this reports false and the caller logs that the system
// default is used.
bool SetWorkingSetBounds(std::uint64_t minimumBytes, std::uint64_t maximumBytes);

// Raises the process's scheduling priority by 10 nice steps from where it
// stands, which the threads started later inherit. False when the system
// refuses (normal for a user without CAP_SYS_NICE).
bool RaiseProcessPriority(std::string& detail);

// Main-thread priority for "/priority:", raised from where the thread stands
// (after RaiseProcessPriority): 1 above normal (5 nice steps), 2 time
// critical (real-time scheduling when allowed, else 10 nice steps). 0 leaves
// it alone and returns true. Never lowers a priority.
bool SetCurrentThreadPriority(int level, std::string& detail);

// The nice value `steps` above the current one: lower by steps, held to
// the system's range, and never above current.
int RaisedNice(int current, int steps);

// Linux's scheduler has no dynamic priority boost to turn off: returns false
// with the reason in detail.
bool DisablePriorityBoost(std::string& detail);

// The working folder (at most 512 characters; empty when unknown).
std::string CurrentFolder();
// Makes path the working folder; false when it cannot.
bool SetCurrentFolder(const std::string& path);
// From now on the calling thread has a working folder of its own, so that
// its SetCurrentFolder calls leave the other threads' folder alone (the
// game's relative paths stay valid while a worker calls into plug-ins).
// False when the system refuses; the folder then stays shared.
bool MakeCurrentFolderThreadPrivate();

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};
// The entries of a folder ("." and ".." left out), sorted by name. Empty
// when the folder cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& path);

}  // namespace kv
