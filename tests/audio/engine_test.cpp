// The public engine API with no device: the test renders the output itself
// and moves the heard-position clock by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_library.h"
#include "audio/pcm_data.h"
#include "common/settings.h"
#include "tests/audio/audio_test_support.h"

namespace kv {
namespace {

// Microseconds, shared by the fixture and its tests. The engine reads it through TestClock, so
// heard positions move when a test changes it and do not depend on real time.
std::int64_t g_now = 0;
std::int64_t TestClock(void*) { return g_now; }

// Each test gets an open, started engine with no device, and a scratch folder for its audio files.
// The usual path is Wav to write a known signal, a load or create call, a play call, then Render,
// whose output is compared with the same signal from TestSignal.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(AudioConfig{}); }
  // The engine is freed before the folder is removed, so no stream should still be reading a file
  // in it. Several tests free the engine themselves, so AudioFree has to accept a second call.
  void TearDown() override {
    audio_.AudioFree();
    audio_.AudioSetClock(nullptr, nullptr);
    std::filesystem::remove_all(folder_);
  }
  // Tests call this again to reopen the engine with another config, which is why it frees first.
  // In SetUp that free runs on an engine that was never opened. An ASSERT that fails here returns
  // from Init and not from the test that called it.
  void Init(AudioConfig config) {
    audio_.AudioFree();
    config.openDevice = false;
    g_now = 0;
    audio_.AudioSetClock(TestClock, nullptr);
    ASSERT_EQ(audio_.AudioInit(config), 1);
    // Full volume lets the tests compare output with the source sample for sample;
    // VolumesScaleTheOutput shows how a lower volume scales it.
    ASSERT_EQ(audio_.AudioSetVolume(100), 1);
    ASSERT_EQ(audio_.AudioStart(), 1);
  }
  // Renders `frames` stereo 16-bit frames in device-sized buffers, moving
  // the clock as a device would.
  std::vector<std::int16_t> Render(int frames) {
    // Two values per frame. This fits stereo 16-bit output and no other, so EightBitMonoOutput
    // calls AudioRenderFrames with its own byte buffer.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * 2));
    for (int done = 0; done < frames; done += 1024) {
      // The last buffer may be short: 3000 frames go out as 1024, 1024 and 952.
      const int n = std::min(1024, frames - done);
      EXPECT_EQ(audio_.AudioRenderFrames(out.data() + done * 2, n, g_now), n);
      // The clock moves after the buffer is handed over, by the time that buffer lasts at 44100
      // Hz. 1024 frames give 23219 us, rounded down, so after Render the clock stands at about the
      // end of the last buffer.
      g_now += static_cast<std::int64_t>(n) * 1000000 / 44100;
    }
    return out;
  }
  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
  // write the path is still returned, and the test goes on to its own checks.
  std::filesystem::path Wav(const std::string& name, int frames, int channels = 2, int rate = 44100) {
    const auto path = folder_ / name;
    EXPECT_TRUE(test::WriteWav(path, rate, channels, test::TestSignal(frames, channels)));
    return path;
  }

