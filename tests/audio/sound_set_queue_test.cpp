#include "audio/sound_effects_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace kv {
namespace {

std::vector<AudioSample> Samples(std::initializer_list<std::uint32_t> ids) {
  std::vector<AudioSample> samples;
  for (std::uint32_t id : ids) samples.push_back(AudioSample{id});
  return samples;
}

TEST(SoundSetQueue, NinthSampleOverwritesTheFirstSlot) {
  AudioLibrary audio;  // never opened: the queue only hands the samples on
  SampleQueue queue(audio);
  for (std::uint32_t id = 1; id <= 9; ++id) ASSERT_EQ(queue.Push(AudioSample{id}), 1);
  std::vector<AudioSample> taken;
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_EQ(taken, Samples({9, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_TRUE(taken.empty());
}

TEST(SoundSetQueue, FewSamplesComeBackInOrder) {
  AudioLibrary audio;  // never opened: the queue only hands the samples on
  SampleQueue queue(audio);
  queue.Push(AudioSample{5});
  queue.Push(AudioSample{3});
  std::vector<AudioSample> taken;
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_EQ(taken, Samples({5, 3}));
  for (std::uint32_t id = 1; id <= 17; ++id) queue.Push(AudioSample{id});
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_EQ(taken, Samples({17, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(SoundSetQueue, BusyMutexDropsTheSampleAndSkipsThePass) {
  AudioLibrary audio;  // never opened: the queue only hands the samples on
  SampleQueue queue(audio);
  queue.Push(AudioSample{1});
  std::mutex m;
  std::condition_variable cv;
  bool locked = false;
  bool done = false;
  std::thread holder([&] {
    std::lock_guard hold(queue.Mutex());
    std::unique_lock lock(m);
    locked = true;
    cv.notify_all();
    cv.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return locked; });
  }
  EXPECT_EQ(queue.Push(AudioSample{2}), 0);
  std::vector<AudioSample> taken;
  EXPECT_FALSE(queue.Take(taken));
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_all();
  holder.join();
  ASSERT_TRUE(queue.Take(taken));
  EXPECT_EQ(taken, Samples({1}));
}

TEST(SoundSetQueue, PlayingTheQueuePlaysAndEmptiesIt) {
  AudioLibrary audio;  // never opened: the queue only hands the samples on
  SampleQueue queue(audio);
  EXPECT_EQ(queue.Push(AudioSample{}), 1);  // a missing sound: queued, plays nothing
  EXPECT_EQ(queue.Push(AudioSample{}), 1);
  EXPECT_EQ(PlayQueuedSamples(queue), 2);
  EXPECT_EQ(PlayQueuedSamples(queue), 0);
}

}  // namespace
}  // namespace kv
