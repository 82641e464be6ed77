/*
 * Worker threads claim runs of folders, list them without the lock, and store the results by index
 * for Take to hand out. One mutex guards the shared counters and listings; advanced_ wakes workers
 * when the window moves, and listed_ wakes the scan.
 */
#include "library/folder_prefetch.h"

#include <algorithm>
#include <utility>

namespace kv {

int FolderPrefetch::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

FolderPrefetch::FolderPrefetch(std::vector<std::string> paths, int threads)
    : paths_(std::move(paths)), listings_(paths_.size()), ready_(paths_.size(), 0) {
  // At least one thread, but no more than there are paths; an empty list starts none.
  const int count = std::min<int>(std::max(threads, 1), static_cast<int>(std::max<std::size_t>(paths_.size(), 1)));
  for (int i = 0; i < count && !paths_.empty(); ++i) workers_.emplace_back([this] { Work(); });
}

FolderPrefetch::~FolderPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // A worker in the middle of a chunk sees stopping_ only after finishing it, so the join may wait
  // that long.
  advanced_.notify_all();
  workers_.clear();  // joins
}

// Each worker claims a few folders at a time and wakes the scan only when it
// waits, so that a large library costs few thread switches.
void FolderPrefetch::Work() {
  std::unique_lock lock(mutex_);
  std::vector<Listing> done;
  while (true) {
    ++workersWaiting_;
    // With nothing taken, a claim at 496 still fits (496 + 16 = 512); the next one waits until
    // taken_ reaches 16.
    advanced_.wait(lock, [this] { return stopping_ || nextToList_ >= paths_.size() || HasRoom(); });
    --workersWaiting_;
    if (stopping_ || nextToList_ >= paths_.size()) return;
    const std::size_t first = nextToList_;
    const std::size_t end = std::min(paths_.size(), first + kChunk);
    nextToList_ = end;
    lock.unlock();
    done.assign(end - first, Listing{});
    for (std::size_t i = first; i < end; ++i) {
      done[i - first].count = done[i - first].walker.openDir(paths_[i], "*", DirWalker::kFiles);
    }
    lock.lock();
    for (std::size_t i = first; i < end; ++i) {
      listings_[i] = std::move(done[i - first]);
      ready_[i] = 1;
    }
    if (scanWaiting_) listed_.notify_one();
  }
}

FolderPrefetch::Listing FolderPrefetch::Take(std::size_t index) {
  std::unique_lock lock(mutex_);
  if (!ready_[index]) {
    scanWaiting_ = true;
    listed_.wait(lock, [&] { return ready_[index] != 0; });
    scanWaiting_ = false;
  }
  Listing listing = std::move(listings_[index]);
  listings_[index] = Listing{};
  // Moves the window forward, which is why indexes must be taken in rising order.
  taken_ = index + 1;
  const bool wake = workersWaiting_ > 0 && nextToList_ < paths_.size() && HasRoom();
  lock.unlock();
  if (wake) advanced_.notify_all();
  return listing;
}

}  // namespace kv
