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
  const int count = std::min<int>(std::max(threads, 1), static_cast<int>(std::max<std::size_t>(paths_.size(), 1)));
  for (int i = 0; i < count && !paths_.empty(); ++i) workers_.emplace_back([this] { Work(); });
}

FolderPrefetch::~FolderPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  advanced_.notify_all();
  workers_.clear();  // joins
}

void FolderPrefetch::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    advanced_.wait(lock, [this] { return stopping_ || nextToList_ >= paths_.size() || nextToList_ < taken_ + kWindow; });
    if (stopping_ || nextToList_ >= paths_.size()) return;
    const std::size_t index = nextToList_++;
    lock.unlock();
    Listing listing;
    listing.count = listing.walker.openDir(paths_[index], "*", DirWalker::kFiles);
    lock.lock();
    listings_[index] = std::move(listing);
    ready_[index] = 1;
    listed_.notify_all();
  }
}

FolderPrefetch::Listing FolderPrefetch::Take(std::size_t index) {
  std::unique_lock lock(mutex_);
  listed_.wait(lock, [&] { return ready_[index] != 0; });
  Listing listing = std::move(listings_[index]);
  listings_[index] = Listing{};
  taken_ = index + 1;
  lock.unlock();
  advanced_.notify_all();
  return listing;
}

}  // namespace kv
