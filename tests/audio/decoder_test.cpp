// Decoding every format: lengths, content, exact seeks from files and memory
// images, and files that are not what they claim.
#include "audio/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/pcm_data.h"
#include "audio/stream_source.h"
#include "tests/audio/audio_test_support.h"

namespace kv {
namespace {

// Writes one known signal in each audio format and checks that decoding gives it back with the
// right length, position and content. The parameterized tests run once per entry of kFormats, on a
// file that SetUp makes anew, and mostly open it both from disk and from a memory image. Lossless
// formats are compared with the signal itself; for lossy ones a whole decode serves as the
// reference for seeks and short reads. The remaining tests make their own small files to check how
// a format is recognised, how levels and channels are converted, and how unusable music is
// reported.
enum class Format { kWav, kFlac, kMp3, kOgg };

struct FormatCase {
  Format format;
  const char* extension;
  // Chooses the comparison: exact samples when true, a bound on the relative error when false.
  bool lossless;
};

const FormatCase kFormats[] = {
    {Format::kWav, "wav", true},
    {Format::kFlac, "flac", true},
    {Format::kMp3, "mp3", false},
    {Format::kOgg, "ogg", false},
};

// About 2.2 seconds at 44100 Hz. It is not a multiple of the 1152 frames in an MP3 frame (96000 /
// 1152 is 83.3), so the exact length cannot come from counting whole MP3 frames: 84 of them would
// give 96768.
constexpr int kFrames = 96000;

class DecoderTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    folder_ = test::ScratchFolder("decoder");
    signal_ = test::TestSignal(kFrames, 2);
    const FormatCase& c = GetParam();
    path_ = folder_ / (std::string("tone.") + c.extension);
    // The encoders need a WAV to read, so the source is written under a name that differs from
    // path_ even in the WAV case.
    const auto wav = folder_ / "source.wav";
    ASSERT_TRUE(test::WriteWav(wav, 44100, 2, signal_));
    switch (c.format) {
      case Format::kWav:
        ASSERT_TRUE(test::WriteWav(path_, 44100, 2, signal_));
        break;
      case Format::kFlac:
        ASSERT_TRUE(test::WriteFlac(path_, 44100, 2, signal_));
        break;
      case Format::kMp3:
        // A missing lame skips the MP3 cases, while a missing oggenc fails the OGG ones. Either
        // way gtest does not run the test body, but still calls TearDown.
        if (!test::HaveTool("lame")) GTEST_SKIP() << "lame is not installed";
        ASSERT_TRUE(test::EncodeMp3(wav, path_));
        break;
      case Format::kOgg:
        ASSERT_TRUE(test::HaveTool("oggenc")) << "oggenc (vorbis-tools) is needed for the OGG fixture";
        ASSERT_TRUE(test::EncodeOgg(wav, path_));
        break;
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::unique_ptr<Decoder> OpenFromFile() { return OpenDecoder(OpenFileSource(path_.string()), path_.string()); }
  // Holds the same bytes as the file, so both ways of opening must give identical results.
  std::unique_ptr<Decoder> OpenFromMemory() {
    auto image = std::make_shared<const std::vector<std::uint8_t>>(test::ReadBytes(path_));
    return OpenDecoder(OpenMemorySource(image), "");
  }

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::vector<std::int16_t> signal_;
};

TEST_P(DecoderTest, StatesTheExactLengthAndDecodesIt) {
  for (int from = 0; from < 2; ++from) {
    auto decoder = from == 0 ? OpenFromFile() : OpenFromMemory();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Rate(), 44100);
    EXPECT_EQ(decoder->Channels(), 2);
    EXPECT_EQ(decoder->Frames(), kFrames);
    const auto pcm = DecodeWhole(*decoder);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->Frames(), kFrames);
    if (GetParam().lossless) {
      EXPECT_EQ(pcm->samples, signal_);
    } else {
      // Lossy, but it must be the same sound at the same place: compare the
      // slow envelope of the middle part.
      double error = 0, energy = 0;
      // The index counts interleaved samples, so this covers frames 10000 to 39999. The signal's
      // tone repeats every 100 frames, which makes the ratio sensitive to position: a shift of
      // just two frames gives about 0.013 and already fails the 0.01 limit.
      for (int i = 20000; i < 80000; ++i) {
        const double d = pcm->samples[static_cast<std::size_t>(i)] - signal_[static_cast<std::size_t>(i)];
        error += d * d;
        energy += static_cast<double>(signal_[static_cast<std::size_t>(i)]) * signal_[static_cast<std::size_t>(i)];
      }
      EXPECT_LT(error / energy, 0.01) << "decoded sound is not aligned with the source";
    }
  }
}

