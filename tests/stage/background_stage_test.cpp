// The background script as a layer of the real stage: the song's own
// background picture is definition 0 on layer 0 from the start, the events
// fire as the chart reaches them, a stop moves the later events with the
// chart's notes, and a movie song's layer is decoded by the stage's
// animation thread, stage after stage.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <thread>

#include "../stage/stage_test_support.h"
#include "backgrounds/background_layers.h"
#include "backgrounds/background_script_layer.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "input/input_state.h"
#include "stage/game_stage_devices.h"
#include "common/text.h"
#include "stage/stage.h"
#include "stage/stage_layers.h"
#include "render/skin_images.h"

namespace kv::test {
namespace {

class BackgroundStageTest : public StageTest {
 protected:
  MovieLibrary movies_;
  const VisPluginList plugins_{};

  // The demo song whose script is replaced by `script`.
  bool SongWithScript(const std::string& script, Song& song) {
    if (!CopyDemoSong("Night Pulse", song)) return false;
    const fs::path file = work_ / "Songs/Group/Night Pulse" / song.songFile;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    text = std::regex_replace(text, std::regex("SCRIPT:[^;]*;"), "SCRIPT:" + script + ";");
    std::ofstream(file) << text;
    return text.find("#BACKGROUND:") != std::string::npos;
  }
};

TEST_F(BackgroundStageTest, EventsFireOnTheChartAndAStopMovesTheLaterOnes) {
  Song song;
  // Event 1 at sixteenth 0, event 2 at 200: after the song's stop at 188
  // (857.143 ms at 140 BPM: 8 sixteenths).
  ASSERT_TRUE(SongWithScript("1" + std::string(99, '.') + "2", song)) << "Night Pulse is missing from data/Songs or has no background";
  JoinSingle(0, 0, 3);
  StageSetup setup = MakeSetup(song);
  const StagePlay* play = nullptr;
  setup.hooks.chartsLoaded = [&](const StagePlay& p) { play = &p; };
  StageView view;
  auto layer = MakeBackgroundScriptLayer({movies_, plugins_});
  const BackgroundLayers* layers = BackgroundLayersOf(*layer);
  ASSERT_NE(layers, nullptr);
  view.Add(StageLayerSlot::Background, std::move(layer));
  bool firstFrameSeen = false, sawSongPicture = false, sawLayer1 = false;
  double eventTimeAfterStop = -1, firstShift = 0;
  devices_.afterDraw = [&](std::uint32_t) {
    const double position = play->timing.position;
    if (!firstFrameSeen) {
      firstFrameSeen = true;
      sawSongPicture = KindOf(layers->Live(0)) == kBackgroundPicture && layers->Live(0).tileWidth == 640;
    }
    if (position > 1 && position < 150 && KindOf(layers->Live(1)) == kBackgroundPicture) sawLayer1 = true;
    if (play->stopShift.applied && firstShift == 0) firstShift = play->stopShift.shift;
    if (position > 196 && eventTimeAfterStop < 0) eventTimeAfterStop = layers->Script().events.back().time;
    return position < 197;
  };
  int stage = 1;
  PlayStage(stage, 0, -1, setup, devices_, &view);
  EXPECT_TRUE(sawSongPicture);
  EXPECT_TRUE(sawLayer1);
  EXPECT_NEAR(firstShift, 8.0, 1e-3);
  EXPECT_NEAR(eventTimeAfterStop, 208.0, 1e-3);
}

// The game's own stage view decodes the skin images it draws, and the game's
// stage sounds the announcer's short lines, at the stage's load step: no
// frame of the stage decodes an image (none is loaded late), and the lines
// stay decoded.
TEST_F(BackgroundStageTest, TheLoadStepDecodesTheStageImagesAndTheAnnouncerLines) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("Night Pulse", song)) << "Night Pulse is missing from data/Songs";
  CopyToField(settings_.announcerSet, kSettingsNameWidth, "Default");
  RandomSource random;
  AudioLibrary audio;  // never opened: the lines decode, nothing sounds
  SoundSets sets(audio, settings_, random, (SourceDir() / "data/Sounds").string());
  WindowEvents events;
  InputState input(events);
  KeyMap keyMap = DefaultKeyMap();
  SystemBindings systemBindings = DefaultSystemBindings();
  GameStageDevices game(audio, input, random, sets, keyMap, systemBindings, skin_, video_);
  devices_.sounds = game.Devices().sounds;
  sets.GatherAnnouncerLines();
  ASSERT_GE(sets.AnnouncerLineList(kLineReady).count, 1);
  ASSERT_FALSE(sets.AnnouncerLineList(kLineReady).decoded);
  JoinSingle(0, 0, 3);
  StageSetup setup = MakeSetup(song);
  const StagePlay* play = nullptr;
  bool decodedBeforeFirstFrame = false;
  setup.hooks.chartsLoaded = [&](const StagePlay& p) {
    play = &p;
    decodedBeforeFirstFrame = sets.AnnouncerLineList(kLineReady).decoded && sets.AnnouncerLineList(kLineDanger).decoded &&
                              SkinSheetReady(skin_, SkinSheet::kGame) && SkinSheetReady(skin_, SkinSheet::kArrows);
  };
  FrameRateCounter frameRate;
  std::unique_ptr<StageView> view = MakeGameStageView(skin_, {movies_, plugins_}, frameRate);
  ClearLateSkinSheetLoads(skin_);
  int frames = 0;
  devices_.afterDraw = [&](std::uint32_t) {
    ++frames;
    return play->timing.position < 64;  // past the ready and go lines, with steps judged
  };
  int stage = 1;
  PlayStage(stage, 0, -1, setup, devices_, view.get());
  EXPECT_GT(frames, 100);
  EXPECT_TRUE(decodedBeforeFirstFrame);
  EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{});
  EXPECT_TRUE(sets.AnnouncerLineList(kLineGreat).decoded) << "kept after the stage";
  EXPECT_FALSE(SkinSheetReady(skin_, SkinSheet::kModifiers)) << "only what the stage draws";
  devices_.sounds = &sounds_;
}

