/*
 * Runs a stage's backgrounds: events update definitions, and copies of those definitions become
 * the live layers that are moved and drawn. FireEvents puts activations in a ring; RunThreadPass
 * takes them out, has their frame made and copies the definition under the movie mutex. In a pass
 * without activations it asks the live movies for the frames now due, while RenderPluginFrames
 * serves layer 0's plug-in. Frames are made outside the movie mutex, so drawing does not wait for
 * them, and the clocks they need arrive through atomics. The loader at the end fills the content
 * that definitions hold.
 */
#include "backgrounds/background_layers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string_view>

#include "backgrounds/animation_thread.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/log.h"
#include "gameplay/timing.h"
#include "library/dir_walker.h"

namespace kv {
namespace {

// Floors, so -0.5 becomes -1, and clamps before the cast, because converting an out-of-range
// double to an integer is undefined.
std::int32_t ClampedMs(double ms) {
  return static_cast<std::int32_t>(std::clamp(std::floor(ms), -2147483648.0, 2147483647.0));
}

// The frames a definition or live layer makes while the stage runs; null
// for content that makes none.
LayerFrames* FramesOf(const BackgroundSlot& slot) { return slot.content ? slot.content->Frames() : nullptr; }
VisPlugin* PluginOf(const BackgroundSlot& slot) { return slot.content ? slot.content->Plugin() : nullptr; }

// Movie containers FFmpeg reads that players are likely to drop in.
constexpr std::string_view kMovieExtensions[] = {"avi", "mp4", "m4v", "mkv", "webm", "mov", "mpg", "mpeg", "ogv", "wmv"};

}  // namespace

// Positions are kept above -tile and at most 0, so tiling from there covers the screen's left and
// top edges. With a tile of 100, x = -0.6 and a step of 1.6, x reaches 1.0 and wraps to -99, which
// looks the same.
void MoveSlot(BackgroundSlot& slot, double songMs) {
  const double dt = songMs - slot.lastUpdateTime;
  slot.x += dt * slot.velocityX;
  slot.y += dt * slot.velocityY;
  auto wrap = [](double& v, std::int32_t tile) {
    if (tile <= 0) return;
    v = std::fmod(v, static_cast<double>(tile));
    if (v > 0) v -= tile;
  };
  wrap(slot.x, slot.tileWidth);
  wrap(slot.y, slot.tileHeight);
  slot.lastUpdateTime = ClampedMs(songMs);
}

// The first tile's corner on one axis: tiles wholly before the screen are
// skipped (they would draw nothing), so a far-off position costs nothing.
int FirstTile(double position, std::int32_t tile) {
  // For a tile of 100, position -250 becomes -50, the same pattern with two hidden tiles left out.
  // A positive position is kept, so tiling begins there. The clamp keeps the cast within int
  // range.
  double start = std::floor(position);
  if (start < -tile) start = std::fmod(start, static_cast<double>(tile));  // into -tile .. 0
  return static_cast<int>(std::clamp(start, -static_cast<double>(tile), 1e6));
}

TileList TileOrigins(const BackgroundSlot& slot) {
  TileList tiles;
  // A tile size of 0 would keep the loops below from ending, and a position that is not finite has
  // no usable first tile. The empty list makes callers neither draw nor move the layer.
  if (slot.tileWidth <= 0 || slot.tileHeight <= 0 || !std::isfinite(slot.x) || !std::isfinite(slot.y)) return tiles;
  for (int y = FirstTile(slot.y, slot.tileHeight); y < kScreenHeight; y += slot.tileHeight) {
    for (int x = FirstTile(slot.x, slot.tileWidth); x < kScreenWidth; x += slot.tileWidth) tiles.emplace_back(x, y);
  }
  return tiles;
}

BackgroundLayers::BackgroundLayers(const AudioLibrary* audio) : audio_(audio) {}

BackgroundLayers::~BackgroundLayers() { StopThread(); }

void BackgroundLayers::StartThread(SampleQueue* sounds) {
  // A second call while the thread exists does nothing, and its sounds argument is ignored. The
  // first frames are made on the calling thread, inside this constructor call.
  if (!thread_) thread_ = std::make_unique<AnimationThread>(*this, sounds);
}

// The thread's destructor waits for the current pass to end and then locks the movie mutex, so the
// caller must not be holding it. Without a thread this does nothing.
void BackgroundLayers::StopThread() { thread_.reset(); }

void BackgroundLayers::Start() {
  for (BackgroundSlot& l : live_) l = BackgroundSlot{};
  for (Activation& a : ring_) a.pending = false;
  writeIndex_ = 0;
  nextEvent_ = 0;
  // Lower than any real position, so the first FireEvents call passes its "has moved on" test even
  // when the song starts at a negative position.
  lastPosition_ = -1e300;
  live_[0] = script_.definitions[0];
  ShowTimeZeroMovies();
}

// Takes only the unbroken run of movie events at the head of the list. With movie, movie, picture,
// movie all at time 0, the first two are shown here and the other two are left to FireEvents, so
// the events keep their order.
void BackgroundLayers::ShowTimeZeroMovies() {
  const auto count = static_cast<int>(script_.events.size());
  while (nextEvent_ < count) {
    const BackgroundEvent& e = script_.events[static_cast<std::size_t>(nextEvent_)];
    if (e.time > 0.0 || e.id < 0 || e.id >= kBackgroundDefinitions) break;
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(e.id)];
    LayerFrames* frames = FramesOf(d);
    if (frames == nullptr) break;
    d.startTime = 0;
    d.firstActivationPending = false;
    frames->UpdateOnThread(0, true);
    // Copied after the start fields are set and the frame is made, so the live layer carries both;
    // a copy with firstActivationPending still set would get no frame requests.
    live_[d.layer] = d;
    ++nextEvent_;
  }
}

