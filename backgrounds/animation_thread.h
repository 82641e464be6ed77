#pragma once
// A stage background's movie and animation thread. Each pass it carries out
// the queued background activations, makes the frames of the live movie and
// plug-in layers, and plays the samples the stage queued, so the frame loop
// never waits on a decoder or the audio library. The background layers own
// it, and the movie mutex it shares with the frame loop (held by the loop
// while it fires, draws and presents).
#include <atomic>
#include <thread>

namespace kv {

class BackgroundLayers;
class SampleQueue;

// The constructor makes the layers' first frames and starts the thread; the
// destructor asks it to stop, waits for its answer and ends it under the
// movie mutex. Both run before the backgrounds are freed.
class AnimationThread {
 public:
  // Each pass also plays the samples queued for it (none without a queue).
  explicit AnimationThread(BackgroundLayers& layers, SampleQueue* soundQueue = nullptr);
  ~AnimationThread();
  AnimationThread(const AnimationThread&) = delete;
  AnimationThread& operator=(const AnimationThread&) = delete;

  // 1 while the thread is to run, 0 once asked to stop, -1 when it has
  // answered.
  int RunFlag() const { return run_; }

 private:
  void Run();
  BackgroundLayers& layers_;
  SampleQueue* soundQueue_;
  std::atomic<int> run_{1};
  std::thread thread_;
};

}  // namespace kv
