/*
 * Carries a stage's background from script events to pixels. FireEvents, on the frame loop, turns
 * events the song has passed into ring entries through Queue; RunActivations copies the named
 * definitions into their live layers, and DrawLayers draws what those hold. The frame loop and the
 * animation thread share live_ under the movie mutex, while the clocks, the plug-in source and the
 * pending flags are atomics. Start must follow the loading of the definitions, and
 * ResetBackgrounds must wait until the thread has ended, since it takes no lock. GameImageLoader
 * at the end fills a definition's images.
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
#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin_list.h"
#include "backgrounds/movie_clip.h"
#include "common/log.h"
#include "gameplay/timing.h"
#include "library/dir_walker.h"
#include "platform/process.h"

namespace kv {
namespace {

// Floored rather than cut towards zero, so a negative time of -0.5 becomes -1. The clamp comes
// before the cast because casting a double outside the 32-bit range is undefined.
std::int32_t ClampedMs(double ms) {
  return static_cast<std::int32_t>(std::clamp(std::floor(ms), -2147483648.0, 2147483647.0));
}

// Guards the attached pointer and stays held for a whole attached pass, so changing the pointer
// waits until a pass in progress has finished with the old layers.
std::mutex& AttachMutex() {
  static std::mutex mutex;
  return mutex;
}
BackgroundLayers*& Attached() {
  static BackgroundLayers* layers = nullptr;
  return layers;
}

// Cuts strip frame `frame` into the frame sprite, with the layer's look.
void ShowStripFrame(AnimationStrip& strip, int frame) {
  if (frame == strip.currentFrame) return;
  strip.frame.LoadFromBitmap(strip.strip.get(), 0, frame * strip.frameHeight, strip.frameWidth, strip.frameHeight, 1,
                             0);
  strip.currentFrame = frame;
}

// The loaders below set `frames` for movies alone, so a plug-in slot they filled answers false and
// goes through the shared plug-in frame instead.
bool MakesFrames(const BackgroundSlot& slot) {
  return (slot.kind == kBackgroundMovie || slot.kind == kBackgroundPlugin) && slot.images && slot.images->frames;
}

// Movie containers FFmpeg reads that players are likely to drop in.
constexpr std::string_view kMovieExtensions[] = {"avi", "mp4", "m4v", "mkv", "webm", "mov", "mpg", "mpeg", "ogv", "wmv"};

}  // namespace

// Only what changed is set again: a new alpha rewrites a 32-bit image's pixels.
void ApplySlotLook(Sprite& sprite, const BackgroundSlot& slot) {
  const int alpha = static_cast<int>(std::clamp(slot.alpha, 0.0, 255.0));
  if (sprite.AlphaValue() != alpha) sprite.SetAlpha(alpha);
  if (sprite.Colour() != slot.tint) sprite.SetColour(slot.tint);
  const int w = static_cast<int>(slot.drawWidth);
  const int h = static_cast<int>(slot.drawHeight);
  if (w > 0 && h > 0 && (sprite.Width() != w || sprite.Height() != h)) sprite.SetSize(w, h, 0);
}

// Durations 100, 100, 300 with total 500: 650 ms becomes 150, the running sums are 100 and 200,
// and 200 is the first to reach 150, so frame 1 shows. A time equal to a sum still belongs to the
// earlier frame.
int StripFrameAt(const std::vector<std::uint16_t>& durations, std::int32_t total, double elapsed) {
  if (durations.empty() || total <= 0) return 0;
  double t = std::fmod(elapsed, static_cast<double>(total));
  // fmod keeps the sign of the elapsed time, so -50 with total 500 is brought to 450, counting
  // back from the strip's end.
  if (t < 0) t += total;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    sum += durations[i];
    if (static_cast<double>(sum) >= t) return static_cast<int>(i);
  }
  return static_cast<int>(durations.size()) - 1;
}

void MoveSlot(BackgroundSlot& slot, double songMs) {
  const double dt = songMs - slot.lastUpdateTime;
  slot.x += dt * slot.velocityX;
  slot.y += dt * slot.velocityY;
  auto wrap = [](double& v, std::int32_t tile) {
    if (tile <= 0) return;
    v = std::fmod(v, static_cast<double>(tile));
    // A tile of 64 takes 70 to 6 and then to -58, while -70 becomes -6. Starting at or before the
    // screen's edge lets the tiles cover it without a gap.
    if (v > 0) v -= tile;
  };
  wrap(slot.x, slot.tileWidth);
  wrap(slot.y, slot.tileHeight);
  slot.lastUpdateTime = ClampedMs(songMs);
}

// The first tile's corner on one axis: tiles wholly before the screen are
// skipped (they would draw nothing), so a far-off position costs nothing.
int FirstTile(double position, std::int32_t tile) {
  double start = std::floor(position);
  // -1500 with a 640 tile becomes -220, the same pattern with two tiles fewer to walk through. A
  // positive start is left alone, so a still layer at 100 leaves the first 100 pixels uncovered.
  if (start < -tile) start = std::fmod(start, static_cast<double>(tile));  // into -tile .. 0
  return static_cast<int>(std::clamp(start, -static_cast<double>(tile), 1e6));
}

std::vector<std::pair<int, int>> TileOrigins(const BackgroundSlot& slot) {
  std::vector<std::pair<int, int>> tiles;
  // A tile size of 0 would keep the loops below from advancing, and a position that is NaN or
  // infinite has no whole pixel to start from.
  if (slot.tileWidth <= 0 || slot.tileHeight <= 0 || !std::isfinite(slot.x) || !std::isfinite(slot.y)) return tiles;
  for (int y = FirstTile(slot.y, slot.tileHeight); y < kScreenHeight; y += slot.tileHeight) {
    for (int x = FirstTile(slot.x, slot.tileWidth); x < kScreenWidth; x += slot.tileWidth) tiles.emplace_back(x, y);
  }
  return tiles;
}

// Call after the definitions and events are loaded and before the animation thread runs: live_ and
// the ring are rewritten here without a lock.
void BackgroundLayers::Start() {
  for (BackgroundSlot& l : live_) l = BackgroundSlot{};
  for (Activation& a : ring_) a.pending = false;
  writeIndex_ = 0;
  nextEvent_ = 0;
  // Lower than any song position, so the first frame passes FireEvents' test even when the song
  // starts below zero.
  lastPosition_ = -1e300;
  live_[0] = script_.definitions[0];
  ShowTimeZeroMovies();
}

void BackgroundLayers::ShowTimeZeroMovies() {
  const auto count = static_cast<int>(script_.events.size());
  while (nextEvent_ < count) {
    const BackgroundEvent& e = script_.events[static_cast<std::size_t>(nextEvent_)];
    // The events are sorted and nextEvent_ is a single index, so the walk stops at the first event
    // it cannot show itself; FireEvents takes up from there in order.
    if (e.time > 0.0 || e.id < 0 || e.id >= kBackgroundDefinitions) break;
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(e.id)];
    if (d.kind != kBackgroundMovie || !MakesFrames(d)) break;
    d.startTime = 0;
    // Cleared before the copy into live_, as RunFrameRequests passes over a layer whose first
    // activation is still pending.
    d.firstActivationPending = false;
    d.images->frames->UpdateOnThread(0, true);
    live_[d.layer] = d;
    ++nextEvent_;
  }
}

void BackgroundLayers::GetFirstFrames() {
  LogWrite("Getting first frames of animation...\n");
  std::vector<LayerFrames*> made;
  for (int id = 1; id < kBackgroundDefinitions; ++id) {
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(id)];
    if (!MakesFrames(d)) continue;
    d.images->frames->FirstFrame(id);
    made.push_back(d.images->frames.get());
  }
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
  // Queued activations are kept in a tempo-change frame: their pending flags stay set for a later
  // pass.
  if (!script_.active || tempoChangeFrame_) return;
  if (ActivationsPending()) {
    RunActivations();
  } else {
    RunFrameRequests(PublishedClocks());
  }
}

int BackgroundLayers::RunFrameRequests(const FrameClocks& clocks) {
  // The live layers are only looked at under the movie mutex; the frames
  // are made after it is released, the images kept alive by the copies.
  std::array<std::shared_ptr<BackgroundImages>, kBackgroundLayers> sources;
  std::array<std::int64_t, kBackgroundLayers> times{};
  {
    std::unique_lock lock(MovieMutex(), std::defer_lock);
    // A timeout skips the frames of this pass and leaves the live layers untouched; the next pass
    // asks again with newer clocks.
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) return 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
      BackgroundSlot& l = live_[i];
      if (!MakesFrames(l) || l.firstActivationPending) continue;
      times[i] = l.images->frames->FrameTime(clocks, l.startTime);
      l.frameRequestTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(times[i], INT32_MIN, INT32_MAX));
      sources[i] = l.images;
    }
  }
  int asked = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i]) continue;
    sources[i]->frames->UpdateOnThread(times[i], false);
    ++asked;
  }
  return asked;
}

void BackgroundLayers::ShiftEvents(const StopShift& shift) {
  if (!shift.applied) return;
  // Events already fired keep their times. With a stop at 64 and a shift of 8, a waiting event at
  // 60 stays, while 64 becomes 72 and 96 becomes 104.
  for (std::size_t i = static_cast<std::size_t>(nextEvent_); i < script_.events.size(); ++i) {
    if (script_.events[i].time >= shift.stopPosition) script_.events[i].time += shift.shift;
  }
}

void BackgroundLayers::Queue(int definition) {
  Activation& a = ring_[static_cast<std::size_t>(writeIndex_)];
  a.definition = definition;
  // Copied because the same definition may fire again, with a new start, before the thread reaches
  // this entry.
  a.startTime = script_.definitions[static_cast<std::size_t>(definition)].startTime;
  // Set last: the atomic store makes the two plain fields above visible to a thread that sees the
  // flag.
  a.pending = true;
  writeIndex_ = (writeIndex_ + 1) % kActivationRing;
}

void BackgroundLayers::FireEvents(const BackgroundFrame& f) {
  const auto count = static_cast<int>(script_.events.size());
  if (nextEvent_ >= count || f.paused || !(f.position > lastPosition_)) return;
  while (nextEvent_ < count && script_.events[static_cast<std::size_t>(nextEvent_)].time <= f.position) {
    const BackgroundEvent& e = script_.events[static_cast<std::size_t>(nextEvent_++)];
    if (e.id < 0 || e.id >= kBackgroundDefinitions) continue;
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(e.id)];
    // Positions are sixteenths, four to a beat: an event at 64 seen at 65 with 500 ms per beat is
    // 125 ms late. Taking that off the start keeps the animation in step with the song, not with
    // the frame that noticed the event.
    const double lateness = (f.position - e.time) * f.msPerBeat / 4.0;
    switch (d.kind) {
      case kBackgroundPicture:
      case kBackgroundStrip:
        if (d.keepPosition) {
          d.x = live_[d.layer].x;
          d.y = live_[d.layer].y;
        }
        d.startTime = ClampedMs(f.songMs - lateness);
        d.lastUpdateTime = d.startTime;
        Queue(e.id);
        break;
      case kBackgroundMovie:
      case kBackgroundPlugin:
        // With KEEPTIME the first firing sets the start and later ones keep it, so the movie
        // returns at the point it would have reached had it stayed on.
        if (!(d.keepTime && !d.firstActivationPending)) d.startTime = ClampedMs(f.songMs - lateness);
        d.firstActivationPending = false;
        Queue(e.id);
        break;
      case kBackgroundLayerOff:
        // Switching off needs no frame made, so it acts at once under the caller's mutex instead
        // of going through the ring. The frame maker is told before the slot lets go of it.
        if (MakesFrames(live_[d.layer])) live_[d.layer].images->frames->LeftLiveLayer(d.layer);
        live_[d.layer] = BackgroundSlot{};
        break;
      // A definition that failed to load ends here: its event is used up and the layer keeps what
      // it shows.
      default:
        break;
    }
  }
  lastPosition_ = f.position;
}

int BackgroundLayers::RunActivations() {
  const FrameClocks clocks = PublishedClocks();
  int done = 0;
  for (Activation& a : ring_) {
    if (!a.pending) continue;
    // Cleared before the definition is read, so an entry queued again meanwhile is left pending
    // for another turn.
    a.pending = false;
    const BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(a.definition)];
    // The frame for the activation is made before the layer shows it: a
    // plug-in's in the shared plug-in frame, a movie's in its own image.
    if (d.kind == kBackgroundPlugin && d.images) {
      SharedVisFrame().Render(d.images->plugin, static_cast<std::int32_t>(pluginClock_.load()),
                              AudioChannel{pluginChannel_.load()});
    }
    if (MakesFrames(d)) d.images->frames->UpdateOnThread(d.images->frames->FrameTime(clocks, a.startTime), true);
    std::unique_lock lock(MovieMutex(), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) continue;
    BackgroundSlot& l = live_[d.layer];
    if (MakesFrames(l) && l.kind != d.kind) l.images->frames->LeftLiveLayer(d.layer);
    l = d;
    l.startTime = a.startTime;
    ++done;
  }
  return done;
}

void BackgroundLayers::DrawLayer(int layer, double songMs) {
  BackgroundSlot& l = live_[static_cast<std::size_t>(layer)];
  if (l.kind < 0 || l.kind > kBackgroundPlugin || !l.drawn || !l.images) return;
  const std::vector<std::pair<int, int>> tiles = TileOrigins(l);
  if (tiles.empty()) return;
  Sprite* sprite = nullptr;
  if (l.kind == kBackgroundPicture) {
    sprite = &l.images->picture;
  } else if (l.kind == kBackgroundStrip) {
    AnimationStrip& strip = l.images->strip;
    if (!strip.loaded) return;
    ShowStripFrame(strip, StripFrameAt(strip.durations, strip.totalDuration, songMs - l.startTime));
    sprite = &strip.frame;
  }
  if (l.kind == kBackgroundPlugin) {
    DrawPluginLayer(l);
    return;
  }
  if (MakesFrames(l)) {
    l.images->frames->DrawTiles(l, tiles);
    if (l.moving) MoveSlot(l, songMs);
    return;
  }
  if (sprite == nullptr || !sprite->Loaded()) return;
  ApplySlotLook(*sprite, l);
  for (const auto& [x, y] : tiles) {
    sprite->SetPosition(x, y);
    sprite->Draw();
  }
  if (l.moving) MoveSlot(l, songMs);
}

void BackgroundLayers::DrawPluginLayer(const BackgroundSlot& l) {
  if (!l.images->plugin.loaded) return;
  VisFrame& frame = SharedVisFrame();
  // The movie mutex is already held here, so code that needs both must take it before the frame's
  // mutex.
  std::lock_guard lock(frame.Mutex());
  Sprite& image = frame.Image();
  if (!image.Loaded()) return;
  ApplySlotLook(image, l);
  for (const auto& [x, y] : TileOrigins(l)) {
    image.SetPosition(x, y);
    image.Draw();
  }
}

void BackgroundLayers::SetPluginSource(std::uint32_t stageClockMs, AudioChannel music) {
  pluginClock_ = stageClockMs;
  pluginChannel_ = music.id;
}

int BackgroundLayers::RenderPluginFrames() {
  std::shared_ptr<BackgroundImages> images;
  {
    std::unique_lock lock(MovieMutex(), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) return 0;
    const BackgroundSlot& l = live_[0];
    const bool plugin = l.kind == kBackgroundPlugin && l.images;
    // Clears on the change alone, by comparing with the last pass that got the mutex; a pass that
    // timed out leaves the flag, and the clearing follows later.
    if (layer0WasPlugin_ && !plugin) SharedVisFrame().Clear();
    layer0WasPlugin_ = plugin;
    if (!plugin || l.keepTime || l.firstActivationPending) return 0;
    // The copy keeps the plug-in alive while it renders outside the mutex, even if layer 0 changes
    // meanwhile.
    images = l.images;
  }
  return SharedVisFrame().Render(images->plugin, static_cast<std::int32_t>(pluginClock_.load()),
                                 AudioChannel{pluginChannel_.load()})
             ? 1
             : 0;
}

void BackgroundLayers::RenderFirstPluginFrames() {
  bool rendered = false;
  for (int id = 1; id < kBackgroundDefinitions; ++id) {
    BackgroundSlot& d = script_.definitions[static_cast<std::size_t>(id)];
    if (d.kind != kBackgroundPlugin || !d.images) continue;
    LogPrintf("bg:%d, type:VIS\n", id);
    LogPrintf("%s\n", VisPluginModuleName(d.images->plugin).c_str());
    // Render stands left of the ||, so a plug-in is rendered even when an earlier one already
    // succeeded.
    rendered = SharedVisFrame().Render(d.images->plugin, 0, AudioChannel{}) || rendered;
  }
  if (rendered) SharedVisFrame().Clear();
}

void BackgroundLayers::DrawLayers(double songMs) {
  for (int i = 0; i < kBackgroundLayers; ++i) DrawLayer(i, songMs);
}

void BackgroundLayers::ResetBackgrounds() {
  LogWrite("Resetting backgrounds...\n");
  for (BackgroundSlot& d : script_.definitions) {
    if (d.kind >= kBackgroundPicture && d.kind <= kBackgroundPlugin) {
      LogPrintf(" - bg %2d (type = %d)... ", d.id, d.kind);
      d.images.reset();
      LogWrite("done\n");
    }
    d = BackgroundSlot{};
  }
  script_.events.clear();
  LogWrite("Resetting background layers.\n");
  for (BackgroundSlot& l : live_) l = BackgroundSlot{};
}

void AttachBackgroundLayers(BackgroundLayers* layers) {
  std::lock_guard lock(AttachMutex());
  Attached() = layers;
}

void RunAttachedThreadPass() {
  std::lock_guard lock(AttachMutex());
  if (Attached()) Attached()->RunThreadPass();
}

void GetAttachedFirstFrames() {
  std::lock_guard lock(AttachMutex());
  if (Attached()) Attached()->GetFirstFrames();
}

int RenderAttachedPluginFrames() {
  thread_local bool ownFolder = false;
  if (!ownFolder) {
    // Set before the attempt, so each thread tries once and a failure is logged once, not at each
    // pass.
    ownFolder = true;
    if (!MakeCurrentFolderThreadPrivate()) LogWrite("The plug-in thread shares the working folder\n");
  }
  std::lock_guard lock(AttachMutex());
  return Attached() ? Attached()->RenderPluginFrames() : 0;
}

int GameImageLoader::LoadPlugin(const std::string& path, int quality, int brightness, BackgroundSlot& slot) {
  const std::string installed = InstalledVisPluginPath(path);
  if (installed.empty()) {
    LogPrintf("'%s' is not a plug-in installed in the Vis folder: not loaded\n", path.c_str());
    return 0;
  }
  if (!LoadVisPlugin(slot.images->plugin, installed, kVisModeStage)) return 0;
  VisFrame& frame = SharedVisFrame();
  if (!frame.Create(quality, true)) {
    UnloadVisPlugin(slot.images->plugin);
    return 0;
  }
  frame.SetLook(kScreenWidth, kScreenHeight, static_cast<float>(brightness) / 100.0f);
  slot.tileWidth = kScreenWidth;
  slot.tileHeight = kScreenHeight;
  slot.drawWidth = kScreenWidth;
  slot.drawHeight = kScreenHeight;
  return 1;
}

int GameImageLoader::LoadPicture(const std::string& path, bool colourKey, int brightness, BackgroundSlot& slot) {
  Sprite& picture = slot.images->picture;
  if (!picture.Load(path, colourKey ? 1 : 0, 1)) return 0;
  picture.SetBrightness(static_cast<float>(brightness) / 100.0f);
  slot.tileWidth = picture.ImageWidth();
  slot.tileHeight = picture.ImageHeight();
  slot.drawWidth = picture.ImageWidth();
  slot.drawHeight = picture.ImageHeight();
  return 1;
}

int GameImageLoader::LoadStrip(const std::string& path, bool colourKey, int brightness, BackgroundSlot& slot) {
  AnimationStrip& strip = slot.images->strip;
  int width = 0;
  int height = 0;
  strip.strip = DecodeAnimationStrip(path, colourKey, width, height);
  // The durations must be filled in before this call, as their number is the frame count: 4 frames
  // in 403 rows are 100 rows each, with the last 3 rows unused.
  const int frames = static_cast<int>(strip.durations.size());
  if (!strip.strip || frames < 1 || height / frames < 1) return 0;
  strip.frameWidth = width;
  strip.frameHeight = height / frames;
  if (!strip.frame.LoadFromBitmap(strip.strip.get(), 0, 0, strip.frameWidth, strip.frameHeight, 1, 0)) return 0;
  strip.currentFrame = 0;
  strip.frame.SetBrightness(static_cast<float>(brightness) / 100.0f);
  strip.loaded = true;
  const int w = strip.frameWidth * strip.scale;
  const int h = strip.frameHeight * strip.scale;
  slot.drawWidth = w;
  slot.drawHeight = h;
  slot.tileWidth = w < 1 ? 20 : w;
  slot.tileHeight = h < 1 ? 20 : h;
  return 1;
}

int GameImageLoader::LoadMovie(const std::string& path, int quality, std::int64_t startOffsetMs, int brightness,
                               BackgroundSlot& slot) {
  auto frames = std::make_unique<MovieFrames>();
  MovieClip& clip = frames->Clip();
  // Only the SDL back end is built, and it always writes opaque frames.
  if (!clip.OpenMovie(path, quality, true)) return 0;
  clip.SetMovieStartOffset(startOffsetMs);
  {
    std::lock_guard lock(MovieImageMutex());
    clip.SetBrightness(static_cast<float>(brightness) / 100.0f);
    clip.SetSize(kScreenWidth, kScreenHeight);
  }
  // Handed over once the movie has opened; on failure the unique_ptr frees the clip and the slot
  // stays as it was.
  slot.images->frames = std::move(frames);
  return 1;
}

std::vector<std::string> GameImageLoader::ListMovies(const std::string& folder) {
  DirWalker walker;
  std::vector<std::string> names;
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