  std::filesystem::path folder_ = test::ScratchFolder("engine");
  AudioLibrary audio_;
};

TEST_F(EngineTest, VersionPassesTheStartUpCheck) { EXPECT_GT(AudioLibraryVersion(), 0x60000u); }

TEST_F(EngineTest, ConfigFollowsTheQualitySettings) {
  struct Case {
    int frequency, channels, resolution;
    int rate, outChannels, bits;
  };
  // The settings are indexes: frequency 0, 1, 2 stands for 11025, 22050, 44100 Hz, channels 0, 1
  // for mono and stereo, resolution 0, 1 for 8 and 16 bits. The third case mixes high and low
  // values, so a mix-up between fields would show.
  for (const Case c : {Case{0, 0, 0, 11025, 1, 8}, Case{1, 1, 1, 22050, 2, 16}, Case{2, 1, 0, 44100, 2, 8}}) {
    Settings settings;
    settings.frequency = static_cast<std::uint8_t>(c.frequency);
    settings.channels = static_cast<std::uint8_t>(c.channels);
    settings.resolution = static_cast<std::uint8_t>(c.resolution);
    const AudioConfig config = AudioConfigFromSettings(settings, -1);
    EXPECT_EQ(config.frequency, c.rate);
    EXPECT_EQ(config.channels, c.outChannels);
    EXPECT_EQ(config.bits, c.bits);
    EXPECT_EQ(config.bufferFrames, 1024);
  }
}

TEST_F(EngineTest, RejectsConfigsTheDeviceCannotTake) {
  // The fixture has already opened the engine. It is closed here so that AudioIsInitialised below
  // tells whether the rejected AudioInit left it open.
  audio_.AudioFree();
  for (const auto& change : std::vector<void (*)(AudioConfig&)>{
           [](AudioConfig& c) { c.bufferFrames = 1000; },  // not a power of two
           [](AudioConfig& c) { c.bufferFrames = 128; },
           [](AudioConfig& c) { c.channels = 3; },
           [](AudioConfig& c) { c.bits = 24; },
           [](AudioConfig& c) { c.device = 5; }}) {
    // A fresh default config for each change, so a single bad field is what gets it refused. 128
    // is a power of two and so is refused for its size, and the device index is checked although
    // openDevice is false.
    AudioConfig config;
    config.openDevice = false;
    change(config);
    EXPECT_EQ(audio_.AudioInit(config), 0);
    EXPECT_FALSE(audio_.AudioIsInitialised());
  }
  std::string name;
  // Index 0 has a name and index 1 gives 0, so the indexes end there and device 5 above is out of
  // range.
  EXPECT_EQ(AudioDeviceDescription(0, name), 1);
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(AudioDeviceDescription(1, name), 0);
}

TEST_F(EngineTest, BadFilesGiveNoneAndNoNoise) {
  const auto good = Wav("good.wav", 44100);
  ASSERT_TRUE(test::EncodeOgg(good, folder_ / "good.ogg"));
  const auto wavBytes = test::ReadBytes(good);
  const auto oggBytes = test::ReadBytes(folder_ / "good.ogg");
  std::vector<std::uint8_t> garbage(5000);
  // A fixed formula, not random numbers, so the same bytes are fed to the decoders on every run.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The names matter as well as the bytes: the same garbage goes in under four extensions. The WAV
  // stops at 40 bytes, inside the 44-byte header that FileCutInTheMiddlePlaysWhatIsThereAndEnds
  // counts on, and the last case has the Ogg capture pattern with nothing usable after it.
  const std::vector<Case> cases = {
      {"empty.wav", {}},
      {"empty.mp3", {}},
      {"garbage.wav", garbage},
      {"garbage.mp3", garbage},
      {"garbage.ogg", garbage},
      {"garbage.flac", garbage},
      {"header-only.wav", {wavBytes.begin(), wavBytes.begin() + 40}},
      {"cut-early.ogg", {oggBytes.begin(), oggBytes.begin() + 200}},
      {"fake-ogg.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto path = folder_ / c.name;
    test::WriteBytes(path, c.bytes);
    // Sample load, file stream and memory stream are tried separately, since each must turn the
    // data down by returning an empty handle.
    EXPECT_FALSE(audio_.AudioSampleLoad(path.string(), 1, 0)) << c.name;
    EXPECT_FALSE(audio_.AudioStreamCreateFile(path.string(), 0)) << c.name;
    EXPECT_FALSE(audio_.AudioStreamCreateMemory(c.bytes.data(), c.bytes.size(), 0)) << c.name;
  }
  EXPECT_FALSE(audio_.AudioSampleLoad((folder_ / "missing.wav").string(), 1, 0));
  EXPECT_FALSE(audio_.AudioStreamCreateFile((folder_ / "missing.ogg").string(), 0));
  EXPECT_FALSE(audio_.AudioSamplePlay(AudioSample{}));
  EXPECT_EQ(audio_.AudioChannelGetPosition(AudioChannel{}), -1);
  // Four buffers of pure silence show that none of the failed calls left a channel playing.
  const auto out = Render(4096);
  for (const std::int16_t v : out) ASSERT_EQ(v, 0);
}

TEST_F(EngineTest, FileCutInTheMiddlePlaysWhatIsThereAndEnds) {
  const auto good = Wav("whole.wav", 20000);
  auto bytes = test::ReadBytes(good);
  // 44 bytes of header and 5000 frames of 4 bytes. The header was written for 20000 frames, so the
  // decoder meets the end of the file long before the length it was told.
  bytes.resize(44 + 4 * 5000);
  const auto cut = folder_ / "cut.wav";
  test::WriteBytes(cut, bytes);
  const AudioStream stream = audio_.AudioStreamCreateFile(cut.string(), 0);
  ASSERT_TRUE(stream);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const auto out = Render(8192);
  // TestSignal(5000, 2) is compared with a file made from 20000 frames, so the signal must not
  // depend on the length asked for. Other tests rely on the same thing.
  const auto signal = test::TestSignal(5000, 2);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], signal[static_cast<std::size_t>(i)]);
  for (std::size_t i = 10000; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
  EXPECT_EQ(audio_.AudioChannelIsActive(AudioStreamChannel(stream)), kAudioChannelStopped);
}

TEST_F(EngineTest, MemoryStreamPlaysBitExactAndReportsItsLength) {
  const auto path = Wav("music.wav", 30000);
  const auto bytes = test::ReadBytes(path);
  const AudioStream stream = audio_.AudioStreamCreateMemory(bytes.data(), bytes.size(), 0);
  ASSERT_TRUE(stream);
  const AudioChannel channel = AudioStreamChannel(stream);
  // Lengths and positions are in bytes of 16-bit stereo, 4 to a frame, so 30000 frames read as
  // 120000. The same factor makes 44100 * 4 bytes one second.
  EXPECT_EQ(audio_.AudioStreamGetLength(stream), 30000 * 4);
  EXPECT_DOUBLE_EQ(audio_.AudioChannelBytesToSeconds(channel, 44100 * 4), 1.0);
  EXPECT_EQ(audio_.AudioChannelSecondsToBytes(channel, 0.5), 22050 * 4);
  // No flags for a stereo stream; the mono sample in SamplesPlayStopAndFree reports
  // kAudioChannelMono.
  EXPECT_EQ(audio_.AudioChannelGetFlags(channel), 0);
  EXPECT_EQ(audio_.AudioChannelGetNativeRate(channel), 44100);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped) << "not played yet";
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelPlaying);
  // 32 buffers, 2768 frames more than the stream holds, so the end falls inside a buffer and the
  // rest of the output must be silent.
  const auto out = Render(32768);
  const auto signal = test::TestSignal(30000, 2);
  ASSERT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 60000), signal);
  for (std::size_t i = 60000; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
  // A stream that has ended keeps its end position and does not go back to 0 until it is played
  // again.
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), 30000 * 4);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped);
  // Played again from the start once it has ended.
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const auto again = Render(1024);
  EXPECT_EQ(std::vector<std::int16_t>(again.begin(), again.end()),
            std::vector<std::int16_t>(signal.begin(), signal.begin() + 2048));
  EXPECT_EQ(audio_.AudioStreamFree(stream), 1);
  // A freed handle gives -1, which is also how AutoFreeStreamGoesAwayOnceHeardOut sees that a
  // stream has gone.
  EXPECT_EQ(audio_.AudioStreamGetLength(stream), -1);
}

