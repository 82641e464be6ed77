/*
 * Replaces files by way of a complete copy and offers small helpers for open C streams.
 * WriteFileSafely writes, syncs, closes, renames and then syncs the folder, in that order: the
 * data must be on disk before the new name points to it. If a step up to the rename fails, the new
 * file is removed and the old one stays.
 */
#include "platform/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kv {

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close stands first so that it runs even when fsync has failed.
  return ::close(fd) == 0 && ok;
}

namespace {
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  // The new file sits in the same folder because rename cannot cross file systems; a leftover
  // ".new" file is overwritten.
  const std::string temp = path + ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  // The rename is only kept after a crash once the folder is on disk too.
  if (ok) SyncFolder(FolderOf(path));
  return ok;
}

bool KeepFileAside(const std::string& path) {
  const std::string aside = path + ".bad";
  return std::rename(path.c_str(), aside.c_str()) == 0;
}

bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  return ::fsync(fileno(file)) == 0;
}

bool TruncateOpenFile(std::FILE* file, std::uint64_t size) {
  // Bytes still in the stream's buffer would otherwise be written after the cut and could lengthen
  // the file again.
  if (std::fflush(file) != 0) return false;
  return ::ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

long long RegularFileSize(std::FILE* file) {
  struct stat info {};
  if (file == nullptr || ::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

}  // namespace kv
