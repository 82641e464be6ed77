#pragma once
// Drawing of the title screen, and the small texts the menu screens share:
// the red two-second message, the frames-per-second count, shadowed and
// right-aligned texts.
#include <cstdint>
#include <string_view>

#include "render/sprite.h"

namespace kv {

class TitleMenuScreen;
struct MenuFrameRate;

inline constexpr std::uint32_t kMessageColour = 0xE64A67;

struct TitleMenuImages {
  Sprite title;     // kvr2-title.png, at its own size and place
  Sprite selector;  // kvr2-selector.png, 579 x 36 at alpha 128
};
void LoadTitleMenuImages(TitleMenuImages& images);
// After the options menu changed the skin: the cursor bar of the new skin.
void ReloadTitleSelector(TitleMenuImages& images);

void DrawTitleMenu(const TitleMenuScreen& screen, TitleMenuImages& images, std::uint32_t t);

// ---- Shared by the menu screens ----
// A text centred on x: black at (x + 2, y + 2) under the colour at (x, y).
void DrawShadowedCentred(int size, std::uint32_t colour, int centreX, int y, std::string_view text);
// The message line: centred at y 445 in the message colour over a black copy
// at (x + 2, 447).
void DrawScreenMessage(std::string_view text);
// Black with its right edge at blackRight, y 4; white at blackRight - 2, y 2.
void DrawRightAlignedStatus(int blackRight, std::string_view text);
// "%.1f fps", right-aligned to the screen's edge.
void DrawMenuFrameRate(const MenuFrameRate& rate);

}  // namespace kv
