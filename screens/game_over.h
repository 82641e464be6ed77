#pragma once
// The game-over screen shown when the players failed: "G A M E   O V E R"
// glowing on black for four seconds with an announcer line. A game that
// ends without failing rolls the credits instead.
#include <cstdint>
#include <functional>

namespace kv {

struct ScreenDevices;

inline constexpr std::uint32_t kGameOverMs = 4000;
inline constexpr const char* kGameOverText = "G A M E   O V E R";

// Alpha of the text at t ms: rises over the first 500 ms, full until 2500,
// gone at 3000.
int GameOverAlpha(std::uint32_t t);
inline bool GameOverDone(std::uint32_t t) { return t >= kGameOverMs; }

// failed 0: rollCredits() (whose result is then returned); else the game
// over screen in the screen loop, returning 1.
int ShowGameOver(int failed, ScreenDevices& devices, const std::function<int()>& rollCredits);

}  // namespace kv
