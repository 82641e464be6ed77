#pragma once
// A whole file read into memory with one open and, as a rule, one read: the
// folder scan reads thousands of small song files, and every system call a
// file costs shows in its time.
#include <string>

namespace kv {

enum class FileReadStatus { kOk, kCannotOpen, kNoMemory };

// The bytes of the regular file at path (none for an empty one); kCannotOpen
// for a path that is missing, unreadable or not a regular file (a folder, a
// pipe), kNoMemory when its size cannot be held.
FileReadStatus ReadRegularFile(const std::string& path, std::string& bytes);

}  // namespace kv
