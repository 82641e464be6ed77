#pragma once
// Drawing of the game options screen: the background, the style marker, the
// ten rows with each joined player's value and cursor, the modifier bar,
// the time limit and the message. Reads the screen's state only.
#include <cstdint>

#include "render/sprite.h"
#include "screens/game_options.h"

namespace kv {

struct Skin;

// Row r's text top and the players' value centres.
inline constexpr int kOptionRowTop = 113;
inline constexpr int kOptionRowPitch = 30;
inline constexpr int kOptionValueCentre[2] = {135, 505};

class GameOptionsView {
 public:
  explicit GameOptionsView(Skin& skin);  // loads kvr2-options.png
  ~GameOptionsView();
  GameOptionsView(const GameOptionsView&) = delete;
  GameOptionsView& operator=(const GameOptionsView&) = delete;
  void Draw(const GameOptionsScreen& screen, std::uint32_t now);

 private:
  Skin& skin_;
  Sprite background_;
};

}  // namespace kv
