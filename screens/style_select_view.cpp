/*
 * Loads, places and draws the pictures of the style select screen. StyleSelectImages keeps one
 * background and the pictures of a single group, whose number it records. Drawing takes the
 * cursor, the limits and the message from the screen object, and leaves the styles out while the
 * loaded group differs from the screen's, so LoadStyleSelectImages has to run before a new group
 * can show.
 */
#include "render/skin.h"
#include "render/skin_images.h"
#include "screens/style_select_view.h"

#include <string>

#include "common/text.h"
#include "render/image_loading.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/style_select.h"
#include "screens/menu_pieces.h"

namespace kv {
namespace {

constexpr int kIconY = 84;
constexpr int kTextX = 395;
constexpr int kTextY = 118;
constexpr int kPadCentreX = 192;
constexpr int kPadY = 278;
constexpr std::uint32_t kBelowAllowedTint = 0x404040;
constexpr std::uint32_t kOtherTint = 0x808080;

void FreeGroup(StyleSelectImages& images) {
  for (StyleImages& style : images.styles) {
    style.pad.Free();
    style.text.Free();
    style.icon.Free();
  }
  // Without this, the next load of the group just freed would return early and leave it without
  // pictures.
  images.group = -1;
}

}  // namespace

// Splits 300 pixels into equal shares and places each icon from the middle of its share. With 3
// styles w is 100, which gives 53, 153 and 253; a single style gets 153. count is a divisor and
// must not be 0.
int StyleIconX(int index, int count) {
  const int w = 300 / count;
  return static_cast<int>((index + 1) * w - w / 2.0 - 37) + 40;
}

void LoadStyleSelectImages(Skin& skin, StyleSelectImages& images, int group) {
  EnsureSkinSheets(skin, {SkinSheet::kStyles, SkinSheet::kTimer});
  if (!images.background.Loaded()) LoadPNG(skin.video, skin.Name(), "kvr2-style.png", images.background, 0, 1);
  if (images.group == group) return;
  FreeGroup(images);
  // The styles array has three places, so StyleCount must not go above 3.
  for (int i = 0; i < StyleCount(group); ++i) {
    StyleImages& style = images.styles[static_cast<std::size_t>(i)];
    const char* name = StyleImageName(group, i);
    LoadPNG(skin.video, skin.Name(), Format("kvr2-g%d-%s-pad.png", group, name), style.pad, 0, 1);
    LoadPNG(skin.video, skin.Name(), Format("kvr2-g%d-%s-text.png", group, name), style.text, 0, 1);
    LoadPNG(skin.video, skin.Name(), Format("kvr2-g%d-%s-icon.png", group, name), style.icon, 0, 1);
  }
  images.group = group;
}

void ReleaseStyleSelectImages(StyleSelectImages& images) {
  FreeGroup(images);
  images.background.Free();
}

void DrawStyleSelect(Skin& skin, const StyleSelectScreen& screen, StyleSelectImages& images, std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  images.background.Draw();
  DrawMenuTimer(skin, screen.Setup().timeLimitOn, screen.TimeLeft(), t);
  const int count = screen.Count();
  for (int i = 0; i < count && images.group == screen.Group(); ++i) {
    StyleImages& style = images.styles[static_cast<std::size_t>(i)];
    style.icon.SetPosition(StyleIconX(i, count), kIconY);
    // Both branches set the tint, because the same icon sprite is drawn highlighted in one frame
    // and dimmed in another.
    if (i == screen.Cursor()) {
      style.icon.SetColour(0xFFFFFF);
      style.text.SetPosition(kTextX, kTextY);
      style.text.Draw();
      style.pad.SetPosition(kPadCentreX - style.pad.Width() / 2, kPadY);
      style.pad.Draw();
    } else {
      style.icon.SetColour(i < screen.FirstAllowed() ? kBelowAllowedTint : kOtherTint);
    }
    style.icon.Draw();
  }
  const std::string message = screen.MessageAt(t);
  if (!message.empty()) DrawScreenMessage(skin, message);
}

}  // namespace kv
