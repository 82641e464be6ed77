#pragma once
// The stage's movie and animation thread, and the movie mutex it shares
// with the frame loop (held by the loop while it presents a frame). Until
// movies and plug-ins are played, the thread carries out the background
// activations and plays the samples the stage queued, so the frame loop
// never waits on the audio library.
#include <atomic>
#include <mutex>
#include <thread>

namespace kv {

std::timed_mutex& MovieMutex();

// Whether a stage's thread is running now; without one (headless runs,
// tools) the frame loop carries out the background activations itself.
bool AnimationThreadRunning();

// Started for the stage's duration: the constructor starts the thread, the
// destructor asks it to stop, waits for its answer and ends it under the
// movie mutex.
class AnimationThread {
 public:
  AnimationThread();
  ~AnimationThread();
  AnimationThread(const AnimationThread&) = delete;
  AnimationThread& operator=(const AnimationThread&) = delete;

 private:
  void Run();
  std::atomic<bool> stop_{false};
  std::atomic<bool> acknowledged_{false};
  std::thread thread_;
};

}  // namespace kv
