// Movie backgrounds on generated movies: the used size, frames at their
// times (on, back and far ahead), the start offset, looping at the end, a
// repeated request that writes nothing, and files that are no movies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "backgrounds/background_layers.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_decoder.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "tests/backgrounds/movie_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Generates numbered movies once for the whole suite, then plays them through the decoder alone,
// through a clip and through a background script. Each picture carries its own frame number, so a
// test compares the number asked for with the number read back from the pixels. The default movie
// has 50 frames at 25 per second: 40 ms a frame and 2000 ms in all, which is where the expected
// frames come from. The folder name holds the process id, so test processes running side by side
// keep their files apart.
class Movies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("kv_movies_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    ASSERT_TRUE(WriteNumberedMovie(Path("numbers.avi"), MovieSpec{}));
    MovieSpec bFrames;
    // With B-frames the stored order differs from the display order, so this movie checks that
    // frames come out by their time and not by their place in the file.
    bFrames.bFrames = 2;
    ASSERT_TRUE(WriteNumberedMovie(Path("numbers-b.mkv"), bFrames));
    ASSERT_TRUE(WriteNumberedMovie(Path("numbers.mp4"), MovieSpec{}));
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  static std::string Path(const std::string& name) { return (folder_ / name).string(); }
  static fs::path folder_;
  // googletest builds a new fixture for each test, so each one starts with its own library, while
  // the folder and its movies are shared.
  MovieLibrary movies_;
};
fs::path Movies::folder_;

int ShownNumber(const MovieDecoder& decoder) {
  return ReadFrameNumber(decoder.Pixels().data(), decoder.Width(), decoder.Height());
}

// Copies the picture row by row from the top, the layout ReadFrameNumber expects. The image lock
// is held until the return, so call this without holding it.
int ShownNumber(const MovieClip& clip) {
  std::vector<std::uint32_t> pixels;
  std::lock_guard lock(clip.ImageMutex());
  for (int y = 0; y < clip.Height(); ++y)
    for (int x = 0; x < clip.Width(); ++x) pixels.push_back(clip.ImagePixel(x, y));
  return ReadFrameNumber(pixels.data(), clip.Width(), clip.Height());
}

TEST(MovieUsedSize, ReducesLargeMoviesOnly) {
  struct Case {
    int width, height, quality;
    // Expected quality, width, height and the two steps. 160x120 asked at 50 is used at 88: 160 *
    // 0.88 = 140 and 120 * 0.88 = 105 after cutting. A step is the source size * 256 / the used
    // size, here 160 * 256 / 140 = 292, so 256 means one source pixel for each used pixel.
    MovieSize expected;
  } cases[] = {
      {160, 120, 50, {88, 140, 105, 292, 292}},
      {320, 240, 50, {50, 160, 120, 512, 512}},
      {30, 40, 10, {100, 30, 40, 256, 256}},   // 1200 pixels: never reduced
      {640, 480, 100, {100, 640, 480, 256, 256}},
      {640, 480, 10, {10, 63, 47, 2600, 2614}},  // the scale is single precision: 0.0999...
      {2000, 40, 1, {1, 20, 8, 25600, 1280}},  // at least 8 pixels a side
  };
  for (const Case& c : cases) {
    const MovieSize s = MovieUsedSize(c.width, c.height, c.quality);
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.quality);
    EXPECT_EQ(s.quality, c.expected.quality) << label;
    EXPECT_EQ(s.width, c.expected.width) << label;
    EXPECT_EQ(s.height, c.expected.height) << label;
    EXPECT_EQ(s.xStep, c.expected.xStep) << label;
    EXPECT_EQ(s.yStep, c.expected.yStep) << label;
  }
}