void BackgroundLayers::GetFirstFrames() {
  LogWrite("Getting first frames of animation...\n");
  std::vector<LayerFrames*> made;
  for (int id = 1; id < kBackgroundDefinitions; ++id) {
    LayerFrames* frames = FramesOf(script_.definitions[static_cast<std::size_t>(id)]);
    if (frames == nullptr) continue;
    frames->FirstFrame(id);
    made.push_back(frames);
  }
  // A second loop, so that no movie gets this call until every movie has made its first frame.
  for (LayerFrames* frames : made) frames->AfterFirstFrames();
  LogWrite("done\n");
}

void BackgroundLayers::PublishClocks(const FrameClocks& clocks, bool tempoChangeFrame) {
  songMs_ = clocks.songMs;
  stageClock_ = clocks.stageClock;
  tempoChangeFrame_ = tempoChangeFrame;
}

bool BackgroundLayers::ActivationsPending() const {
  return std::any_of(ring_.begin(), ring_.end(), [](const Activation& a) { return a.pending.load(); });
}

void BackgroundLayers::RunThreadPass() {
  // Activations queued during a tempo change frame stay pending in the ring and are taken up by a
  // later pass.
  if (!script_.active || tempoChangeFrame_) return;
  if (ActivationsPending()) {
    RunActivations();
  } else {
    RunFrameRequests(PublishedClocks());
  }
}

int BackgroundLayers::RunFrameRequests(const FrameClocks& clocks) {
  // The live layers are only looked at under the movie mutex; the frames
  // are made after it is released, the content kept alive by the copies.
  std::array<std::shared_ptr<BackgroundContent>, kBackgroundLayers> sources;
  std::array<std::int64_t, kBackgroundLayers> times{};
  {
    std::unique_lock lock(mutex_, std::defer_lock);
    // The frame loop holds this mutex while it draws and presents, so the wait is bounded; on a
    // timeout this pass asks for nothing and the next one tries again.
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) return 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
      BackgroundSlot& l = live_[i];
      LayerFrames* frames = FramesOf(l);
      // A layer whose definition has not yet been fired has no start time to count from, so it is
      // passed over.
      if (frames == nullptr || l.firstActivationPending) continue;
      times[i] = frames->FrameTime(clocks, l.startTime);
      // Only the stored copy is narrowed to 32 bits; the request below uses the full 64-bit time.
      l.frameRequestTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(times[i], INT32_MIN, INT32_MAX));
      sources[i] = l.content;
    }
  }
  int asked = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i]) continue;
    sources[i]->Frames()->UpdateOnThread(times[i], false);
    ++asked;
  }
  return asked;
}

