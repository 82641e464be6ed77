// Movie layers driven by the animation thread's pass: activations decode
// the activation's frame before the layer shows it, live layers follow the
// song, KEEPTIME keeps a movie's time across activations, a tempo-change
// frame does no layer work, and the thread's start/stop handshake holds
// over many stages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "backgrounds/animation_thread.h"
#include "backgrounds/background_layers.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "tests/backgrounds/movie_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Plays a movie definition through the layers as a stage does: clocks are published, events fire
// at a chart position, and a pass decodes the frame for the song time. Three tests leave the
// thread out and run the passes themselves or rely on the start alone, so their results do not
// depend on timing; the last one runs the real thread. The expected frame is (song ms - start
// time) / 40.
class MovieLayers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("kv_movie_layers_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    ASSERT_TRUE(WriteNumberedMovie((folder_ / "numbers.avi").string(), MovieSpec{}));
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  // Definition 1: the numbered movie on layer 0; events as given.
  void SetUpMovie(BackgroundLayers& layers, std::vector<BackgroundEvent> events, bool keepTime = false) {
    BackgroundScript& s = layers.Script();
    ResetDefinitions(s);
    BackgroundSlot& d = s.definitions[1];
    d.id = 1;
    auto movie = std::make_shared<MovieContent>();
    GameImageLoader loader(movies_, plugins_, layers.PluginFrame(), nullptr);  // no window: nothing is drawn
    // This check returns only from the helper and not from the test that called it; the definition
    // then stays without content.
    ASSERT_EQ(loader.LoadMovie((folder_ / "numbers.avi").string(), 100, 0, 100, *movie, d), 1);
    d.content = std::move(movie);
    d.keepTime = keepTime;
    d.firstActivationPending = true;
    d.tileWidth = 640;
    d.tileHeight = 480;
    s.events = std::move(events);
    s.active = true;
  }
  // The cast holds only because SetUpMovie puts movie content into definition 1; call it after
  // that.
  static MovieClip& Clip(BackgroundLayers& layers) {
    return static_cast<MovieFrames&>(*layers.Script().definitions[1].content->Frames()).Clip();
  }
  static void Fire(BackgroundLayers& layers, double position, double songMs) {
    BackgroundFrame f;
    f.position = position;
    f.songMs = songMs;
    f.msPerBeat = 500;
    // Events are fired with the layers' mutex held.
    std::lock_guard lock(layers.Mutex());
    layers.FireEvents(f);
  }
  static fs::path folder_;
  MovieLibrary movies_;
  const VisPluginList plugins_{};
};
fs::path MovieLayers::folder_;

TEST_F(MovieLayers, ActivationShowsItsFrameAndTheLayerFollowsTheSong) {
  BackgroundLayers layers;
  SetUpMovie(layers, {{8, 1}});
  layers.Start();
  EXPECT_EQ(KindOf(layers.Live(0)), kBackgroundNone);  // no song picture, no movie yet
  // The clock is 40 ms past the start that the event sets below, so the first pass must already
  // show frame 1 and not frame 0.
  layers.PublishClocks({2040, 0}, false);
  Fire(layers, 8.0, 2000.0);  // on time: the movie starts at song ms 2000
  layers.RunThreadPass();
  EXPECT_EQ(KindOf(layers.Live(0)), kBackgroundMovie);
  EXPECT_EQ(layers.Live(0).startTime, 2000);
  EXPECT_EQ(Clip(layers).LastFrame(), 1);  // 40 ms in
  layers.PublishClocks({2400, 0}, false);
  layers.RunThreadPass();
  // 2400 - 2000 = 400 ms, and 400 / 40 is frame 10.
  EXPECT_EQ(Clip(layers).LastFrame(), 10);
  layers.PublishClocks({2800, 0}, true);  // a tempo-change frame: no layer work
  layers.RunThreadPass();
  EXPECT_EQ(Clip(layers).LastFrame(), 10);
  layers.PublishClocks({2800, 0}, false);
  layers.RunThreadPass();
  // The skipped pass loses nothing: the frame comes from the clock, so this one goes straight to
  // 800 / 40 = 20.
  EXPECT_EQ(Clip(layers).LastFrame(), 20);
}

