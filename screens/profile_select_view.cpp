/*
 * Draws profile select, and loads and frees its images. DrawProfileSelect repaints everything on
 * each call: it clears the screen, puts down the background and the time limit, then lets the slot
 * drawer layer panel, carousel, name plate, name and statistics for each active player. What to
 * show is read from a const ProfileSelectScreen. The profile pictures come from a ProfilePictures
 * owned by the caller, so their size and colour are put back after each draw. Images that are not
 * loaded are skipped.
 */
#include "render/skin.h"
#include "render/skin_images.h"
#include "screens/profile_select_view.h"

#include <string>

#include "library/profiles.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/profile_pictures.h"
#include "screens/profile_select.h"

namespace kv {
namespace {

constexpr int kPanelY = 76;
constexpr int kPlateY = 122;
constexpr int kCarouselY = 156;
constexpr int kNameY = 206;
// "IN" and "USE" lie over the picture, which is 64 high around y 156 and so spans 124 to 188.
constexpr int kInUseY = 141;
constexpr int kUseY = 161;
constexpr int kStatsY = 253;
constexpr int kStatsRow = 19;
constexpr int kStatsLabelX = 20;
constexpr int kStatsValueRight = 295;
constexpr std::uint32_t kNoProfileColour = 0x80FFFF;
constexpr std::uint32_t kInUseColour = 0xFF4040;
constexpr int kDimmedBrightness = 92;

// x and y are the top left corner. Size and colour are set for this one draw and then undone,
// because the same sprite is fetched again for other frames and places.
void DrawPicture(Sprite& picture, int x, int y, int side, int brightness, int clipLeft, int clipRight) {
  if (!picture.Loaded()) return;
  picture.SetSize(side, side, 0);
  // Copies the brightness into all three colour bytes: 92 is 0x5C and gives 0x5C5C5C. Above 255 it
  // would carry into the neighbouring byte.
  picture.SetColour(static_cast<std::uint32_t>(brightness) * 0x010101u);
  picture.SetPosition(x, y);
  picture.DrawClipped(clipLeft, 0, clipRight, kScreenHeight);
  picture.SetColour(0xFFFFFF);
  picture.ResetSize();
}

void DrawCentred(Skin& skin, int size, std::uint32_t colour, int centreX, int y, const std::string& text) {
  DrawText(skin.font, size, static_cast<int>(colour), centreX - TextWidth(skin.font, size, text) / 2, y, text);
}

void DrawStatistics(Skin& skin, const Profile& profile, int styleIndex, int mode, int x) {
  const auto rows = ProfileStatisticRows(profile, styleIndex, mode);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = kStatsY + kStatsRow * static_cast<int>(i);
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, x + kStatsLabelX, y, rows[i].label);
    if (rows[i].value.empty()) continue;
    const int size = rows[i].largeDigits ? kLargeFontSize : kSmallFontSize;
    const int valueY = rows[i].largeDigits ? y - 5 : y;
    const std::uint32_t colour = rows[i].largeDigits ? 0xFFFF30 : 0xFFFFFF;
    // Works back from the right edge so that values of different lengths end together: 40 pixels
    // of text in the slot at 320 start at 320 + 295 - 40 = 575.
    const int valueX = x + kStatsValueRight - TextWidth(skin.font, size, rows[i].value);
    DrawText(skin.font, size, static_cast<int>(colour), valueX, valueY, rows[i].value);
  }
}

