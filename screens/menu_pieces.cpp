/*
 * Helpers that the menu screens call frame by frame for timing and drawing. MenuMessage and
 * MenuFrameRate hold only times, counts and a text pointer and take the clock from their caller,
 * so they can be stepped with made-up times. The draw functions keep no state; the modifier bar
 * turns slot values into sheet frames through ModifierIconFrame and borrows the skin's shared
 * sprites, whose alpha it sets back to 255 after drawing.
 */
#include "screens/menu_pieces.h"

#include "common/text.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"

namespace kv {
namespace {

// One row per slot, indexed by value - 1. A row shorter than eight is filled with zeros, so its
// unlisted values give frame 0.
constexpr int kModifierFrames[kModifierCount][8] = {
    {11, 12, 13, 14, 15, 16, 17, 18}, {19}, {7, 8, 9}, {3, 4, 5, 6}, {1, 2, 24, 25}, {21}, {10}, {22}, {20, 23},
};

// 0..range..0 over period ms.
int Triangle(std::uint32_t now, int period, int range) {
  // With period 512 and range 64, now = 128 gives 128 * 64 / 256 = 32, and so does 384 on the way
  // down. period must be at least 2, or half is 0.
  const int c = static_cast<int>(now % static_cast<std::uint32_t>(period));
  const int half = period / 2;
  return (c < half ? c : period - c) * range / half;
}

}  // namespace

// Keeps the pointer, not a copy, so text must outlive the message. A second Start replaces the
// first and restarts the time.
void MenuMessage::Start(std::uint32_t t, const char* text) {
  running_ = true;
  start_ = t;
  text_ = text;
}

void MenuMessage::Frame(std::uint32_t t) {
  // Unsigned subtraction keeps the age right when the millisecond clock wraps.
  if (running_ && t - start_ >= kScreenMessageMs) running_ = false;
}

std::string MenuMessage::At(std::uint32_t t) const {
  if (!running_ || t - start_ >= kScreenMessageMs) return {};
  return text_;
}

void MenuFrameRate::Count(std::uint32_t now) {
  ++frames;
  if (now - lastMeasure > 500) {
    // 31 frames in 516 ms give about 60.1.
    fps = frames * 1000.0 / static_cast<double>(now - lastMeasure);
    frames = 0;
    lastMeasure = now;
  }
}

void DrawShadowedCentred(Skin& skin, int size, std::uint32_t colour, int centreX, int y, std::string_view text) {
  const int x = centreX - TextWidth(skin.font, size, text) / 2;
  DrawText(skin.font, size, 0x000000, x + 2, y + 2, text);
  DrawText(skin.font, size, static_cast<int>(colour), x, y, text);
}

void DrawScreenMessage(Skin& skin, std::string_view text) {
  const int x = 320 - TextWidth(skin.font, kSmallFontSize, text) / 2;
  DrawText(skin.font, kSmallFontSize, 0x000000, x + 2, 447, text);
  DrawText(skin.font, kSmallFontSize, static_cast<int>(kMessageColour), x, 445, text);
}

void DrawRightAlignedStatus(Skin& skin, int blackRight, std::string_view text, int y) {
  const int w = TextWidth(skin.font, kSmallFontSize, text);
  DrawText(skin.font, kSmallFontSize, 0x000000, blackRight - w, y + 2, text);
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, blackRight - 2 - w, y, text);
}

void DrawMenuFrameRate(Skin& skin, const MenuFrameRate& rate, bool besideTimer) {
  DrawRightAlignedStatus(skin, besideTimer ? kMenuTimerSeatLeft - 2 : 640, Format("%.1f fps", rate.fps));
}

int ModifierIconFrame(int slot, int value) {
  if (slot < 0 || slot >= kModifierCount || value < 1 || value > 8) return 0;
  return kModifierFrames[slot][value - 1];
}

int StyleMarkerIndex(const std::array<PlayerChoice, 2>& players) {
  // The panel count comes from player 1 when joined, else from player 2, and 8 or 6 panels decide
  // before the number of players does.
  const bool p1 = players[0].joined != 0, p2 = players[1].joined != 0;
  const int panels = p1 ? players[0].panels : players[1].panels;
  if (panels == 8) return 3;
  if (panels == 6) return p1 ? 4 : 5;
  if (p1 && p2) return 2;
  return p1 ? 0 : 1;
}

void DrawModifierBar(Skin& skin, const std::array<PlayerChoice, 2>& players, const std::array<int, 2>& cursors,
                     bool pulse,
                     std::uint32_t now) {
  SkinImages& common = skin.images;
  const int iconAlpha = pulse ? 128 + Triangle(now, 512, 64) : 255;
  for (int p = 0; p < 2; ++p) {
    if (!players[static_cast<std::size_t>(p)].joined) continue;
    const int y = 48 + 21 * p;
    const int cursor = cursors[static_cast<std::size_t>(p)];
    for (int s = 0; s < kModifierCount; ++s) {
      const int value = players[static_cast<std::size_t>(p)].modifiers[static_cast<std::size_t>(s)];
      // A cursor of 0 is off the bar; then empty slots are skipped, otherwise they are drawn with
      // frame 0.
      if (cursor == 0 && value == 0) continue;
      const int frame = ModifierIconFrame(s, value);
      // Frames from kModifierIcons on live in a second sprite array that starts again at 0.
      Sprite& icon = frame < kModifierIcons ? common.modifierIcons[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame)]
                                            : common.modifierExtra[static_cast<std::size_t>(p)][static_cast<std::size_t>(frame - kModifierIcons)];
      icon.SetAlpha(iconAlpha);
      icon.SetPosition(31 + 32 * s, y);
      icon.Draw();
      icon.SetAlpha(255);
    }
    if (cursor >= 1 && cursor <= kModifierCount) {
      const int slot = cursor - 1;
      const std::string name = kModifierSlotNames[slot];
      DrawText(skin.font, kSmallFontSize, 0x000000, 322, y + 5, name);
      DrawText(skin.font, kSmallFontSize, static_cast<int>(skin.record.selectSongModifier), 321, y + 4, name);
      Sprite& mark = common.modifierBlank;
      mark.SetAlpha(64 + Triangle(now, 512, 64));
      mark.SetPosition(31 + 32 * slot, y);
      mark.Draw();
      mark.SetAlpha(255);
    }
  }
}

}  // namespace kv
