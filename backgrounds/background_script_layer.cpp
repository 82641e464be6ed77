/*
 * Runs the song's background as a stage layer. Loading clears the definitions, builds them from
 * the song's script, puts the song's picture in definition 0 and then starts the layers. During
 * play each update publishes the stage's clocks and then, under the layers' mutex, moves the
 * layers and fires the events that are due; drawing takes the same mutex. The frames of movies and
 * plug-ins are made by a thread between StartPlaying and StopPlaying, or by the update itself when
 * that thread is not running.
 */
#include "backgrounds/background_script_layer.h"

#include <cstdlib>
#include <mutex>

#include "backgrounds/background_layers.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "gameplay/chart_loader.h"
#include "gameplay/music_channel.h"
#include "gameplay/stage_play.h"
#include "library/song.h"
#include "platform/path_resolve.h"
#include "render/skin.h"
#include "render/video.h"

namespace kv {
namespace {

BackgroundFrame FrameOf(const TimingState& t) {
  BackgroundFrame frame;
  frame.position = t.position;
  frame.songMs = t.songTime + t.segmentBaseTime;
  frame.msPerBeat = t.msPerBeat;
  frame.paused = t.paused;
  return frame;
}

class BackgroundScriptLayer final : public StageLayer {
 public:
  explicit BackgroundScriptLayer(const BackgroundServices& services) : services_(services), layers_(services.audio) {}

  void Load(const StagePlay& play) override {
    LogWrite("Loading Background...\n");
    const Song* song = play.setup.song;
    ResetDefinitions(layers_.Script());
    layers_.PluginFrame().Clear();
    if (song != nullptr) {
      SetUpScript(play, *song);
      // Comes after the script's set-up because it replaces definition 0 outright, whatever the
      // set-up left there.
      LoadSongPicture(play, *song);
    }
    layers_.Start();
    layers_.SetPluginSource(0, AudioChannel{});
    layers_.RenderFirstPluginFrames();
  }

  void Update(const StagePlay& play) override {
    // Without the thread (headless runs) its work is done here, each frame,
    // for what the last frame fired and published.
    if (!layers_.ThreadRunning()) {
      layers_.RunThreadPass();
      layers_.RenderPluginFrames();
    }
    layers_.ShiftEvents(play.stopShift);
    const MusicChannel* music = play.Channel();
    layers_.SetPluginSource(play.timing.stageClock, music ? music->Audio() : AudioChannel{});
    const BackgroundFrame frame = FrameOf(play.timing);
    layers_.PublishClocks({frame.songMs, play.timing.stageClock}, play.timing.tempoChangeFrame);
    // One lock covers both steps, so a draw never sees layers moved but events not yet fired.
    // Moving comes first: what an event changes now is first moved in the next update.
    std::lock_guard lock(layers_.Mutex());
    layers_.MoveLayers(frame.songMs);
    layers_.FireEvents(frame);
  }

  void Draw(const StagePlay& play) override {
    // Black goes down first, so parts that no layer covers do not keep the last picture.
    ClearScreen(play.skin != nullptr ? play.skin->video : nullptr, 0, 0, 0);
    std::lock_guard lock(layers_.Mutex());
    layers_.DrawLayers(FrameOf(play.timing).songMs);
  }

  void StartPlaying(bool threads) override {
    if (threads) layers_.StartThread(services_.sounds);
  }

  void StopPlaying() override { layers_.StopThread(); }

  std::timed_mutex* PresentMutex() override { return &layers_.Mutex(); }

  void Unload() override {
    // The thread is stopped before the mutex is taken: waiting for it with the mutex held could
    // hang if it wants the same mutex.
    layers_.StopThread();
    std::lock_guard lock(layers_.Mutex());
    layers_.ResetBackgrounds();
  }

  const BackgroundLayers& Layers() const { return layers_; }

 private:
  void SetUpScript(const StagePlay& play, const Song& song) {
    BackgroundOptions options = BackgroundOptionsFrom(play.settings);
    // A tempo of 0 or less is replaced by 120, so the set-up gets a positive tempo.
    options.startBpm = play.timing.tempo > 0 ? play.timing.tempo : 120.0;
    options.lastNotePosition = play.timing.lastNotePosition;
    // Each load with a song takes one word from the play's random source, which shifts the values
    // later users of that source get.
    options.seed = play.random ? play.random->NextWord() : 0;
    options.pluginCount = services_.plugins.Count();
    for (int i = 0; i < options.pluginCount; ++i) options.pluginPaths.push_back(services_.plugins.Path(i));
    options.songFolder = ResolvePath(ChartFilePath(song.group, song.folder, "", play.testPlay));
    // One trailing slash is dropped: "Songs/a/b/" becomes "Songs/a/b".
    if (!options.songFolder.empty() && options.songFolder.back() == '/') options.songFolder.pop_back();
    const std::string path = ResolvePath(ChartFilePath(song.group, song.folder, song.songFile, play.testPlay));
    GameImageLoader loader(services_.movies, services_.plugins, layers_.PluginFrame(),
                           play.skin != nullptr ? play.skin->video : nullptr);
    // A script that cannot be read is only logged; loading goes on, and the song's picture can
    // still fill definition 0.
    if (!SetUpBackground(path, options, loader, layers_.Script())) {
      LogPrintf("Cannot read the background script of '%s'\n", path.c_str());
    }
  }

  void LoadSongPicture(const StagePlay& play, const Song& song) {
    BackgroundSlot& d = layers_.Script().definitions[0];
    d = BackgroundSlot{};
    auto content = std::make_shared<PictureContent>();
    const std::string path = ChartFilePath(song.group, song.folder, song.backgroundFile, play.testPlay);
    const std::string skinName = play.skin != nullptr ? play.skin->Name() : std::string(kDefaultSkinName);
    LoadScreenPicture(play.skin != nullptr ? play.skin->video : nullptr, content->picture, skinName, ResolvePath(path), !song.backgroundFile.empty(),
                      "def-background.png", play.settings.bgBrightness);
    // Without a picture the definition stays empty, as it was reset above.
    if (!content->picture.Loaded()) return;
    d.content = std::move(content);
    d.tileWidth = kScreenWidth;
    d.tileHeight = kScreenHeight;
  }

  // The copy still refers to the caller's movie library, plug-in list, sounds and audio, so these
  // must outlive the layer.
  BackgroundServices services_;
  BackgroundLayers layers_;
};

}  // namespace

std::unique_ptr<StageLayer> MakeBackgroundScriptLayer(const BackgroundServices& services) {
  return std::make_unique<BackgroundScriptLayer>(services);
}

const BackgroundLayers* BackgroundLayersOf(const StageLayer& layer) {
  const auto* script = dynamic_cast<const BackgroundScriptLayer*>(&layer);
  return script ? &script->Layers() : nullptr;
}

}  // namespace kv
