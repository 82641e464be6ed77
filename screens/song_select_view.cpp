/*
 * Draws a frame of song select from a SongSelectScreen that it only reads. SongSelectView::Draw
 * paints back to front, from the background through the wheel to the short message on top. The
 * wheel goes through WheelOf, which gathers what it needs into a SongWheel, so that DrawSongWheel
 * and its helpers work without the screen class. Many sprites are shared by several plates or by
 * other screens, so code that tints, fades or resizes one sets it back afterwards or sets it anew
 * before the next use. The radar pictures are kept between frames and redrawn only when the
 * screen's radar version changes.
 */
#include "screens/song_select_view.h"

#include <algorithm>
#include <cmath>

#include "common/settings.h"
#include "common/text.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_shown_text.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/menu_media.h"
#include "screens/menu_pieces.h"

namespace kv {
namespace {

constexpr int kTitleSize = 20;
constexpr int kArtistSize = 14;
constexpr int kFolderNameSize = 28;
constexpr int kCaptionSize = 17;
constexpr int kBannerX = 30, kBannerY = 127, kBannerW = 254, kBannerH = 79;
constexpr std::uint32_t kGroupPlateColour = 0x283C78;

// The shadow goes first so that the text covers it where the two overlap.
void ShadowText(Skin& skin, int size, int colour, int shadow, int x, int y, std::string_view text, int dx = 1,
                int dy = 1) {
  DrawText(skin.font, size, shadow, x + dx, y + dy, text);
  DrawText(skin.font, size, colour, x, y, text);
}

// Cuts a sheet of four 16x16 cells stacked from top to bottom; cell 3 starts at y 48. When the
// sheet can't be loaded the cells are left as they were, which DrawWheelScrollBar tests for.
void CutSheet(Skin& skin, const std::string& file, std::array<Sprite, 4>& cells) {
  BitmapPtr sheet = LoadPNGtoFI(skin.Name(), file, 0);
  if (!sheet) return;
  for (int k = 0; k < 4; ++k) cells[static_cast<std::size_t>(k)].LoadFromBitmap(skin.video, sheet.get(), 0, 16 * k, 16, 16, 1, 0);
}

// The banner window with a scrolling banner and its copy 254 pixels left.
void DrawScrollingBanner(Sprite& banner, std::uint32_t now) {
  // One pixel every 24 ms, and 6096 is 254 * 24, so the shift runs from 0 to 253 and starts again
  // without a jump. At now = 2400 the banner stands at x 130 and its copy at -124, which fills the
  // window's left part. Both are clipped to the window.
  const int x = static_cast<int>(now % 6096) / 24 + kBannerX;
  banner.SetSize(kBannerW, kBannerH, 0);
  for (int copy : {x, x - kBannerW}) {
    banner.SetPosition(copy, kBannerY);
    banner.DrawClipped(kBannerX, kBannerY, kBannerX + kBannerW, kBannerY + kBannerH);
  }
}

}  // namespace

// ---- Pure helpers ---------------------------------------------------------------
std::array<double, 5> ClampRadar(const std::array<double, 5>& values) {
  // Each limit is the value at which the longest ring still fits round the centre at 92: 84.25 *
  // 0.01092 * 100 is about 92, which puts the top corner at y 0. A change to the directions in
  // RadarCorner needs new limits here.
  static constexpr double kMax[5] = {88.8, 84.25, 90.0, 90.0, 88.8};
  std::array<double, 5> out{};
  for (std::size_t k = 0; k < 5; ++k) out[k] = std::clamp(values[k], 0.0, kMax[k]);
  return out;
}

// Gives corner k of the ring at i percent of full size, measured from the centre (92, 92). For k =
// 1, i = 100 and a value of 50 the offset is -54.6, cut to -54, so the corner is at (92, 38). The
// final clamp keeps the point inside the image for any input.
void RadarCorner(int i, int k, const std::array<double, 5>& v, int& x, int& y) {
  // Corner k uses value kValue[k] and the axis direction kDir[k].
  static constexpr int kValue[5] = {0, 1, 4, 3, 2};
  // The corners go round the pentagon in order, so that joining k to k + 1 gives its outline. The
  // values are stored in another order, hence kValue.
  static constexpr double kDir[5][2] = {
      {-0.01036, -0.00336}, {0.0, -0.01092}, {0.01036, -0.00336}, {0.00644, 0.00896}, {-0.00644, 0.00896}};
  const double value = v[static_cast<std::size_t>(kValue[k])];
  x = std::clamp(92 + static_cast<int>(kDir[k][0] * i * value), 0, kRadarSize - 1);
  y = std::clamp(92 + static_cast<int>(kDir[k][1] * i * value), 0, kRadarSize - 1);
}

// Fills the pentagon by drawing 100 rings of growing size, the last one as its outline. The fill
// has 0x40 in the top byte of its colour and the outline 0xFF, with the same RGB below.
void DrawRadar(Sprite& image, int player, const std::array<double, 5>& values) {
  if (!image.Loaded()) return;
  image.ClearPixels();
  const std::array<double, 5> v = ClampRadar(values);
  const std::uint32_t inner = player == 0 ? 0x4040D0FFu : 0x40FFD020u;
  const std::uint32_t outer = (inner & 0x00FFFFFFu) | 0xFF000000u;
  for (int i = 1; i <= 100; ++i) {
    const std::uint32_t colour = i == 100 ? outer : inner;
    for (int k = 0; k < 5; ++k) {
      int x1, y1, x2, y2;
      RadarCorner(i, k, v, x1, y1);
      RadarCorner(i, (k + 1) % 5, v, x2, y2);
      image.DrawLine(x1, y1, x2, y2, &colour, 1, 0);
      // Neighbouring rings can lie more than a pixel apart once rounded, so each line is repeated
      // one pixel to the left and one up to close the gaps. The max keeps the copies inside the
      // image.
      image.DrawLine(std::max(0, x1 - 1), y1, std::max(0, x2 - 1), y2, &colour, 1, 0);
      image.DrawLine(x1, std::max(0, y1 - 1), x2, std::max(0, y2 - 1), &colour, 1, 0);
      // Only the outline gets copies to the right and below too, which makes it thicker on every
      // side.
      if (i == 100) {
        image.DrawLine(std::min(kRadarSize - 1, x1 + 1), y1, std::min(kRadarSize - 1, x2 + 1), y2, &colour, 1, 0);
        image.DrawLine(x1, std::min(kRadarSize - 1, y1 + 1), x2, std::min(kRadarSize - 1, y2 + 1), &colour, 1, 0);
      }
    }
  }
  // Called once after all the lines, not per ring, as the picture is used only when complete.
  image.PixelsChanged();
}


std::uint32_t StageHeaderTint(Skin& skin, int stage, int maxStage) {
  // White for stage 0 and, when the stage count is limited, from the last stage on: with a limit
  // of 3, stage 3 is white while stage 1 takes entry 0. With an unlimited count the clamp lets
  // stages past the end of the table keep its last colour.
  if (stage == 0 || (maxStage < kUnlimitedStages && stage >= maxStage)) return 0xFFFFFF;
  const int index = std::clamp(stage, 1, kStageColourCount) - 1;
  return skin.record.stageColours[static_cast<std::size_t>(index)];
}

// ---- Images ---------------------------------------------------------------------
void SongSelectImages::Load(Skin& skin) {
  LoadPNG(skin.video, skin.Name(), "kvr2-song.png", background, 0, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-plate.png", plate, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-selplate.png", highlight, 1, 1);
  highlight.SetPosition(300, 218);
  LoadPNG(skin.video, skin.Name(), "kvr2-bpms.png", bpms, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-difficulties.png", difficulties, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-folder.png", folder, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-lfolder.png", letterFolder, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-best.png", best, 1, 1);
  CutSheet(skin, "kvr2-slider.png", slider);
  LoadPNG(skin.video, skin.Name(), "banner-roulette.png", roulette, 0, 1);
  roulette.SetSize(kBannerW, kBannerH, 0);
  roulette.SetPosition(kBannerX, kBannerY);
  // A small 8x8 image of one colour, stretched to the banner's size. If it can't be created,
  // DrawGroupPlate still writes the folder's name.
  if (groupPlate.Create(skin.video, 8, 8, kCreateRgb24)) {
    groupPlate.SetColour(kGroupPlateColour);
    groupPlate.SetSize(kBannerW, kBannerH, 0);
    groupPlate.SetPosition(kBannerX, kBannerY);
  }
}

// Works from a fixed list, so an image added to Load has to be added here as well.
void SongSelectImages::Free() {
  for (Sprite* s :
       {&background, &plate, &highlight, &bpms, &difficulties, &folder, &letterFolder, &best, &roulette, &groupPlate}) {
    s->Free();
  }
  for (Sprite& s : slider) s.Free();
}

// The media is only borrowed and may be null; WheelOf checks it before asking for a banner.
SongSelectView::SongSelectView(Skin& skin, MenuMedia* media) : skin_(skin), media_(media) {
  EnsureSkinSheets(skin, kSongSelectSkinSheets);
  images_.Load(skin);
}
SongSelectView::~SongSelectView() { images_.Free(); }

// ---- Frame ----------------------------------------------------------------------
void SongSelectView::Draw(const SongSelectScreen& screen, std::uint32_t now) {
  SkinImages& common = skin_.images;
  if (images_.background.Loaded()) {
    images_.background.SetPosition(0, 0);
    images_.background.Draw();
  } else {
    ClearScreen(skin_.video, 0, 0, 0);
  }
  // The SongWheel is built anew for each frame and used up in this call, so its pointers into the
  // screen don't outlive what they point to.
  DrawSongWheel(skin_, WheelOf(screen, now, media_), images_);

  Sprite& marker = common.styles[static_cast<std::size_t>(StyleMarkerIndex(screen.Players()))];
  marker.SetPosition(400, 0);
  marker.Draw();
  DrawMenuTimer(skin_, screen.TimeLimitOn(), screen.RemainingMs(), now);
  DrawRadars(screen);

  // The highlight pulses twice a second: s climbs from 0 to 250 and falls back, so the alpha moves
  // between 32 and 94. At n = 100 and again at n = 400 it is 57.
  const int n = static_cast<int>(now % 500);
  const int s = n < 250 ? n : 500 - n;
  images_.highlight.SetAlpha(32 + s / 4);
  images_.highlight.SetPosition(300, 218);
  images_.highlight.Draw();

  // The cycle time is an unsigned difference, so it stays right even when the clock wraps round.
  // On a plate there is no song and so no BPM.
  if (const Song* song = screen.CurrentSong()) DrawBpm(*song, now - screen.BpmCycleStart());

  const int maxStage = screen.MaxStage();
  common.stages.SetColour(StageHeaderTint(skin_, screen.Stage(), maxStage));
  DrawStageHeader(screen.Stage(), 40, 105, -1, maxStage, common.stages);

  // The roulette's hint takes the caption's place while it asks for Start.
  const std::string hint = screen.RouletteHint();
  // Both sides of the choice are named strings, so the reference makes no copy and hint has to
  // live until the text is drawn. The text's width is taken off 630 to align it to the right edge.
  const std::string& caption = hint.empty() ? screen.List().caption : hint;
  const int captionColour = hint.empty() ? 0x808080 : 0xFFFF30;
  ShadowText(skin_, kCaptionSize, captionColour, 0x000000, 630 - TextWidth(skin_.font, kCaptionSize, caption), 439,
             caption);

  DrawModifierBars(screen, now);
  DrawScrollBar(screen);

  // Drawn last so that nothing of the frame covers it.
  if (screen.MessageShown(now)) {
    DrawText(skin_.font, kSmallFontSize, 0x000000, 4, 4, screen.Message());
    DrawText(skin_.font, kSmallFontSize, 0xFFFFFF, 2, 2, screen.Message());
  }
}

namespace {

void DrawSongPlate(Skin& skin, const SongWheel& w, SongSelectImages& images, const Song& song, int item, int x, int y,
                   int alpha);
void DrawFolderPlate(Skin& skin, const SongWheel& w, SongSelectImages& images, const Collection& c, int x, int y,
                     std::uint32_t now, int alpha);

// A folder without a banner picture: a plate of its own with the folder's
// name (a genre's up to its line break), fitted to the banner's width.
void DrawGroupPlate(Skin& skin, const SongWheel& w, SongSelectImages& images) {
  if (w.position.collection < 0 || w.position.collection >= w.list->Count()) return;
  const std::string& full = w.list->collections[static_cast<std::size_t>(w.position.collection)].name;
  // A name without a line break is kept whole, as find then returns npos and substr stops at the
  // end.
  const std::string name = full.substr(0, full.find('\n'));
  if (images.groupPlate.Loaded()) images.groupPlate.Draw();
  constexpr int kMargin = 10;
  constexpr int kMaxWidth = kBannerW - 2 * kMargin;
  // The width is capped before centring, so a long name starts at the margin instead of left of
  // the banner. A width of 100 gives x 107; anything of 234 or more gives x 40, and DrawTitle gets
  // the same limit for the drawn text.
  const int width = std::min(TextWidth(skin.font, kLargeFontSize, name), kMaxWidth);
  const int x = kBannerX + (kBannerW - width) / 2;
  const int y = kBannerY + (kBannerH - kLargeFontSize) / 2;
  DrawTitle(skin.font, kLargeFontSize, 0x000000, x + 2, y + 2, kLargeFontSize, kMaxWidth, name, 255);
  DrawTitle(skin.font, kLargeFontSize, 0xFFFFFF, x, y, kLargeFontSize, kMaxWidth, name, 255);
}

// Picks one picture for the banner window. Without a current song it is the roulette banner, the
// collection's banner or the group plate; with one it is the wide banner, the background picture
// or the skin's default.
void DrawBigBanner(Skin& skin, const SongWheel& w, SongSelectImages& images, std::uint32_t now) {
  const Song* song = w.CurrentSong();
  if (song == nullptr) {
    if (w.OnRoulettePlate()) {
      if (images.roulette.Loaded()) DrawScrollingBanner(images.roulette, now);
      // Returns even when the roulette image is not loaded, so the roulette entry does not fall
      // through to a group plate.
      return;
    }
    Sprite* banner = w.collectionBanner;
    if (banner == nullptr) {
      DrawGroupPlate(skin, w, images);
      return;
    }
    // In the title and artist sorts the collection banner scrolls; in the others it stands still.
    if (w.sortMethod == kSortTitle || w.sortMethod == kSortArtist) {
      DrawScrollingBanner(*banner, now);
      return;
    }
    banner->SetSize(kBannerW, kBannerH, 0);
    banner->SetPosition(kBannerX, kBannerY);
    banner->Draw();
    return;
  }
  // The background picture is considered only when there is no wide banner image at all. A wide
  // banner that exists but is not loaded yet therefore gives the default banner, not the
  // background for a few frames.
  Sprite* wide = song->wideBanner && !song->bannerFile.empty() ? song->bannerImage : nullptr;
  Sprite* picture = !wide ? song->backgroundImage : nullptr;
  if (wide && wide->Loaded()) {
    wide->SetSize(kBannerW, kBannerH, 0);
    wide->SetPosition(kBannerX, kBannerY);
    wide->Draw();
  } else if (picture && picture->Loaded()) {
    // At 256x192 the picture is taller than the banner window but has nearly the same centre,
    // about y 167.
    picture->SetSize(256, 192, 0);
    picture->SetPosition(29, 71);
    picture->Draw();
  } else {
    Sprite& fallback = skin.images.defaultBanner;
    fallback.SetSize(kBannerW, kBannerH, 0);
    fallback.SetPosition(kBannerX, kBannerY);
    fallback.Draw();
  }
  // The CD title is aligned to x 280 by its own width and not scaled; the clip cuts a larger one
  // at its left and bottom. It is drawn after the banner so that it lies on top.
  if (song->cdTitleState == 2 && song->cdTitleImage && song->cdTitleImage->Loaded()) {
    Sprite& cd = *song->cdTitleImage;
    cd.SetPosition(280 - cd.Width(), 131);
    cd.DrawClipped(194, 131, 281, 174);
  }
}

void DrawMarkersAndDifficulties(Skin& skin, const SongWheel& w, SongSelectImages& images) {
  const Song* song = w.CurrentSong();
  if (song == nullptr) return;
  SkinImages& common = skin.images;
  const int panels = w.panels;
  // The two icons show only while the wheel rests. The difficulty frames and ratings below are
  // drawn during a move too.
  if (!!w.atRest) {
    const bool smaniac = panels != 6 && HasChart(*song, panels, kSManiac);
    bool battle = false;
    for (int d = kFirstBattleDifficulty; d <= kLastBattleDifficulty; ++d) battle = battle || HasChart(*song, panels, d);
    // Battle charts need two players, so their icon stays away unless both are active, even when
    // the song has such charts.
    battle = battle && (w.Active(0) && w.Active(1));
    // In the gap between the banner and the difficulty frames: stacked at
    // x 33 they covered the banner's bottom-left corner. A second icon goes
    // to the banner's right end, clear of the radar's VOLTAGE label.
    const int y = kBannerY + kBannerH;
    if (smaniac) {
      common.icons[0].SetPosition(33, y);
      common.icons[0].Draw();
    }
    if (battle) {
      Sprite& icon = common.icons[1];
      icon.SetPosition(smaniac ? kBannerX + kBannerW - 3 - icon.Width() : 33, y);
      icon.Draw();
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (!w.Active(p)) continue;
    const int d = (*w.players)[static_cast<std::size_t>(p)].difficulty;
    // The sheet has a column for each player and a row for each difficulty, 76x38 a cell. Battle
    // difficulties use the rows again from the top: player index 1 at difficulty 5 gets the cell
    // at (76, 38), drawn at x 218.
    if (images.difficulties.Loaded()) DrawPart(images.difficulties, 11 + 207 * p, 224, 76, 38, 76 * p, 38 * (d % 4));
    const int index = FeetIndex(panels, d);
    // FeetIndex gives a negative index when it has no slot for the difficulty, and the rating is
    // then 0.
    const int rating = index >= 0 ? song->feet[static_cast<std::size_t>(index)] : 0;
    const int x = 13 + 158 * p;
    if (d >= 4) {
      ShadowText(skin, kSmallFontSize, 0xFFFFFF, 0x000000, x, 415, "BATTLE");
      const std::string level = Format("x %d", rating);
      // The level ends at x + 120 whatever its number of digits, and the single foot follows its
      // start 18 pixels to the left.
      const int start = x + 120 - TextWidth(skin.font, kSmallFontSize, level);
      ShadowText(skin, kSmallFontSize, 0xFFFFFF, 0x000000, start, 415, level);
      Sprite& foot = common.feet[0];
      foot.SetColour(DifficultyTint(d % 4));
      foot.SetPosition(start - 18, 413);
      foot.Draw();
    } else {
      DrawFeet(skin, d, rating, x, 413, 10);
    }
  }
}

// Lays out eleven plates round the current item, which has slot 5, and draws them from top to
// bottom with their shading.
void DrawPlates(Skin& skin, const SongWheel& w, SongSelectImages& images, std::uint32_t now) {
  const CollectionList& list = *w.list;
  // With no collections there is nothing to walk through, and the collection lookup below would
  // have no valid entry.
  if (list.Count() == 0) return;
  // Five items before the current one, then the current and five after.
  std::array<WheelPosition, 11> items;
  items[5] = w.position;
  // Each slot is worked out from its neighbour nearer the centre, so both loops have to run
  // outwards from slot 5.
  for (int i = 4; i >= 0; --i) items[static_cast<std::size_t>(i)] = PreviousItem(list, items[static_cast<std::size_t>(i + 1)]);
  for (int i = 6; i <= 10; ++i) items[static_cast<std::size_t>(i)] = NextItem(list, items[static_cast<std::size_t>(i - 1)]);
  const bool stopped = w.phase == RoulettePhase::kStopped;
  const bool shade = !!w.shade;
  // Holds the titles inside the wheel's window. It has to be put back after the loop, or the text
  // drawn later in the frame would be cut too.
  SetTextClip(skin.font, 0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
  for (int i = 0; i <= 10; ++i) {
    // With a scroll offset of 0 slot 5 gets index 215 and y 218, exactly where the highlight lies.
    // The offset shifts all the plates together while the wheel moves.
    const int index = kPlatePitch * i + w.scrollOffset;
    const int y = index + 3;
    // The curve starts at position 0, so a plate above it is left out: with an offset of -20 slot
    // 0 is skipped and slot 1 is drawn at index 23.
    if (y <= 0 || index < 0) continue;
    const int x = WheelCurveX(index);
    const WheelPosition at = items[static_cast<std::size_t>(i)];
    const int songIndex = SongAt(list, at);
    const Collection& c = list.collections[static_cast<std::size_t>(at.collection)];
    Sprite* plateImage = nullptr;
    // When the hook is set it draws the plate in place of the song and folder code, while the
    // shading below still uses the song plate's shape.
    if (w.coursePlate) {
      w.coursePlate(at, x, y, stopped && i != 5 ? 64 : 255);
      plateImage = &images.plate;
    } else if (songIndex >= 0) {
      const Song& song = w.table->songs[static_cast<std::size_t>(songIndex)];
      // Once the roulette has stopped, only its pick in slot 5 is bright, selectable or not.
      // Otherwise songs that can't be selected are dimmed.
      const bool dim = stopped ? i != 5 : !song.selectable;
      DrawSongPlate(skin, w, images, song, at.item, x, y, dim ? 64 : 255);
      plateImage = &images.plate;
    } else {
      DrawFolderPlate(skin, w, images, c, x, y, now, stopped && i != 5 ? 64 : 255);
      plateImage = w.sortMethod > kSortDifficulty ? &images.letterFolder : &images.folder;
    }
    const int shadeAlpha = ShadeAlpha(x);
    // The shading is the plate's own image drawn again in black, so it follows the plate's
    // outline. Folder plates are drawn 5 pixels further right, hence x + 5. White and full alpha
    // are restored because the next plates use the same sprite.
    if (shade && shadeAlpha > 0 && plateImage->Loaded()) {
      plateImage->SetColour(0x000000);
      plateImage->SetAlpha(shadeAlpha);
      plateImage->SetPosition(plateImage == &images.plate ? x : x + 5, y);
      plateImage->DrawClipped(0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
      plateImage->SetColour(0xFFFFFF);
      plateImage->SetAlpha(255);
    }
  }
  SetTextClip(skin.font, 0, 0, kScreenWidth, kScreenHeight);
}

void DrawSongPlate(Skin& skin, const SongWheel& w, SongSelectImages& images, const Song& song, int item, int x, int y,
                   int alpha) {
  const SkinRecord& record = skin.record;
  images.plate.SetColour(0xFFFFFF);
  images.plate.SetAlpha(alpha);
  images.plate.SetPosition(x, y);
  images.plate.DrawClipped(0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
  images.plate.SetAlpha(255);

  const int colour = static_cast<int>(song.titleColour & 0xFFFFFF);
  // A title with a chain is drawn through DrawRichTitle, any other as plain text. Both put the
  // shadow two pixels right and down and are limited to a width of 200.
  if (song.titleChain) {
    DrawRichTitle(skin.font, kTitleSize, static_cast<int>(record.shadowSong), x + 37, y + 5, kTitleSize, 200,
                  *song.titleChain, alpha, 0);
    DrawRichTitle(skin.font, kTitleSize, colour, x + 35, y + 3, kTitleSize, 200, *song.titleChain, alpha, 0);
  } else {
    const std::string title = ShownTitle(song, FontGlyphs(skin.font));
    DrawTitle(skin.font, kTitleSize, static_cast<int>(record.shadowSong), x + 37, y + 5, kTitleSize, 200, title, alpha);
    DrawTitle(skin.font, kTitleSize, colour, x + 35, y + 3, kTitleSize, 200, title, alpha);
  }
  if (song.artistChain) {
    DrawRichTitle(skin.font, kArtistSize, static_cast<int>(record.shadowSong), x + 37, y + 28, kArtistSize, 200,
                  *song.artistChain, alpha, 0);
    DrawRichTitle(skin.font, kArtistSize, colour, x + 35, y + 26, kArtistSize, 200, *song.artistChain, alpha, 0);
  } else {
    const std::string artist = "/" + ShownArtist(song, FontGlyphs(skin.font));
    DrawTitle(skin.font, kArtistSize, static_cast<int>(record.shadowSong), x + 37, y + 28, kArtistSize, 200, artist,
              alpha);
    DrawTitle(skin.font, kArtistSize, colour, x + 35, y + 26, kArtistSize, 200, artist, alpha);
  }

  SkinImages& common = skin.images;
  for (int p = 0; p < 2; ++p) {
    if (!w.Active(p)) continue;
    const int d = (*w.players)[static_cast<std::size_t>(p)].difficulty;
    // Only difficulties 0 to 3 have a grade icon here, so a player on a battle chart gets none.
    if (d < 0 || d > 3) continue;
    const int profileIndex = (*w.players)[static_cast<std::size_t>(p)].profileIndex;
    // A player with a valid profile sees that profile's record, any other the system record. A
    // missing record counts as grade 0.
    const RecordEntry* entry = w.profiles != nullptr && ProfileAt(*w.profiles, profileIndex) != nullptr
                                   ? song.profileRecord[static_cast<std::size_t>(p)]
                                   : song.systemRecord;
    const int grade = entry ? FindBest(*entry, w.panels, d).bestGrade : 0;
    // Grades outside 1 to 7 take icon 0, which keeps the index inside the table.
    Sprite& icon = common.grades[static_cast<std::size_t>(grade >= 1 && grade <= 7 ? grade : 0)];
    icon.SetSize(30, 30, 0);
    icon.SetAlpha(alpha);
    icon.SetPosition(x + 245 + 40 * p, y + 7);
    icon.DrawClipped(0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
    icon.SetAlpha(255);
    // These icons belong to the skin's common images, so the 30x30 size must not stay on them.
    icon.ResetSize();
  }
  const bool bestMarks = w.sortMethod == kSortPlayersBest && PlayersBestMedal(song, w.panels, item) != 0;
  if (bestMarks && images.best.Loaded()) {
    // The medals stand side by side in one image, 30 pixels each. Moving the image left by 30 *
    // item and clipping to a 30-pixel window shows one of them: item 2 shows columns 60 to 89. The
    // window is also cut to the wheel's edges.
    images.best.SetPosition(x + 6 - 30 * item, y + 2);
    images.best.DrawClipped(x + 6, std::max(y + 2, kWheelClipTop), x + 36, std::min(y + 32, kWheelClipBottom));
  }
  // The mark moves down from y + 15 to y + 30 when a medal takes the upper place.
  if (song.newMark) {
    // Clipped like the plate: a plate half out of the wheel must not put its
    // mark over the style emblem or the help line.
    const int markY = bestMarks ? y + 30 : y + 15;
    DrawTextClipped(skin.font, kSmallFontSize, 0x000000, x + 7, markY + 1, "NEW!", alpha);
    DrawTextClipped(skin.font, kSmallFontSize, 0xFFFF00, x + 6, markY, "NEW!", alpha);
  }
}

void DrawFolderPlate(Skin& skin, const SongWheel& w, SongSelectImages& images, const Collection& c, int x, int y,
                     std::uint32_t now, int alpha) {
  const SkinRecord& record = skin.record;
  // A roulette collection is known by a negative first entry, where real collections hold song
  // table indexes. The count is tested first because front() on an empty list is undefined.
  const bool roulette = c.Count() > 0 && c.songs.front() < 0;
  // The letter-folder plate's circle holds a letter; a roulette plate spells
  // its name from there, so it keeps the plain folder plate in every sort.
  Sprite& plate = w.sortMethod > kSortDifficulty && !roulette ? images.letterFolder : images.folder;
  plate.SetColour(c.colour);
  plate.SetAlpha(alpha);
  plate.SetPosition(x + 5, y);
  plate.DrawClipped(0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
  plate.SetColour(0xFFFFFF);
  plate.SetAlpha(255);
  if (!roulette) {
    DrawTitle(skin.font, kFolderNameSize, static_cast<int>(record.shadowTitle), x + 41, y + 8, kFolderNameSize, 224,
              c.name, alpha);
    DrawTitle(skin.font, kFolderNameSize, static_cast<int>(record.folderNameColour), x + 40, y + 7, kFolderNameSize,
              224, c.name, alpha);
    return;
  }
  // The roulette limited to the current songs is told by this text in its name. It gets smaller
  // letters to leave room for the line below them.
  const bool currentOnly = c.name.find("(Folder)") != std::string::npos;
  const int size = currentOnly ? 17 : 24;
  int pen = x + 37;
  // The first colour moves on every 100 ms and each letter takes the next one, so the rainbow runs
  // through the word. At now = 250 the first letter has entry 2.
  std::size_t entry = (now / 100) % kRainbow.size();
  // Stops after eight letters, which leaves out whatever the name has after them. It goes byte by
  // byte, so those eight have to be single-byte characters.
  for (std::size_t k = 0; k < c.name.size() && k < 8; ++k) {
    const std::string letter(1, c.name[k]);
    DrawTextClipped(skin.font, size, 0x000000, pen + 1, y + 5, letter, alpha);
    DrawTextClipped(skin.font, size, static_cast<int>(kRainbow[entry]), pen, y + 4, letter, alpha);
    pen += TextWidth(skin.font, size, letter) + 10;
    entry = (entry + 1) % kRainbow.size();
  }
  if (currentOnly) DrawTextClipped(skin.font, 12, 0xFFFFFF, x + 40, y + 25, "Current Songs Only", alpha);
}

}  // namespace

// Needs the list, table and players of the SongWheel to be set; the collection banner, profiles
// and plate hook may be empty.
void DrawSongWheel(Skin& skin, const SongWheel& w, SongSelectImages& images) {
  DrawBigBanner(skin, w, images, w.now);
  DrawMarkersAndDifficulties(skin, w, images);
  DrawPlates(skin, w, images, w.now);
}

bool SongWheel::Active(int player) const { return (*players)[static_cast<std::size_t>(player)].joined != 0; }

// Null on a plate, on a roulette entry and for an index outside the table.
const Song* SongWheel::CurrentSong() const {
  const int index = SongAt(*list, position);
  return index >= 0 && index < table->Count() ? &table->songs[static_cast<std::size_t>(index)] : nullptr;
}

bool SongWheel::OnRoulettePlate() const {
  if (position.collection < 0 || position.collection >= list->Count()) return false;
  const Collection& c = list->collections[static_cast<std::size_t>(position.collection)];
  return c.Count() > 0 && c.songs.front() < 0;
}

// Mostly pointers into the screen's data, so the result must not be kept past the frame or past a
// change of the list.
SongWheel WheelOf(const SongSelectScreen& screen, std::uint32_t now, MenuMedia* media) {
  SongWheel w;
  w.list = &screen.List();
  w.table = &screen.Songs();
  w.players = &screen.Players();
  w.profiles = screen.Profiles();
  w.position = screen.Position();
  w.scrollOffset = screen.ScrollOffset();
  w.panels = screen.Panels();
  w.sortMethod = screen.SortMethod();
  w.phase = screen.Phase();
  w.atRest = !screen.MovingOrSpinning();
  w.shade = !screen.NoShading();
  w.collectionBanner = media ? media->CollectionBanner() : nullptr;
  w.now = now;
  return w;
}

void SongSelectView::DrawRadars(const SongSelectScreen& screen) {
  const Song* song = screen.CurrentSong();
  // Returning before the version test leaves a pending redraw waiting until a song is under the
  // cursor again.
  if (song == nullptr) return;
  SkinImages& common = skin_.images;
  // Drawing a radar takes well over a thousand lines, so it is done only when the version changes;
  // the finished pictures are shown each frame.
  if (radarVersion_ != screen.RadarVersion()) {
    radarVersion_ = screen.RadarVersion();
    for (int p = 0; p < 2; ++p) {
      if (!screen.Active(p)) continue;
      const int index = FeetIndex(screen.Panels(), screen.Players()[static_cast<std::size_t>(p)].difficulty);
      if (index < 0) continue;
      std::array<double, 5> values{};
      std::copy(song->radar[static_cast<std::size_t>(index)].begin(), song->radar[static_cast<std::size_t>(index)].end(),
                values.begin());
      DrawRadar(common.radar[static_cast<std::size_t>(p)], p, values);
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (!screen.Active(p)) continue;
    Sprite& radar = common.radar[static_cast<std::size_t>(p)];
    // Both players' radars share one place, the second drawn over the first.
    radar.SetPosition(kRadarX, kRadarY);
    radar.Draw();
  }
}

void SongSelectView::DrawBpm(const Song& song, std::uint32_t cycleMs) {
  const BpmReadOut readOut = ShownBpmRange(song);
  if (!images_.bpms.Loaded() || !readOut.shown) return;
  const int bpm = ShownBpm(readOut.minBpm, readOut.maxBpm, cycleMs);
  images_.bpms.SetColour(BpmColour(bpm));
  // The cell after the ten digits, at 200 in the sheet, goes to the right of the number.
  DrawPart(images_.bpms, 230, 105, 30, 20, 200, 0);
  // A negative value would bring in a minus sign, for which the sheet has no cell.
  const std::string digits = std::to_string(std::max(0, bpm));
  int x = 230;
  // Goes from the last digit to the first, so the number keeps its right edge at x 230: for 150
  // the 0 lands at 210, the 5 at 190 and the 1 at 170.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    x -= 20;
    DrawPart(images_.bpms, x, 105, 20, 20, 20 * (*it - '0'), 0);
  }
  images_.bpms.SetColour(0xFFFFFF);
}


void SongSelectView::DrawModifierBars(const SongSelectScreen& screen, std::uint32_t now) {
  DrawModifierBar(skin_, screen.Players(), {screen.ModifierCursor(0), screen.ModifierCursor(1)},
                  screen.ExtraStage() > 0, now);
}

void SongSelectView::DrawScrollBar(const SongSelectScreen& screen) {
  DrawWheelScrollBar(images_, ScrollThumbY(screen.ScrollPosition(), screen.List().totalEntries, false));
}

void DrawWheelScrollBar(SongSelectImages& images, int thumbY) {
  std::array<Sprite, 4>& s = images.slider;
  // Testing one cell stands for all four, as CutSheet takes them from the same sheet.
  if (!s[0].Loaded()) return;
  s[0].SetPosition(623, 64);
  s[0].Draw();
  // The second cell is stretched to 316 pixels to fill the track between the end pieces at 64 and
  // 396. The thumb comes last so that it lies on the track.
  s[1].SetSize(16, 396 - 80, 0);
  s[1].SetPosition(623, 80);
  s[1].Draw();
  s[2].SetPosition(623, 396);
  s[2].Draw();
  s[3].SetPosition(623, thumbY);
  s[3].Draw();
}

}  // namespace kv
