#include "backgrounds/animation_thread.h"

#include <chrono>

#include "audio/sound_effects_queue.h"
#include "backgrounds/background_layers.h"
#include "common/log.h"

namespace kv {
namespace {
// The thread answers a stop within one pass; this only guards against a
// thread that never answers.
constexpr int kStopWaitMs = 1000;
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
  LogWrite("Starting AVI/Animation thread...\n");
  ++RunningThreads();
  thread_ = std::thread([this] { Run(); });
}

AnimationThread::~AnimationThread() {
  LogWrite("Stopping AVI/Animation thread...\n");
  stop_ = true;
  for (int i = 0; i < kStopWaitMs && !acknowledged_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::lock_guard lock(MovieMutex());
  if (thread_.joinable()) thread_.join();
  --RunningThreads();
}

void AnimationThread::Run() {
  while (!stop_) {
    RunAttachedActivations();
    RenderAttachedPluginFrames();
    PlayQueuedSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  acknowledged_ = true;
}

}  // namespace kv