TEST_P(DecoderTest, SeekLandsOnTheExactSample) {
  auto whole = OpenFromFile();
  ASSERT_NE(whole, nullptr);
  // One uninterrupted decode is the reference, so a seek can be checked sample by sample even in
  // lossy formats, where the original signal would not match.
  const auto reference = DecodeWhole(*whole);
  ASSERT_NE(reference, nullptr);
  // The targets lie on and beside block borders such as 576, 1152 and 4096, where an off-by-one
  // would show. The step from 88217 back to 12345 makes the decoder seek backwards as well.
  const std::int64_t targets[] = {0, 1, 575, 576, 1151, 1152, 1153, 4095, 4096, 30001, 44100,
                                  65537, 44100 * 2 + 17, 12345, kFrames - 1000, kFrames - 1};
  for (int from = 0; from < 2; ++from) {
    auto decoder = from == 0 ? OpenFromFile() : OpenFromMemory();
    ASSERT_NE(decoder, nullptr);
    for (const std::int64_t target : targets) {
      ASSERT_TRUE(decoder->Seek(target)) << target;
      std::vector<std::int16_t> got(512 * 2);
      const std::int64_t n = decoder->Read(got.data(), 512);
      // One call has to deliver all 512 frames unless the sound ends first: target 95000 still
      // gives 512, target 95999 gives 1.
      const std::int64_t expected = std::min<std::int64_t>(512, kFrames - target);
      ASSERT_EQ(n, expected) << "target " << target;
      for (std::int64_t i = 0; i < n * 2; ++i) {
        ASSERT_EQ(got[static_cast<std::size_t>(i)], reference->samples[static_cast<std::size_t>(target * 2 + i)])
            << "target " << target << " sample " << i;
      }
    }
    EXPECT_FALSE(decoder->Seek(kFrames + 1));
  }
}

// A decoder that hands over at most a few hundred frames per read, as
// decoders may (one MP3 frame, one Vorbis packet).
class TrickleDecoder final : public Decoder {
 public:
  // The inner decoder must not be null. Its values are read through inner_, since the parameter is
  // empty after the move, and are copied into the inherited fields so that the wrapper states the
  // same format and length.
  explicit TrickleDecoder(std::unique_ptr<Decoder> inner) : inner_(std::move(inner)) {
    rate_ = inner_->Rate();
    channels_ = inner_->Channels();
    frames_ = inner_->Frames();
  }
  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    // A request for 1000 frames takes four reads of 333, 333, 333 and 1, so a caller that treats a
    // short read as the end would stop too early.
    return inner_->Read(out, std::min<std::int64_t>(frames, 333));
  }
  bool Seek(std::int64_t frame) override { return inner_->Seek(frame); }

 private:
  std::unique_ptr<Decoder> inner_;
};

TEST_P(DecoderTest, ShortReadsDoNotEndTheStreamEarly) {
  auto whole = OpenFromFile();
  ASSERT_NE(whole, nullptr);
  const auto reference = DecodeWhole(*whole);
  auto decoder = OpenFromFile();
  ASSERT_NE(decoder, nullptr);
  StreamSource stream(std::make_unique<TrickleDecoder>(std::move(decoder)));
  for (std::int64_t first = 0; first < kFrames; first += 1000) {
    std::int64_t available = 0;
    const std::int16_t* data = stream.Window(first, 1000, available);
    ASSERT_EQ(available, std::min<std::int64_t>(1000, kFrames - first)) << "window at " << first;
    // Only the first left sample of each window is compared, which is enough to catch a window at
    // the wrong place; the whole decode below compares every sample.
    ASSERT_EQ(data[0], reference->samples[static_cast<std::size_t>(first * 2)]) << first;
  }
  EXPECT_EQ(stream.EndFrame(), kFrames);
  // The stream has taken over the first decoder, so the second half of the test opens a new one.
  TrickleDecoder again(OpenFromFile());
  const auto pcm = DecodeWhole(again);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(pcm->samples, reference->samples);
}