TEST_F(Movies, DecoderGivesTheFrameAtEachTimeInAnyContainer) {
  // In request order: on from the start, a step back, on to the last frame,
  // back to the start, and a jump far ahead (past the end: the last frame).
  const struct {
    std::int64_t ms;
    int frame;
    // Whether this step has to jump in the file. Each step starts where the last one left the
    // decoder: going from frame 13 to 25 or from 15 to 49 just decodes onward, while a step back
    // or the leap from 0 to 49 seeks.
    bool seeks;
  } steps[] = {{0, 0, false},   {39, 0, false},   {40, 1, false},   {520, 13, false}, {1000, 25, false},
               {600, 15, true}, {1960, 49, false}, {1999, 49, false}, {0, 0, true},   {3000, 49, true}};
  for (const char* name : {"numbers.avi", "numbers-b.mkv", "numbers.mp4"}) {
    MovieDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(Path(name), error)) << name << ": " << error;
    EXPECT_EQ(decoder.Width(), 64);
    EXPECT_EQ(decoder.Height(), 48);
    EXPECT_EQ(decoder.FrameCount(), 50) << name;
    EXPECT_EQ(decoder.LengthMs(), 2000) << name;
    for (const auto& step : steps) {
      // The seek count runs on over the decoder's life, so only the difference around this step
      // tells whether it jumped.
      const int seeksBefore = decoder.SeekCount();
      // The number is the time / 40 cut to a whole number, so 39 ms is still frame 0 and 40 ms is
      // frame 1. Past the end it stays at 49; the decoder itself does not loop.
      const int n = decoder.FrameAtTime(step.ms);
      EXPECT_EQ(n, step.frame) << name << " at " << step.ms;
      ASSERT_TRUE(decoder.DecodeFrame(n)) << name << " at " << step.ms;
      // Reads the number out of the pixels too, so a seek that stopped at a key frame short of the
      // target would show.
      EXPECT_EQ(ShownNumber(decoder), step.frame) << name << " at " << step.ms;
      EXPECT_EQ(decoder.SeekCount() > seeksBefore, step.seeks) << name << " at " << step.ms;
    }
  }
}

TEST_F(Movies, ClipLoopsHonoursTheStartOffsetAndSkipsRepeats) {
  MovieClip clip;
  ASSERT_TRUE(clip.OpenMovie(nullptr, movies_, Path("numbers.avi"), 100, true));
  EXPECT_FALSE(clip.OpenMovie(nullptr, movies_, Path("numbers.avi"), 100, true));  // open already
  EXPECT_EQ(clip.Width(), 64);
  EXPECT_EQ(clip.LengthMs(), 2000);
  const struct {
    std::int64_t offset, ms;
    // The frame is (offset + ms) modulo 2000, divided by 40: 4080 leaves 80, which is frame 2, and
    // 1000 + 1040 leaves 40, which is frame 1. A negative sum such as -3000 + 2000 gives frame 0
    // and does not wrap from the end.
    int frame;
  } cases[] = {
      {0, -500, 0},    // before the movie: its first frame
      {0, 1000, 25},   //
      {0, 2000, 0},    // past the end it starts again
      {0, 4080, 2},    //
      {1000, 0, 25},   // STARTAT:1
      {1000, 1040, 1}, // the offset runs past the end and wraps
      {-3000, 2000, 0},
  };
  for (const auto& c : cases) {
    clip.SetMovieStartOffset(c.offset);
    ASSERT_TRUE(clip.DecodeMovieFrame(c.ms, false));
    EXPECT_EQ(clip.LastFrame(), c.frame) << c.offset << "+" << c.ms;
    EXPECT_EQ(ShownNumber(clip), c.frame) << c.offset << "+" << c.ms;
  }
  clip.SetMovieStartOffset(0);
  clip.DecodeMovieFrame(400, false);
  // 400 and 410 ms both fall in frame 10. The second request writes nothing unless its last
  // argument is true, which forces the write.
  const int writes = clip.FrameWrites();
  clip.DecodeMovieFrame(410, false);  // still frame 10
  EXPECT_EQ(clip.FrameWrites(), writes);
  clip.DecodeMovieFrame(410, true);
  EXPECT_EQ(clip.FrameWrites(), writes + 1);
  EXPECT_TRUE(clip.CloseMovie());
  // A closed clip reports that there was nothing left to close, and it refuses to decode or draw.
  EXPECT_FALSE(clip.CloseMovie());
  EXPECT_FALSE(clip.DecodeMovieFrame(0, true));
  EXPECT_FALSE(clip.Draw());
}

