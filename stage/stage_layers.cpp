/*
 * Builds the view that draws a stage for the game. Each layer reads the StagePlay as constant and
 * keeps just its own images and gauges, so drawing cannot change what the rules decided. Stage
 * updates the view after the rules of a frame and then draws it. MakeGameStageView puts the layers
 * into their slots and adds two callbacks, one that loads the arrow set before the charts and one
 * that draws the music error screen. The skin and the frame-rate counter are held by reference and
 * must outlive the view.
 */
#include "stage/stage_layers.h"

#include "backgrounds/background_script_layer.h"
#include "backgrounds/lyrics_layer.h"
#include "common/log.h"
#include "common/settings.h"
#include "gameplay/hud.h"
#include "gameplay/player_play.h"
#include "gameplay/playfield.h"
#include "gameplay/stage_play.h"
#include "render/arrow_set.h"
#include "render/skin.h"

namespace kv {
namespace {

// What the heads-up display reads of the stage this frame.
HudFrame MakeHudFrame(const StagePlay& play, HudImages& images, const GaugeDisplay* gauges,
                      FrameRateCounter& frameRate) {
  // The frame mostly holds pointers into the stage, the images and the gauges, so it is built
  // afresh for each drawing and not kept.
  HudFrame f;
  f.skin = play.skin;
  f.frameRate = &frameRate;
  f.now = play.now;
  f.timing = &play.timing;
  f.players = play.players;
  f.gauges = gauges;
  f.playerCount = 2;
  f.images = &images;
  f.message = &play.message;
  f.stage = play.stage;
  f.courseMode = play.courseMode;
  f.courseLength = play.courseLength;
  f.livesCourse = play.LivesCourse();
  f.testPlay = play.testPlay;
  f.state = play.state;
  f.endTime = play.endTime;
  f.goTime = play.goTime;
  f.goGiven = play.goGiven;
  f.giveUp = play.giveUp;
  f.highestLife = play.judge.highestLife;
  f.dangerDisplay = play.settings.dangerDisplay != 0;
  f.showBeat = play.settings.ShowBeatOn();
  f.maxStage = play.settings.maxStage;
  f.showFps = play.settings.ShowFpsOn();
  f.autoPlay = play.judge.autoPlay;
  f.altCombo = play.setup.altCombo;
  // Any fraction of stageGap is dropped before the adjustment is added: 12.8 with an adjustment of
  // -3 shows 9.
  f.gapShown = static_cast<std::int32_t>(play.timing.stageGap) + play.timing.gapAdjustment;
  f.musicTimeMs = play.MusicTimeMs();
  f.courseElapsedMs = play.setup.course.elapsedMs;
  f.courseDancePoints = play.setup.course.dancePointTotal;
  f.song = play.setup.song;
  f.collectionName = play.setup.collectionName;
  return f;
}

// The danger tile over the background while the life is low.
class DangerLayer final : public StageLayer {
 public:
  // This layer loads images of its own, apart from the heads-up layer's, so that each can free its
  // set without regard to the other.
  void Load(const StagePlay& play) override { LoadHudImages(*play.skin, images_, play.settings.bgBrightness); }
  void Draw(const StagePlay& play) override {
    // Just the fields set here differ from the defaults. If DrawDangerDisplay comes to read
    // another one, it must be set here too.
    HudFrame f;
    f.skin = play.skin;
    f.timing = &play.timing;
    f.images = &images_;
    f.highestLife = play.judge.highestLife;
    f.livesCourse = play.LivesCourse();
    f.dangerDisplay = play.settings.dangerDisplay != 0;
    DrawDangerDisplay(f);
  }
  void Unload() override {
    LogWrite("Unloading danger tile...\n");
    FreeHudImages(images_);
  }

