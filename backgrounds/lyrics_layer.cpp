/*
 * Shows the song's lyrics during the stage. Loading fixes their height from the joined players'
 * scroll directions and reads the file if the setting is on; drawing then needs a successful load,
 * the setting and music mode, and passes the music's time on.
 */
#include "backgrounds/lyrics_layer.h"

#include "backgrounds/lyrics.h"
#include "common/settings.h"
#include "gameplay/player_play.h"
#include "gameplay/stage_play.h"
#include "library/song.h"
#include "render/skin.h"

namespace kv {
namespace {

class LyricsLayer final : public StageLayer {
 public:
  void Load(const StagePlay& play) override {
    // Cleared first, so the early return below leaves nothing to draw.
    loaded_ = false;
    y_ = LyricsY(play.players);
    const Song* song = play.setup.song;
    if (song == nullptr || !play.settings.displayLyrics) return;
    loaded_ =
        LoadLyrics(lyrics_, song->group, song->folder, song->songFile, play.settings.bgBrightness, play.testPlay) != 0;
  }
  void Draw(const StagePlay& play) override {
    if (!loaded_ || !play.settings.displayLyrics || !play.timing.musicMode) return;
    const double t = play.MusicTimeMs();
    if (t > 0) DrawLyrics(play.skin->font, lyrics_, t, y_, LyricsGrowthOn(y_));
  }
  void Unload() override {
    if (loaded_) FreeLyrics(lyrics_);
    loaded_ = false;
  }

 private:
  Lyrics lyrics_;
  bool loaded_ = false;
  int y_ = 370;
};

}  // namespace

int LyricsY(const PlayerPlay* players) {
  int joined = 0;
  int reverse = 0;
  for (int i = 0; i < 2; ++i) {
    if (!players[i].joined) continue;
    ++joined;
    if (players[i].Mod(kModScroll) == kReverse) ++reverse;
  }
  // With nobody joined this also gives 370; one reverse player of two gives 230.
  if (reverse == 0) return 370;
  return reverse == joined ? 105 : 230;
}

LyricsGrowth LyricsGrowthOn(int lyricsY) {
  // Compares with the exact heights LyricsY returns, so the two functions must change together.
  if (lyricsY == 370) return LyricsGrowth::kUpward;
  return lyricsY == 105 ? LyricsGrowth::kDownward : LyricsGrowth::kCentred;
}

std::unique_ptr<StageLayer> MakeLyricsLayer() { return std::make_unique<LyricsLayer>(); }

}  // namespace kv
