#pragma once
// The song's background picture as the stage's first background layer:
// the song folder's background file, else the skin's def-background.png,
// at the BG Brightness setting; black when neither loads.
#include <memory>

#include "backgrounds/stage_layer.h"

namespace kv {

std::unique_ptr<StageLayer> MakeBackgroundPictureLayer();

}  // namespace kv
