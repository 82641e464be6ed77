#pragma once
// The background during a stage: the script's definitions and events, the
// four live layers, the events firing as the song reaches them and the
// activations that copy a definition into its live layer. Activations are
// carried out by the layers' own movie and animation thread under their
// movie mutex; the frame loop fires, moves and draws under the same mutex.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio/audio_library.h"
#include "backgrounds/background_content.h"
#include "backgrounds/background_script.h"
#include "backgrounds/vis_frame.h"

namespace kv {

class AnimationThread;
class MovieLibrary;
class SampleQueue;
class VisPluginList;
struct StopShift;

inline constexpr int kActivationRing = 8;

// One move step of a moving layer at song ms `songMs`, wrapping the
// position into -tile .. 0 on each axis.
void MoveSlot(BackgroundSlot& slot, double songMs);
// Top-left corners of the tiles a live layer draws (none when its tile
// size is 0 or below).
TileList TileOrigins(const BackgroundSlot& slot);

// What the frame loop tells the background each frame.
struct BackgroundFrame {
  double position = 0.0;  // sixteenths
  double songMs = 0.0;    // song time + segment base time
  double msPerBeat = 500.0;
  bool paused = false;
};

class BackgroundLayers {
 public:
  // audio: the engine the stage's music plays on, whose channel the
  // plug-ins read (null: they render without audio).
  explicit BackgroundLayers(const AudioLibrary* audio = nullptr);
  // Stops the thread first: it works on everything else here.
  ~BackgroundLayers();
  BackgroundLayers(const BackgroundLayers&) = delete;
  BackgroundLayers& operator=(const BackgroundLayers&) = delete;

  BackgroundScript& Script() { return script_; }
  const BackgroundScript& Script() const { return script_; }
  const BackgroundSlot& Live(int layer) const { return live_[static_cast<std::size_t>(layer)]; }
  int NextEvent() const { return nextEvent_; }

  // Live layers empty, events from the start; layer 0 shows definition 0
  // (the song's own background) until the first event. Movies whose
  // events stand at the song's start are on show at once, at their first
  // frame.
  void Start();
  // The set-up's first frame of every movie and plug-in definition, made
  // before the animation thread starts.
  void GetFirstFrames();
  // The frame loop's times, for the animation thread; no layer work is
  // done in a frame that moves to a new tempo segment.
  void PublishClocks(const FrameClocks& clocks, bool tempoChangeFrame);
  FrameClocks PublishedClocks() const { return {songMs_.load(), stageClock_.load()}; }
  // One pass of the animation thread's layer work: the queued activations,
  // or, in a pass without any, the live movie and plug-in layers' frames.
  void RunThreadPass();
  // Makes the frames the live movie and plug-in layers show now (taking
  // the movie mutex at most 50 ms to see them). Returns how many were asked.
  int RunFrameRequests(const FrameClocks& clocks);
  // A stop that ended moves the later events with the chart's notes.
  void ShiftEvents(const StopShift& shift);
  // Fires the events the position has reached (call under the movie mutex).
  void FireEvents(const BackgroundFrame& frame);
  // Moves the moving live layers that draw to song ms `songMs` (under the
  // movie mutex).
  void MoveLayers(double songMs);
  // Copies the queued definitions into their live layers, taking the movie
  // mutex for each (at most 50 ms; an activation that cannot get it is
  // dropped). A movie or plug-in first makes its frame for the activation.
  // Returns the number carried out.
  int RunActivations();
  bool ActivationsPending() const;
  // Draws live layers 0..3 (under the movie mutex); the layers stay as
  // they are.
  void DrawLayers(double songMs) const;
  void DrawLayer(int layer, double songMs) const;
  // Frees every definition's images and empties the live layers.
  void ResetBackgrounds();

  // What plug-in frames are rendered from: the stage clock (ms since the
  // stage started) and the music channel, told by the frame loop each frame.
  void SetPluginSource(std::uint32_t stageClockMs, AudioChannel music);
  // One pass of plug-in frames (the movie and animation thread, or the
  // frame loop when there is none): live layer 0's plug-in renders at the
  // stage clock with the music's audio, and the plug-in frame is cleared
  // when layer 0 stops showing a plug-in. Returns 1 when a frame rendered.
  int RenderPluginFrames();
  // The first frames after the set-up: each plug-in definition renders one
  // frame at time 0 without audio; the frame is cleared again afterwards.
  void RenderFirstPluginFrames();

  // The movie mutex: held by the thread while it changes the live layers,
  // and by the frame loop while it fires, moves, draws and presents.
  std::timed_mutex& Mutex() const { return mutex_; }
  // The frame every plug-in layer shows.
  VisFrame& PluginFrame() { return pluginFrame_; }

  // The movie and animation thread: started after the set-up (it makes the
  // first frames before it starts), stopped before the backgrounds are
  // freed. Without it (headless runs, tools) the frame loop does its layer
  // work itself.
  void StartThread(SampleQueue* sounds = nullptr);
  void StopThread();
  bool ThreadRunning() const { return thread_ != nullptr; }
  const AnimationThread* Thread() const { return thread_.get(); }

 private:
  void Queue(int definition);
  void ShowTimeZeroMovies();
  struct Activation {
    int definition = 0;
    std::int32_t startTime = 0;  // the definition's, when it was queued
    std::atomic<bool> pending{false};
  };
  BackgroundScript script_;
  std::array<BackgroundSlot, kBackgroundLayers> live_;
  std::array<Activation, kActivationRing> ring_;
  int writeIndex_ = 0;
  const AudioLibrary* audio_;
  std::atomic<std::uint32_t> pluginClock_{0};
  std::atomic<std::uint32_t> pluginChannel_{0};
  bool layer0WasPlugin_ = false;  // seen by RenderPluginFrames
  int nextEvent_ = 0;
  double lastPosition_ = -1e300;
  std::atomic<double> songMs_{0.0};
  std::atomic<std::uint32_t> stageClock_{0};
  std::atomic<bool> tempoChangeFrame_{false};
  mutable std::timed_mutex mutex_;
  VisFrame pluginFrame_;
  std::unique_ptr<AnimationThread> thread_;  // last: it stops before the rest goes
};

// Loads pictures, strips and movies through the renderer and the movie
// library, plug-ins from the installed list into the plug-in frame, and
// lists movie folders.
class GameImageLoader final : public BackgroundImageLoader {
 public:
  // The images, movies and plug-in frames it loads are drawn on the video
  // (null: none, nothing is drawn).
  GameImageLoader(MovieLibrary& movies, const VisPluginList& plugins, VisFrame& pluginFrame, Video* video)
      : movies_(movies), plugins_(plugins), pluginFrame_(pluginFrame), video_(video) {}
  int LoadPicture(const std::string& path, bool colourKey, int brightness, PictureContent& picture,
                  BackgroundSlot& slot) override;
  int LoadStrip(const std::string& path, bool colourKey, int brightness, StripContent& strip,
                BackgroundSlot& slot) override;
  int LoadMovie(const std::string& path, int quality, std::int64_t startOffsetMs, int brightness, MovieContent& movie,
                BackgroundSlot& slot) override;
  std::vector<std::string> ListMovies(const std::string& folder) override;
  // Only plug-ins installed in the Vis folder are loaded: a song's folder
  // is content, not a place to run code from.
  int LoadPlugin(const std::string& path, int quality, int brightness, PluginContent& plugin,
                 BackgroundSlot& slot) override;

 private:
  MovieLibrary& movies_;
  const VisPluginList& plugins_;
  VisFrame& pluginFrame_;
  Video* video_;
};

}  // namespace kv
