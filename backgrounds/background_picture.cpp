/*
 * Shows one still picture behind the stage: Load reads the chart's picture into a sprite, Draw
 * puts it at the top-left corner each frame, and Unload frees it.
 */
#include "backgrounds/background_picture.h"

#include "common/log.h"
#include "common/settings.h"
#include "gameplay/chart_loader.h"
#include "gameplay/stage_play.h"
#include "library/song.h"
#include "platform/path_resolve.h"
#include "render/image_loading.h"
#include "render/sprite.h"
#include "render/video.h"

namespace kv {
namespace {

class BackgroundPictureLayer final : public StageLayer {
 public:
  void Load(const StagePlay& play) override {
    LogWrite("Loading Background...\n");
    const Song* song = play.setup.song;
    // Without a song the sprite stays empty, and Draw falls back to black.
    if (song == nullptr) return;
    const std::string path = ChartFilePath(song->group, song->folder, song->backgroundFile, play.testPlay);
    LoadScreenPicture(picture_, ResolvePath(path), !song->backgroundFile.empty(), "def-background.png",
                      play.settings.bgBrightness);
  }
  void Draw(const StagePlay&) override {
    if (!picture_.Loaded()) {
      // Something must cover the screen here, or the previous frame's pixels could remain.
      ClearScreen(0, 0, 0);
      return;
    }
    picture_.SetPosition(0, 0);
    picture_.Draw();
  }
  void Unload() override { picture_.Free(); }

 private:
  Sprite picture_;
};

}  // namespace

std::unique_ptr<StageLayer> MakeBackgroundPictureLayer() { return std::make_unique<BackgroundPictureLayer>(); }

}  // namespace kv
