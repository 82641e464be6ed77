#pragma once
// Drawing of the break screen: "kvr2-break.png" (nothing when the skin has
// none), the two lines, and the black cover of the fades.
#include <cstdint>

#include "render/sprite.h"
#include "screens/break_screen.h"

namespace kv {

struct Skin;

class BreakScreenView {
 public:
  BreakScreenView(Skin& skin, bool loadImages);
  ~BreakScreenView();
  BreakScreenView(const BreakScreenView&) = delete;
  BreakScreenView& operator=(const BreakScreenView&) = delete;
  void Draw(const BreakScreen& screen, std::uint32_t now);

 private:
  Skin& skin_;
  Sprite picture_;
  Sprite cover_;
};

}  // namespace kv
