#pragma once
// What a background definition shows: a picture, an animation strip, a
// movie, a visualization plug-in, or the switching off of its layer. Each
// kind says what its event does to the definition, which frames it makes
// while the stage runs and how a live layer showing it is drawn, so the
// background layers hold any of them without asking which one it is.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "backgrounds/background_slot.h"
#include "backgrounds/layer_frames.h"
#include "backgrounds/vis_plugin.h"
#include "render/image_loading.h"
#include "render/sprite.h"

namespace kv {

class VisFrame;

using TileList = std::vector<std::pair<int, int>>;

// Gives a sprite the layer's alpha, tint and draw size (only what changed:
// a new alpha rewrites a 32-bit image's pixels).
void ApplySlotLook(Sprite& sprite, const BackgroundSlot& slot);
// Which frame of a strip shows `elapsed` ms after its activation: the first
// whose running sum of durations reaches the time modulo the total.
int StripFrameAt(const std::vector<std::uint16_t>& durations, std::int32_t total, double elapsed);

// What an event does: the definition is queued to be copied into its live
// layer, or its layer is emptied at once.
enum class EventAction { kActivate, kClearLayer };

class BackgroundContent {
 public:
  virtual ~BackgroundContent() = default;
  virtual BackgroundKind Kind() const = 0;
  // An event reached definition `d`, `eventMs` being the song ms it stood
  // at; `live` is the layer the definition goes to, as it shows now.
  virtual EventAction Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const = 0;
  // The frames a movie makes while the stage runs; null for the others.
  virtual LayerFrames* Frames() { return nullptr; }
  // The plug-in rendering into the stage's plug-in frame; null for the others.
  virtual VisPlugin* Plugin() { return nullptr; }
  // Whether a moving layer showing this moves: one that draws nothing stays put.
  virtual bool Moves() const = 0;
  // Draws the live layer `look` at its tiles, `songMs` choosing what
  // changes with time (under the movie mutex).
  virtual void Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) = 0;
};

// One still picture, tiled.
class PictureContent final : public BackgroundContent {
 public:
  BackgroundKind Kind() const override { return kBackgroundPicture; }
  EventAction Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const override;
  bool Moves() const override { return picture.Loaded(); }
  void Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) override;

  Sprite picture;
};

// An animation strip: frames stacked top to bottom in one picture.
struct AnimationStrip {
  BitmapPtr strip;  // decoded, 32 bits, kept for the stage
  Sprite frame;     // the frame on show
  std::vector<std::uint16_t> durations;
  std::int32_t totalDuration = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  int scale = 1;
  int currentFrame = -1;
  bool loaded = false;
};

class StripContent final : public BackgroundContent {
 public:
  BackgroundKind Kind() const override { return kBackgroundStrip; }
  EventAction Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const override;
  bool Moves() const override { return strip.loaded && strip.frame.Loaded(); }
  // Shows the frame due `songMs - look.startTime` after the activation.
  void Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) override;

  AnimationStrip strip;
};

// A movie: its frames decoded by the animation thread at the song's time.
class MovieContent final : public BackgroundContent {
 public:
  BackgroundKind Kind() const override { return kBackgroundMovie; }
  // KEEPTIME keeps the start of the first activation.
  EventAction Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const override;
  LayerFrames* Frames() override { return frames.get(); }
  bool Moves() const override { return frames != nullptr; }
  void Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) override;

  std::unique_ptr<LayerFrames> frames;  // set by the loader
};

// A visualization plug-in: it renders into the stage's one plug-in frame,
// which every plug-in layer shows.
class PluginContent final : public BackgroundContent {
 public:
  BackgroundKind Kind() const override { return kBackgroundPlugin; }
  EventAction Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const override;
  VisPlugin* Plugin() override { return &plugin; }
  bool Moves() const override { return false; }
  void Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) override;

  VisPlugin plugin;
  VisFrame* frame = nullptr;  // the frame it renders into, set by the loader
};

// "OFF": its event empties its layer.
class LayerOffContent final : public BackgroundContent {
 public:
  BackgroundKind Kind() const override { return kBackgroundLayerOff; }
  EventAction Fire(BackgroundSlot&, const BackgroundSlot&, std::int32_t) const override {
    return EventAction::kClearLayer;
  }
  bool Moves() const override { return false; }
  void Draw(const BackgroundSlot&, const TileList&, double) override {}
};

}  // namespace kv