TEST_F(BackgroundStageTest, MovieSongOnTheAnimationThreadOverManyStages) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("Gear Change", song)) << "Gear Change is missing from data/Songs";
  JoinSingle(0, 0, 3);
  devices_.movieThread = true;
  frameMs_ = 40;  // one movie frame a stage frame
  // The tunnel movie (the event at 0) shows from the first frame and follows
  // the song once it plays: frame 25 a second in.
  for (int stage = 0; stage < 100; ++stage) {
    StageSetup setup = MakeSetup(song);
    const StagePlay* play = nullptr;
    setup.hooks.chartsLoaded = [&](const StagePlay& p) { play = &p; };
    StageView view;
    auto layer = MakeBackgroundScriptLayer({movies_, plugins_});
    const BackgroundLayers* layers = BackgroundLayersOf(*layer);
    view.Add(StageLayerSlot::Background, std::move(layer));
    int frames = 0;
    int shownFrame = -1;
    bool movieLayer = false;
    devices_.afterDraw = [&](std::uint32_t) {
      {
        std::lock_guard movie(layers->Mutex());
        const BackgroundSlot& live = layers->Live(0);
        movieLayer = KindOf(live) == kBackgroundMovie && live.content->Frames();
        if (movieLayer) {
          const MovieClip& clip = static_cast<MovieFrames&>(*live.content->Frames()).Clip();
          std::lock_guard image(clip.ImageMutex());
          shownFrame = clip.LastFrame();
        }
      }
      // Time for the thread's passes (5 ms apart) while the clock stands.
      if (play->timing.songTime > 0 && shownFrame < 25) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return ++frames < 1000 && shownFrame < 25;
    };
    int number = 1;
    PlayStage(number, 0, -1, setup, devices_, &view);
    EXPECT_FALSE(layers->ThreadRunning()) << "stage " << stage;
    EXPECT_TRUE(movieLayer) << "stage " << stage;
    EXPECT_GE(shownFrame, 25) << "stage " << stage << ": the thread did not follow the song";
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace kv::test
