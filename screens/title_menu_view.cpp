/*
 * Loads the two pictures of the title screen and draws a frame from what TitleMenuScreen reports
 * at time t. The order runs from back to front: title picture, corner texts, credit line, cursor
 * bar, row texts and last the message. The screen object is only read; what changes here is the
 * sprites.
 */
#include "screens/title_menu_view.h"

#include <string>

#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/menu_pieces.h"
#include "screens/title_menu.h"

namespace kv {
namespace {

constexpr int kSelectorWidth = 579;
constexpr int kSelectorHeight = 36;
constexpr int kSelectorAlpha = 128;
constexpr std::uint32_t kCreditColour = 0xFFFF00;
constexpr int kCreditAlpha = 192;

// Runs after the first load and after each reload, so the bar of a new skin gets the same size and
// alpha.
void SizeSelector(Sprite& selector) {
  selector.SetSize(kSelectorWidth, kSelectorHeight, 0);
  selector.SetAlpha(kSelectorAlpha);
}

}  // namespace

void LoadTitleMenuImages(Skin& skin, TitleMenuImages& images) {
  LoadPNG(skin.video, skin.Name(), "kvr2-title.png", images.title, 0, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-selector.png", images.selector, 0, 1);
  SizeSelector(images.selector);
}

void ReloadTitleSelector(Skin& skin, TitleMenuImages& images) {
  images.selector.Free();
  LoadPNG(skin.video, skin.Name(), "kvr2-selector.png", images.selector, 0, 1);
  SizeSelector(images.selector);
}

int TitleVersionY(const TitleMenuSetup& setup) {
  // The frame rate takes the top right corner: the version goes under the
  // top border line then.
  return setup.showFps ? 26 : 2;
}

void DrawTitleMenu(Skin& skin, const TitleMenuScreen& screen, TitleMenuImages& images, std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  images.title.Draw();
  const std::string status = screen.StatusLineAt(t);
  if (!status.empty()) {
    // The black copy, two pixels further right and down, goes first so that the white one lies
    // over it as its shadow.
    DrawText(skin.font, kSmallFontSize, 0x000000, 4, 4, status);
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 2, 2, status);
  }
  if (screen.ShowsVersionAt(t)) DrawRightAlignedStatus(skin, 638, screen.Setup().versionText,
                                                       TitleVersionY(screen.Setup()));
  const std::string message = screen.MessageAt(t);
  // A message (a refused choice) takes the bottom line while it runs; the
  // credit line would sit under it.
  if (message.empty()) {
    // Centres the line on x = 320: a text 300 wide starts at 170.
    const int creditX = 320 - TextWidth(skin.font, kSmallFontSize, kTitleCreditLine) / 2;
    DrawTextAlpha(skin.font, kSmallFontSize, static_cast<int>(kCreditColour), creditX, 457, kTitleCreditLine,
                  kCreditAlpha);
  }
  // The bar and the row texts both step by 30 and must change together: row 2 puts the bar at 333
  // and its text at 344.
  images.selector.SetPosition(30, 273 + 30 * screen.Cursor());
  images.selector.Draw();
  for (int row = 0; row < kTitleRows; ++row) {
    DrawShadowedCentred(skin, kLargeFontSize, 0xFFFFFF, 320, 284 + 30 * row, kTitleEntries[row]);
  }
  if (!message.empty()) DrawScreenMessage(skin, message);
}

}  // namespace kv
