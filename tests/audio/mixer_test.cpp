// The mixer driven block by block: exact sums, resampling lengths, playback
// counts, loops, ramps, the limiter and heard positions.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/audio_test_support.h"

namespace kv {
namespace {

// The samples are interleaved, so one frame is `channels` values in a row. The vector is taken by
// value and moved in, and the result is handed out as const, so a test cannot alter the sound once
// the mixer has it.
std::shared_ptr<const PcmData> MakePcm(int rate, int channels, std::vector<std::int16_t> samples) {
  auto pcm = std::make_shared<PcmData>();
  pcm->rate = rate;
  pcm->channels = channels;
  pcm->samples = std::move(samples);
  return pcm;
}

// Mixes `frames` frames in blocks of at most `block` and moves `at`, the output frame of the next
// block, along with them. Because `at` is passed by reference, a second call carries on where the
// first stopped. The last block takes what is left: 5000 frames in blocks of 700 are seven full
// blocks and one of 100.
std::vector<float> Render(AudioMixer& mixer, int frames, std::int64_t& at, int block = 1024) {
  std::vector<float> out(static_cast<std::size_t>(frames * mixer.OutputChannels()));
  int done = 0;
  while (done < frames) {
    const int n = std::min(block, frames - done);
    mixer.Render(out.data() + done * mixer.OutputChannels(), n, at);
    at += n;
    done += n;
  }
  return out;
}

// Undoes the 1/32768 scale and rounds to nearest, so a tiny float error cannot drop a value to the
// next lower integer. Nothing is clamped: 1.0 gives 32768, one more than 16 bits hold, so use it
// only on sums known to stay below full scale.
std::int16_t ToS16(float v) { return static_cast<std::int16_t>(std::lrint(v * 32768.0f)); }

// Frames until the output falls silent for good.
int SoundingFrames(const std::vector<float>& out, int channels) {
  // Starting at -1 makes a wholly silent buffer return 0 frames.
  int last = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The last non-zero value wins, so zero crossings inside the sound do no harm, but a sound
    // that itself ends in zeros is counted short. The division turns a value index into a frame:
    // index 19999 in stereo is frame 9999.
    if (out[i] != 0.0f) last = static_cast<int>(i) / channels;
  }
  return last + 1;
}

TEST(Mixer, SumsKnownSignalsExactly) {
  struct Case {
    int outChannels;
    int sourceChannels;
  };
  // Covers stereo into stereo, mono spread over two sides, and mono into mono.
  for (const Case c : {Case{2, 2}, Case{2, 1}, Case{1, 1}}) {
    AudioMixer mixer(44100, c.outChannels);
    const auto a = test::TestSignal(3000, c.sourceChannels);
    std::vector<std::int16_t> b(a.size());
    // A sawtooth between -4500 and 4499: at i = 244, 9028 wraps to 28 and gives -4472.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::int16_t>((i * 37) % 9000) - 4500;
    const auto sa = mixer.AddSample(MakePcm(44100, c.sourceChannels, a), 1, false);
    const auto sb = mixer.AddSample(MakePcm(44100, c.sourceChannels, b), 1, false);
    ASSERT_NE(mixer.PlaySample(sa), 0u);
    ASSERT_NE(mixer.PlaySample(sb), 0u);
    std::int64_t at = 0;
    // The sources last 3000 frames, so the fourth block of 1000 must be pure silence.
    const auto out = Render(mixer, 4000, at, 1000);
    for (int f = 0; f < 4000; ++f) {
      for (int ch = 0; ch < c.outChannels; ++ch) {
        // The min sends a mono source to both sides: for frame 10, mono reads index 10 twice,
        // while stereo reads 20 and 21. Past the last source frame, -1 stands for silence.
        const int src = f < 3000 ? f * c.sourceChannels + std::min(ch, c.sourceChannels - 1) : -1;
        const int expected = src < 0 ? 0 : a[static_cast<std::size_t>(src)] + b[static_cast<std::size_t>(src)];
        ASSERT_EQ(ToS16(out[static_cast<std::size_t>(f * c.outChannels + ch)]), expected)
            << "frame " << f << " out channels " << c.outChannels << " source channels " << c.sourceChannels;
      }
    }
  }
}

TEST(Mixer, RatePlaysTheRightNumberOfFrames) {
  constexpr int kFrames = 20000;
  for (const double factor : {0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4}) {
    AudioMixer mixer(44100, 2);
    const auto sample = mixer.AddSample(MakePcm(44100, 2, test::TestSignal(kFrames, 2)), 1, false);
    const auto channel = mixer.PlaySample(sample);
    const int rate = static_cast<int>(44100 * factor);
    ASSERT_TRUE(mixer.SetAttributes(channel, rate, -1, -101));
    std::int64_t at = 0;
    const auto out = Render(mixer, 40000, at);
    // Taken from the whole-number rate that was really set, not from `factor`, because the cast
    // above may have cut off a fraction.
    const double step = rate / 44100.0;
    // At 0.8 the sound fills 20000 / 0.8 = 25000 output frames. The slowest case, 0.6, needs
    // 33334, which is why 40000 frames are mixed.
    const int expected = static_cast<int>(std::ceil(kFrames / step));
    EXPECT_NEAR(SoundingFrames(out, 2), expected, 1) << "factor " << factor;
  }
}

TEST(Mixer, OtherSourceRatesAreResampled) {
  // A 22050 Hz sound lasts as long at 44100 Hz: twice the frames.
  AudioMixer mixer(44100, 2);
  const auto sample = mixer.AddSample(MakePcm(22050, 1, test::TestSignal(5000, 1)), 1, false);
  mixer.PlaySample(sample);
  std::int64_t at = 0;
  const auto out = Render(mixer, 12000, at);
  EXPECT_NEAR(SoundingFrames(out, 2), 10000, 1);
}

TEST(Mixer, PlaybackBeyondTheLimitTakesOverTheOldest) {
  AudioMixer mixer(44100, 2);
  const auto sample = mixer.AddSample(MakePcm(44100, 2, test::TestSignal(50000, 2)), 2, false);
  const auto first = mixer.PlaySample(sample);
  const auto second = mixer.PlaySample(sample);
  // Nothing has been mixed yet. A playback counts as active from the PlaySample call on, and the
  // takeover below happens inside the third call, not at the next block.
  EXPECT_EQ(mixer.IsActive(first, 0), 1);
  EXPECT_EQ(mixer.IsActive(second, 0), 1);
  const auto third = mixer.PlaySample(sample);
  EXPECT_EQ(mixer.IsActive(first, 0), 0) << "the oldest playback gives way";
  EXPECT_EQ(mixer.IsActive(second, 0), 1);
  EXPECT_EQ(mixer.IsActive(third, 0), 1);
  // Two playbacks at once sum to twice the signal.
  std::int64_t at = 0;
  // The sum must be exactly two signals, so the playback that gave way, which had not sounded yet,
  // may not leave a fade in the mix.
  const auto out = Render(mixer, 100, at);
  const auto signal = test::TestSignal(100, 2);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(ToS16(out[static_cast<std::size_t>(i)]), 2 * signal[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(mixer.StopSample(sample));
  // StopSample ends both remaining playbacks, and they read as inactive at once, although their
  // fade has still to be mixed.
  EXPECT_EQ(mixer.IsActive(second, 0), 0);
  EXPECT_EQ(mixer.IsActive(third, 0), 0);
  const auto fading = Render(mixer, 1024, at);
  // 220 frames are about 5 ms at 44100 Hz.
  EXPECT_LE(SoundingFrames(fading, 2), 220) << "silent after the stop's fade";
}

TEST(Mixer, LoopedSampleRepeatsSeamlesslyUntilStopped) {
  AudioMixer mixer(44100, 2);
  // 333 divides neither 700 nor 5000, so the wraps fall inside blocks and the last pass is left
  // unfinished.
  const auto signal = test::TestSignal(333, 2);
  const auto sample = mixer.AddSample(MakePcm(44100, 2, signal), 1, true);
  const auto channel = mixer.PlaySample(sample);
  std::int64_t at = 0;
  const auto out = Render(mixer, 5000, at, 700);
  for (int f = 0; f < 5000; ++f) {
    ASSERT_EQ(ToS16(out[static_cast<std::size_t>(2 * f)]), signal[static_cast<std::size_t>(2 * (f % 333))]) << f;
  }
  EXPECT_EQ(mixer.IsActive(channel, at), 1);
  // Fifteen full passes end at frame 4995, so the position within the sample is 5.
  EXPECT_EQ(mixer.Position(channel, at), 5000 % 333);
  mixer.StopChannel(channel, at);
  EXPECT_EQ(mixer.IsActive(channel, at), 0);
}

TEST(Mixer, SampleEndsAndIsCollectedOnceHeard) {
  AudioMixer mixer(44100, 2);
  const auto sample = mixer.AddSample(MakePcm(44100, 2, test::TestSignal(1500, 2)), 1, false);
  const auto channel = mixer.PlaySample(sample);
  std::int64_t at = 0;
  Render(mixer, 2048, at);
  // All 1500 frames have been mixed by now, yet activity is judged by the heard frame passed in,
  // and at 1000 a third of the sound is still to come.
  EXPECT_EQ(mixer.IsActive(channel, 1000), 1) << "still being heard";
  mixer.Collect(1000);
  EXPECT_TRUE(mixer.HasChannel(channel));
  // The frames heard are 0 to 1499, so 1500 is the first moment at which the channel may be
  // dropped. Collecting it earlier would lose its state while it can still be heard.
  mixer.Collect(1500);
  EXPECT_FALSE(mixer.HasChannel(channel));
}

TEST(Mixer, VolumeChangesRampWithoutSteps) {
  AudioMixer mixer(44100, 2);
  // A constant level of 16384, half of full scale, makes each change in the output a change of
  // gain.
  std::vector<std::int16_t> dc(2 * 20000, 16384);
  const auto sample = mixer.AddSample(MakePcm(44100, 2, dc), 1, false);
  const auto channel = mixer.PlaySample(sample);
  std::int64_t at = 0;
  Render(mixer, 1000, at);
  mixer.SetAttributes(channel, -1, 0, -101);
  const auto out = Render(mixer, 1000, at);
  // The level before the change, so that a jump on the very first frame is measured too.
  float previous = 0.5f;
  float biggestStep = 0;
  for (int f = 0; f < 1000; ++f) {
    const float v = out[static_cast<std::size_t>(2 * f)];
    biggestStep = std::max(biggestStep, std::fabs(v - previous));
    previous = v;
  }
  // An abrupt change would show as one step of 0.5. With steps below 0.01 the drop has to take
  // more than 50 frames.
  EXPECT_LT(biggestStep, 0.01f) << "a 50 % drop spread over the ramp";
  EXPECT_EQ(out[2 * 999], 0.0f) << "the ramp ends at the new volume";
  EXPECT_GT(out[2 * 10], 0.4f) << "the ramp has only begun";
  int volume = -1;
  mixer.GetAttributes(channel, nullptr, &volume, nullptr);
  EXPECT_EQ(volume, 0);
}

TEST(Mixer, StopFadesOutInsteadOfClicking) {
  struct Case {
    const char* what;
    bool stream;
  };
  for (const Case c : {Case{"sample stop", false}, Case{"stream stop", true}}) {
    AudioMixer mixer(44100, 2);
    std::vector<std::int16_t> dc(2 * 20000, 16384);
    std::uint32_t channel = 0;
    std::uint32_t sample = 0;
    if (c.stream) {
      const auto folder = test::ScratchFolder("fade");
      ASSERT_TRUE(test::WriteWav(folder / "dc.wav", 44100, 2, dc));
      auto decoder = OpenDecoder(OpenFileSource((folder / "dc.wav").string()), "dc.wav");
      // The file is gone before the first block is mixed, so the decoder has to live on what
      // OpenFileSource has already opened or read.
      std::filesystem::remove_all(folder);
      // The mixer takes ownership of the stream source and returns the channel that plays it.
      channel = mixer.AddStream(std::make_unique<StreamSource>(std::move(decoder)), false);
      mixer.PlayStream(channel, true, 0);
    } else {
      sample = mixer.AddSample(MakePcm(44100, 2, dc), 1, false);
      channel = mixer.PlaySample(sample);
    }
    std::int64_t at = 0;
    Render(mixer, 1024, at);
    if (c.stream) {
      ASSERT_TRUE(mixer.StopChannel(channel, at));
    } else {
      ASSERT_TRUE(mixer.StopSample(sample));
    }
    // Inactive at once, while the samples of the fade are only produced by the Render call that
    // follows.
    EXPECT_EQ(mixer.IsActive(channel, at), 0) << c.what;
    const auto out = Render(mixer, 1024, at);
    float previous = 0.5f;
    for (int f = 0; f < 220; ++f) {
      const float v = out[static_cast<std::size_t>(2 * f)];
      // The fade may only fall or hold, starting from the 0.5 of the steady signal, and no step
      // may reach 0.01.
      ASSERT_LE(v, previous) << c.what << " frame " << f;
      ASSERT_LT(previous - v, 0.01f) << c.what << " frame " << f;
      previous = v;
    }
    // From frame 220 on the output must be exactly zero, so no residue of the gain may linger.
    for (int f = 220; f < 1024; ++f) ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], 0.0f) << c.what << " frame " << f;
  }
}

TEST(Mixer, RateChangeKeepsTheWaveformContinuous) {
  AudioMixer mixer(44100, 1);
  std::vector<std::int16_t> sine(44100);
  for (int i = 0; i < 44100; ++i) sine[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 200 * i / 44100.0));
  const auto sample = mixer.AddSample(MakePcm(44100, 1, sine), 1, false);
  const auto channel = mixer.PlaySample(sample);
  std::int64_t at = 0;
  std::vector<float> out;
  // The speeds are 1.0, 1.2, 0.6, 1.4 and 1.0. With the block size equal to the 777 frames asked
  // for, each change lands on a block border. Together they use about 4040 source frames, far from
  // the end of the sine.
  for (const int rate : {44100, 52920, 26460, 61740, 44100}) {
    mixer.SetAttributes(channel, rate, -1, -101);
    const auto block = Render(mixer, 777, at, 777);
    out.insert(out.end(), block.begin(), block.end());
  }
  // The steepest slope of a 200 Hz sine at 1.4x speed, in full scale per frame.
  const float maxSlope = static_cast<float>(20000.0 / 32768 * 2 * M_PI * 280 / 44100) * 1.05f;
  // The bound comes to about 0.0256. Collecting all blocks in `out` first means the steps across
  // the borders are checked as well as those within a block.
  for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::fabs(out[i] - out[i - 1]), maxSlope) << i;
}