TEST_F(MovieLayers, KeepTimeKeepsTheMoviesTimeAcrossActivations) {
  for (bool keepTime : {false, true}) {
    BackgroundLayers layers;
    SetUpMovie(layers, {{8, 1}, {16, 1}}, keepTime);
    layers.Start();
    layers.PublishClocks({1000, 0}, false);
    Fire(layers, 8.0, 1000.0);
    layers.RunThreadPass();
    layers.PublishClocks({1800, 0}, false);
    Fire(layers, 16.0, 1800.0);
    layers.RunThreadPass();
    EXPECT_EQ(layers.Live(0).startTime, keepTime ? 1000 : 1800);
    // The second activation comes at 1800. Without the flag the movie starts again there at frame
    // 0; with it the start stays at 1000, and 800 ms later is frame 20.
    EXPECT_EQ(Clip(layers).LastFrame(), keepTime ? 20 : 0) << keepTime;
  }
}

TEST_F(MovieLayers, AMovieAtTheSongsStartShowsBeforeTheFirstFrame) {
  BackgroundLayers layers;
  SetUpMovie(layers, {{0, 1}, {32, 1}});
  layers.Start();
  // The event at 0 is used up by the start itself, so the event at 32 is next. Its first frame is
  // written once, without any pass of the thread.
  EXPECT_EQ(layers.NextEvent(), 1);
  EXPECT_EQ(KindOf(layers.Live(0)), kBackgroundMovie);
  EXPECT_EQ(Clip(layers).LastFrame(), 0);
  EXPECT_EQ(Clip(layers).FrameWrites(), 1);
}

TEST_F(MovieLayers, ThreadStartsAndStopsOverManyStages) {
  for (int stage = 0; stage < 100; ++stage) {
    BackgroundLayers layers;
    SetUpMovie(layers, {{0, 1}});
    layers.Start();
    // Goes through the 50 frames twice over the 100 stages, so the thread does not find the same
    // frame waiting each time.
    const int frame = stage % 50;
    layers.PublishClocks({frame * 40.0, 0}, false);
    int shown = -1;
    layers.StartThread();
    ASSERT_TRUE(layers.ThreadRunning());
    ASSERT_EQ(layers.Thread()->RunFlag(), 1);
    // Polls for up to 2000 tries with a sleep of 1 ms between them, and leaves as soon as the
    // frame appears; a thread that never decodes ends in the check below instead of a hang.
    for (int waited = 0; waited < 2000 && shown != frame; ++waited) {
      {
        // The thread writes the frame under this lock. The inner block lets go of it before the
        // sleep, so the thread is not held up.
        std::lock_guard lock(Clip(layers).ImageMutex());
        shown = Clip(layers).LastFrame();
      }
      if (shown != frame) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    layers.StopThread();
    EXPECT_EQ(shown, frame) << "stage " << stage;
    EXPECT_FALSE(layers.ThreadRunning());
    // Once stopped the thread decodes nothing more.
    const int writes = Clip(layers).FrameWrites();
    // Moves the clock seven frames on, so a thread still at work would have something new to
    // write.
    layers.PublishClocks({(frame + 7) * 40.0, 0}, false);
    // Only each tenth stage really waits for a late write, which keeps the hundred stages short.
    std::this_thread::sleep_for(std::chrono::milliseconds(stage % 10 == 0 ? 20 : 0));
    EXPECT_EQ(Clip(layers).FrameWrites(), writes);
    // The reset runs under the mutex. The guard is declared after the layers and so is destroyed
    // first, while the mutex still exists.
    std::lock_guard lock(layers.Mutex());
    layers.ResetBackgrounds();
  }
}

}  // namespace
}  // namespace kv::test
