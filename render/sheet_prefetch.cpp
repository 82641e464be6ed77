#include "render/sheet_prefetch.h"

#include <algorithm>

namespace kv {
namespace {

// Two threads decode as fast as four here, and each worker's allocator arena
// stays in the resident memory after the sheets are freed.
inline constexpr unsigned kMaxWorkers = 2;

}  // namespace

SheetPrefetch::SheetPrefetch(std::string_view skin, const std::vector<std::string>& files) {
  slots_.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    slots_[i].current = SkinFilePath(skin, files[i]);
    slots_[i].fallback = SkinFilePath(kDefaultSkinName, files[i]);
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count = std::min<std::size_t>({kMaxWorkers, cores, files.size()});
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

SheetPrefetch::~SheetPrefetch() {
  {
    // Sheets not started yet are not decoded for nothing.
    std::lock_guard lock(mutex_);
    next_ = slots_.size();
  }
  workers_.clear();  // joins
}

void SheetPrefetch::Work() {
  for (;;) {
    std::size_t index;
    {
      std::lock_guard lock(mutex_);
      if (next_ >= slots_.size()) return;
      index = next_++;
    }
    Slot& slot = slots_[index];
    BitmapPtr bitmap = DecodePng(slot.current);
    if (!bitmap) bitmap = DecodePng(slot.fallback);
    {
      std::lock_guard lock(mutex_);
      slot.bitmap = std::move(bitmap);
      slot.ready = true;
    }
    readyChanged_.notify_all();
  }
}

BitmapPtr SheetPrefetch::Take(std::size_t index) {
  if (index >= slots_.size()) return nullptr;
  std::unique_lock lock(mutex_);
  readyChanged_.wait(lock, [&] { return slots_[index].ready; });
  return std::move(slots_[index].bitmap);
}

}  // namespace kv
