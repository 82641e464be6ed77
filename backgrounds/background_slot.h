#pragma once
// One background definition or live background layer, and the script's
// events. A live layer is a copy of its definition: the content is shared,
// owned by the definition until the backgrounds are reset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

inline constexpr int kBackgroundDefinitions = 36;
inline constexpr int kBackgroundLayers = 4;
inline constexpr int kMaxStripFrames = 255;

enum BackgroundKind : std::int32_t {
  kBackgroundNone = -1,
  kBackgroundPicture = 0,
  kBackgroundStrip = 1,
  kBackgroundMovie = 2,
  kBackgroundPlugin = 3,
  kBackgroundLayerOff = 4,
};

class BackgroundContent;

struct BackgroundSlot {
  std::uint8_t layer = 0;
  std::uint8_t id = 0;
  std::int32_t tileWidth = 0;
  std::int32_t tileHeight = 0;
  double velocityX = 0.0;  // pixels per ms
  double velocityY = 0.0;
  double x = 0.0;
  double y = 0.0;
  double alpha = 255.0;
  std::int32_t fadeTarget = 0;
  std::int32_t fadeTime = 0;
  double drawWidth = 0.0;
  double drawHeight = 0.0;
  std::int32_t stretchTargetWidth = 0;
  std::int32_t stretchTargetHeight = 0;
  std::int32_t stretchTime = 0;
  bool moving = false;
  bool drawn = true;
  bool keepPosition = false;
  bool keepTime = false;
  bool firstActivationPending = false;
  bool frameRequestPending = false;
  std::int32_t frameRequestTime = 0;
  std::int32_t startTime = 0;       // song ms of the activation
  std::int32_t lastUpdateTime = 0;  // song ms of the last move step
  std::uint32_t tint = 0xFFFFFF;
  std::string file;  // as written in the script, for the tools
  // What the definition shows (none: an empty definition or layer).
  std::shared_ptr<BackgroundContent> content;
};

// The kind of what a definition or live layer shows, kBackgroundNone when empty.
BackgroundKind KindOf(const BackgroundSlot& slot);

struct BackgroundEvent {
  double time = 0.0;  // sixteenths from the song's start
  std::int32_t id = 0;
};

}  // namespace kv
