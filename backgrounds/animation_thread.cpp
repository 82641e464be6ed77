#include "backgrounds/animation_thread.h"

#include <chrono>
#include <mutex>

#include "audio/sound_effects_queue.h"
#include "backgrounds/background_layers.h"
#include "common/log.h"
#include "platform/process.h"

namespace kv {
namespace {
constexpr auto kPassSleep = std::chrono::milliseconds(5);
// A stop is answered within one pass; past this the wait is logged once.
constexpr int kSlowStopMs = 1000;
}  // namespace

AnimationThread::AnimationThread(BackgroundLayers& layers, SampleQueue* soundQueue)
    : layers_(layers), soundQueue_(soundQueue) {
  layers_.GetFirstFrames();
  LogWrite("Starting AVI/Animation thread...\n");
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
    std::lock_guard lock(layers_.Mutex());
    thread_.join();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void AnimationThread::Run() {
  // The plug-ins change the working folder: this thread gets one of its
  // own, so that their changes leave the frame loop alone.
  if (!MakeCurrentFolderThreadPrivate()) LogWrite("The plug-in thread shares the working folder\n");
  while (run_ > 0) {
    layers_.RunThreadPass();
    layers_.RenderPluginFrames();
    if (soundQueue_) PlayQueuedSamples(*soundQueue_);
    std::this_thread::sleep_for(kPassSleep);
  }
  run_ = -1;
}

}  // namespace kv
