// Loading the movie module: a missing or broken module leaves movie
// backgrounds empty with the reason in the log (once), and the real one is
// loaded once when two threads open movies at the same moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "backgrounds/background_layers.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "tests/backgrounds/movie_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Gives a movie library lists of module files to try and checks what reaches the clips, the script
// reader and the log. Three unusable files must each leave movies empty with a reason, and a list
// with a missing file before the real module must still end in decoded frames. The log is the main
// evidence of how often a module was loaded or refused, so each test closes it with TearDown
// before reading it back.
const std::string kRealModule = std::string(KELVARA_BINARY_DIR) + "/" + kMovieModuleFileName;

// The shared movie is a good one, so an open that fails here fails because of the module and not
// because of the file.
class MovieModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("kv_movie_module_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    ASSERT_TRUE(WriteNumberedMovie(Path("numbers.avi"), MovieSpec{}));
    std::ofstream(Path("text.so")) << "not a shared object\n";
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  // Deletes the old log first, because the tests count lines and leftovers would raise the counts.
  // The first test also calls this by hand for each of its cases.
  void SetUp() override {
    fs::remove(folder_ / kLogFileName);
    LogSetFolder(folder_.string());
    LogStart(0);
  }
  // Runs more than once per test: by hand before the log is read, and again by googletest at the
  // end. It must stay harmless when repeated.
  void TearDown() override {
    LogDisable();
    LogSetFolder("");
  }
  static std::string Path(const std::string& name) { return (folder_ / name).string(); }
  static std::string Log() {
    std::ifstream in(folder_ / kLogFileName);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static fs::path folder_;
};
fs::path MovieModule::folder_;

// Counts matches that do not overlap. The part must not be empty: the search would then find the
// same place again and never end.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(MovieModule, WithoutAModuleMoviesFailWithTheReasonAndTheGameGoesOn) {
  const struct {
    const char* label;
    std::string file;
    std::string reason;  // part of the logged reason
  } cases[] = {
      {"missing", Path("nowhere/kelvara-movies.so"), "No such file or directory"},
      {"not a shared object", Path("text.so"), Path("text.so")},
      {"a plug-in, not a movie module", std::string(KELVARA_TEST_PLUGIN_DIR) + "/good/good.svp",
       "not a movie module (no KelvaraMovieModule)"},
  };
  for (const auto& c : cases) {
    // Starts an empty log for this case, so the counts below belong to this module file alone.
    SetUp();
    // A new library for each case, so that each one makes its own attempt to load; the two clips
    // below then share that attempt.
    MovieLibrary movies({c.file});
    for (int attempt = 0; attempt < 2; ++attempt) {
      MovieClip clip;
      EXPECT_FALSE(clip.OpenMovie(nullptr, movies, Path("numbers.avi"), 100, true)) << c.label;
      EXPECT_FALSE(clip.Loaded()) << c.label;
      EXPECT_FALSE(clip.DecodeMovieFrame(0, true)) << c.label;
    }
    std::string error;
    // Asking the library directly gives the same failure and hands back its reason, with no movie
    // file involved.
    EXPECT_EQ(movies.MakeSource(error), nullptr) << c.label;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    EXPECT_STREQ(movies.Version(), "") << c.label;

    BackgroundOptions options;
    options.songFolder = folder_.string();
    options.namedFolder = folder_.string();  // a song folder outside the working folder
    BackgroundScript script;
    const VisPluginList plugins{};
    VisFrame frame;
    GameImageLoader loader(movies, plugins, frame, nullptr);  // no window: nothing is drawn
    // The third movie open of this case, after the two clips above; this is why three movie lines
    // are expected in the log.
    ReadBackgroundScript("#BACKGROUND:\n1:MOVIE:numbers.avi\nSCRIPT:1;\n#END;\n", options, loader, script);
    EXPECT_EQ(KindOf(script.definitions[1]), kBackgroundNone) << c.label;
    EXPECT_EQ(script.definitions[1].content, nullptr) << c.label;
    TearDown();

    const std::string log = Log();
    // One line on the module, with the loader's reason, however many movies
    // asked for it; then each movie's own line.
    EXPECT_EQ(Occurrences(log, "Movie support is not available: "), 1) << c.label << "\n" << log;
    EXPECT_EQ(Occurrences(log, "Cannot play the movie '" + Path("numbers.avi") + "': movie support is not available ("),
              3)
        << c.label << "\n" << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.label << "\n" << log;
    // A module that loads writes a line with this word, so its absence shows that none was
    // accepted.
    EXPECT_EQ(log.find("FFmpeg "), std::string::npos) << c.label << "\n" << log;
  }
}

bool ModuleMapped() {
  // On Linux this lists the files mapped into the process, so a loaded module shows up by its file
  // name.
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find(kMovieModuleFileName) != std::string::npos;
}

TEST_F(MovieModule, TwoThreadsOpeningMoviesAtOnceLoadTheModuleOnce) {
  // The first path does not exist, so the library has to go on to the second; that first miss must
  // not be logged as missing movie support.
  MovieLibrary movies({Path("nowhere/kelvara-movies.so"), kRealModule});
  constexpr int kThreads = 2;
  std::latch start(kThreads);
  // -1 stays when a thread gets no source, cannot open the movie or cannot decode. Each thread
  // writes only its own element, so the arrays need no lock.
  int shown[kThreads] = {-1, -1};
  std::string errors[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is copied because the loop changes it while the threads run; the rest is shared by
    // reference and outlives them through the joins.
    threads.emplace_back([&, t] {
      // Holds each thread until both have arrived, so that the two requests for the module really
      // compete.
      start.arrive_and_wait();
      std::unique_ptr<MovieSource> source = movies.MakeSource(errors[t]);
      if (source == nullptr || !source->Open(Path("numbers.avi"), errors[t])) return;
      // The threads ask for different frames, 7 and 8, so a picture mixed up between the two
      // sources would be noticed.
      if (source->DecodeFrame(7 + t)) shown[t] = ReadFrameNumber(source->Pixels().data(), source->Width(), source->Height());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(shown[t], 7 + t) << errors[t];
  EXPECT_TRUE(ModuleMapped());
  EXPECT_NE(std::string(movies.Version()).find("FFmpeg "), std::string::npos);
  // Both sources were destroyed when their threads ended, so nothing made by the module is still
  // in use here.
  movies.Release();
  TearDown();
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "FFmpeg "), 1) << log;
  EXPECT_EQ(log.find("Movie support is not available"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv::test
