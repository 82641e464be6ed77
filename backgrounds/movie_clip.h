#pragma once
// A movie background: the file's frames decoded into a Sprite at their
// times, at a reduced size for large movies. One clip per movie
// definition; its live layers share it. The animation thread decodes, the
// main thread draws; the clip's image mutex keeps the two off the pixels at
// the same time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "backgrounds/layer_frames.h"
#include "render/sprite.h"

namespace kv {

class MovieLibrary;
class MovieSource;

// The size frames are written at, for a source size and a requested
// quality percent: movies of 1200 pixels or less keep their size, from
// 320 x 240 up the requested quality applies, and in between it rises
// towards 100 %. Steps are 8.8 fixed point (source pixels per image pixel).
struct MovieSize {
  int quality = 100;
  int width = 0;
  int height = 0;
  int xStep = 256;
  int yStep = 256;
};
MovieSize MovieUsedSize(int sourceWidth, int sourceHeight, int requestedQuality);

class MovieClip {
 public:
  MovieClip();
  ~MovieClip();
  MovieClip(const MovieClip&) = delete;
  MovieClip& operator=(const MovieClip&) = delete;

  // Fails (and logs why) when the clip is open already, the file has no
  // decodable video, or the image cannot be made. `opaque` makes every
  // written pixel fully opaque.
  // The decoder comes from `movies`.
  bool OpenMovie(Video* video, MovieLibrary& movies, const std::string& path, int qualityPercent, bool opaque);
  void SetMovieStartOffset(std::int64_t ms) { startOffset_ = ms; }
  // Shows the frame at `timeMs` (plus the start offset; movies loop). False
  // only when the clip is not loaded; a frame that cannot be decoded leaves
  // the previous one on show.
  bool DecodeMovieFrame(std::int64_t timeMs, bool force);
  bool CloseMovie();

  // The image's look and drawing; false when not loaded. Callers outside
  // the clip hold its image mutex.
  bool SetPosition(int x, int y);
  bool SetAlpha(int alpha);
  bool SetColour(std::uint32_t rgb);
  bool SetRotation(float degrees);
  bool SetBrightness(float factor);
  bool SetSize(int width, int height);
  bool ResetSize();
  bool Draw();  // takes the movie image mutex itself

  bool Loaded() const { return loaded_; }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  int SourceWidth() const { return sourceWidth_; }
  int SourceHeight() const { return sourceHeight_; }
  const MovieSize& UsedSize() const { return size_; }
  std::int64_t LengthMs() const { return lengthMs_; }
  std::int64_t StartOffset() const { return startOffset_; }
  int LastFrame() const { return lastFrame_; }
  // Frame writes into the image so far (a repeated request writes nothing).
  int FrameWrites() const { return frameWrites_; }
  // The decoded pixel at (x, y) of the image, for the tests (under the mutex).
  std::uint32_t ImagePixel(int x, int y) const;
  Sprite& Image() { return image_; }
  // Guards the image: decoding into it, drawing it, freeing it.
  std::mutex& ImageMutex() const { return imageMutex_; }

 private:
  mutable std::mutex imageMutex_;
  std::unique_ptr<MovieSource> decoder_;  // from the movie module
  Sprite image_;
  MovieSize size_;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  std::int64_t lengthMs_ = 0;
  std::int64_t startOffset_ = 0;
  int lastFrame_ = -1;
  int frameWrites_ = 0;
  bool opaque_ = true;
  bool loaded_ = false;
};

// A movie definition's frames as the animation thread sees them.
class MovieFrames final : public LayerFrames {
 public:
  MovieClip& Clip() { return clip_; }
  std::int64_t FrameTime(const FrameClocks& clocks, std::int32_t startTime) const override;
  void UpdateOnThread(std::int64_t time, bool force) override;
  void DrawTiles(const BackgroundSlot& look, const std::vector<std::pair<int, int>>& tiles) override;
  void FirstFrame(int id) override;

 private:
  MovieClip clip_;
};

}  // namespace kv