 private:
  HudImages images_;
};

// Receptors, then each player's notes, then the mines going off over them.
class PlayfieldLayer final : public StageLayer {
 public:
  // Three passes over both players instead of one loop, so that one player's receptors do not
  // cover the other's notes where the fields meet.
  void Draw(const StagePlay& play) override {
    Skin& skin = *play.skin;
    for (int i = 0; i < 2; ++i) {
      if (play.players[i].joined) DrawReceptors(skin, play.players[i], play.now);
    }
    for (int i = 0; i < 2; ++i) {
      if (play.players[i].joined) DrawNotes(skin, play.players[i], play.timing, play.now);
    }
    for (int i = 0; i < 2; ++i) {
      if (play.players[i].joined) DrawMineExplosions(skin, play.players[i], play.now);
    }
  }
};

// Draws the judgement, the freeze results and the combo of each joined player, in that order, so a
// later one lies over an earlier one. It has no images or state of its own.
class JudgementLayer final : public StageLayer {
 public:
  void Draw(const StagePlay& play) override {
    for (int i = 0; i < 2; ++i) {
      const PlayerPlay& p = play.players[i];
      if (!p.joined) continue;
      DrawJudgement(*play.skin, p, play.now);
      DrawFreezeResults(*play.skin, p, play.now);
      DrawCombo(*play.skin, p, play.now, play.testPlay);
    }
  }
};

// Bars, gauges, scores, stage header, shutters, signals, pause, frame rate
// and the message line.
class HeadsUpLayer final : public StageLayer {
 public:
  explicit HeadsUpLayer(FrameRateCounter& frameRate) : frameRate_(frameRate) {}
  void Load(const StagePlay& play) override {
    LoadHudImages(*play.skin, images_, play.settings.bgBrightness);
    // Loading puts the gauges back to their defaults, so that no shown life is left from an
    // earlier load.
    for (GaugeDisplay& g : gauges_) g = GaugeDisplay{};
  }
  // Moves the shown life and the full-gauge effect on by one frame. Test play and lives courses
  // return at once, and their gauges stay as Load left them.
  void Update(const StagePlay& play) override {
    if (play.testPlay || play.LivesCourse()) return;
    for (int i = 0; i < 2; ++i) {
      if (!play.players[i].joined) continue;
      AnimateShownLife(gauges_[i], play.players[i].life, play.now);
      UpdateFullGauge(gauges_[i], play.players[i].life, play.now);
    }
  }
  void Draw(const StagePlay& play) override { DrawOverlays(MakeHudFrame(play, images_, gauges_, frameRate_)); }
  void Unload() override {
    LogWrite("Unloading fade layer...\n");
    FreeHudImages(images_);
  }

 private:
  HudImages images_;
  GaugeDisplay gauges_[2];
  // Belongs to the caller, so the count goes on from one stage to the next.
  FrameRateCounter& frameRate_;
};

// Gives one set for both players, with the later joined player's choice winning: Solo for the
// first and Classic for the second gives Classic. A second player with neither modifier leaves the
// first one's choice standing.
int ArrowSetForPlayers(const PlayerPlay* players) {
  int set = kArrowSetNote;
  for (int i = 0; i < 2; ++i) {
    if (!players[i].joined) continue;
    if (players[i].Mod(kModOther) == kOtherSolo) set = kArrowSetSolo;
    if (players[i].Mod(kModOther) == kClassic) set = kArrowSetClassic;
  }
  return set;
}

// The arrow images follow the players' Other modifiers; test play draws
// with the set chosen at start-up.
StageArrows LoadStageArrows(Skin& skin, const PlayerPlay* players, bool testPlay) {
  if (testPlay) {
    EnsureSkinSheets(skin, {SkinSheet::kArrows});
  } else {
    LoadArrowSet(skin.video, skin.arrows, skin.Name(), ArrowSetForPlayers(players));
  }
  // Read after the loading, because the set may have changed. Stage::SetUp keeps the value, and
  // the chart options are built from it.
  return StageArrows{skin.arrows.type, skin.arrows.framesPerColumn};
}

}  // namespace

std::unique_ptr<StageLayer> MakeDangerLayer() { return std::make_unique<DangerLayer>(); }
std::unique_ptr<StageLayer> MakePlayfieldLayer() { return std::make_unique<PlayfieldLayer>(); }
std::unique_ptr<StageLayer> MakeJudgementLayer() { return std::make_unique<JudgementLayer>(); }
std::unique_ptr<StageLayer> MakeHeadsUpLayer(FrameRateCounter& frameRate) {
  return std::make_unique<HeadsUpLayer>(frameRate);
}

std::unique_ptr<StageView> MakeGameStageView(Skin& skin, const BackgroundServices& backgrounds,
                                             FrameRateCounter& frameRate) {
  auto view = std::make_unique<StageView>();
  view->Add(StageLayerSlot::Background, MakeBackgroundScriptLayer(backgrounds));
  // Added after the script layer to the same slot, so that the danger tile comes over the
  // background.
  view->Add(StageLayerSlot::Background, MakeDangerLayer());
  view->Add(StageLayerSlot::Playfield, MakePlayfieldLayer());
  view->Add(StageLayerSlot::Lyrics, MakeLyricsLayer());
  view->Add(StageLayerSlot::Judgement, MakeJudgementLayer());
  view->Add(StageLayerSlot::HeadsUp, MakeHeadsUpLayer(frameRate));
  // Both callbacks capture the skin by reference. Stage calls this one before LoadCharts, and so
  // before the view itself is loaded.
  view->loadArrows = [&skin](const PlayerPlay* players, bool testPlay) {
    return LoadStageArrows(skin, players, testPlay);
  };
  view->drawMusicError = [&skin](int error, const std::vector<std::string>& lines, const std::string& keyHint) {
    DrawMusicErrorScreen(skin, error, lines, keyHint);
  };
  return view;
}

}  // namespace kv