TEST_F(EngineTest, StoppedStreamGoesOnFromWhereItWasHeard) {
  AudioConfig config;
  // One whole buffer of device queue keeps what is heard well behind what has been rendered, which
  // is the gap this test is about.
  config.latencyFrames = 1024;
  Init(config);
  const AudioStream stream = audio_.AudioStreamCreateFile(Wav("resume.wav", 40000).string(), 0);
  const AudioChannel channel = AudioStreamChannel(stream);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  Render(4096);
  // In frames. The last buffer starts at frame 3072 and about 1023 frames of time have passed
  // since, less the queue of 1024, so this is about 3071 although 4096 frames were handed out.
  const std::int64_t heard = audio_.AudioChannelGetPosition(channel) / 4;
  EXPECT_LT(heard, 4096) << "the device queue is not heard yet";
  ASSERT_EQ(audio_.AudioChannelStop(channel), 1);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped);
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), heard * 4);
  Render(1024);  // the stop's fade
  // With false the stream goes on from the heard frame, not from the last one rendered. Roughly a
  // thousand frames that were handed out but not heard are therefore rendered again.
  ASSERT_EQ(audio_.AudioStreamPlay(stream, false), 1);
  const auto out = Render(1024);
  const auto signal = test::TestSignal(40000, 2);
  EXPECT_EQ(out, std::vector<std::int16_t>(signal.begin() + heard * 2, signal.begin() + (heard + 1024) * 2));
}

