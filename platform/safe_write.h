#pragma once
// Rewriting a file so that a crash or a full disk never leaves a truncated or
// mixed file where a good one was: the bytes go to a new file beside it,
// which is flushed to disk and then renamed over the old one.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kv {

// Puts a folder's entries on disk (after a rename in it, so that the new
// name survives a crash). "" is the working folder.
bool SyncFolder(const std::string& folder);

// Returns true when the file now holds exactly these bytes; its folder is
// synced after the rename.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// Moves an unreadable file out of the way (to path + ".bad", replacing an
// older one) so that the next save cannot destroy what is left in it.
// Returns true when it was moved.
bool KeepFileAside(const std::string& path);

// Flushes an open file's buffers and asks the system to put it on disk.
bool FlushToDisk(std::FILE* file);
// The size of an open file that is a regular file; -1 for anything else
// (a folder, a device), which is never read as a settings file.
long long RegularFileSize(std::FILE* file);
// Cuts an open file to size bytes (after flushing it).
bool TruncateOpenFile(std::FILE* file, std::uint64_t size);

}  // namespace kv
