#pragma once
// The one frame every plug-in layer of a stage's background shows (the
// background layers own it): a buffer the plug-ins render into, the Sprite
// it is uploaded to, the audio record handed to render and the fade table
// of the plug-ins that ask the game to darken.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/audio_library.h"
#include "backgrounds/vis_plugin.h"
#include "include/kelvara/vis_plugin.h"
#include "render/sprite.h"

namespace kv {

inline constexpr int kVisFullWidth = 320;
inline constexpr int kVisFullHeight = 240;
inline constexpr int kVisMinimumSide = 8;
inline constexpr std::uint32_t kVisBlack = 0xFF000000;

// Entry i = floor(i x 0.8).
const std::array<std::uint8_t, 256>& VisFadeTable();
// Frame size for a quality in percent (below 1 taken as 10, above 100 as 100).
void VisFrameSize(int quality, int& width, int& height);

class VisFrame {
 public:
  // CreateVisFrame: a buffer and image for the quality (kept when it is the
  // same quality). opaque: the image has an alpha channel set to 255.
  bool Create(Video* video, int quality, bool opaque);
  // ClearVisFrame: opaque black, uploaded.
  void Clear();
  // RenderVisFrame at timeMs with the audio of the engine's channel (no
  // engine or no channel: the audio record keeps what it had). False when
  // the plug-in is not loaded or was dropped, or there is no buffer.
  bool Render(VisPlugin& plugin, std::int32_t timeMs, const AudioLibrary* audio, AudioChannel channel);
  // FreeVisFrame.
  void Free();
  // Draws the image at (x, y) under the frame mutex; 0 without an image.
  int Draw(int x, int y);
  // Shown at this size, brightness and look (no resampling).
  void SetLook(int width, int height, float brightness);

  int Quality() const { return quality_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  KvVisAudio& Audio() { return audio_; }
  Sprite& Image() { return image_; }
  std::mutex& Mutex() { return mutex_; }

 private:
  void Upload();
  void Darken();

  std::mutex mutex_;  // the image during upload and draw
  Sprite image_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int quality_ = -1;
  bool opaque_ = false;
  KvVisAudio audio_{};
};

}  // namespace kv