TEST(Mixer, LimiterKeepsLoudMixesInRange) {
  AudioMixer mixer(44100, 2);
  std::vector<std::int16_t> loud(2 * 10000);
  for (int i = 0; i < 10000; ++i) {
    const auto v = static_cast<std::int16_t>(30000 * std::sin(2 * M_PI * 300 * i / 44100.0));
    loud[static_cast<std::size_t>(2 * i)] = loud[static_cast<std::size_t>(2 * i + 1)] = v;
  }
  // The limit of 8 lets all eight playbacks sound together. With a lower one the later calls would
  // take over earlier playbacks and the mix would be quieter.
  const auto sample = mixer.AddSample(MakePcm(44100, 2, loud), 8, false);
  // The eight start in phase and add up to 8 * 30000 = 240000, about 7.3 times full scale.
  for (int i = 0; i < 8; ++i) mixer.PlaySample(sample);
  std::int64_t at = 0;
  const auto out = Render(mixer, 10000, at);
  float peak = 0;
  // Looks at each value from the first frame on, so the limiter may not overshoot even on the
  // first loud peak.
  for (const float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.9f) << "limited, not silenced";
}

TEST(Mixer, MasterVolumeScalesTheMix) {
  AudioMixer mixer(44100, 2);
  std::vector<std::int16_t> dc(2 * 5000, 20000);
  mixer.PlaySample(mixer.AddSample(MakePcm(44100, 2, dc), 1, false));
  mixer.SetMasterVolume(50);
  std::int64_t at = 0;
  const auto out = Render(mixer, 2000, at);
  // The scale is linear: 50 % of 20000 is 10000. The last frame mixed is read, so a ramp towards
  // the new volume would be over by then.
  EXPECT_EQ(ToS16(out[2 * 1999]), 10000);
}