TEST_P(DecoderTest, TruncatedAndDamagedFilesDecodeSafely) {
  const auto bytes = test::ReadBytes(path_);
  int decodedCuts = 0;
  for (const double keep : {0.02, 0.3, 0.77}) {
    auto image = std::make_shared<const std::vector<std::uint8_t>>(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(bytes.size()) * keep));
    auto decoder = OpenDecoder(OpenMemorySource(image), "");
    if (!decoder) continue;  // refusing is fine
    const auto pcm = DecodeWhole(*decoder);
    if (!pcm) continue;
    ++decodedCuts;
    // The header may still promise 96000 frames, but the result must count only what was decoded:
    // a WAV cut to 0.3 has data for about 28800.
    EXPECT_LT(pcm->Frames(), kFrames) << "cut to " << keep;
    if (GetParam().lossless) {
      // What there is, is the start of the sound, and nothing made up.
      EXPECT_TRUE(std::equal(pcm->samples.begin(), pcm->samples.end(), signal_.begin())) << "cut to " << keep;
    }
  }
  std::printf("%s: %d of 3 cut files decode\n", GetParam().extension, decodedCuts);
  // WAV, FLAC and MP3 may refuse one of the three cuts at most; for OGG the count is only printed.
  if (GetParam().format != Format::kOgg) {
    EXPECT_GE(decodedCuts, 2) << "a cut file keeps what it has";
  }
  // Damage in the middle (every 29th byte of the second half): decoding
  // ends without running past the stated length.
  std::vector<std::uint8_t> damaged = bytes;
  // XOR with a nonzero value changes every byte it touches, and the first half, which holds the
  // header, stays as it was.
  for (std::size_t i = damaged.size() / 2; i < damaged.size(); i += 29) damaged[i] ^= 0x5A;
  auto decoder = OpenDecoder(OpenMemorySource(std::make_shared<const std::vector<std::uint8_t>>(damaged)), "");
  if (decoder) {
    StreamSource stream(std::move(decoder));
    std::int64_t available = 0;
    // The windows run beyond the end on purpose: the one at 94208 straddles frame 96000 and the
    // one at 98304 lies wholly past it. What they return is not checked, only that the calls come
    // back and the end stays within the stated length.
    for (std::int64_t first = 0; first < kFrames + 4096; first += 4096) stream.Window(first, 4096, available);
    EXPECT_LE(stream.EndFrame(), kFrames);
  }
}

// The extension becomes the last part of the test name, so each entry of kFormats needs a
// different one made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, DecoderTest, ::testing::ValuesIn(kFormats),
                         [](const auto& param) { return std::string(param.param.extension); });

TEST(DecoderKind, KnownByContentFirstThenByExtensionInAnyCase) {
  const std::uint8_t ogg[] = {'O', 'g', 'g', 'S', 0, 2};
  const std::uint8_t riff[] = {'R', 'I', 'F', 'F', 1, 2};
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6};
  // A known signature wins over the name. The junk bytes match none, so there the extension
  // decides, and both WAV and MP3 belong to the kSndfile kind.
  EXPECT_EQ(DetectAudioFileKind(ogg, sizeof ogg, "song.mp3"), AudioFileKind::kVorbis);
  EXPECT_EQ(DetectAudioFileKind(riff, sizeof riff, "song.ogg"), AudioFileKind::kSndfile);
  EXPECT_EQ(DetectAudioFileKind(junk, sizeof junk, "Song.OGG"), AudioFileKind::kVorbis);
  EXPECT_EQ(DetectAudioFileKind(junk, sizeof junk, "SONG.Mp3"), AudioFileKind::kSndfile);
  // The dot belongs to the folder, so the file itself has no extension to go by.
  EXPECT_EQ(DetectAudioFileKind(junk, sizeof junk, "dir.ogg/song"), AudioFileKind::kUnknown);
}

TEST(DecoderKind, MisnamedFilesStillDecode) {
  const auto folder = test::ScratchFolder("misnamed");
  const auto signal = test::TestSignal(4000, 1);
  const auto wav = folder / "real.wav";
  ASSERT_TRUE(test::WriteWav(wav, 22050, 1, signal));
  ASSERT_TRUE(test::EncodeOgg(wav, folder / "vorbis.MP3"));
  // By default copy_file throws when the target exists, so this relies on the folder not holding
  // an earlier copy.
  std::filesystem::copy_file(wav, folder / "WAVE.OGG");
  for (const char* name : {"vorbis.MP3", "WAVE.OGG"}) {
    const auto pcm = DecodeWholeFile((folder / name).string());
    ASSERT_NE(pcm, nullptr) << name;
    EXPECT_EQ(pcm->Frames(), 4000) << name;
    EXPECT_EQ(pcm->rate, 22050) << name;
    EXPECT_EQ(pcm->channels, 1) << name;
  }
  std::filesystem::remove_all(folder);
}

