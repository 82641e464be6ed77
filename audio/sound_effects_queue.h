#pragma once
// The deferred-play queue: the stage hands samples (cheer, boo, comments) to
// the movie and animation thread, which plays them, so that the main loop
// never waits on the audio library. Eight slots; more samples between two
// passes overwrite the oldest slots. The samples play on the engine the
// queue was made for. Both sides wait at most 50 ms for the
// sound queue mutex and give up (dropping the sample / skipping the pass).
#include <array>
#include <chrono>
#include <mutex>
#include <vector>

#include "audio/audio_library.h"

namespace kv {

inline constexpr int kSoundQueueSlots = 8;
inline constexpr std::chrono::milliseconds kSoundQueueWait{50};

class SampleQueue {
 public:
  explicit SampleQueue(AudioLibrary& audio) : audio_(audio) {}
  // Stores the sample in slot count mod 8. 0 when the mutex was not had in
  // time (the sample is dropped).
  int Push(AudioSample sample);
  // The samples of slots 0 .. min(count, 8) - 1, emptying the queue. false
  // when the mutex was not had in time (the queue is left as it is).
  bool Take(std::vector<AudioSample>& samples);
  std::timed_mutex& Mutex() { return mutex_; }
  AudioLibrary& Audio() const { return audio_; }

 private:
  AudioLibrary& audio_;
  std::timed_mutex mutex_;
  std::array<AudioSample, kSoundQueueSlots> slots_{};
  int count_ = 0;
};

// One pass of the movie thread: plays the queued samples. Returns the number
// played, or -1 when the mutex was not had.
int PlayQueuedSamples(SampleQueue& queue);

}  // namespace kv