TEST(Mixer, HeardPositionFollowsTheOutputFrames) {
  AudioMixer mixer(44100, 2);
  const auto sample = mixer.AddSample(MakePcm(44100, 2, test::TestSignal(100000, 2)), 1, false);
  const auto channel = mixer.PlaySample(sample);
  mixer.SetAttributes(channel, 52920, -1, -101);  // 1.2x
  std::int64_t at = 0;
  Render(mixer, 4096, at);
  EXPECT_EQ(mixer.Position(channel, 0), 0);
  // Heard positions follow the speed: 1000 output frames at 1.2x are 1200 source frames.
  EXPECT_EQ(mixer.Position(channel, 1000), 1200);
  EXPECT_EQ(mixer.Position(channel, 3000), 3600);
  // Frame 2000 alone would give 2400, but 3600 has already been reported. The queries therefore
  // have to stay in this order.
  EXPECT_EQ(mixer.Position(channel, 2000), 3600) << "never backwards";
  // A seek reads its target until the new audio is heard.
  ASSERT_TRUE(mixer.SetPosition(channel, 50000));
  // Output frame 3500 still holds audio from before the seek. The target is reported anyway, so
  // the position does not fall back to the old place.
  EXPECT_EQ(mixer.Position(channel, 3500), 50000);
  Render(mixer, 1024, at);  // output frames 4096..5119
  EXPECT_EQ(mixer.Position(channel, 4000), 50000);
  // The sought audio begins with the block at 4096, and 500 frames later 500 * 1.2 = 600 source
  // frames have been heard.
  EXPECT_EQ(mixer.Position(channel, 4096 + 500), 50600);
  // One frame past the end of the 100000-frame sound is refused, and an unknown channel reads -1.
  EXPECT_FALSE(mixer.SetPosition(channel, 100001));
  EXPECT_EQ(mixer.Position(999999, 0), -1);
}