TEST_F(EngineTest, StreamPositionedBeforePlayStartsThere) {
  // A preview: created, moved to its start, then played.
  const AudioStream stream = audio_.AudioStreamCreateFile(Wav("preview.wav", 50000).string(), 0);
  const AudioChannel channel = AudioStreamChannel(stream);
  // Half a second is 22050 frames, or 88200 bytes. The play call below passes true, and the
  // position set here must still hold.
  ASSERT_EQ(audio_.AudioChannelSetPosition(channel, audio_.AudioChannelSecondsToBytes(channel, 0.5)), 1);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const auto out = Render(1024);
  const auto signal = test::TestSignal(50000, 2);
  EXPECT_EQ(out, std::vector<std::int16_t>(signal.begin() + 22050 * 2, signal.begin() + (22050 + 1024) * 2));
}

TEST_F(EngineTest, AutoFreeStreamGoesAwayOnceHeardOut) {
  const AudioStream line = audio_.AudioStreamCreateFile(Wav("line.wav", 3000).string(), kAudioStreamAutoFree);
  // The same length and the same play call as the other stream, but without the flag: it ends as
  // stopped and its handle stays valid.
  const AudioStream kept = audio_.AudioStreamCreateFile(Wav("kept.wav", 3000).string(), 0);
  ASSERT_EQ(audio_.AudioStreamPlay(line, true), 1);
  ASSERT_EQ(audio_.AudioStreamPlay(kept, true), 1);
  Render(8192);
  EXPECT_EQ(audio_.AudioStreamGetLength(line), -1) << "freed";
  EXPECT_EQ(audio_.AudioStreamGetLength(kept), 3000 * 4);
  EXPECT_EQ(audio_.AudioChannelIsActive(AudioStreamChannel(kept)), kAudioChannelStopped);
}

TEST_F(EngineTest, CallsAfterFreeDoNothing) {
  const AudioSample sample = audio_.AudioSampleLoad(Wav("after.wav", 1000).string(), 1, 0);
  ASSERT_TRUE(sample);
  audio_.AudioFree();
  EXPECT_FALSE(audio_.AudioSamplePlay(sample));
  EXPECT_EQ(audio_.AudioSampleFree(sample), 0);
  // A channel handle made from the old sample's number must not find anything in the closed engine
  // either.
  EXPECT_EQ(audio_.AudioChannelGetPosition(AudioChannel{sample.id}), -1);
  EXPECT_EQ(audio_.AudioStart(), 0);
  EXPECT_FALSE(audio_.AudioStreamCreateFile(Wav("late.wav", 100).string(), 0));
}

