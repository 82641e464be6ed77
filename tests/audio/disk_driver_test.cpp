// The engine on a real SDL output: the disk driver records exactly what the
// mixer produced, so the recording is checked sample by sample and against
// the positions reported while it played. Frames are counted, never seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/audio_library.h"
#include "common/log.h"
#include "tests/audio/audio_test_support.h"

namespace kv {
namespace {

class DiskDriverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    audio_.AudioFree();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove_all(folder_);
  }
  // delayMs: how long the disk driver waits per buffer ("" = a buffer's
  // length, as a sound card would).
  void Open(const char* delayMs) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
    if (delayMs != nullptr) {
      setenv("SDL_DISKAUDIODELAY", delayMs, 1);
    } else {
      unsetenv("SDL_DISKAUDIODELAY");
    }
    ASSERT_EQ(audio_.AudioInit(AudioConfig{}), 1);
    AudioInfo info;
    ASSERT_EQ(audio_.AudioGetInfo(info), 1);
    ASSERT_EQ(info.driver, "disk");
    ASSERT_EQ(audio_.AudioSetVolume(100), 1);
  }
  // Waits (in short naps, a bounded number of them) until the channel has
  // played out, then closes the output so the recording is complete.
  std::vector<std::int16_t> PlayOutAndRecord(AudioChannel channel, int maxNaps) {
    for (int i = 0; i < maxNaps && audio_.AudioChannelIsActive(channel) != kAudioChannelStopped; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped) << "did not finish";
    audio_.AudioFree();
    const auto bytes = test::ReadBytes(recording_);
    // SDL may add buffers of silence of its own (while opening, closing),
    // but never drops one of ours.
    extra_ = static_cast<std::int64_t>(bytes.size()) / 4 - audio_.AudioFramesHanded();
    EXPECT_GE(extra_, 0) << "the device recorded less than was handed to it";
    EXPECT_EQ(extra_ % 1024, 0) << "SDL's own silence comes in whole buffers";
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  std::int64_t extra_ = 0;  // frames SDL recorded beyond those handed to it
  std::filesystem::path folder_ = test::ScratchFolder("disk");
  std::filesystem::path recording_ = folder_ / "recording.raw";
  AudioLibrary audio_;
};

// The recording from the first sounding frame on: output plays silence until
// it is started, in whole buffers.
std::vector<std::int16_t> FromFirstSound(const std::vector<std::int16_t>& stereo) {
  std::size_t first = 0;
  while (first < stereo.size() && stereo[first] == 0) ++first;
  first -= first % 2;
  EXPECT_EQ(first / 2 % 1024, 0u) << "silence before the start in whole buffers";
  return std::vector<std::int16_t>(stereo.begin() + static_cast<std::ptrdiff_t>(first), stereo.end());
}

int SoundingFrames(const std::vector<std::int16_t>& stereo) {
  int last = -1;
  for (std::size_t i = 0; i < stereo.size(); ++i) {
    if (stereo[i] != 0) last = static_cast<int>(i / 2);
  }
  return last + 1;
}

TEST_F(DiskDriverTest, ToneComesOutBitExactAtRateOne) {
  constexpr int kFrames = 50000;
  const auto tone = test::TestSignal(kFrames, 2);
  ASSERT_TRUE(test::WriteWav(folder_ / "tone.wav", 44100, 2, tone));
  Open("1");
  const AudioStream stream = audio_.AudioStreamCreateFile((folder_ / "tone.wav").string(), 0);
  ASSERT_TRUE(stream);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  ASSERT_EQ(audio_.AudioStart(), 1);
  const auto recorded = FromFirstSound(PlayOutAndRecord(AudioStreamChannel(stream), 5000));
  ASSERT_GE(recorded.size(), tone.size()) << "SDL's own silence " << extra_ << " frames";
  std::size_t mismatch = 0;
  while (mismatch < tone.size() && recorded[mismatch] == tone[mismatch]) ++mismatch;
  std::int64_t startsAt = -1;  // which tone frame the recording starts with
  for (std::int64_t f = 0; f < kFrames && startsAt < 0; ++f) {
    if (recorded[0] == tone[static_cast<std::size_t>(2 * f)] && recorded[1] == tone[static_cast<std::size_t>(2 * f + 1)] &&
        recorded[2] == tone[static_cast<std::size_t>(2 * f + 2)]) {
      startsAt = f;
    }
  }
  EXPECT_EQ(mismatch, tone.size()) << "first differing sample (frame " << mismatch / 2 << "); the recording starts at tone frame "
                                   << startsAt << "; SDL's own silence " << extra_ << " frames";
  EXPECT_EQ(SoundingFrames(recorded), kFrames) << "silence after the tone";
}

