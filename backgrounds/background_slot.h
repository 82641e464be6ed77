#pragma once
// One background definition or live background layer, and the script's
// events. A live layer is a copy of its definition: the images are shared,
// owned by the definition until the backgrounds are reset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/vis_plugin.h"
#include "backgrounds/layer_frames.h"
#include "render/image_loading.h"
#include "render/sprite.h"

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

struct BackgroundImages {
  Sprite picture;
  AnimationStrip strip;
  VisPlugin plugin;  // kind 3; it draws into the shared plug-in frame
  std::unique_ptr<LayerFrames> frames;  // movies and plug-ins
};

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
  std::int32_t kind = kBackgroundNone;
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
  std::shared_ptr<BackgroundImages> images;
};

struct BackgroundEvent {
  double time = 0.0;  // sixteenths from the song's start
  std::int32_t id = 0;
};

}  // namespace kv
