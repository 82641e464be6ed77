#pragma once
// The break of a repeating nonstop course: "Taking a Break" over the break
// picture, fading in from black over two seconds, until a player presses
// Start (or Up Right, or Escape), then fading out over two seconds.
// BreakScreen is its state, break_screen_view draws it, ShowBreak runs it.
#include <cstdint>

namespace kv {

struct ScreenDevices;

inline constexpr std::uint32_t kBreakFadeMs = 2000;
inline constexpr const char* kBreakTitle = "Taking a Break";
inline constexpr const char* kBreakPrompt = "Press START to continue";

// Alpha of the black cover t ms into a fade from black (255 - t x 0.1275).
int BreakCoverAlpha(std::uint32_t t);

class BreakScreen {
 public:
  void Frame(std::uint32_t now, std::uint32_t buttons);
  bool Done() const { return phase_ == Phase::kDone; }
  // The black cover over the picture at now (0 clear, 255 black).
  int CoverAlpha(std::uint32_t now) const;
  bool Waiting() const { return phase_ == Phase::kWaiting; }

 private:
  enum class Phase { kFadingIn, kWaiting, kFadingOut, kDone };
  Phase phase_ = Phase::kFadingIn;
  bool started_ = false;
  std::uint32_t start_ = 0;
  std::uint32_t fadeOutStart_ = 0;
};

// Runs the break screen in the screen loop; returns 1.
int ShowBreak(ScreenDevices& devices);

}  // namespace kv