TEST_F(DiskDriverTest, OtherRatesGiveTheRightLength) {
  constexpr int kFrames = 30000;
  ASSERT_TRUE(test::WriteWav(folder_ / "tone.wav", 44100, 2, test::TestSignal(kFrames, 2)));
  for (const int speed : {1, 3, 7, 9}) {  // the stage's music speeds: 0.6x .. 1.4x
    Open("1");
    const AudioStream stream = audio_.AudioStreamCreateFile((folder_ / "tone.wav").string(), 0);
    const AudioChannel channel = AudioStreamChannel(stream);
    const int rate = static_cast<int>(44100 * (speed + 5) * 0.1);
    ASSERT_EQ(audio_.AudioChannelSetAttributes(channel, rate, kAudioKeepVolume, kAudioKeepPan), 1);
    ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
    ASSERT_EQ(audio_.AudioStart(), 1);
    const auto recorded = FromFirstSound(PlayOutAndRecord(channel, 5000));
    const int expected = static_cast<int>(std::ceil(kFrames * 44100.0 / rate));
    EXPECT_NEAR(SoundingFrames(recorded), expected, 1)
        << "speed " << speed << "; SDL's own silence " << extra_ << " frames, handed "
        << audio_.AudioFramesHanded() << ", recorded from the first sound " << recorded.size() / 2;
  }
}

TEST_F(DiskDriverTest, ReportedPositionsMatchTheRecordingWithinOneMillisecond) {
  // Each frame's value names it, so the recording tells which stream frame
  // was heard at every output frame, also after the rate changes.
  constexpr int kFrames = 65536;
  ASSERT_TRUE(test::WriteWav(folder_ / "ramp.wav", 44100, 2, test::RampSignal(kFrames)));
  Open(nullptr);
  const AudioStream stream = audio_.AudioStreamCreateFile((folder_ / "ramp.wav").string(), 0);
  const AudioChannel channel = AudioStreamChannel(stream);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  ASSERT_EQ(audio_.AudioStart(), 1);
  struct Reading {
    std::int64_t heard;
    std::int64_t position;
    std::int64_t recordedBefore;  // frames in the recording just before / after
    std::int64_t recordedAfter;
  };
  const auto recordedFrames = [this] {
    std::error_code error;
    return static_cast<std::int64_t>(std::filesystem::file_size(recording_, error)) / 4;
  };
  std::vector<Reading> readings;
  bool sped = false;
  for (int nap = 0; nap < 3000 && audio_.AudioChannelIsActive(channel) != kAudioChannelStopped; ++nap) {
    std::this_thread::sleep_for(std::chrono::microseconds(2500));
    const std::int64_t recordedBefore = recordedFrames();
    const std::int64_t before = audio_.AudioHeardFrame();
    const std::int64_t position = audio_.AudioChannelGetPosition(channel) / 4;
    const std::int64_t after = audio_.AudioHeardFrame();
    const std::int64_t recordedAfter = recordedFrames();
    if (after - before <= 8 && position < kFrames - 1000) {
      readings.push_back({before, position, recordedBefore, recordedAfter});
    }
    if (!sped && position > 20000) {
      ASSERT_EQ(audio_.AudioChannelSetAttributes(channel, 52920, kAudioKeepVolume, kAudioKeepPan), 1);
      sped = true;
    }
  }
  const auto recorded = PlayOutAndRecord(channel, 1000);
  ASSERT_GT(readings.size(), 100u);
  // The ramp's first frame (-32768, never 0) is the first frame mixed after
  // AudioStart: that fixes where our output frames lie in the recording.
  std::int64_t rampStart = 0;
  while (static_cast<std::size_t>(2 * rampStart) < recorded.size() && recorded[static_cast<std::size_t>(2 * rampStart)] == 0) {
    ++rampStart;
  }
  const std::int64_t started = audio_.AudioOutputStartFrame();
  const std::int64_t offset = rampStart - started;
  ASSERT_GE(offset, 0);
  EXPECT_EQ(offset % 1024, 0) << "SDL's own silence before our first buffer comes in whole buffers";
  std::int64_t previous = 0;
  std::int64_t worst = 0;
  int compared = 0;
  for (const Reading& r : readings) {
    const std::int64_t at = r.heard + offset;  // index in the recording
    ASSERT_LT(static_cast<std::size_t>(2 * at), recorded.size());
    if (r.heard < started) {
      EXPECT_EQ(r.position, 0) << "moved before it was heard";
      continue;
    }
    const std::int64_t heardStreamFrame = recorded[static_cast<std::size_t>(2 * at)] + 32768;
    EXPECT_NEAR(r.position, heardStreamFrame, 44) << "heard output frame " << r.heard;
    worst = std::max(worst, std::abs(r.position - heardStreamFrame));
    ++compared;
    EXPECT_GE(r.position, previous) << "position went backwards";
    previous = r.position;
    // The heard frame is never ahead of what reached the device, and keeps
    // up with it (slack: one buffer being written, one in the file's write
    // buffer).
    EXPECT_LE(at, r.recordedAfter + 2 * 1024) << "heard before it was played";
    EXPECT_GE(at, r.recordedBefore - 2 * 1024) << "heard frame lags the device";
  }
  EXPECT_GT(compared, 100);
  RecordProperty("worst_position_error_frames", static_cast<int>(worst));
  std::printf("positions compared: %d, worst error %lld frames\n", compared, static_cast<long long>(worst));
}

