#pragma once
// The stage: one song played by one or two players. PlayStage loads the
// chart and the music (checking the music file's MD5 digest against the
// song's tag), runs the frame loop until the song is over, the players fail
// or give up, fills the players' StageResults and releases everything but
// the music. It returns how it ended (stage_end.h); what follows the song
// is the main flow's to decide.
//
// Each frame the rules run first (stage_rules.h: timing, input, judgement,
// freezes, life, score, end conditions), then the view's layers follow and
// draw what the rules left (backgrounds/stage_layer.h, stage_layers.h).
// Without a view the same rules run headless: kvrtool play and the tests
// play whole songs on simulated devices faster than real time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/hud.h"
#include "gameplay/stage_devices.h"
#include "gameplay/stage_result.h"
#include "gameplay/stage_play.h"
#include "gameplay/stage_rules.h"
#include "stage/stage_end.h"

namespace kv {

class GameStageDevices;
class StageView;
struct BackgroundServices;
struct SkinRecord;
struct Song;


// Plays one stage. stage: the stage number, 0 the demo (the caller has
// chosen the song and the players' charts; the stage gives every note its
// demo grade). courseMode 0 normal game, 1 nonstop course; courseLength
// songs of the course, 0 a repeating course, -1 normal games. `view` draws
// each frame; without one the stage runs headless.
StageEnd PlayStage(int stage, int courseMode, int courseLength, StageSetup& setup, StageDevices& devices,
                   StageView* view = nullptr);

// What the game keeps for its stages from one to the next: the set-up, which
// the main flow points at its current song and player records (setting the
// test-play values and the music speed as they change), the two result
// records the stages fill, and the view's frame-rate count.
struct GameStage {
  GameStage() { setup.results = results.data(); }
  GameStage(const GameStage&) = delete;
  GameStage& operator=(const GameStage&) = delete;

  std::array<StageResult, 2> results{};
  StageSetup setup;
  FrameRateCounter frameRate;
};

// PlayStage with the game's set-up, devices and view.
StageEnd PlayGameStage(int stage, int courseMode, int courseLength, GameStage& game,
                       const BackgroundServices& backgrounds, GameStageDevices& devices);

// The combo counter's colours of a skin.
ComboColours SkinComboColours(const SkinRecord& skin);

// The "Low on memory" check and the digest: reads the whole music file.
// 1 read, 0 no memory, -1 cannot be opened.
int ReadMusicImage(const std::string& path, std::vector<std::uint8_t>& image);

// The music error screen's lines (title first) for errors 1..3.
std::vector<std::string> MusicErrorLines(int error, const Song& song, const std::string& digest);

}  // namespace kv
