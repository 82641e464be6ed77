/*
 * Plays a movie file as a background image. Opening chooses a size for the image, creates it and
 * keeps the decoder; after that each request turns a time into a frame number, decodes that frame
 * if it is not on show yet and writes it, reduced, into the image. The image mutex is held for
 * writing and drawing, and MovieFrames connects the clip to the animation thread's interface.
 */
#include "backgrounds/movie_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backgrounds/background_content.h"
#include "backgrounds/movie_library.h"
#include "common/log.h"
#include "render/sampled_frame.h"

namespace kv {
namespace {
// Movies this small are never reduced; from this size up the requested
// quality holds in full.
constexpr double kSmallMoviePixels = 1200.0;
constexpr double kFullQualityPixels = 76800.0;  // 320 x 240
constexpr int kMinUsedSide = 8;
}  // namespace

MovieSize MovieUsedSize(int sourceWidth, int sourceHeight, int requestedQuality) {
  MovieSize size;
  size.width = sourceWidth;
  size.height = sourceHeight;
  const int requested = std::clamp(requestedQuality, 1, 100);
  const double p = static_cast<double>(sourceWidth) * static_cast<double>(sourceHeight);
  if (p <= kSmallMoviePixels) return size;
  if (p >= kFullQualityPixels) {
    size.quality = requested;
  } else {
    // Rises from the requested quality at 320 x 240 to 100 at 1200 pixels.
    const double q = requested + (75600.0 - (p - kSmallMoviePixels)) * (100 - requested) * 0.000013227514;
    size.quality = std::min(100, static_cast<int>(q));
  }
  if (size.quality >= 100) return size;
  const float scale = static_cast<float>(size.quality) * 0.01f;
  // At quality 88, 160 x 120 becomes 140 x 105 with steps of 292. The lower limit can also
  // enlarge: a source side of 4 becomes 8, with a step of 128.
  size.width = std::max(kMinUsedSide, static_cast<int>(static_cast<float>(sourceWidth) * scale));
  size.height = std::max(kMinUsedSide, static_cast<int>(static_cast<float>(sourceHeight) * scale));
  size.xStep = static_cast<int>(static_cast<double>(sourceWidth) / size.width * 256.0);
  size.yStep = static_cast<int>(static_cast<double>(sourceHeight) / size.height * 256.0);
  return size;
}

MovieClip::MovieClip() = default;
MovieClip::~MovieClip() { CloseMovie(); }

bool MovieClip::OpenMovie(Video* video, MovieLibrary& movies, const std::string& path, int qualityPercent, bool opaque) {
  // An open clip is left as it is; CloseMovie has to come before another file.
  if (loaded_) return false;
  std::string error;
  std::unique_ptr<MovieSource> decoder = movies.MakeSource(error);
  if (decoder == nullptr || !decoder->Open(path, error)) {
    LogPrintf("Cannot play the movie '%s': %s\n", path.c_str(), error.c_str());
    return false;
  }
  sourceWidth_ = decoder->Width();
  sourceHeight_ = decoder->Height();
  size_ = MovieUsedSize(sourceWidth_, sourceHeight_, qualityPercent);
  lengthMs_ = decoder->LengthMs();
  {
    std::lock_guard lock(imageMutex_);
    if (!image_.Create(video, size_.width, size_.height, kCreateArgb32)) {
      LogPrintf("Cannot play the movie '%s': no image of %d x %d\n", path.c_str(), size_.width, size_.height);
      return false;
    }
    image_.SetAlpha(255);
    // Black until the first frame is decoded (a movie that never gives one
    // shows nothing bright).
    SampledFrame black;
    black.pixels = decoder->Pixels().data();
    black.width = decoder->Width();
    black.height = decoder->Height();
    black.xStep = size_.xStep;
    black.yStep = size_.yStep;
    WriteSampledFrame(image_, black, 0xFF000000u);
  }
  // Taken over only once the image exists; on an earlier return the local decoder is released and
  // the clip stays not loaded.
  decoder_ = std::move(decoder);
  opaque_ = opaque;
  // No frame has this number, so the first request always decodes.
  lastFrame_ = -1;
  loaded_ = true;
  return true;
}

bool MovieClip::DecodeMovieFrame(std::int64_t timeMs, bool force) {
  if (!loaded_) return false;
  std::int64_t v = 0;
  if (__builtin_add_overflow(timeMs, startOffset_, &v)) {
    // The sum can only overflow when both parts have the same sign, so the sign of timeMs tells
    // which limit to use.
    v = timeMs > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  // Movies loop: the time is taken modulo the length.
  const std::int64_t d = v <= 0 ? 0 : v % lengthMs_;
  const int n = decoder_->FrameAtTime(d);
  if (n == lastFrame_ && !force) return true;
  // lastFrame_ is left alone on a failure, so the next request for this frame tries again.
  if (!decoder_->DecodeFrame(n)) return true;
  SampledFrame frame;
  frame.pixels = decoder_->Pixels().data();
  frame.width = decoder_->Width();
  frame.height = decoder_->Height();
  frame.xStep = size_.xStep;
  frame.yStep = size_.yStep;
  // Locked only after decoding, so a slow decode does not hold up drawing.
  std::lock_guard lock(imageMutex_);
  if (WriteSampledFrame(image_, frame, opaque_ ? 0xFF000000u : 0u)) ++frameWrites_;
  lastFrame_ = n;
  return true;
}

bool MovieClip::CloseMovie() {
  if (!loaded_) return false;
  {
    std::lock_guard lock(imageMutex_);
    image_.Free();
  }
  // The decoder is released outside the lock, so no other thread may be decoding this clip when it
  // is closed.
  decoder_.reset();
  startOffset_ = 0;
  lastFrame_ = -1;
  loaded_ = false;
  return true;
}

bool MovieClip::SetPosition(int x, int y) { return loaded_ && image_.SetPosition(x, y); }
bool MovieClip::SetAlpha(int alpha) { return loaded_ && image_.SetAlpha(alpha); }
bool MovieClip::SetColour(std::uint32_t rgb) { return loaded_ && image_.SetColour(rgb); }
bool MovieClip::SetRotation(float degrees) { return loaded_ && image_.SetRotation(degrees); }
bool MovieClip::SetBrightness(float factor) { return loaded_ && image_.SetBrightness(factor); }
bool MovieClip::SetSize(int width, int height) { return loaded_ && image_.SetSize(width, height, 0); }
bool MovieClip::ResetSize() { return loaded_ && image_.ResetSize(); }

bool MovieClip::Draw() {
  if (!loaded_) return false;
  // The mutex is not recursive: a caller already holding it must draw through Image() instead.
  std::lock_guard lock(imageMutex_);
  return image_.Draw() != 0;
}

std::uint32_t MovieClip::ImagePixel(int x, int y) const { return loaded_ ? ReadImagePixel(image_, x, y) : 0; }

std::int64_t MovieFrames::FrameTime(const FrameClocks& clocks, std::int32_t startTime) const {
  // Song time 12345.9 with a start of 10000 gives 2345.
  return static_cast<std::int64_t>(std::floor(clocks.songMs)) - startTime;
}

void MovieFrames::UpdateOnThread(std::int64_t time, bool force) { clip_.DecodeMovieFrame(time, force); }

void MovieFrames::DrawTiles(const BackgroundSlot& look, const std::vector<std::pair<int, int>>& tiles) {
  if (!clip_.Loaded()) return;
  // Held across all tiles, so they show the same frame.
  std::lock_guard lock(clip_.ImageMutex());
  Sprite& image = clip_.Image();
  ApplySlotLook(image, look);
  for (const auto& [x, y] : tiles) {
    image.SetPosition(x, y);
    image.Draw();
  }
}

void MovieFrames::FirstFrame(int id) {
  LogPrintf("bg:%d, type:AVI\n", id);
  // Forced, so that the image holds a frame before the layer is first shown.
  clip_.DecodeMovieFrame(0, true);
}

}  // namespace kv
