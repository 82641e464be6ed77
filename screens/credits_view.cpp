/*
 * Draws a frame of the credits from the CreditsScreen state and a time in ms, and loads and frees
 * the pictures it needs. LoadCreditsImages fills a CreditsImages, DrawCredits uses it on the
 * frames that follow, and ReleaseCreditsImages empties it. No position is kept between frames: the
 * places of pictures and lines are worked out anew from t, so a late frame causes no drift. Layers
 * are painted back to front, ending with the black overlay.
 */
#include "screens/credits_view.h"

#include <algorithm>

#include "library/song_table.h"
#include "platform/path_resolve.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/credits.h"

namespace kv {
namespace {

constexpr int kCreditsTextSize = 20;

void LoadPicture(Skin& skin, Sprite& picture, const Song& song) {
  if (!song.backgroundFile.empty()) {
    picture.Load(skin.video, ResolvePath("Songs/" + song.group + "/" + song.folder + "/" + song.backgroundFile), 0, 1);
  }
  // Catches both a song without a background and one whose file did not load.
  if (!picture.Loaded()) LoadSkinImage(skin.video, skin.Name(), "def-background.png", picture, 0, 1);
  picture.SetSize(kCreditsPictureWidth, kCreditsPictureHeight, 1);
}

void DrawCentred(Skin& skin, int size, std::uint32_t colour, int centreX, int y, const std::string& text, int alpha) {
  DrawTextAlpha(skin.font, size, static_cast<int>(colour), centreX - TextWidth(skin.font, size, text) / 2, y, text,
                alpha);
}

}  // namespace

void LoadCreditsImages(Skin& skin, CreditsImages& images, const SongTable& table, const std::vector<int>& songs) {
  LoadPNG(skin.video, skin.Name(), "kvr2-credits.png", images.background, 0, 1);
  images.pictureCount = 0;
  // Song numbers outside the table are skipped without using up a slot, so the pictures stay
  // packed from 0 and pictureCount can serve as the column's length.
  for (int song : songs) {
    if (images.pictureCount >= static_cast<int>(images.pictures.size())) break;
    if (song < 0 || song >= table.Count()) continue;
    LoadPicture(skin, images.pictures[static_cast<std::size_t>(images.pictureCount++)],
                table.songs[static_cast<std::size_t>(song)]);
  }
  if (images.overlay.Create(skin.video, kScreenWidth, kScreenHeight, kCreateRgb24)) images.overlay.SetColour(0x000000);
}

void ReleaseCreditsImages(CreditsImages& images) {
  images.background.Free();
  for (Sprite& picture : images.pictures) picture.Free();
  images.pictureCount = 0;
  images.overlay.Free();
}

// The column is count x 180 pixels tall and moves one pixel per 24 ms. With 16 pictures it is
// 2880: at 240 ms the shift is 10, so picture 15 lands on 2710, which is above 2700 and becomes
// -170, sliding in at the top while picture 0 stands at 10. A count of 0 must return early, as the
// column is a divisor.
int CreditsPictureY(int index, int count, std::uint32_t t) {
  if (count <= 0) return 0;
  const int column = count * kCreditsPictureHeight;
  const int shift = static_cast<int>((t / kCreditsPictureMsPerPixel) % static_cast<std::uint32_t>(column));
  int y = (index * kCreditsPictureHeight + shift) % column;
  if (y > column - kCreditsPictureHeight) y -= column;  // partly above the top
  return y;
}

void DrawCredits(Skin& skin, const CreditsScreen& screen, CreditsImages& images, const std::string& versionText,
                 std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  images.background.Draw();
  for (int k = 0; k < images.pictureCount; ++k) {
    Sprite& picture = images.pictures[static_cast<std::size_t>(k)];
    const int y = CreditsPictureY(k, images.pictureCount, t);
    if (y <= -kCreditsPictureHeight || y >= kScreenHeight) continue;
    picture.SetPosition(0, y);
    picture.Draw();
  }
  const std::vector<std::string>& lines = screen.Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CreditsLineStyle style = StyleOfCreditsLine(lines[i]);
    const int y = CreditsLineY(static_cast<int>(i), t) - style.raise;
    // The alpha comes from the raised y, so a raised line fades by where it is really drawn. Blank
    // lines are skipped but still count in i, which keeps the places of the lines after them.
    const int alpha = CreditsLineAlpha(y);
    if (alpha <= 0 || style.text.empty()) continue;
    DrawCentred(skin, kCreditsTextSize, style.colour, kCreditsTextCentreX, y, style.text, alpha);
  }
  const int closing = screen.ClosingAlpha(t);
  if (closing > 0) {
    DrawCentred(skin, kLargeFontSize, 0xFFFFFF, kClosingCentreX, 150, kThankYouText, closing);
    DrawCentred(skin, kSmallFontSize, 0x008080, kClosingCentreX, 190, kProgramName, closing);
    DrawCentred(skin, kSmallFontSize, 0x808000, kClosingCentreX, 210, kMakersLine, closing);
    DrawCentred(skin, kSmallFontSize, 0x808080, kClosingCentreX, 230, versionText, closing);
  }
  const int black = CreditsScreen::FadeFromBlackAlpha(t);
  if (black > 0 && images.overlay.Loaded()) {
    images.overlay.SetAlpha(black);
    images.overlay.Draw();
  }
}

}  // namespace kv