TEST_F(Movies, ReducedClipSamplesTheFrame) {
  MovieClip clip;
  MovieSpec large;
  large.width = 320;
  large.height = 240;
  // Five frames at 40 ms each, so the request at 160 ms below lands on the last one.
  large.frames = 5;
  ASSERT_TRUE(WriteNumberedMovie(Path("large.avi"), large));
  // 320x240 at quality 50 comes down to 160x120, the same case as in the size table above.
  ASSERT_TRUE(clip.OpenMovie(nullptr, movies_, Path("large.avi"), 50, true));
  EXPECT_EQ(clip.SourceWidth(), 320);
  EXPECT_EQ(clip.Width(), 160);
  EXPECT_EQ(clip.Height(), 120);
  ASSERT_TRUE(clip.DecodeMovieFrame(160, true));  // frame 4
  EXPECT_EQ(ShownNumber(clip), 4);
  // Taken only now because ShownNumber locks the same mutex itself.
  std::lock_guard lock(clip.ImageMutex());
  EXPECT_EQ(clip.ImagePixel(0, 0) >> 24, 0xFFu);  // opaque
}

TEST_F(Movies, FilesThatAreNoMoviesLeaveTheDefinitionEmptyAndAreLogged) {
  {
    std::ofstream(Path("notes.avi")) << "this is not a movie\n";
    std::ifstream whole(Path("numbers.avi"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The first 300 bytes of a good movie: it starts like an AVI file but breaks off early.
    std::ofstream(Path("cut.avi"), std::ios::binary) << bytes.substr(0, 300);
    std::ofstream(Path("empty.avi"), std::ios::binary).flush();
    // A playlist is no movie here: its segment on the network is refused
    // (only local files are read).
    std::ofstream(Path("playlist.avi")) << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nhttp://127.0.0.1:9/a.ts\n"
                                         << "#EXT-X-ENDLIST\n";
  }
  // The log goes into the suite's folder so that its lines can be read back at the end of the
  // test.
  LogSetFolder(folder_.string());
  LogStart(0);
  for (const char* name : {"missing.avi", "notes.avi", "cut.avi", "empty.avi", "playlist.avi"}) {
    MovieClip clip;
    EXPECT_FALSE(clip.OpenMovie(nullptr, movies_, Path(name), 100, true)) << name;
    EXPECT_FALSE(clip.Loaded());
    EXPECT_FALSE(clip.DecodeMovieFrame(0, true));
  }
  BackgroundOptions options;
  options.songFolder = folder_.string();
  options.namedFolder = folder_.string();  // a song folder outside the working folder
  BackgroundScript script;
  const VisPluginList plugins{};
  VisFrame frame;
  GameImageLoader loader(movies_, plugins, frame, nullptr);  // no window: nothing is drawn
  // Definition 1 names a text file and definition 2 a good movie, so one read shows both outcomes.
  ReadBackgroundScript("#BACKGROUND:\n1:MOVIE:notes.avi\n2:MOVIE:numbers.avi\nSCRIPT:12;\n#END;\n", options, loader,
                       script);
  // Logging is stopped and its folder set back before the checks, so that a failed one cannot
  // leave later tests writing here.
  LogDisable();
  LogSetFolder("");
  EXPECT_EQ(KindOf(script.definitions[1]), kBackgroundNone);
  EXPECT_EQ(script.definitions[1].content, nullptr);
  // The failed definition before it does not stop the reader; this one loads as usual.
  EXPECT_EQ(KindOf(script.definitions[2]), kBackgroundMovie);
  std::ifstream in(folder_ / kLogFileName);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* name : {"missing.avi", "notes.avi", "cut.avi", "empty.avi", "playlist.avi"}) {
    // The clip logs the full path it was given, while the script reader adds its own line with the
    // definition's number and the name as the script wrote it.
    EXPECT_NE(log.find(std::string("Cannot play the movie '") + Path(name) + "'"), std::string::npos) << name << log;
  }
  EXPECT_NE(log.find("Background 1: cannot play the movie 'notes.avi'"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv::test