// A short click whose frames can be told apart: 1000, 2000, ... 8000.
std::shared_ptr<const PcmData> Click() {
  // The first frame is not zero, which FirstSoundingFrame relies on: a sound with a silent start
  // would be found too late.
  std::vector<std::int16_t> frames;
  for (int i = 1; i <= 8; ++i) frames.push_back(static_cast<std::int16_t>(1000 * i));
  return MakePcm(44100, 1, frames);
}

// Returns -1 for a silent buffer, to keep it apart from a sound at frame 0.
int FirstSoundingFrame(const std::vector<float>& out, int channels) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0.0f) return static_cast<int>(i) / channels;
  }
  return -1;
}

TEST(Mixer, ScheduledSampleStartsAtItsOutputFrame) {
  struct Case {
    const char* name;
    std::int64_t asked;     // output frame asked for
    std::int64_t mixedFrom; // first frame of the next block mixed
    int block;
    std::int64_t expected;  // first frame that sounds
  };
  // The start must be exact inside a block too: 777 in blocks of 100 is 77 frames into the eighth
  // block. A start at 1023 leaves seven of the eight frames for the next block. A start already
  // past moves to the next frame mixed and still plays the sample whole.
  const Case cases[] = {
      {"at a block's first frame", 2048, 0, 1024, 2048},
      {"inside a later block", 3000, 0, 1024, 3000},
      {"inside the next block", 1500, 1024, 1024, 1500},
      {"last frame of a block", 1023, 0, 1024, 1023},
      {"odd block sizes", 777, 0, 100, 777},
      {"already past: at once", 400, 1024, 1024, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(44100, 2);
    const auto sample = mixer.AddSample(Click(), 4, false);
    // Mixing may begin at any output frame; the earlier ones are not rendered first. `first` is
    // therefore relative to mixedFrom.
    std::int64_t at = c.mixedFrom;
    ASSERT_NE(mixer.PlaySampleAt(sample, c.asked), 0u);
    const auto out = Render(mixer, 5000, at, c.block);
    const int first = FirstSoundingFrame(out, 2);
    ASSERT_GE(first, 0);
    EXPECT_EQ(c.mixedFrom + first, c.expected);
    // The whole sample from its first frame on, on both sides.
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(ToS16(out[static_cast<std::size_t>(2 * (first + i))]), 1000 * (i + 1));
      EXPECT_EQ(ToS16(out[static_cast<std::size_t>(2 * (first + i) + 1)]), 1000 * (i + 1));
    }
    EXPECT_EQ(SoundingFrames(out, 2), first + 8);
  }
}

