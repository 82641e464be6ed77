#pragma once
// Drawing of the game-over screen.
#include <cstdint>

namespace kv {

inline constexpr int kGameOverTextSize = 50;
inline constexpr int kGameOverTextY = 230;

// Black, then the text with a white glow two pixels out, a black outline one
// pixel out and the white text, at the alpha of t.
void DrawGameOver(std::uint32_t t);

}  // namespace kv
