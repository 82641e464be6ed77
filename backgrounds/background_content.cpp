/*
 * Decides what an event does to a definition and how its content is drawn. Firing writes the start
 * time, and for stills perhaps the position, into the definition, which is later copied into a
 * live layer. Drawing reads that live copy, gives the sprite its look and repeats it at each tile.
 * Definition and live copy share one content object and so its sprites, which is why the look is
 * applied at every draw.
 */
#include "backgrounds/background_content.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "backgrounds/vis_frame.h"

namespace kv {
namespace {

// A picture or strip starts at the event: late events start late, and a
// KEEPPOS definition takes over where its layer stands.
EventAction FireStill(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) {
  if (d.keepPosition) {
    d.x = live.x;
    d.y = live.y;
  }
  d.startTime = eventMs;
  // Movement is reckoned from lastUpdateTime: with an event due at 1000 ms and the first move at
  // 1016, the layer travels 16 ms' worth at once.
  d.lastUpdateTime = d.startTime;
  return EventAction::kActivate;
}

// A movie or plug-in keeps the start of its first activation with KEEPTIME.
EventAction FireRunning(BackgroundSlot& d, std::int32_t eventMs) {
  // With KEEPTIME, events at 4000 and 9000 ms leave startTime at 4000, so the second one finds
  // 5000 ms elapsed instead of 0.
  if (!(d.keepTime && !d.firstActivationPending)) d.startTime = eventMs;
  d.firstActivationPending = false;
  return EventAction::kActivate;
}

void DrawSpriteTiles(Sprite& sprite, const BackgroundSlot& look, const TileList& tiles) {
  ApplySlotLook(sprite, look);
  for (const auto& [x, y] : tiles) {
    sprite.SetPosition(x, y);
    sprite.Draw();
  }
}

}  // namespace

BackgroundKind KindOf(const BackgroundSlot& slot) { return slot.content ? slot.content->Kind() : kBackgroundNone; }

// Only what changed is set again: a new alpha rewrites a 32-bit image's pixels.
void ApplySlotLook(Sprite& sprite, const BackgroundSlot& slot) {
  const int alpha = static_cast<int>(std::clamp(slot.alpha, 0.0, 255.0));
  if (sprite.AlphaValue() != alpha) sprite.SetAlpha(alpha);
  if (sprite.Colour() != slot.tint) sprite.SetColour(slot.tint);
  const int w = static_cast<int>(slot.drawWidth);
  const int h = static_cast<int>(slot.drawHeight);
  // A draw size of 0 leaves the sprite at the size it has.
  if (w > 0 && h > 0 && (sprite.Width() != w || sprite.Height() != h)) sprite.SetSize(w, h, 0);
}

// With durations 100 and 50 (total 150), elapsed 250 gives t = 100, which the first sum already
// reaches: frame 0. Elapsed 260 gives 110 and frame 1; elapsed -30 wraps to 120, also frame 1.
int StripFrameAt(const std::vector<std::uint16_t>& durations, std::int32_t total, double elapsed) {
  if (durations.empty() || total <= 0) return 0;
  double t = std::fmod(elapsed, static_cast<double>(total));
  if (t < 0) t += total;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    sum += durations[i];
    if (static_cast<double>(sum) >= t) return static_cast<int>(i);
  }
  return static_cast<int>(durations.size()) - 1;
}

EventAction PictureContent::Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const {
  return FireStill(d, live, eventMs);
}

void PictureContent::Draw(const BackgroundSlot& look, const TileList& tiles, double /*songMs*/) {
  if (picture.Loaded()) DrawSpriteTiles(picture, look, tiles);
}

EventAction StripContent::Fire(BackgroundSlot& d, const BackgroundSlot& live, std::int32_t eventMs) const {
  return FireStill(d, live, eventMs);
}

void StripContent::Draw(const BackgroundSlot& look, const TileList& tiles, double songMs) {
  if (!strip.loaded) return;
  const int shown = StripFrameAt(strip.durations, strip.totalDuration, songMs - look.startTime);
  // The frame sprite is cut from the strip only when the frame changes.
  if (shown != strip.currentFrame) {
    strip.frame.LoadFromBitmap(strip.frame.DrawnOn(), strip.strip.get(), 0, shown * strip.frameHeight, strip.frameWidth, strip.frameHeight,
                               1, 0);
    strip.currentFrame = shown;
  }
  if (strip.frame.Loaded()) DrawSpriteTiles(strip.frame, look, tiles);
}

EventAction MovieContent::Fire(BackgroundSlot& d, const BackgroundSlot& /*live*/, std::int32_t eventMs) const {
  return FireRunning(d, eventMs);
}

void MovieContent::Draw(const BackgroundSlot& look, const TileList& tiles, double /*songMs*/) {
  if (frames) frames->DrawTiles(look, tiles);
}

EventAction PluginContent::Fire(BackgroundSlot& d, const BackgroundSlot& /*live*/, std::int32_t eventMs) const {
  return FireRunning(d, eventMs);
}

void PluginContent::Draw(const BackgroundSlot& look, const TileList& tiles, double /*songMs*/) {
  if (!plugin.loaded || frame == nullptr) return;
  // The movie mutex does not cover this image, because plug-in frames are rendered without holding
  // it; the frame has a mutex of its own, held here until the last tile is drawn.
  std::lock_guard lock(frame->Mutex());
  Sprite& image = frame->Image();
  if (image.Loaded()) DrawSpriteTiles(image, look, tiles);
}

}  // namespace kv
