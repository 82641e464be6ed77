#pragma once
// Drawing of style select: the background, the time limit, the group's
// icons, the highlighted style's text and pad, the message.
#include <array>
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct Skin;

class StyleSelectScreen;

struct StyleImages {
  Sprite pad;
  Sprite text;
  Sprite icon;
};
struct StyleSelectImages {
  Sprite background;  // kvr2-style.png
  int group = -1;     // the group whose images are loaded
  std::array<StyleImages, 3> styles;
};

// Loads the background once and the images of a group (releasing the other
// group's).
void LoadStyleSelectImages(Skin& skin, StyleSelectImages& images, int group);
void ReleaseStyleSelectImages(StyleSelectImages& images);

// x of the icon of style i among count styles.
int StyleIconX(int index, int count);

void DrawStyleSelect(Skin& skin, const StyleSelectScreen& screen, StyleSelectImages& images, std::uint32_t t);

}  // namespace kv
