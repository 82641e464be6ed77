/*
 * Ties the song's background script to the stage's load, update, draw and unload calls. Loading
 * reads the script and the song picture into one shared BackgroundLayers, starts it and only then
 * attaches it for use outside this class. Each update passes on the stage clock and the music's
 * audio, and each draw publishes the clocks, draws the layers and fires events. Unloading detaches
 * the layers before it resets them.
 */
#include "backgrounds/background_script_layer.h"

#include <cstdlib>
#include <mutex>

#include "backgrounds/animation_thread.h"
#include "backgrounds/background_layers.h"
#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "common/settings.h"
#include "gameplay/chart_loader.h"
#include "gameplay/music_channel.h"
#include "gameplay/stage_play.h"
#include "library/song.h"
#include "platform/path_resolve.h"
#include "render/video.h"

namespace kv {
namespace {

class BackgroundScriptLayer final : public StageLayer {
 public:
  void Load(const StagePlay& play) override {
    LogWrite("Loading Background...\n");
    const Song* song = play.setup.song;
    ResetDefinitions(layers_.Script());
    SharedVisFrame().Clear();
    if (song != nullptr) {
      SetUpScript(play, *song);
      LoadSongPicture(play, *song);
    }
    layers_.Start();
    // Clock zero and an empty audio channel give the first plug-in frames a defined source before
    // any update has run.
    layers_.SetPluginSource(0, AudioChannel{});
    layers_.RenderFirstPluginFrames();
    AttachBackgroundLayers(&layers_);
  }

  void Update(const StagePlay& play) override {
    layers_.ShiftEvents(play.stopShift);
    const MusicChannel* music = play.Channel();
    layers_.SetPluginSource(play.timing.stageClock, music ? music->Audio() : AudioChannel{});
  }

  void Draw(const StagePlay& play) override {
    const TimingState& t = play.timing;
    BackgroundFrame frame;
    frame.position = t.position;
    frame.songMs = t.songTime + t.segmentBaseTime;
    frame.msPerBeat = t.msPerBeat;
    frame.paused = t.paused;
    layers_.PublishClocks({frame.songMs, t.stageClock}, t.tempoChangeFrame);
    ClearScreen(0, 0, 0);
    {
      // The mutex is held across both calls, so drawing and event handling cannot overlap other
      // work that takes it. Layers are drawn first, as the events of earlier frames left them.
      std::lock_guard lock(MovieMutex());
      layers_.DrawLayers(frame.songMs);
      layers_.FireEvents(frame);
    }
    // Without the thread (headless runs) its work is done here, each frame.
    if (!AnimationThreadRunning()) {
      layers_.RunThreadPass();
      layers_.RenderPluginFrames();
    }
  }

  void Unload() override {
    // Detaching comes before the reset, and the reset waits for the movie mutex, because it drops
    // images that a frame in progress may still use.
    AttachBackgroundLayers(nullptr);
    std::lock_guard lock(MovieMutex());
    layers_.ResetBackgrounds();
  }

  const BackgroundLayers& Layers() const { return layers_; }

 private:
  void SetUpScript(const StagePlay& play, const Song& song) {
    BackgroundOptions options = BackgroundOptionsFrom(play.settings);
    // A zero or negative tempo falls back to 120.
    options.startBpm = play.timing.tempo > 0 ? play.timing.tempo : 120.0;
    options.lastNotePosition = play.timing.lastNotePosition;
    options.seed = static_cast<std::uint32_t>(std::rand());
    options.pluginCount = VisPluginCount();
    for (int i = 0; i < options.pluginCount; ++i) options.pluginPaths.push_back(VisPluginPath(i));
    options.songFolder = ResolvePath(ChartFilePath(song.group, song.folder, "", play.testPlay));
    // The empty file name yields the folder itself, so "songs/a/" becomes "songs/a". The empty
    // check is needed because back() on an empty string is undefined.
    if (!options.songFolder.empty() && options.songFolder.back() == '/') options.songFolder.pop_back();
    const std::string path = ResolvePath(ChartFilePath(song.group, song.folder, song.songFile, play.testPlay));
    GameImageLoader loader;
    if (!SetUpBackground(path, options, loader, layers_.Script())) {
      LogPrintf("Cannot read the background script of '%s'\n", path.c_str());
    }
  }

  void LoadSongPicture(const StagePlay& play, const Song& song) {
    BackgroundSlot& d = layers_.Script().definitions[0];
    // Replaces whatever the script stored in definition 0, so this must run after SetUpScript.
    d = BackgroundSlot{};
    d.images = std::make_shared<BackgroundImages>();
    const std::string path = ChartFilePath(song.group, song.folder, song.backgroundFile, play.testPlay);
    LoadScreenPicture(d.images->picture, ResolvePath(path), !song.backgroundFile.empty(), "def-background.png",
                      play.settings.bgBrightness);
    if (!d.images->picture.Loaded()) {
      // With no picture the kind stays kBackgroundNone and the images are released.
      d.images.reset();
      return;
    }
    d.kind = kBackgroundPicture;
    d.tileWidth = kScreenWidth;
    d.tileHeight = kScreenHeight;
  }

  BackgroundLayers layers_;
};

}  // namespace

std::unique_ptr<StageLayer> MakeBackgroundScriptLayer() { return std::make_unique<BackgroundScriptLayer>(); }

// The pointer refers into the layer and is valid only while that layer lives.
const BackgroundLayers* BackgroundLayersOf(const StageLayer& layer) {
  const auto* script = dynamic_cast<const BackgroundScriptLayer*>(&layer);
  return script ? &script->Layers() : nullptr;
}

}  // namespace kv