TEST_F(EngineTest, StreamSeekLandsOnTheExactSampleInEveryFormat) {
  const auto wav = Wav("seek.wav", 90000);
  ASSERT_TRUE(test::WriteFlac(folder_ / "seek.flac", 44100, 2, test::TestSignal(90000, 2)));
  ASSERT_TRUE(test::EncodeOgg(wav, folder_ / "seek.ogg"));
  std::vector<std::string> names = {"seek.wav", "seek.flac", "seek.ogg"};
  // The MP3 case is added when the lame tool is there and the encoding works; otherwise the test
  // runs without it. WAV, FLAC and Ogg are required.
  if (test::HaveTool("lame") && test::EncodeMp3(wav, folder_ / "seek.mp3")) names.push_back("seek.mp3");
  for (const auto& name : names) {
    const auto path = (folder_ / name).string();
    // The reference is the engine's own full decode of the same file. Lossy formats do not give
    // back TestSignal exactly, but a seek must give the same samples as decoding from the start.
    const auto reference = DecodeWholeFile(path);
    ASSERT_NE(reference, nullptr) << name;
    for (const bool memory : {false, true}) {
      const auto bytes = test::ReadBytes(path);
      const AudioStream stream = memory ? audio_.AudioStreamCreateMemory(bytes.data(), bytes.size(), 0)
                                        : audio_.AudioStreamCreateFile(path, 0);
      ASSERT_TRUE(stream) << name;
      const AudioChannel channel = AudioStreamChannel(stream);
      ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
      Render(3000);  // play a while first, so the seek leaves a filled window
      // Frames, in an order that jumps both forward and back. 88000 + 1024 stays inside the 90000
      // frames, so the comparison never runs past the end.
      for (const std::int64_t target : {40000, 1153, 88000, 77777, 5}) {
        ASSERT_EQ(audio_.AudioChannelSetPosition(channel, target * 4), 1);
        EXPECT_EQ(audio_.AudioChannelGetPosition(channel), target * 4) << "reads the target until heard";
        // The target must be the very first frame of the next buffer, with no fade and nothing
        // left from before the seek.
        const auto out = Render(1024);
        for (int i = 0; i < 2048; ++i) {
          ASSERT_EQ(out[static_cast<std::size_t>(i)], reference->samples[static_cast<std::size_t>(target * 2 + i)])
              << name << (memory ? " (memory)" : " (file)") << " target " << target << " sample " << i;
        }
      }
      audio_.AudioStreamFree(stream);
    }
  }
}

TEST_F(EngineTest, HeardPositionUsesTheClockAndTheDeviceQueue) {
  AudioConfig config;
  config.latencyFrames = 512;
  Init(config);
  AudioInfo info;
  ASSERT_EQ(audio_.AudioGetInfo(info), 1);
  EXPECT_EQ(info.latencyFrames, 512);
  // One buffer of 1024 plus the queue of 512 makes 1536 frames, 34.8 ms, reported rounded to the
  // nearest.
  EXPECT_EQ(info.latencyMs, 35);  // 1536 frames at 44.1 kHz
  const AudioStream stream = audio_.AudioStreamCreateFile(Wav("clock.wav", 200000).string(), 0);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const AudioChannel channel = AudioStreamChannel(stream);
  std::vector<std::int16_t> buffer(2048);
  g_now = 1000000;
  ASSERT_EQ(audio_.AudioRenderFrames(buffer.data(), 1024, g_now), 1024);
  struct Step {
    std::int64_t clockUs;
    std::int64_t frame;  // expected heard stream frame
  };
  // Heard = first frame of the buffer + elapsed x rate - 512, within the buffer.
  for (const Step s : {Step{1000000, 0}, Step{1010000, 0}, Step{1020000, 882 - 512}, Step{1023000, 1014 - 512},
                       Step{1100000, 1024 - 512}}) {
    g_now = s.clockUs;
    EXPECT_EQ(audio_.AudioChannelGetPosition(channel), s.frame * 4) << s.clockUs;
  }
  g_now = 1030000;  // a late buffer
  ASSERT_EQ(audio_.AudioRenderFrames(buffer.data(), 1024, g_now), 1024);
  // The new buffer starts at output frame 1024, and 1024 - 512 is where the capped position had
  // stopped. A late buffer therefore causes no jump, and 5 ms later the position has moved on by
  // 220 frames.
  EXPECT_EQ(audio_.AudioHeardFrame(), 512);
  g_now += 5000;
  EXPECT_EQ(audio_.AudioHeardFrame(), 512 + 220);
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), (512 + 220) * 4);
  // Paused output plays silence; the position stops at the last frame
  // played and goes on from there when output starts again.
  ASSERT_EQ(audio_.AudioPause(), 1);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelPaused);
  for (int i = 0; i < 3; ++i) {
    g_now += 23220;
    // A paused engine still takes the call and counts the frames. Three silent buffers bring the
    // output count from 2048 to 5120 while the stream stays at its frame 2048.
    ASSERT_EQ(audio_.AudioRenderFrames(buffer.data(), 1024, g_now), 1024);
    for (const std::int16_t v : buffer) ASSERT_EQ(v, 0);
  }
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), 2048 * 4);
  ASSERT_EQ(audio_.AudioStart(), 1);
  g_now += 23220;
  ASSERT_EQ(audio_.AudioRenderFrames(buffer.data(), 1024, g_now), 1024);
  const auto signal = test::TestSignal(4096, 2);
  // Index 4096 is stream frame 2048, so nothing was skipped or repeated over the pause.
  EXPECT_EQ(buffer, std::vector<std::int16_t>(signal.begin() + 4096, signal.begin() + 6144));
  // The silence still queued is heard first (output frames up to 5120 + 512).
  g_now += 10000;
  // Heard output frame is 5120 + 441 - 512 = 5049, still in the silence before 5120, so the stream
  // position has not moved.
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), 2048 * 4);
  g_now += 20000;  // heard: the whole buffer less the queue, 6144 - 512
  EXPECT_EQ(audio_.AudioHeardFrame(), 5632);
  // Stream frame 2048 went out as output frame 5120. With output frame 5632 heard, the stream is
  // 512 frames further on, at 2560.
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), (2048 + 5632 - 5120) * 4);
}

