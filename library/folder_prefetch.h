#pragma once
// Lists the song folders a few at a time ahead of the scan, on worker
// threads: a scan of a large library spends most of its time in the system
// calls that list each folder and look at its files, and those run side by
// side. The scan still takes the listings one by one, in its own order.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/dir_walker.h"

namespace kv {

class FolderPrefetch {
 public:
  struct Listing {
    int count = -1;  // DirWalker::openDir's result
    DirWalker walker;
  };

  // Starts listing the files of each folder in paths (in that order).
  explicit FolderPrefetch(std::vector<std::string> paths, int threads = DefaultThreads());
  ~FolderPrefetch();
  FolderPrefetch(const FolderPrefetch&) = delete;
  FolderPrefetch& operator=(const FolderPrefetch&) = delete;

  // Waits for the listing of paths[index] and hands it over; each index is
  // taken once, in rising order.
  Listing Take(std::size_t index);

  static int DefaultThreads();

 private:
  // Listings more than this far ahead of the scan wait, so a large library
  // is not held in memory all at once.
  static constexpr std::size_t kWindow = 512;
  static constexpr std::size_t kChunk = 16;  // folders a worker lists in one go
  static_assert(kChunk < kWindow);

  void Work();
  // A whole chunk more fits in the window (under mutex_).
  bool HasRoom() const { return nextToList_ + kChunk <= taken_ + kWindow; }

  std::vector<std::string> paths_;
  std::vector<Listing> listings_;
  std::vector<char> ready_;
  std::size_t nextToList_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  bool scanWaiting_ = false;
  int workersWaiting_ = 0;
  std::mutex mutex_;
  std::condition_variable listed_;
  std::condition_variable advanced_;
  std::vector<std::jthread> workers_;
};

}  // namespace kv
