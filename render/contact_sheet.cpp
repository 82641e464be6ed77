/*
 * Renders a skin to the screen surface one page at a time and copies each finished page into a
 * tall 24-bit bitmap, which is saved as a PNG at the end. SaveSkinContactSheet gathers the sprites
 * and drives the loop: TextPage fills page 0, Checkerboard and DrawCell the later ones. CopyPage
 * has to run before the next page is drawn, as all pages share the one screen.
 */
#include "render/contact_sheet.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/text.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr int kCellWidth = kScreenWidth / kColumns;    // 80
constexpr int kCellHeight = kScreenHeight / kRows;     // 80
constexpr int kLabelHeight = 11;
constexpr int kLabelSize = 10;

// Only points at a sprite of the skin, which keeps ownership, so entries last no longer than the
// skin's sprites stay in place.
struct Entry {
  std::string name;
  Sprite* sprite;
};

void FillRect(Video& video, int x, int y, int w, int h, std::uint32_t rgb) {
  SDL_Surface* screen = ScreenSurface(video);
  SDL_Rect rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
}

void Checkerboard(Video& video) {
  UnlockScreen(video);
  // (x + y) / 8 counts tiles along both axes: (8, 0) gives 1, the lighter shade, and (8, 8) gives
  // 2, the darker one again.
  for (int y = 0; y < kScreenHeight; y += 8) {
    for (int x = 0; x < kScreenWidth; x += 8) FillRect(video, x, y, 8, 8, ((x + y) / 8) % 2 ? 0x5A5A66 : 0x464650);
  }
}

// A short label: the file's role without "kvr2-" and ".png".
std::string Label(const std::string& name) {
  std::string label = name;
  for (const char* cut : {"kvr2-", ".png"}) {
    // Only the first match of each piece is cut, and a name without it stays as it is:
    // "kvr2-narrows.png" becomes "narrows".
    if (const std::size_t at = label.find(cut); at != std::string::npos) label.erase(at, std::strlen(cut));
  }
  return label;
}

void DrawCell(Skin& skin, const Entry& entry, int cell) {
  // Cells run left to right, then down: cell 10 is column 2, row 1, at (160, 80).
  const int x = (cell % kColumns) * kCellWidth;
  const int y = (cell / kColumns) * kCellHeight;
  Video& video = *skin.video;
  UnlockScreen(video);
  FillRect(video, x, y + kCellHeight - kLabelHeight, kCellWidth, kLabelHeight, 0x000000);
  FillRect(video, x + kCellWidth - 1, y, 1, kCellHeight, 0x202020);
  Sprite& sprite = *entry.sprite;
  if (sprite.Loaded()) {
    const int w = sprite.Width(), h = sprite.Height();
    const int boxW = kCellWidth - 4, boxH = kCellHeight - kLabelHeight - 4;
    // Shrinks to fit the 76 x 65 box but never enlarges. A 128 x 64 sprite gets scale 76 / 128 and
    // is shown at 76 x 38, 13 pixels below the box's top. The max calls avoid a division by zero
    // here and keep a very thin sprite at least one pixel wide and high below.
    const double scale = std::min({1.0, static_cast<double>(boxW) / std::max(w, 1), static_cast<double>(boxH) / std::max(h, 1)});
    const int shownW = std::max(1, static_cast<int>(w * scale)), shownH = std::max(1, static_cast<int>(h * scale));
    const int oldX = sprite.X(), oldY = sprite.Y();
    sprite.SetSize(shownW, shownH, 0);
    sprite.SetPosition(x + 2 + (boxW - shownW) / 2, y + 2 + (boxH - shownH) / 2);
    sprite.Draw();
    // The sprite is the skin's own, so its size and place are put back for whoever draws it next.
    sprite.SetSize(w, h, 0);
    sprite.SetPosition(oldX, oldY);
  } else {
    FillRect(video, x + 20, y + 20, kCellWidth - 40, kCellHeight - 50, 0x802020);
  }
  // Long labels are cut at the cell's divider instead of running into the next cell. The clip
  // lives in the shared font, so it is opened to the whole screen again afterwards.
  SetTextClip(skin.font, x, y, x + kCellWidth - 1, y + kCellHeight);
  DrawTextClipped(skin.font, kLabelSize, sprite.Loaded() ? 0xFFFFFF : 0xFF6060, x + 2, y + kCellHeight - kLabelHeight,
                  Label(entry.name), 255);
  SetTextClip(skin.font, 0, 0, kScreenWidth, kScreenHeight);
}