void BackgroundLayers::ShiftEvents(const StopShift& shift) {
  if (!shift.applied) return;
  // Events already fired are left alone. With a stop position of 64 and a shift of 8, a waiting
  // event at 60 stays and one at 70 moves to 78.
  for (std::size_t i = static_cast<std::size_t>(nextEvent_); i < script_.events.size(); ++i) {
    if (script_.events[i].time >= shift.stopPosition) script_.events[i].time += shift.shift;
  }
}

void BackgroundLayers::Queue(int definition) {
  Activation& a = ring_[static_cast<std::size_t>(writeIndex_)];
  a.definition = definition;
  // Captured now because the same definition can fire again, with a new start, before this
  // activation is carried out.
  a.startTime = script_.definitions[static_cast<std::size_t>(definition)].startTime;
  // Set last: the animation thread looks at an entry only once it sees this flag, and by then the
  // two fields above are written.
  a.pending = true;
  writeIndex_ = (writeIndex_ + 1) % kActivationRing;
}

void BackgroundLayers::FireEvents(const BackgroundFrame& f) {
  const auto count = static_cast<int>(script_.events.size());
  // Nothing fires while the position stands still or runs back, even if an event is already due.
  if (nextEvent_ >= count || f.paused || !(f.position > lastPosition_)) return;
  while (nextEvent_ < count && script_.events[static_cast<std::size_t>(nextEvent_)].time <= f.position) {
    // The index moves on before the checks below, so an event with a bad id or an empty definition
    // is used up instead of being met again forever.
    const BackgroundEvent& e = script_.events[static_cast<std::size_t>(nextEvent_++)];
    if (e.id < 0 || e.id >= kBackgroundDefinitions) continue;
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(e.id)];
    if (!d.content) continue;
    // Positions are in sixteenths, four to a beat. At position 66 with an event at 64 and 500 ms
    // per beat, the event is 2 * 500 / 4 = 250 ms late, and its start is set that far before
    // songMs.
    const double lateness = (f.position - e.time) * f.msPerBeat / 4.0;
    BackgroundSlot& live = live_[d.layer];
    if (d.content->Fire(d, live, ClampedMs(f.songMs - lateness)) == EventAction::kActivate) {
      Queue(e.id);
    } else {
      // The old content is told before the slot is emptied, since emptying drops the layer's
      // pointer to it.
      if (LayerFrames* frames = FramesOf(live)) frames->LeftLiveLayer(d.layer);
      live = BackgroundSlot{};
    }
  }
  lastPosition_ = f.position;
}

int BackgroundLayers::RunActivations() {
  const FrameClocks clocks = PublishedClocks();
  int done = 0;
  for (Activation& a : ring_) {
    if (!a.pending) continue;
    // Cleared before the work, so an activation that fails to get the mutex below is not tried
    // again.
    a.pending = false;
    const BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(a.definition)];
    // The frame for the activation is made before the layer shows it: a
    // plug-in's in the plug-in frame, a movie's in its own image.
    if (VisPlugin* plugin = PluginOf(d)) {
      pluginFrame_.Render(*plugin, static_cast<std::int32_t>(pluginClock_.load()), audio_,
                          AudioChannel{pluginChannel_.load()});
    }
    // Uses the start time stored in the ring, the same one the live layer is given below, so the
    // frame fits the layer that will show it.
    if (LayerFrames* frames = FramesOf(d)) frames->UpdateOnThread(frames->FrameTime(clocks, a.startTime), true);
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) continue;
    BackgroundSlot& l = live_[d.layer];
    LayerFrames* shown = FramesOf(l);
    // Only a change of kind is reported here; a movie that replaces another movie does not cause
    // this call.
    if (shown != nullptr && KindOf(l) != KindOf(d)) shown->LeftLiveLayer(d.layer);
    l = d;
    // The copy brought the definition's current start, which a later event may already have
    // changed; the queued one belongs to this activation.
    l.startTime = a.startTime;
    ++done;
  }
  return done;
}

