/*
 * Paints the options menu from the screen's state, without changing that state. The constructor
 * loads the sheets and the background, and Draw then repaints the whole picture: background, style
 * marker, rows, modifier bar, timer and message. Blinking and the message's end follow from the
 * time passed in, so no animation state is kept here.
 */
#include "screens/game_options_view.h"

#include <string>

#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/menu_pieces.h"

namespace kv {
namespace {

constexpr int kRowSize = 20;

}  // namespace

GameOptionsView::GameOptionsView(Skin& skin) : skin_(skin) {
  EnsureSkinSheets(skin, {SkinSheet::kStyles, SkinSheet::kModifiers, SkinSheet::kTimer});
  LoadPNG(skin.video, skin.Name(), "kvr2-options.png", background_, 0, 1);
}
GameOptionsView::~GameOptionsView() { background_.Free(); }

void GameOptionsView::Draw(const GameOptionsScreen& screen, std::uint32_t now) {
  if (background_.Loaded()) {
    background_.SetPosition(0, 0);
    background_.Draw();
  } else {
    ClearScreen(skin_.video, 0, 0, 0);
  }
  Sprite& marker = skin_.images.styles[static_cast<std::size_t>(StyleMarkerIndex(screen.Players()))];
  marker.SetPosition(400, 0);
  marker.Draw();

  // On for 256 ms and off for 256 ms; it colours the EXIT cursor of a player who is not ready yet.
  const bool pulse = (now % 512) < 256;
  for (int r = 0; r < kOptionRows; ++r) {
    // Row 0 stands at 113 and EXIT, row 9, at 113 + 9 x 30 = 383.
    const int y = kOptionRowTop + kOptionRowPitch * r;
    bool anyCursor = false;
    for (int p = 0; p < 2; ++p) {
      if (!screen.Active(p)) continue;
      const bool here = screen.Row(p) == r;
      anyCursor = anyCursor || here;
      // EXIT must be handled before the lookups below, since it has no modifier value. It is drawn
      // only for a player whose cursor is on it.
      if (r == kExitRow) {
        if (!here) continue;
        const bool ready = screen.PlayerFinished(p);
        DrawShadowedCentred(skin_, kRowSize, ready ? 0x80FF80 : (pulse ? 0xFFFF30 : 0xFFFFFF), kOptionValueCentre[p], y,
                            ready ? "READY" : "> EXIT <");
        continue;
      }
      const int value = screen.Players()[static_cast<std::size_t>(p)].modifiers[static_cast<std::size_t>(r)];
      // A value past the row's table shows the first name instead of reading beyond the table.
      std::string text = kModifierValueNames[r][value < kModifierValueCounts[r] ? value : 0];
      if (here) text = "< " + text + " >";
      DrawShadowedCentred(skin_, kRowSize, here ? 0xFFFF30 : (value ? 0xFFFFFF : 0xA0A0A0), kOptionValueCentre[p], y,
                          text);
    }
    // The name seat is 132 wide: long names use the small font.
    const int nameSize = TextWidth(skin_.font, kRowSize, kOptionRowNames[r]) > 128 ? kSmallFontSize : kRowSize;
    // A smaller name is lowered by half the size difference, so it stays level with the values
    // beside it.
    DrawShadowedCentred(skin_, nameSize, anyCursor ? 0xFFFFFF : 0xA0A0A0, 320, y + (kRowSize - nameSize) / 2,
                        kOptionRowNames[r]);
  }
  DrawModifierBar(skin_, screen.Players(), {0, 0}, false, now);
  DrawMenuTimer(skin_, screen.TimeLimitOn(), screen.RemainingMs(), now);
  if (screen.MessageShown(now)) {
    // The black copy, two pixels right and down, is drawn first as a shadow to keep the message
    // readable on the background.
    DrawText(skin_.font, kSmallFontSize, 0x000000, 4, 4, screen.Message());
    DrawText(skin_.font, kSmallFontSize, 0xFFFFFF, 2, 2, screen.Message());
  }
}

}  // namespace kv
