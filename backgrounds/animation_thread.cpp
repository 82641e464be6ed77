#include "backgrounds/animation_thread.h"

#include <chrono>

#include "audio/sound_effects_queue.h"
#include "backgrounds/background_layers.h"
#include "common/log.h"

namespace kv {
namespace {
constexpr auto kPassSleep = std::chrono::milliseconds(5);
// A stop is answered within one pass; past this the wait is logged once.
constexpr int kSlowStopMs = 1000;
std::atomic<int>& RunningThreads() {
  static std::atomic<int> count{0};
  return count;
}
}  // namespace

bool AnimationThreadRunning() { return RunningThreads() > 0; }

std::timed_mutex& MovieMutex() {
  static std::timed_mutex mutex;
  return mutex;
}

AnimationThread::AnimationThread() {
  GetAttachedFirstFrames();
  LogWrite("Starting AVI/Animation thread...\n");
  ++RunningThreads();
  // A Linux thread starts with its creator's scheduling policy and nice
  // value, so it runs at the main thread's priority.
  thread_ = std::thread([this] { Run(); });
}

AnimationThread::~AnimationThread() {
  LogWrite("Stopping AVI/Animation thread...\n");
  run_ = 0;
  for (int waited = 0; run_ != -1; ++waited) {
    if (waited == kSlowStopMs) LogWrite("The AVI/Animation thread is slow to stop...\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  {
    std::lock_guard lock(MovieMutex());
    thread_.join();
  }
  --RunningThreads();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void AnimationThread::Run() {
  while (run_ > 0) {
    RunAttachedThreadPass();
    RenderAttachedPluginFrames();
    PlayQueuedSamples();
    std::this_thread::sleep_for(kPassSleep);
  }
  run_ = -1;
}

}  // namespace kv
