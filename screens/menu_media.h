#pragma once
// What the song menus (song select and the game options screen) play and
// load outside their own state: effects, the song's preview stream and the
// per-song and collection images. MakeGameMenuMedia's uses the audio engine
// and the skin; tests put a recording double in its place.
#include <memory>
#include <string>

#include "render/sprite.h"

namespace kv {

struct Skin;

// The preview fades out after the song's sample length by one volume step
// every this many ms.
inline constexpr int kPreviewFadeMsPerStep = 15;

struct Song;

class MenuMedia {
 public:
  virtual ~MenuMedia() = default;
  virtual void PlayEffect(int /*effectId*/) {}
  virtual void StopEffect(int /*effectId*/) {}
  // Opens the song's music as the preview stream; false when it cannot be opened.
  virtual bool OpenPreview(const Song& /*song*/) { return false; }
  // Seeks the open stream to ms and plays it at volume 100.
  virtual void PlayPreview(int /*startMs*/) {}
  virtual void SetPreviewVolume(int /*volume*/) {}
  virtual void StopPreview() {}
  virtual void ClosePreview() {}
  // The song's banner (or background) and, when due, its CD title.
  virtual void LoadSongImages(Song& /*song*/) {}
  virtual void ReleaseSongImages(Song& /*song*/) {}
  virtual void ReleaseCdTitle(Song& /*song*/) {}
  // The banner of a folder plate or letter sort: a file of the game folder
  // ("Songs/x.png", "Genres/x.png") or, with skinImage, of the skin.
  virtual void LoadCollectionBanner(const std::string& /*file*/, bool /*skinImage*/) {}
  virtual void ReleaseCollectionBanner() {}
  // The loaded collection banner, for drawing (null when none).
  virtual Sprite* CollectionBanner() { return nullptr; }
};

class AudioLibrary;
class ScreenSounds;

// The game's: the effects through the screen's sounds, a stream of the
// song's music file on the engine (none without one: no preview), the song's
// sprites from its folder, banners from the game folder and the skin.
std::unique_ptr<MenuMedia> MakeGameMenuMedia(AudioLibrary* audio, ScreenSounds& sounds, const Skin& skin);

}  // namespace kv
