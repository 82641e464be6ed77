/*
 * Loads the break picture and a black full-screen cover, then draws picture, text and cover in
 * that order, so that the cover darkens everything beneath it.
 */
#include "screens/break_screen_view.h"

#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr int kTitleSize = 28;
constexpr int kPromptSize = 20;

}  // namespace

BreakScreenView::BreakScreenView(Skin& skin, bool loadImages) : skin_(skin) {
  // Without images both sprites stay unloaded, and the Loaded checks in Draw then skip them.
  if (!loadImages) return;
  LoadPNG(skin.video, skin.Name(), "kvr2-break.png", picture_, 0, 1);
  cover_.Create(skin.video, kScreenWidth, kScreenHeight, kCreateArgb32);
  cover_.SetColour(0x000000);
}

BreakScreenView::~BreakScreenView() {
  picture_.Free();
  cover_.Free();
}

void BreakScreenView::Draw(const BreakScreen& screen, std::uint32_t now) {
  ClearScreen(skin_.video, 0, 0, 0);
  if (picture_.Loaded()) {
    picture_.SetPosition(0, 0);
    picture_.Draw();
  }
  // Half the measured width is taken from 320, the middle of the 640-pixel screen; the black copy
  // goes first as a shadow.
  const int titleX = 320 - TextWidth(skin_.font, kTitleSize, kBreakTitle) / 2;
  DrawText(skin_.font, kTitleSize, 0x000000, titleX + 2, 392, kBreakTitle);
  DrawText(skin_.font, kTitleSize, 0xFFFF00, titleX, 390, kBreakTitle);
  DrawText(skin_.font, kPromptSize, 0xFFFFFF, 320 - TextWidth(skin_.font, kPromptSize, kBreakPrompt) / 2, 415,
           kBreakPrompt);
  const int alpha = screen.CoverAlpha(now);
  if (alpha > 0 && cover_.Loaded()) {
    cover_.SetAlpha(alpha);
    cover_.SetPosition(0, 0);
    cover_.Draw();
  }
}

}  // namespace kv