void DrawPlayerSlot(Skin& skin, const ProfileSelectScreen& screen, int p, ProfileSelectImages& images,
                    ProfilePictures& pictures,
                    std::uint32_t t) {
  const int panels = screen.StyleIndex() == 0 ? 4 : (screen.StyleIndex() == 1 ? 8 : 6);
  const int x = ProfileSlotX(p, panels);
  const auto slot = static_cast<std::size_t>(p);
  Sprite& panel = images.panels[slot];
  if (panel.Loaded()) {
    panel.SetPosition(x, kPanelY);
    panel.Draw();
  }
  const ProfileCarousel& carousel = screen.Carousel(p);
  const bool done = screen.PlayerDone(p);
  DrawProfileCarousel(x + 160, done ? 0 : carousel.Scroll(t), kCarouselY, carousel.Cursor(), done, carousel.Count(),
                      pictures, [&screen, p](int cursor) { return screen.TakenByOther(p, cursor); });
  // Drawing order is stacking order: the plate comes after the carousel and covers what it
  // overlaps, and the texts go on top.
  Sprite& plate = images.namePlates[slot];
  if (plate.Loaded()) {
    plate.SetPosition(x, kPlateY);
    plate.Draw();
  }
  const int cursor = carousel.Cursor();
  const Profile* profile = screen.ProfileAtCursor(cursor);
  if (profile == nullptr) {
    DrawCentred(skin, kSmallFontSize, kNoProfileColour, x + 160, kNameY, kNoProfileName);
    return;
  }
  DrawCentred(skin, kSmallFontSize, 0xFFFFFF, x + 160, kNameY, profile->name);
  // Shown only while the carousel rests, since during a step the picture under the words is
  // moving.
  if (!done && !carousel.Stepping() && screen.TakenByOther(p, cursor)) {
    DrawCentred(skin, kSmallFontSize, kInUseColour, x + 160, kInUseY, "IN");
    DrawCentred(skin, kSmallFontSize, kInUseColour, x + 160, kUseY, "USE");
  }
  DrawStatistics(skin, *profile, screen.StyleIndex(), screen.Mode(), x);
}

}  // namespace

void LoadProfileSelectImages(Skin& skin, ProfileSelectImages& images) {
  EnsureSkinSheets(skin, {SkinSheet::kProfilePicture, SkinSheet::kTimer});
  LoadPNG(skin.video, skin.Name(), "kvr2-profile.png", images.background, 0, 1);
  BitmapPtr sheet = LoadPNGtoFI(skin.Name(), "kvr2-profile-players.png", 0);
  // Without the sheet the panels and plates stay unloaded and the slot drawer leaves them out.
  if (!sheet) return;
  for (int p = 0; p < 2; ++p) {
    // Player 0 has the left 320 pixels of the sheet and player 1 the right: panels in rows 0 to
    // 343, plates in rows 344 to 423.
    images.panels[static_cast<std::size_t>(p)].LoadFromBitmap(skin.video, sheet.get(), 320 * p, 0, 320, 344, 1, 0);
    images.namePlates[static_cast<std::size_t>(p)].LoadFromBitmap(skin.video, sheet.get(), 320 * p, 344, 320, 80, 1, 0);
  }
}

void ReleaseProfileSelectImages(ProfileSelectImages& images) {
  images.background.Free();
  for (Sprite& s : images.panels) s.Free();
  for (Sprite& s : images.namePlates) s.Free();
}

int ProfileSlotX(int player, int panels) { return panels == 4 ? 320 * player : 170; }

void DrawProfileCarousel(int centreX, int scroll, int centreY, int cursor, bool playerDone, int count,
                         ProfilePictures& pictures, const std::function<bool(int cursor)>& dimmed) {
  const int half = kCarouselPictureSide / 2;
  if (playerDone) {
    DrawPicture(pictures.ForCursor(cursor), centreX - half, centreY - half, kCarouselPictureSide, 255, 0, kScreenWidth);
    return;
  }
  const std::vector<CarouselPicture> layout = CarouselLayout(centreX, scroll, centreY, cursor, count);
  for (const CarouselPicture& at : ShownCarouselPictures(layout, centreX, scroll != 0)) {
    // Dimming replaces the layout's brightness instead of scaling it. An empty dimmed function is
    // allowed and dims nothing.
    const int brightness = dimmed && dimmed(at.cursor) ? kDimmedBrightness : at.brightness;
    DrawPicture(pictures.ForCursor(at.cursor), at.x, at.y, at.side, brightness, centreX - kCarouselClipHalfWidth,
                centreX + kCarouselClipHalfWidth);
  }
}

void DrawProfileSelect(Skin& skin, const ProfileSelectScreen& screen, ProfileSelectImages& images,
                       ProfilePictures& pictures,
                       std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  if (images.background.Loaded()) {
    images.background.SetPosition(0, 0);
    images.background.Draw();
  }
  DrawMenuTimer(skin, screen.Setup().timeLimitOn, screen.TimeLeft(), t);
  for (int p = 0; p < 2; ++p) {
    if (screen.Active(p)) DrawPlayerSlot(skin, screen, p, images, pictures, t);
  }
}

}  // namespace kv