TEST_F(EngineTest, RateAttributeSpeedsTheMusicUp) {
  const AudioStream stream = audio_.AudioStreamCreateFile(Wav("speed.wav", 24000).string(), 0);
  const AudioChannel channel = AudioStreamChannel(stream);
  int native = 0;
  ASSERT_EQ(audio_.AudioChannelGetAttributes(channel, &native, nullptr, nullptr), 1);
  EXPECT_EQ(native, 44100);
  // Music speed 7 of the stage: native x (7 + 5) / 10.
  ASSERT_EQ(audio_.AudioChannelSetAttributes(channel, native * 12 / 10, kAudioKeepVolume, kAudioKeepPan), 1);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const auto out = Render(30000);
  int last = -1;
  for (int f = 0; f < 30000; ++f) {
    if (out[static_cast<std::size_t>(2 * f)] != 0) last = f;
  }
  // 24000 source frames played 1.2 times as fast fill 20000 output frames, so the last frame that
  // is not zero is number 19999.
  EXPECT_EQ(last + 1, 20000);
  // The position counts source frames and not output frames, so it ends at 24000 and not 20000.
  EXPECT_EQ(audio_.AudioChannelGetPosition(channel), 24000 * 4);
}

TEST_F(EngineTest, SamplesPlayStopAndFree) {
  const AudioSample loop = audio_.AudioSampleLoad(Wav("loop.wav", 500, 1).string(), 1, kAudioSampleLoop);
  ASSERT_TRUE(loop);
  const AudioChannel playing = audio_.AudioSamplePlay(loop);
  ASSERT_TRUE(playing);
  EXPECT_EQ(audio_.AudioChannelGetFlags(playing), kAudioChannelMono);
  auto out = Render(5000);
  const auto signal = test::TestSignal(500, 1);
  // Ten passes over the 500-frame loop with no gap where it wraps; the mono sample goes to both
  // output channels at full level.
  for (int f = 0; f < 5000; ++f) {
    ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], signal[static_cast<std::size_t>(f % 500)]);
    ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], signal[static_cast<std::size_t>(f % 500)]);
  }
  EXPECT_EQ(audio_.AudioChannelIsActive(playing), kAudioChannelPlaying);
  ASSERT_EQ(audio_.AudioSampleStop(loop), 1);
  // The channel reads as stopped at once, although its fade is still to be rendered.
  EXPECT_EQ(audio_.AudioChannelIsActive(playing), kAudioChannelStopped);
  out = Render(1024);
  // A 5 ms fade, then silence.
  EXPECT_NE(out[0], 0);
  // 5 ms at 44100 Hz is 220 frames, and two values per frame make 440 the first index that must be
  // silent.
  for (std::size_t i = 2 * 220; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  ASSERT_EQ(audio_.AudioSampleFree(loop), 1);
  EXPECT_FALSE(audio_.AudioSamplePlay(loop));
  EXPECT_EQ(audio_.AudioSampleFree(loop), 0);
}