void BackgroundLayers::DrawLayer(int layer, double songMs) const {
  const BackgroundSlot& l = live_[static_cast<std::size_t>(layer)];
  if (!l.drawn || !l.content) return;
  const TileList tiles = TileOrigins(l);
  if (!tiles.empty()) l.content->Draw(l, tiles, songMs);
}

void BackgroundLayers::MoveLayers(double songMs) {
  for (BackgroundSlot& l : live_) {
    // TileOrigins is used as a test: a layer with no tile on the screen, such as one starting
    // beyond the right edge, stays where it is.
    if (l.moving && l.drawn && l.content && l.content->Moves() && !TileOrigins(l).empty()) MoveSlot(l, songMs);
  }
}

void BackgroundLayers::SetPluginSource(std::uint32_t stageClockMs, AudioChannel music) {
  pluginClock_ = stageClockMs;
  pluginChannel_ = music.id;
}

int BackgroundLayers::RenderPluginFrames() {
  std::shared_ptr<BackgroundContent> content;
  {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) return 0;
    const BackgroundSlot& l = live_[0];
    const bool plugin = PluginOf(l) != nullptr;
    // Clears once, on the pass where layer 0 stops showing a plug-in, so its last image does not
    // linger in the shared frame.
    if (layer0WasPlugin_ && !plugin) pluginFrame_.Clear();
    layer0WasPlugin_ = plugin;
    // A KEEPTIME plug-in gets no running frames: it renders when activated and then holds that
    // image.
    if (!plugin || l.keepTime || l.firstActivationPending) return 0;
    content = l.content;
  }
  return pluginFrame_.Render(*content->Plugin(), static_cast<std::int32_t>(pluginClock_.load()), audio_,
                             AudioChannel{pluginChannel_.load()})
             ? 1
             : 0;
}

void BackgroundLayers::RenderFirstPluginFrames() {
  bool rendered = false;
  for (int id = 1; id < kBackgroundDefinitions; ++id) {
    VisPlugin* plugin = PluginOf(script_.definitions[static_cast<std::size_t>(id)]);
    if (plugin == nullptr) continue;
    LogPrintf("bg:%d, type:VIS\n", id);
    LogPrintf("%s\n", VisPluginModuleName(*plugin).c_str());
    // Render stands left of the || on purpose: the other way round, the first success would keep
    // the remaining plug-ins from rendering.
    rendered = pluginFrame_.Render(*plugin, 0, nullptr, AudioChannel{}) || rendered;
  }
  if (rendered) pluginFrame_.Clear();
}

void BackgroundLayers::DrawLayers(double songMs) const {
  // Ascending order puts higher layers over lower ones.
  for (int i = 0; i < kBackgroundLayers; ++i) DrawLayer(i, songMs);
}

void BackgroundLayers::ResetBackgrounds() {
  LogWrite("Resetting backgrounds...\n");
  for (BackgroundSlot& d : script_.definitions) {
    if (d.content && KindOf(d) != kBackgroundLayerOff) {
      LogPrintf(" - bg %2d (type = %d)... ", d.id, static_cast<int>(KindOf(d)));
      // Live layers may still share this content, in which case it is freed only when they are
      // emptied below.
      d.content.reset();
      LogWrite("done\n");
    }
    d = BackgroundSlot{};
  }
  script_.events.clear();
  LogWrite("Resetting background layers.\n");
  for (BackgroundSlot& l : live_) l = BackgroundSlot{};
}

int GameImageLoader::LoadPlugin(const std::string& path, int quality, int brightness, PluginContent& plugin,
                                BackgroundSlot& slot) {
  const std::string installed = plugins_.InstalledPath(path);
  if (installed.empty()) {
    LogPrintf("'%s' is not a plug-in installed in the Vis folder: not loaded\n", path.c_str());
    return 0;
  }
  if (!LoadVisPlugin(plugin.plugin, installed, kVisModeStage, plugins_.ProgramFolder())) return 0;
  VisFrame& frame = pluginFrame_;
  if (!frame.Create(video_, quality, true)) {
    // The plug-in was loaded before the frame failed, so it is unloaded here; plugin.frame stays
    // unset.
    UnloadVisPlugin(plugin.plugin);
    return 0;
  }
  plugin.frame = &frame;
  frame.SetLook(kScreenWidth, kScreenHeight, static_cast<float>(brightness) / 100.0f);
  slot.tileWidth = kScreenWidth;
  slot.tileHeight = kScreenHeight;
  slot.drawWidth = kScreenWidth;
  slot.drawHeight = kScreenHeight;
  return 1;
}

