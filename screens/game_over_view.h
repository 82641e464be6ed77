#pragma once
// Drawing of the game-over screen.
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct Skin;

inline constexpr int kGameOverTextSize = 50;
inline constexpr int kGameOverTextY = 230;
// The skin's neon backdrop behind the text (glow and rules; transparent
// elsewhere), 640 x 140, its middle on the text's.
inline constexpr const char* kGameOverBackdropFile = "kvr2-gameover.png";
inline constexpr int kGameOverBackdropY = 182;

struct GameOverImages {
  Sprite backdrop;
};
// Skin folder first, Default skin second; a missing backdrop draws nothing.
void LoadGameOverImages(Skin& skin, GameOverImages& images);
void FreeGameOverImages(GameOverImages& images);

// Black, the backdrop, then the text with a white glow two pixels out, a
// black outline one pixel out and the white text, all at the alpha of t.
void DrawGameOver(Skin& skin, std::uint32_t t, GameOverImages* images = nullptr);

}  // namespace kv
