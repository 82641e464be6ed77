#pragma once
// The stage's movie and animation thread, and the movie mutex it shares
// with the frame loop (held by the loop while it draws the background
// layers and presents a frame). Each pass the thread carries out the
// queued background activations, makes the frames of the live movie and
// plug-in layers, and plays the samples the stage queued, so the frame
// loop never waits on a decoder or the audio library.
#include <atomic>
#include <mutex>
#include <thread>

namespace kv {

std::timed_mutex& MovieMutex();

// Whether a stage's thread is running now; without one (headless runs,
// tools) the frame loop does the thread's layer work itself.
bool AnimationThreadRunning();

// Started for the stage's duration, after the background set-up: the
// constructor makes the first frames and starts the thread; the destructor
// asks it to stop, waits for its answer and ends it under the movie mutex.
// Both must run before the backgrounds are freed.
class AnimationThread {
 public:
  AnimationThread();
  ~AnimationThread();
  AnimationThread(const AnimationThread&) = delete;
  AnimationThread& operator=(const AnimationThread&) = delete;

  // 1 while the thread is to run, 0 once asked to stop, -1 when it has
  // answered.
  int RunFlag() const { return run_; }

 private:
  void Run();
  std::atomic<int> run_{1};
  std::thread thread_;
};

}  // namespace kv
