// The background script as a layer of the real stage: the song's own
// background picture is definition 0 on layer 0 from the start, the events
// fire as the chart reaches them, and a stop moves the later events with
// the chart's notes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "../gameplay/stage_test_support.h"
#include "backgrounds/background_layers.h"
#include "backgrounds/background_script_layer.h"
#include "gameplay/stage.h"

namespace kv::test {
namespace {

class BackgroundStageTest : public StageTest {
 protected:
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
  if (!SongWithScript("1" + std::string(99, '.') + "2", song)) GTEST_SKIP() << "Night Pulse not shipped";
  JoinSingle(0, 0, 3);
  StageSetup setup = MakeSetup(song);
  const StagePlay* play = nullptr;
  setup.hooks.chartsLoaded = [&](const StagePlay& p) { play = &p; };
  StageView view;
  auto layer = MakeBackgroundScriptLayer();
  const BackgroundLayers* layers = BackgroundLayersOf(*layer);
  ASSERT_NE(layers, nullptr);
  view.Add(StageLayerSlot::Background, std::move(layer));
  bool firstFrameSeen = false, sawSongPicture = false, sawLayer1 = false;
  double eventTimeAfterStop = -1, firstShift = 0;
  devices_.afterDraw = [&](std::uint32_t) {
    const double position = play->timing.position;
    if (!firstFrameSeen) {
      firstFrameSeen = true;
      sawSongPicture = layers->Live(0).kind == kBackgroundPicture && layers->Live(0).tileWidth == 640;
    }
    if (position > 1 && position < 150 && layers->Live(1).kind == kBackgroundPicture) sawLayer1 = true;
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

}  // namespace
}  // namespace kv::test