TEST_F(DiskDriverTest, EveryQualitySettingOpensAndPlays) {
  // SDL's 1.2 layer converts formats other than 44.1 kHz stereo 16-bit to
  // the device's own, so only the engine's side is checked here: the output
  // opens in the format asked for and plays a sound to its end.
  ASSERT_TRUE(test::WriteWav(folder_ / "level.wav", 22050, 1, std::vector<std::int16_t>(4000, 16384)));
  struct Case {
    int frequency, channels, bits;
  };
  for (const Case c : {Case{11025, 1, 8}, Case{22050, 2, 8}, Case{22050, 1, 16}, Case{44100, 1, 16}}) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    AudioConfig config;
    config.frequency = c.frequency;
    config.channels = c.channels;
    config.bits = c.bits;
    ASSERT_EQ(audio_.AudioInit(config), 1) << c.frequency << " Hz " << c.channels << " ch " << c.bits << " bit";
    AudioInfo info;
    ASSERT_EQ(audio_.AudioGetInfo(info), 1);
    EXPECT_EQ(info.frequency, c.frequency);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bits, c.bits);
    const AudioChannel channel = audio_.AudioSamplePlay(audio_.AudioSampleLoad((folder_ / "level.wav").string(), 1, 0));
    ASSERT_TRUE(channel);
    ASSERT_EQ(audio_.AudioStart(), 1);
    for (int i = 0; i < 2000 && audio_.AudioChannelIsActive(channel) != kAudioChannelStopped; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped);
    EXPECT_GE(audio_.AudioFramesHanded() - audio_.AudioOutputStartFrame(), 4000 * c.frequency / 22050);
    audio_.AudioFree();
  }
}

TEST(AudioFallback, NoDeviceFallsBackToTheDummyDriver) {
  const auto folder = test::ScratchFolder("fallback");
  LogSetFolder(folder.string());
  LogStart(0);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioLibrary audio;
  ASSERT_EQ(audio.AudioInit(AudioConfig{}), 1);
  AudioInfo info;
  ASSERT_EQ(audio.AudioGetInfo(info), 1);
  EXPECT_TRUE(info.fellBackToDummy);
  EXPECT_EQ(info.driver, "dummy");
  EXPECT_EQ(info.latencyFrames, 0);
  // The dummy output still plays and ends things, so the game keeps time.
  ASSERT_TRUE(test::WriteWav(folder / "short.wav", 44100, 2, test::TestSignal(2000, 2)));
  const AudioStream stream = audio.AudioStreamCreateFile((folder / "short.wav").string(), 0);
  ASSERT_EQ(audio.AudioStreamPlay(stream, true), 1);
  ASSERT_EQ(audio.AudioStart(), 1);
  for (int i = 0; i < 2000 && audio.AudioChannelIsActive(AudioStreamChannel(stream)) != kAudioChannelStopped; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(audio.AudioChannelIsActive(AudioStreamChannel(stream)), kAudioChannelStopped);
  EXPECT_GE(audio.AudioFramesHanded(), 2000);
  audio.AudioFree();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto log = test::ReadBytes(folder / kLogFileName);
  EXPECT_NE(std::string(log.begin(), log.end()).find("dummy audio driver"), std::string::npos);
  LogDisable();
  LogSetFolder(".");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kv