TEST(Mixer, ScheduledPlaybacksOfOneSampleOverlapAtTheirFrames) {
  AudioMixer mixer(44100, 1);
  const auto sample = mixer.AddSample(Click(), 4, false);
  mixer.PlaySampleAt(sample, 100);
  mixer.PlaySampleAt(sample, 104);  // inside the first one's eight frames
  std::int64_t at = 0;
  const auto out = Render(mixer, 300, at, 64);
  EXPECT_EQ(ToS16(out[100]), 1000);
  EXPECT_EQ(ToS16(out[103]), 4000);
  // The fifth frame of the first playback plus the first frame of the second. Both were scheduled
  // in the same 64-frame block, 64 to 127, at different offsets.
  EXPECT_EQ(ToS16(out[104]), 5000 + 1000);
  EXPECT_EQ(ToS16(out[107]), 8000 + 4000);
  EXPECT_EQ(ToS16(out[111]), 8000);
  EXPECT_EQ(ToS16(out[112]), 0);
}

TEST(Mixer, CancelDropsOnlyPlaybacksNotYetSounding) {
  AudioMixer mixer(44100, 1);
  const auto sample = mixer.AddSample(MakePcm(44100, 1, std::vector<std::int16_t>(2000, 1000)), 4, false);
  mixer.PlaySampleAt(sample, 10);     // sounding after the first block
  mixer.PlaySampleAt(sample, 5000);   // still ahead
  std::int64_t at = 0;
  Render(mixer, 512, at);
  // The result is the number of playbacks dropped: only the one at 5000, as the other is already
  // sounding.
  EXPECT_EQ(mixer.CancelPending(sample), 1);
  const auto out = Render(mixer, 8000, at);
  // The first playback goes on to its end; nothing sounds at 5000.
  EXPECT_EQ(ToS16(out[0]), 1000);
  // The first playback covers output frames 10 to 2009, and 512 of them were rendered before,
  // which leaves 1498 here. A playback surviving at 5000 would push this to 6488.
  EXPECT_EQ(SoundingFrames(out, 1), 10 + 2000 - 512);
  EXPECT_EQ(mixer.CancelPending(sample), 0);
}

TEST(Mixer, OutputFrameOfASourceFrameFollowsTheRate) {
  struct Case {
    int rate;
    double source;
    double expected;  // output frame, after 1024 frames were mixed
  };
  // At 44100 the source frame mixed next is 1024; at 1.5x it is 1536.
  const Case cases[] = {{44100, 1024, 1024}, {44100, 45124, 45124}, {66150, 1536, 1024}, {66150, 1536 + 300, 1224},
                        {22050, 512 + 10.5, 1045}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    AudioMixer mixer(44100, 2);
    const auto stream = mixer.AddSample(MakePcm(44100, 2, test::TestSignal(100000, 2)), 1, false);
    const auto channel = mixer.PlaySample(stream);
    mixer.SetAttributes(channel, c.rate, -1, -101);
    std::int64_t at = 0;
    Render(mixer, 1024, at);
    EXPECT_NEAR(mixer.OutputFrameOfSource(channel, c.source, at), c.expected, 1e-6);
  }
  AudioMixer idle(44100, 2);
  // -1 tells of an unknown channel.
  EXPECT_EQ(idle.OutputFrameOfSource(12345, 0, 0), -1);
}

}  // namespace
}  // namespace kv