TEST_F(EngineTest, VolumesScaleTheOutput) {
  const AudioSample sample = audio_.AudioSampleLoad(Wav("vol.wav", 20000).string(), 1, 0);
  const AudioChannel channel = audio_.AudioSamplePlay(sample);
  ASSERT_EQ(audio_.AudioChannelSetAttributes(channel, kAudioKeepFrequency, 50, kAudioKeepPan), 1);
  ASSERT_EQ(audio_.AudioSetVolume(50), 1);
  EXPECT_EQ(audio_.AudioGetVolume(), 50);
  // A volume above 100 is refused and the 50 set before stays in force, as the output below
  // confirms.
  EXPECT_EQ(audio_.AudioSetVolume(101), 0);
  const auto out = Render(4096);
  const auto signal = test::TestSignal(4096, 2);
  // Channel 50 and master 50 multiply to a quarter, with 1 allowed for rounding. The comparison
  // starts at frame 1000, so this test does not check how soon the level settles.
  for (int i = 2000; i < 8192; ++i) {
    ASSERT_NEAR(out[static_cast<std::size_t>(i)], signal[static_cast<std::size_t>(i)] / 4.0, 1.0) << i;
  }
}

TEST_F(EngineTest, ChannelDataForThePlugins) {
  // Left: a full-scale half sine on FFT bin 20; right: silent.
  constexpr int kBin = 20;
  std::vector<std::int16_t> samples(2 * 44100);
  for (int f = 0; f < 44100; ++f) {
    // 20 whole cycles in 512 frames put the tone in the middle of bin 20. The peak of 16384 is
    // half of full scale, hence the 0.5 expected in the spectrum. Right values keep the zero the
    // vector starts with.
    samples[static_cast<std::size_t>(2 * f)] = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * M_PI * kBin * f / 512.0)));
  }
  const auto path = folder_ / "bin.wav";
  ASSERT_TRUE(test::WriteWav(path, 44100, 2, samples));
  const AudioStream stream = audio_.AudioStreamCreateFile(path.string(), 0);
  ASSERT_EQ(audio_.AudioStreamPlay(stream, true), 1);
  const AudioChannel channel = AudioStreamChannel(stream);
  Render(4096);
  AudioSpectrum spectrum;
  ASSERT_EQ(audio_.AudioChannelGetSpectrum(channel, spectrum), 1);
  EXPECT_NEAR(spectrum.left[kBin], 0.5, 0.01);
  EXPECT_LT(spectrum.left[kBin + 5], 0.001);
  EXPECT_LT(spectrum.right[kBin], 0.001);
  AudioVisData vis;
  ASSERT_EQ(audio_.AudioChannelGetVisData(channel, vis), 1);
  EXPECT_EQ(vis.spectrumLeft[kBin], 255);
  EXPECT_EQ(vis.spectrumRight[kBin], 0);
  // The waveform is the 512 frames up to the one heard now.
  const std::int64_t heard = audio_.AudioHeardFrame();
  // The stream began at output frame 0 and plays at its native rate, so the heard output frame
  // also indexes the source samples. The bound ensures that a full 512 frames lie before it.
  ASSERT_GT(heard, 4000);
  AudioWaveform wave;
  ASSERT_EQ(audio_.AudioChannelGetWaveform(channel, wave), 1);
  for (int i = 0; i < 512; ++i) {
    ASSERT_EQ(wave.left[i], samples[static_cast<std::size_t>(2 * (heard - 512 + i))]) << i;
    ASSERT_EQ(wave.right[i], 0);
    // The plug-in waveform keeps the high byte of each 16-bit value, so 16384 becomes 64.
    ASSERT_EQ(vis.waveLeft[i], static_cast<std::int8_t>(wave.left[i] >> 8));
  }
  std::vector<std::int16_t> raw(1024);
  // The size is in bytes: 2048 bytes are 512 stereo frames, or 1024 values. The last pair is the
  // frame just before the heard one.
  ASSERT_EQ(audio_.AudioChannelGetData(channel, raw.data(), 2048), 2048);
  EXPECT_EQ(raw[2 * 511], samples[static_cast<std::size_t>(2 * (heard - 1))]);
  EXPECT_EQ(audio_.AudioChannelGetData(AudioChannel{}, raw.data(), 2048), -1);
}

