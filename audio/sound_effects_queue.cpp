/*
 * Hands samples between threads through a small ring, emptied under the mutex but played after its
 * release, so slow audio calls do not block Push.
 */
#include "audio/sound_effects_queue.h"

#include <algorithm>

namespace kv {

int SampleQueue::Push(AudioSample sample) {
  std::unique_lock lock(mutex_, kSoundQueueWait);
  if (!lock.owns_lock()) return 0;
  slots_[count_ % kSoundQueueSlots] = sample;
  ++count_;
  return 1;
}

bool SampleQueue::Take(std::vector<AudioSample>& samples) {
  samples.clear();
  std::unique_lock lock(mutex_, kSoundQueueWait);
  if (!lock.owns_lock()) return false;
  // After ten pushes, slots 0 and 1 hold samples nine and ten, returned before the third.
  samples.assign(slots_.begin(), slots_.begin() + std::min(count_, kSoundQueueSlots));
  count_ = 0;
  return true;
}

int PlayQueuedSamples(SampleQueue& queue) {
  std::vector<AudioSample> samples;
  if (!queue.Take(samples)) return -1;
  for (AudioSample sample : samples) queue.Audio().AudioSamplePlay(sample);
  return static_cast<int>(samples.size());
}

}  // namespace kv
