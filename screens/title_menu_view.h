#pragma once
// Drawing of the title screen: the title picture, the status line and
// version, the credit line, the cursor bar, the rows and the message.
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct Skin;

class TitleMenuScreen;
struct TitleMenuSetup;

struct TitleMenuImages {
  Sprite title;     // kvr2-title.png, at its own size and place
  Sprite selector;  // kvr2-selector.png, 579 x 36 at alpha 128
};
void LoadTitleMenuImages(Skin& skin, TitleMenuImages& images);
// After the options menu changed the skin: the cursor bar of the new skin.
void ReloadTitleSelector(Skin& skin, TitleMenuImages& images);

void DrawTitleMenu(Skin& skin, const TitleMenuScreen& screen, TitleMenuImages& images, std::uint32_t t);
// y of the version text at the top right: under the frame rate when that shows.
int TitleVersionY(const TitleMenuSetup& setup);

}  // namespace kv