void TextPage(Skin& skin) {
  ClearScreen(skin.video, 24, 24, 40);
  int y = 4;
  for (int size : {10, 14, 17, 25, 36, 50}) {
    // Each line moves y down by its size plus 4, so the six sizes end at y = 180, where the
    // outlined sample starts.
    DrawText(skin.font, size, 0xFFFFFF, 8, y, Format("%d: The quick brown fox jumps 0123456789", size));
    y += size + 4;
  }
  DrawTextOutlined(skin.font, 25, 0x000000, 0xFFD040, 8, y, "Outlined: PERFECT 1234 COMBO", 255);
  y += 30;
  const std::uint32_t colours[4] = {0xFFFFFF, 0xFF4040, 0x40FF40, 0x4080FF};
  DrawTextColoured(skin.font, 25, 0x000000, 0, colours, 4, 8, y, "Tags: {c1}red {c2}green {c3}blue", 255);
  y += 32;
  DrawTitle(skin.font, 30, 0xFFFFFF, 8, y, 30, 300, "A Long Song Title (Extended Remix)", 255);
  DrawTitle(skin.font, 17, 0xC0C0FF, 330, y, 30, 300, "Squeezed Into Three Hundred Pixels", 255);
}

// Appends the screen's pixels to the sheet at the page's place.
void CopyPage(Video& video, FIBITMAP* sheet, int page) {
  UnlockScreen(video);
  SDL_Surface* screen = ScreenSurface(video);
  SDL_LockSurface(screen);
  const int sheetHeight = static_cast<int>(FreeImage_GetHeight(sheet));
  for (int y = 0; y < kScreenHeight; ++y) {
    BYTE* line = FreeImage_GetScanLine(sheet, sheetHeight - 1 - (page * kScreenHeight + y));
    const auto* row = static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch;
    for (int x = 0; x < kScreenWidth; ++x) {
      std::uint32_t raw = 0;
      // Copying byte by byte works for each pixel depth and for 3-byte pixels that are not
      // aligned; SDL_GetRGB then unpacks the value by the screen's format.
      std::memcpy(&raw, row + x * screen->format->BytesPerPixel, screen->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(raw, screen->format, &r, &g, &b);
      line[x * 3 + FI_RGBA_RED] = r;
      line[x * 3 + FI_RGBA_GREEN] = g;
      line[x * 3 + FI_RGBA_BLUE] = b;
    }
  }
  SDL_UnlockSurface(screen);
}

}  // namespace

int SaveSkinContactSheet(Skin& skin, const std::string& path, ContactSheetReport& report, int showMs,
                         WindowEvents* events) {
  // Leaves report untouched; the failures further down return 0 with the counts already filled in.
  if (skin.video == nullptr || ScreenSurface(*skin.video) == nullptr) return 0;
  Video& video = *skin.video;
  std::vector<Entry> entries;
  // Every sprite is shown, whether or not a screen has asked for it yet.
  EnsureAllSkinSheets(skin);
  ForEachSkinSprite(skin, [&entries](const std::string& name, Sprite& sprite) { entries.push_back({name, &sprite}); });
  report = ContactSheetReport{};
  report.sprites = static_cast<int>(entries.size());
  for (const Entry& entry : entries) {
    if (entry.sprite->Loaded()) {
      ++report.loaded;
    } else {
      report.missing.push_back(entry.name);
    }
  }
  constexpr int kPerPage = kColumns * kRows;
  // One text page plus the sprites rounded up to whole pages of 48: 100 sprites need 1 + 147 / 48
  // = 4 pages.
  report.pages = 1 + (report.sprites + kPerPage - 1) / kPerPage;
  report.width = kScreenWidth;
  report.height = report.pages * kScreenHeight;
  BitmapPtr sheet(FreeImage_Allocate(report.width, report.height, 24));
  if (!sheet) return 0;
  auto show = [&video, showMs, events] {
    if (showMs <= 0 || events == nullptr) return;
    const std::uint32_t start = SDL_GetTicks();
    // The unsigned difference stays right even when the tick counter wraps past zero during the
    // wait.
    while (SDL_GetTicks() - start < static_cast<std::uint32_t>(showMs)) {
      PresentFrame(video, *events);
      SDL_Delay(16);
    }
  };
  TextPage(skin);
  CopyPage(video, sheet.get(), 0);
  show();
  for (int page = 1; page < report.pages; ++page) {
    Checkerboard(video);
    for (int cell = 0; cell < kPerPage; ++cell) {
      const std::size_t index = static_cast<std::size_t>((page - 1) * kPerPage + cell);
      if (index < entries.size()) DrawCell(skin, entries[index], cell);
    }
    // Copied before show(), so the saved page does not depend on what the screen holds after
    // PresentFrame.
    CopyPage(video, sheet.get(), page);
    show();
  }
  return FreeImage_Save(FIF_PNG, sheet.get(), path.c_str(), 0) ? 1 : 0;
}

}  // namespace kv
