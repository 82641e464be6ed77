/*
 * Gives the menus their sounds, song preview and pictures through the MenuMedia interface. One
 * preview stream and one collection banner are held at a time, and opening or loading another
 * releases the one before. Song pictures belong to the Song objects and are just loaded and freed
 * here. A preview goes through OpenPreview, PlayPreview, volume changes and StopPreview, then
 * ClosePreview, which the destructor also calls.
 */
#include "screens/menu_media.h"

#include <algorithm>

#include "audio/audio_library.h"
#include "library/song.h"
#include "platform/path_resolve.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

// Takes file by value because the backslashes are turned into slashes in the copy, leaving the
// song's own text unchanged.
std::string SongFile(const Song& song, std::string file) {
  std::replace(file.begin(), file.end(), '\\', '/');
  return ResolvePath("Songs/" + song.group + "/" + song.folder + "/" + file);
}

class GameMedia final : public MenuMedia {
 public:
  GameMedia(AudioLibrary* audio, ScreenSounds& sounds, const Skin& skin) : audio_(audio), sounds_(sounds), skin_(skin) {}
  ~GameMedia() override {
    ClosePreview();
    banner_.Free();
  }

  void PlayEffect(int id) override { sounds_.Effect(id); }
  void StopEffect(int id) override { sounds_.StopEffect(id); }

  bool OpenPreview(const Song& song) override {
    ClosePreview();
    // Without an engine or a music file the stream stays empty, and the other preview calls then
    // do nothing.
    if (audio_ == nullptr || song.musicFile.empty()) return false;
    std::string path = song.musicFile;
    std::replace(path.begin(), path.end(), '\\', '/');
    stream_ = audio_->AudioStreamCreateFile(ResolvePath(path), 0);
    return static_cast<bool>(stream_);
  }
  // A stream is only ever open on an engine, so these need no other check.
  void PlayPreview(int startMs) override {
    if (!stream_) return;
    const AudioChannel channel = AudioStreamChannel(stream_);
    // The start is given in ms and the engine call takes seconds: 1500 becomes 1.5, and a negative
    // start becomes 0.
    audio_->AudioChannelSetPosition(channel, audio_->AudioChannelSecondsToBytes(channel, std::max(0, startMs) / 1000.0));
    // Restores full volume, since a fade before this may have left the channel near 0.
    audio_->AudioChannelSetAttributes(channel, kAudioKeepFrequency, 100, kAudioKeepPan);
    audio_->AudioStreamPlay(stream_, false);
  }
  void SetPreviewVolume(int volume) override {
    if (!stream_) return;
    audio_->AudioChannelSetAttributes(AudioStreamChannel(stream_), kAudioKeepFrequency, std::clamp(volume, 0, 100),
                                      kAudioKeepPan);
  }
  void StopPreview() override {
    if (stream_) audio_->AudioChannelStop(AudioStreamChannel(stream_));
  }
  void ClosePreview() override {
    if (stream_) audio_->AudioStreamFree(stream_);
    // The empty handle lets later calls, including a second close, see that nothing is open.
    stream_ = AudioStream{};
  }

  void LoadSongImages(Song& song) override {
    // Square banners are drawn as the background picture (no rotation here).
    if (song.wideBanner && !song.bannerFile.empty()) {
      if (song.bannerImage && !song.bannerImage->Loaded()) song.bannerImage->Load(skin_.video, SongFile(song, song.bannerFile), 0, 1);
    } else if (!song.backgroundFile.empty() && song.backgroundImage && !song.backgroundImage->Loaded()) {
      song.backgroundImage->Load(skin_.video, SongFile(song, song.backgroundFile), 0, 1);
    }
    // State 1 means a title waits to be loaded, 2 that it is loaded. A failed load sets 0, so
    // later calls do not try the file again.
    if (song.cdTitleState == 1 && song.cdTitleImage) {
      song.cdTitleImage->Free();
      song.cdTitleImage->Load(skin_.video, SongFile(song, song.cdTitle), 1, 1);
      song.cdTitleState = song.cdTitleImage->Loaded() ? 2 : 0;
    }
  }
  void ReleaseSongImages(Song& song) override {
    if (song.bannerImage) song.bannerImage->Free();
    if (song.backgroundImage) song.backgroundImage->Free();
    ReleaseCdTitle(song);
  }
  void ReleaseCdTitle(Song& song) override {
    if (song.cdTitleImage) song.cdTitleImage->Free();
    // Back to waiting, so the next LoadSongImages loads it again; a title that failed stays at 0.
    if (song.cdTitleState == 2) song.cdTitleState = 1;
  }

  void LoadCollectionBanner(const std::string& file, bool skinImage) override {
    // The source is compared too, as the same name can mean a skin image or a plain path. A banner
    // that failed to load is not tried again until its name changes or it is released.
    if (file == bannerFile_ && fromSkin_ == skinImage) return;
    banner_.Free();
    bannerFile_ = file;
    fromSkin_ = skinImage;
    if (skinImage) LoadSkinImage(skin_.video, skin_.Name(), file, banner_, 0, 1);
    else banner_.Load(skin_.video, ResolvePath(file), 0, 1);
  }
  void ReleaseCollectionBanner() override {
    banner_.Free();
    // Forgetting the name matters: otherwise asking for the same banner again would return early
    // with nothing loaded.
    bannerFile_.clear();
  }
  Sprite* CollectionBanner() override { return banner_.Loaded() ? &banner_ : nullptr; }

 private:
  // May be null, which turns previews off. The sounds and skin are held by reference and must
  // outlive this object.
  AudioLibrary* audio_;
  ScreenSounds& sounds_;
  const Skin& skin_;
  AudioStream stream_;
  Sprite banner_;
  std::string bannerFile_;
  bool fromSkin_ = false;
};

}  // namespace

std::unique_ptr<MenuMedia> MakeGameMenuMedia(AudioLibrary* audio, ScreenSounds& sounds, const Skin& skin) {
  return std::make_unique<GameMedia>(audio, sounds, skin);
}

}  // namespace kv