int GameImageLoader::LoadPicture(const std::string& path, bool colourKey, int brightness, PictureContent& content,
                                 BackgroundSlot& slot) {
  Sprite& picture = content.picture;
  if (!picture.Load(video_, path, colourKey ? 1 : 0, 1)) return 0;
  picture.SetBrightness(static_cast<float>(brightness) / 100.0f);
  slot.tileWidth = picture.ImageWidth();
  slot.tileHeight = picture.ImageHeight();
  slot.drawWidth = picture.ImageWidth();
  slot.drawHeight = picture.ImageHeight();
  return 1;
}

int GameImageLoader::LoadStrip(const std::string& path, bool colourKey, int brightness, StripContent& content,
                               BackgroundSlot& slot) {
  AnimationStrip& strip = content.strip;
  int width = 0;
  int height = 0;
  strip.strip = DecodeAnimationStrip(path, colourKey, width, height);
  // The frame count comes from the durations, which must be filled in before this call. A strip
  // 482 high with 4 durations gives frames of 120, and the last 2 rows go unused.
  const int frames = static_cast<int>(strip.durations.size());
  if (!strip.strip || frames < 1 || height / frames < 1) return 0;
  strip.frameWidth = width;
  strip.frameHeight = height / frames;
  if (!strip.frame.LoadFromBitmap(video_, strip.strip.get(), 0, 0, strip.frameWidth, strip.frameHeight, 1, 0)) return 0;
  // Matches the frame just cut, so the first draw cuts again only if another frame is due.
  strip.currentFrame = 0;
  strip.frame.SetBrightness(static_cast<float>(brightness) / 100.0f);
  strip.loaded = true;
  const int w = strip.frameWidth * strip.scale;
  const int h = strip.frameHeight * strip.scale;
  slot.drawWidth = w;
  slot.drawHeight = h;
  // The fallback keeps the tile size positive, as tiling needs: a scale of 0 gives tiles 20 apart,
  // with the sprite keeping its own size.
  slot.tileWidth = w < 1 ? 20 : w;
  slot.tileHeight = h < 1 ? 20 : h;
  return 1;
}

int GameImageLoader::LoadMovie(const std::string& path, int quality, std::int64_t startOffsetMs, int brightness,
                               MovieContent& movie, BackgroundSlot& /*slot*/) {
  // Built aside and handed over only on success, so after a failed load the movie has no frames
  // and is neither drawn nor moved. The slot is not touched in either case.
  auto frames = std::make_unique<MovieFrames>();
  MovieClip& clip = frames->Clip();
  // Only the SDL back end is built, and it always writes opaque frames.
  if (!clip.OpenMovie(video_, movies_, path, quality, true)) return 0;
  clip.SetMovieStartOffset(startOffsetMs);
  {
    std::lock_guard lock(clip.ImageMutex());
    clip.SetBrightness(static_cast<float>(brightness) / 100.0f);
    clip.SetSize(kScreenWidth, kScreenHeight);
  }
  movie.frames = std::move(frames);
  return 1;
}

std::vector<std::string> GameImageLoader::ListMovies(const std::string& folder) {
  DirWalker walker;
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same as one without movies.
  if (walker.openDir(folder, "*", DirWalker::kFiles) < 0) return names;
  for (const DirEntry& e : walker.Entries()) {
    const std::string extension = LowerExtension(e.name);
    if (std::find(std::begin(kMovieExtensions), std::end(kMovieExtensions), extension) != std::end(kMovieExtensions)) {
      names.push_back(e.name);
    }
  }
  return names;
}

}  // namespace kv
