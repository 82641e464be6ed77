#pragma once
// Layers whose frames are made while the stage runs (movies decode,
// plug-ins render). The animation thread drives each through this one
// interface, so a new kind of such layer needs no change to its loop.
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

struct BackgroundSlot;

// The stage's times as the frame loop last published them.
struct FrameClocks {
  double songMs = 0.0;            // song time + segment base time
  std::uint32_t stageClock = 0;   // ms since the stage started
};

class LayerFrames {
 public:
  virtual ~LayerFrames() = default;
  // The time a frame is made for, for a layer activated at song ms
  // `startTime`: a movie counts from its activation, a plug-in follows the
  // stage clock.
  virtual std::int64_t FrameTime(const FrameClocks& clocks, std::int32_t startTime) const = 0;
  // Makes the frame for `time` (on the animation thread, or on the stage's
  // thread before the animation thread starts). Without force, a frame that
  // is on show already costs nothing.
  virtual void UpdateOnThread(std::int64_t time, bool force) = 0;
  // Draws the frame on show at each tile with the layer's look (main
  // thread, under the movie mutex).
  virtual void DrawTiles(const BackgroundSlot& look, const std::vector<std::pair<int, int>>& tiles) = 0;
  // The stage's set-up: logs the definition's line and makes its first frame.
  virtual void FirstFrame(int id) = 0;
  // Once after every definition's first frame, for each source that made one.
  virtual void AfterFirstFrames() {}
  // The live layer that showed this source was given a different kind.
  virtual void LeftLiveLayer(int /*layer*/) {}
};

}  // namespace kv