TEST(DecoderKind, FloatFilesKeepTheirLevelAndClip) {
  const auto folder = test::ScratchFolder("float");
  const auto path = folder / "float.wav";
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  // Full scale is 1.0, so the last two values are out of range. Scaling by the file's peak of 3.0
  // would turn 0.25 into about 2731 instead of 8192.
  const float values[] = {0.25f, -0.25f, 0.0f, 1.5f, -3.0f};
  sf_writef_float(file, values, 5);
  sf_close(file);
  const auto pcm = DecodeWholeFile(path.string());
  ASSERT_NE(pcm, nullptr);
  ASSERT_EQ(pcm->Frames(), 5);
  EXPECT_NEAR(pcm->samples[0], 8192, 1) << "not raised to the file's peak";
  EXPECT_NEAR(pcm->samples[1], -8192, 1);
  EXPECT_EQ(pcm->samples[2], 0);
  // 1.5 scales to 49152, which would wrap to -16384 in 16 bits.
  EXPECT_GE(pcm->samples[3], 32766) << "clipped, not wrapped";
  EXPECT_LE(pcm->samples[4], -32767);
  std::filesystem::remove_all(folder);
}

TEST(DecoderKind, MoreThanTwoChannelsKeepTheFirstTwo) {
  const auto folder = test::ScratchFolder("surround");
  std::vector<std::int16_t> six(6 * 1000);
  // Each sample names its channel and frame as channel * 1000 + frame, at most 5999. Frame 500
  // therefore holds 500 and 1500 in its first two channels, while averaging all six would give
  // 3000.
  for (std::size_t i = 0; i < six.size(); ++i) six[i] = static_cast<std::int16_t>(i % 6 * 1000 + i / 6);
  ASSERT_TRUE(test::WriteWav(folder / "six.wav", 44100, 6, six));
  const auto pcm = DecodeWholeFile((folder / "six.wav").string());
  ASSERT_NE(pcm, nullptr);
  ASSERT_EQ(pcm->channels, 2);
  ASSERT_EQ(pcm->Frames(), 1000);
  EXPECT_EQ(pcm->samples[2 * 500], 500);
  EXPECT_EQ(pcm->samples[2 * 500 + 1], 1500);
  std::filesystem::remove_all(folder);
}

// The header check the scan makes of a song's music: its length from the
// header, or the decoder's reason for refusing it.
TEST(MusicFileCheck, LengthOrTheDecodersReason) {
  const auto folder = test::ScratchFolder("music-check");
  // 44100 frames at 22050 Hz last 2000 ms, so a length worked out with a fixed rate of 44100 would
  // come out as half.
  ASSERT_TRUE(test::WriteWav(folder / "two-seconds.wav", 22050, 2, test::TestSignal(44100, 2)));
  ASSERT_TRUE(test::EncodeOgg(folder / "two-seconds.wav", folder / "two-seconds.ogg"));
  std::vector<std::uint8_t> noise(5000);
  // The bytes are the same on every run and stay below 251, so 0xFF, with which an MP3 frame
  // header starts, never occurs.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  test::WriteBytes(folder / "noise.ogg", noise);
  test::WriteBytes(folder / "noise.mp3", noise);
  // The signature gets this file recognised as OGG by its content, so the refusal has to come from
  // opening the stream itself.
  std::vector<std::uint8_t> brokenOgg = {'O', 'g', 'g', 'S'};
  brokenOgg.insert(brokenOgg.end(), noise.begin(), noise.end());
  test::WriteBytes(folder / "broken.ogg", brokenOgg);
  test::WriteBytes(folder / "empty.wav", {});
  struct Case {
    const char* name;
    bool opens;
    double lengthMs;
  } cases[] = {{"two-seconds.wav", true, 2000.0}, {"two-seconds.ogg", true, 2000.0}, {"noise.ogg", false, 0},
               {"noise.mp3", false, 0},           {"broken.ogg", false, 0},         {"empty.wav", false, 0},
               {"missing.wav", false, 0}};
  for (const Case& c : cases) {
    const MusicFileCheck check = CheckMusicFile((folder / c.name).string());
    EXPECT_EQ(check.opens, c.opens) << c.name;
    EXPECT_NEAR(check.lengthMs, c.lengthMs, 1.0) << c.name;
    // A reason is given exactly when the file is refused, which includes the empty file and the
    // one that was never written.
    EXPECT_EQ(check.reason.empty(), c.opens) << c.name << ": " << check.reason;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kv
