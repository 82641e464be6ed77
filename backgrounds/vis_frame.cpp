/*
 * Keeps the pixel buffer that plug-ins draw into and the image the stage shows. Create sizes both;
 * each Render refreshes the audio record, fades the old picture if asked, calls the plug-in and
 * uploads what it changed. The mutex covers work on the image but not the plug-in's call, so a
 * slow render does not hold up Draw. It is not recursive: Upload and Free lock it themselves and
 * must be called without it.
 */
#include "backgrounds/vis_frame.h"

#include <algorithm>
#include <cstring>

#include "backgrounds/vis_audio.h"
#include "common/log.h"
#include "render/sampled_frame.h"

namespace kv {
namespace {

constexpr std::array<std::uint8_t, 256> MakeFadeTable() {
  std::array<std::uint8_t, 256> table{};
  // Integer division rounds down: 255 becomes 204 and 1 becomes 0, so repeated fading does reach
  // black.
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 4 / 5);
  return table;
}
constexpr std::array<std::uint8_t, 256> kFadeTable = MakeFadeTable();

}  // namespace

const std::array<std::uint8_t, 256>& VisFadeTable() { return kFadeTable; }

void VisFrameSize(int quality, int& width, int& height) {
  const int q = quality < 1 ? 10 : std::min(quality, 100);
  width = kVisFullWidth;
  height = kVisFullHeight;
  if (q <= 99) {
    // Quality 50 gives 160 x 120. Quality 1 would give 3 x 2, so both sides are raised to 8.
    width = std::max(kVisMinimumSide, q * kVisFullWidth / 100);
    height = std::max(kVisMinimumSide, q * kVisFullHeight / 100);
  }
}

bool VisFrame::Create(Video* video, int quality, bool opaque) {
  const int q = quality < 1 ? 10 : std::min(quality, 100);
  // The picture is kept as well: a repeated Create does not blacken the buffer.
  if (!pixels_.empty() && q == quality_) return true;
  Free();
  int w = 0;
  int h = 0;
  VisFrameSize(q, w, h);
  {
    std::lock_guard lock(mutex_);
    if (!image_.Create(video, w, h, opaque ? kCreateArgb32 : kCreateRgb24)) {
      LogWrite("Error creating frameImg\n");
      return false;
    }
  }
  try {
    pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kVisBlack);
  } catch (const std::bad_alloc&) {
    LogWrite("Error creating texture\n");
    std::lock_guard lock(mutex_);
    // Without a buffer the image goes too, so Draw returns 0 and the next Create starts afresh.
    image_.Free();
    return false;
  }
  width_ = w;
  height_ = h;
  quality_ = q;
  opaque_ = opaque;
  Upload();
  return true;
}

void VisFrame::Clear() {
  if (pixels_.empty()) return;
  std::fill(pixels_.begin(), pixels_.end(), kVisBlack);
  Upload();
}

void VisFrame::Darken() {
  for (std::uint32_t& p : pixels_) {
    // Alpha is kept and each colour byte looked up: 0xFF804020 becomes 0xFF663319.
    p = (p & 0xFF000000) | static_cast<std::uint32_t>(kFadeTable[(p >> 16) & 0xFF]) << 16 |
        static_cast<std::uint32_t>(kFadeTable[(p >> 8) & 0xFF]) << 8 | kFadeTable[p & 0xFF];
  }
}

bool VisFrame::Render(VisPlugin& plugin, std::int32_t timeMs, const AudioLibrary* audio, AudioChannel channel) {
  if (!plugin.loaded || plugin.dropped || pixels_.empty() || plugin.module == nullptr) return false;
  const KvVisModule& m = *plugin.module;
  audio_.timeMs = timeMs;
  if (audio != nullptr && channel) ReadVisAudio(*audio, channel, m.flags, audio_);
  // Done before the call, so the plug-in draws over a dimmed copy of its last picture.
  if (m.flags & KV_VIS_DARKEN) Darken();
  if (m.render == nullptr) return true;
  std::int32_t changed = 0;
  CallInPluginFolder(plugin, [&] { changed = m.render(pixels_.data(), width_, height_, width_, &audio_); });
  if (changed != 0 && changed != 1) {
    LogPrintf("Visualization '%s' answered %d from render (not 0 or 1): it is not drawn again\n", m.name,
              static_cast<int>(changed));
    // Later calls return at the top until LoadVisPlugin clears the mark.
    plugin.dropped = true;
    return false;
  }
  // With an answer of 0 the image keeps the last upload, even if the buffer was darkened.
  if (changed) Upload();
  return true;
}

void VisFrame::Upload() {
  std::lock_guard lock(mutex_);
  SampledFrame frame;
  frame.pixels = pixels_.data();
  frame.width = width_;
  frame.height = height_;
  WriteSampledFrame(image_, frame, 0xFF000000u);
}

void VisFrame::Free() {
  std::lock_guard lock(mutex_);
  image_.Free();
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  quality_ = -1;
}

int VisFrame::Draw(int x, int y) {
  std::lock_guard lock(mutex_);
  // Tested under the mutex, since Free may have released the image before the lock was had.
  if (!image_.Loaded()) return 0;
  image_.SetPosition(x, y);
  return image_.Draw();
}

void VisFrame::SetLook(int width, int height, float brightness) {
  std::lock_guard lock(mutex_);
  if (!image_.Loaded()) return;
  if (image_.Width() != width || image_.Height() != height) image_.SetSize(width, height, 0);
  image_.SetBrightness(brightness);
}

}  // namespace kv
