#pragma once
// Decodes skin sheets on two worker threads ahead of the thread that cuts
// them, which takes them one by one in its own order (and writes its log
// lines in that order). Decoding the PNGs is most of the cost of loading the
// common images at start-up.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/image_loading.h"

namespace kv {

class SheetPrefetch {
 public:
  // files: sheet file names inside the skin folders, as LoadPNGtoFI takes;
  // skinName: the skin in use (Default is the fallback).
  SheetPrefetch(std::string_view skinName, const std::vector<std::string>& files);
  ~SheetPrefetch();
  SheetPrefetch(const SheetPrefetch&) = delete;
  SheetPrefetch& operator=(const SheetPrefetch&) = delete;

  // The decoded sheet of files[index] (null when neither skin has it),
  // waiting for it if a worker is still on it. Each index is taken once.
  BitmapPtr Take(std::size_t index);

 private:
  struct Slot {
    std::string current;   // path in the chosen skin
    std::string fallback;  // path in the default skin
    BitmapPtr bitmap;
    bool ready = false;
  };
  void Work();

  std::vector<Slot> slots_;
  std::size_t next_ = 0;  // the next slot a worker decodes
  std::mutex mutex_;
  std::condition_variable readyChanged_;
  std::vector<std::jthread> workers_;
};

}  // namespace kv
