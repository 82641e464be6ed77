#pragma once
// The game's stage view: the background script's layers (the song's
// background picture among them), the danger display, the playfield
// (receptors and notes), the lyrics, the judgement texts and combo, and the
// heads-up display, in that order. A new layer (movie, plug-in) is added
// here, in its slot.
#include <memory>

#include "backgrounds/background_script_layer.h"
#include "backgrounds/stage_layer.h"

namespace kv {

struct Skin;

struct FrameRateCounter;

// The frame rate is counted in frameRate, which outlives the view (the game
// keeps one from stage to stage).
std::unique_ptr<StageView> MakeGameStageView(Skin& skin, const BackgroundServices& backgrounds,
                                             FrameRateCounter& frameRate);

// The layers one by one, for the tools and tests.
std::unique_ptr<StageLayer> MakeDangerLayer();
std::unique_ptr<StageLayer> MakePlayfieldLayer();
std::unique_ptr<StageLayer> MakeJudgementLayer();
std::unique_ptr<StageLayer> MakeHeadsUpLayer(FrameRateCounter& frameRate);

}  // namespace kv