TEST_F(EngineTest, EightBitMonoOutput) {
  AudioConfig config;
  config.channels = 1;
  config.bits = 8;
  config.frequency = 22050;
  Init(config);
  // The file has the output's rate, so nothing is resampled and source frame n is output byte n.
  std::vector<std::int16_t> dc(2000, 16384);
  ASSERT_TRUE(test::WriteWav(folder_ / "dc.wav", 22050, 1, dc));
  audio_.AudioSamplePlay(audio_.AudioSampleLoad((folder_ / "dc.wav").string(), 1, 0));
  std::vector<std::uint8_t> out(3000);
  ASSERT_EQ(audio_.AudioRenderFrames(out.data(), 3000, 0), 3000);
  // 8-bit output is unsigned with silence at 128. 16384 is reduced to 64 and added to it, giving
  // 192 from the first frame to the last, 1999.
  EXPECT_EQ(out[0], 128 + 64);
  EXPECT_EQ(out[1999], 128 + 64);
  EXPECT_EQ(out[2000], 128);
}

// Each engine has its own output, volume, frame count and handles: what
// one plays or loads is nothing to another.
TEST(AudioLibraries, EachEngineKeepsItsOwnOutputAndHandles) {
  const auto folder = test::ScratchFolder("engines");
  ASSERT_TRUE(test::WriteWav(folder / "tone.wav", 44100, 2, test::TestSignal(4410, 2)));
  // Made without the fixture: two engines open side by side, and a third that stays closed to show
  // what its calls return.
  AudioLibrary stereo, mono, unopened;
  AudioConfig config;
  config.openDevice = false;
  ASSERT_EQ(stereo.AudioInit(config), 1);
  config.frequency = 22050;
  config.channels = 1;
  ASSERT_EQ(mono.AudioInit(config), 1);
  ASSERT_EQ(stereo.AudioSetVolume(30), 1);
  ASSERT_EQ(mono.AudioSetVolume(80), 1);
  EXPECT_EQ(stereo.AudioGetVolume(), 30);
  EXPECT_EQ(mono.AudioGetVolume(), 80);
  EXPECT_EQ(unopened.AudioGetVolume(), -1);
  AudioInfo stereoInfo, monoInfo, none;
  ASSERT_EQ(stereo.AudioGetInfo(stereoInfo), 1);
  ASSERT_EQ(mono.AudioGetInfo(monoInfo), 1);
  EXPECT_EQ(unopened.AudioGetInfo(none), 0);
  EXPECT_EQ(stereoInfo.frequency, 44100);
  EXPECT_EQ(monoInfo.frequency, 22050);
  EXPECT_EQ(monoInfo.channels, 1);

  const AudioSample sample = stereo.AudioSampleLoad((folder / "tone.wav").string(), 1, 0);
  ASSERT_TRUE(sample);
  // The handle is valid in the engine that loaded it, yet the other open engine must refuse it and
  // not play something of its own.
  EXPECT_FALSE(mono.AudioSamplePlay(sample)) << "a handle of another engine";
  EXPECT_FALSE(unopened.AudioSamplePlay(sample));
  ASSERT_EQ(stereo.AudioStart(), 1);
  const AudioChannel channel = stereo.AudioSamplePlay(sample);
  ASSERT_TRUE(channel);
  std::vector<std::int16_t> out(1024 * 2);
  ASSERT_EQ(stereo.AudioRenderFrames(out.data(), 1024, 0), 1024);
  EXPECT_EQ(stereo.AudioFramesHanded(), 1024);
  EXPECT_EQ(mono.AudioFramesHanded(), 0);
  // 1024 of the 4410 frames are out, so the channel is still playing in its own engine. To the
  // other engine the handle is unknown and reads as stopped.
  EXPECT_EQ(stereo.AudioChannelIsActive(channel), kAudioChannelPlaying);
  EXPECT_EQ(mono.AudioChannelIsActive(channel), kAudioChannelStopped);
  stereo.AudioFree();
  EXPECT_TRUE(mono.AudioIsInitialised()) << "freeing one engine leaves the other open";
  EXPECT_EQ(mono.AudioGetVolume(), 80);
  mono.AudioFree();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kv
