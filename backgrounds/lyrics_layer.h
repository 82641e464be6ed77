#pragma once
// The song's lyrics as a stage layer, over the notes and under the
// judgement texts, when the Display Lyrics setting is on.
#include <memory>

#include "backgrounds/stage_layer.h"

namespace kv {

struct PlayerPlay;

// 370 when no joined player scrolls in reverse, 105 when all do, 230 mixed.
int LyricsY(const PlayerPlay* players);
enum class LyricsGrowth;
// Upward on 370, downward on 105, centred on 230.
LyricsGrowth LyricsGrowthOn(int lyricsY);
std::unique_ptr<StageLayer> MakeLyricsLayer();

}  // namespace kv
