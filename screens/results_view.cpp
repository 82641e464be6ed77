/*
 * Paints one frame of the results screen from the verdict, the results and the tally, and loads
 * and frees the pictures this needs. DrawResultsFrame turns the screen's time into the tally time
 * t, which includes any skip, and hands it to the parts that pop, pulse or alternate. PopAt gives
 * each number its size and alpha for the time since it appeared, so no animation state is kept
 * here. Later parts cover earlier ones, from the background up to the black fade.
 * LoadResultsImages must run first for the pictures to appear; many parts are left out or replaced
 * by text when a picture is not loaded.
 */
#include "screens/results_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/text.h"
#include "library/profiles.h"
#include "library/song.h"
#include "library/song_shown_text.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/widgets.h"

namespace kv {
namespace {

constexpr int kBannerX = 193, kBannerY = 60, kBannerW = 254, kBannerH = 79;
constexpr int kCountX = 210, kColumnStep = 220, kRowY = 160, kRowStep = 27;
constexpr int kCountAdvance = 11;   // the counter digits' advance at 15 pixels
// Five digits of 11 pixels make a field of 55, so the counts end at x 265 for player 1 and at x
// 485 for player 2.
constexpr int kCountFieldWidth = 5 * kCountAdvance;
constexpr int kScoreY = 346, kTotalY = 374;
constexpr int kScoreRight[2] = {247, 617};
constexpr int kGradeX[2] = {55, 515};
constexpr int kGradeY = 70, kGradeW = 70, kGradeH = 60;
constexpr int kRadarEdge[2] = {148, 493};
constexpr int kRadarTitleX[2] = {16, 493};
constexpr int kRadarY = 177, kRadarStep = 23, kBarHeight = 12, kBarMax = 132;
// The difficulty frames and the stage text between them stand in the
// header strip (above its line at y 44): over the banner area they would
// hide a banner's top, where its title often is.
constexpr int kFrameX[2] = {198, 410};
constexpr int kFrameW = 76, kFrameH = 38;
constexpr int kFrameY = 3;
constexpr int kStageTextSize = 22;
constexpr int kStageTextCentreY = kFrameY + kFrameH / 2;
constexpr int kStageTextCentreX = (kFrameX[0] + kFrameW + kFrameX[1]) / 2;
constexpr int kStageTextMaxWidth = kFrameX[1] - (kFrameX[0] + kFrameW) - 8;
// The mines hit: a row of its own in the gap between the two score panels
// (x 254..384), player 1's count left of the label, player 2's right of it,
// as in the tally.
constexpr int kMinesGapLeft = 258, kMinesGapRight = 380;
constexpr int kMinesCentreX = (kMinesGapLeft + kMinesGapRight) / 2;
constexpr int kMinesY = 364;
constexpr int kMinesLabelSize = 15;
constexpr int kMinesLabelGap = 5;
constexpr std::uint32_t kMinesColour = 0xFF5A3C;

constexpr int kOffsetsY = 443;

// 0..255..0 over 512 ms.
int Triangle(std::uint32_t ms) {
  const int c = static_cast<int>(ms % 512);
  return c <= 255 ? c : 512 - c;
}

// The result is a view into the given string and must not outlive it. Dropping the padding matters
// for the scores, whose digit width depends on the text's length.
std::string_view Trimmed(const std::string& text) {
  std::string_view v = text;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  return v;
}

void DrawCentred(Skin& skin, int size, std::uint32_t colour, int cx, int y, std::string_view text, int alpha) {
  DrawTextAlpha(skin.font, size, static_cast<int>(colour), cx - TextWidth(skin.font, size, text) / 2, y, text, alpha);
}

// Centred with black copies up-left and down-right.
void DrawCentredShadowed(Skin& skin, int size, std::uint32_t colour, int cx, int y, std::string_view text, int alpha) {
  DrawCentred(skin, size, 0x000000, cx - 1, y - 1, text, alpha);
  DrawCentred(skin, size, 0x000000, cx + 1, y + 1, text, alpha);
  DrawCentred(skin, size, colour, cx, y, text, alpha);
}

// A run of counter (row 0) or score (rows 1, 2) digits right-aligned to
// right, each glyph popping at its own cell centre.
void DrawDigits(Skin& skin, std::string_view text, int row, int right, int y, double glyph, int advance,
                std::uint32_t tint,
                int alpha) {
  SkinImages& images = skin.images;
  int x = right;
  const int cellSize = std::max(1, static_cast<int>(std::lround(glyph)));
  // The text is walked from its last character to its first, so x is the left edge of the current
  // cell. With an advance of 11, "12.5" takes 11 + 5 + 11 + 11 = 38 pixels, as a point or colon
  // gets half a cell.
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    const bool narrow = c == '.' || c == ':';
    const int step = narrow ? advance / 2 : advance;
    x -= step;
    // The sheet has no colon: two points, one above the other.
    const int cell = c == ':' ? 0 : ResultsDigitCell(c);
    // The step has already been taken, so a character without a picture, such as a blank, still
    // leaves its space.
    if (cell < 0) continue;
    // A sheet row has 12 cells: the digit 3 is cell 4, and in row 1 that is index 16.
    Sprite& s = images.resultsCells[static_cast<std::size_t>(12 * row + cell)];
    const int cx = narrow ? x + step / 2 : x + advance / 2;
    s.SetSize(cellSize, cellSize, 0);
    s.SetColour(tint);
    s.SetAlpha(alpha);
    // The glyph is centred on a 15 pixel line, so it grows and shrinks about the middle. A size of
    // 25 starts 5 pixels above y, and a settled size of 15 starts at y.
    const int top = y + (15 - cellSize) / 2;
    if (c == ':') {
      // The point sits in the middle of its cell.
      s.SetPosition(cx - cellSize / 2, top - cellSize / 5);
      s.Draw();
      s.SetPosition(cx - cellSize / 2, top + cellSize / 5);
    } else {
      s.SetPosition(cx - cellSize / 2, top);
    }
    s.Draw();
  }
}

void DrawBanner(Skin& skin, ResultsBanner& banner, int alpha) {
  Sprite& picture = banner.picture;
  if (picture.Loaded() && banner.keepShape && picture.ImageWidth() > 0) {
    // The height follows the picture's shape at the full width of 254. A square picture becomes
    // 254 high and starts at y -27, and the clipping leaves its middle 79 rows.
    const int height = std::max(1, kBannerW * picture.ImageHeight() / picture.ImageWidth());
    picture.SetPosition(kBannerX, kBannerY + (kBannerH - height) / 2);
    picture.SetSize(kBannerW, height, 0);
    picture.SetAlpha(alpha);
    picture.DrawClipped(kBannerX, kBannerY, kBannerX + kBannerW, kBannerY + kBannerH);
    return;
  }
  if (picture.Loaded()) {
    picture.SetPosition(kBannerX, kBannerY);
    picture.SetSize(kBannerW, kBannerH, 0);
    picture.SetAlpha(alpha);
    picture.Draw();
    return;
  }
  Sprite& fallback = skin.images.defaultBanner;
  if (banner.useDefault && fallback.Loaded()) {
    // The default banner belongs to the skin and is shared, so its position is kept and put back
    // after drawing, and its alpha returns to opaque.
    const int x = fallback.X(), y = fallback.Y();
    fallback.SetPosition(kBannerX, kBannerY);
    fallback.SetAlpha(alpha);
    fallback.Draw();
    fallback.SetAlpha(255);
    fallback.SetPosition(x, y);
    return;
  }
  // Text is the last resort, when neither the banner's own picture nor an allowed default one is
  // loaded.
  if (!banner.title.empty()) DrawCentredShadowed(skin, kLargeFontSize, 0xFFFFFF, 320, 90, banner.title, alpha);
  if (!banner.artist.empty()) DrawCentredShadowed(skin, kSmallFontSize, 0xC0C0C0, 320, 113, banner.artist, alpha);
}

void DrawBanners(Skin& skin, const ResultsFrame& f, std::uint32_t t) {
  std::vector<ResultsBanner>& banners = f.images->banners;
  if (banners.empty()) return;
  if (!f.finalTally || banners.size() == 1) {
    DrawBanner(skin, banners[0], 255);
    return;
  }
  // The stage banners take turns every second, the last 255 ms fading into the next.
  const std::size_t n = banners.size();
  // With three banners and t at 2800, banner 2 is drawn opaque and banner 0 over it at alpha 800 -
  // 745 = 55. The remainder makes the last banner fade into the first.
  const std::size_t current = (t / 1000) % n;
  const int into = static_cast<int>(t % 1000);
  DrawBanner(skin, banners[current], 255);
  if (into >= 745) DrawBanner(skin, banners[(current + 1) % n], into - 745);
}

void DrawTally(Skin& skin, const ResultsFrame& f, int i, std::uint32_t t) {
  const PlayerVerdict& pv = f.verdict->players[i];
  const StageResult& r = f.results[i];
  // The percentages can be switched to only in a normal game; a course keeps its counts whatever
  // the buttons did.
  const bool percentages = f.mode == 0 && f.tally->ShowsPercentages(i);
  const int right = kCountX + kColumnStep * i + kCountFieldWidth;
  for (int k = 0; k < 6; ++k) {
    // The time is widened to a signed type first, because an unsigned difference would wrap to a
    // huge value before the row is due. Row 0 appears at 250 ms and row 5 at 625 ms.
    const PopState pop = PopAt(static_cast<std::int64_t>(t) - (kRowPopStartMs + kRowPopStepMs * k));
    if (!pop.visible) continue;
    const std::string& text = percentages ? pv.percentTexts[k] : pv.countTexts[k];
    // The digits' spacing grows with their size, so that popping digits do not overlap: a size of
    // 30 gives an advance of 22.
    const int advance = std::max(1, static_cast<int>(std::lround(kCountAdvance * pop.size / 15.0)));
    DrawDigits(skin, Trimmed(text), 0, right, kRowY + kRowStep * k, pop.size, advance, 0xFFFFFF, pop.alpha);
  }
  const PopState combo = PopAt(static_cast<std::int64_t>(t) - kMaxComboPopMs);
  if (combo.visible) {
    // A combo without GOOD, BOO or Miss pulses towards white.
    const bool full = r.Count(2) == 0 && r.Count(3) == 0 && r.Count(4) == 0;
    // The pulse is put into the blue byte alone. Yellow has 0 there, so red and green stay full
    // while the colour moves towards white.
    const std::uint32_t tint = full ? 0xFFFF00u | static_cast<std::uint32_t>(Triangle(t)) : 0xFFFF00u;
    const int advance = std::max(1, static_cast<int>(std::lround(kCountAdvance * combo.size / 15.0)));
    DrawDigits(skin, Trimmed(pv.maxComboText), 0, right, kRowY + kRowStep * 6, combo.size, advance, tint, combo.alpha);
  }
}

bool AnyMinesShown(const ResultsFrame& f) {
  for (int i = 0; i < 2; ++i) {
    if (f.verdict->players[i].active && !f.verdict->players[i].minesText.empty()) return true;
  }
  return false;
}

void DrawMines(Skin& skin, const ResultsFrame& f, std::uint32_t t) {
  // The label is shared by both players, so it is drawn when at least one active player has a
  // mines text.
  if (!AnyMinesShown(f)) return;
  const PopState pop = PopAt(static_cast<std::int64_t>(t) - kScorePopMs);
  if (!pop.visible) return;
  constexpr std::string_view kLabel = "MINES";
  const int labelWidth = TextWidth(skin.font, kMinesLabelSize, kLabel);
  DrawCentredShadowed(skin, kMinesLabelSize, kMinesColour, kMinesCentreX, kMinesY, kLabel, pop.alpha);
  // This is the space for one player's count, half of what the label leaves in the 122 pixel gap.
  // With a label 40 pixels wide it is 41 - 5 = 36, so three digits keep the advance of 11 and four
  // get 9.
  const int room = (kMinesGapRight - kMinesGapLeft - labelWidth) / 2 - kMinesLabelGap;
  for (int i = 0; i < 2; ++i) {
    const PlayerVerdict& pv = f.verdict->players[i];
    if (!pv.active || pv.minesText.empty()) continue;
    const int length = static_cast<int>(pv.minesText.size());
    // A long count narrows its digits, and a popping one stops growing,
    // rather than reach a score panel.
    const int advance = std::max(1, std::min(kCountAdvance, room / length));
    const int step = std::max(1, std::min(room / length, static_cast<int>(std::lround(advance * pop.size / 15.0))));
    // The glyph is limited by the step actually used, in the 15 to 11 proportion of a settled
    // counter digit, so a capped step also stops the digits growing into each other.
    const double glyph = std::min(pop.size * advance / kCountAdvance, 15.0 * step / kCountAdvance);
    // Player 1's count ends at the label and player 2's begins there. DrawDigits wants a right
    // edge, so player 2's is the start plus the width at the current step, which keeps its left
    // end still during the pop.
    const int right = i == 0 ? kMinesCentreX - labelWidth / 2 - kMinesLabelGap
                             : kMinesCentreX + labelWidth / 2 + kMinesLabelGap + length * step;
    DrawDigits(skin, pv.minesText, 0, right, kMinesY, glyph, step, 0xFFFFFF, pop.alpha);
  }
}

// The score digits stay clear of the SCORE / TOTAL label on their left.
constexpr int kLabelWidth = 62;
int ScoreWidthBesideLabel(int length, int room) {
  // The room is 163 pixels for both players. Nine digits would be 25 wide by themselves but get
  // 163 / 9 = 18 here, while six digits keep 25. The floor of 1 holds for very long texts, and an
  // empty text avoids the division.
  const int width = ResultsScoreDigitWidth(length);
  return length > 0 ? std::max(1, std::min(width, room / length)) : width;
}

void DrawScores(Skin& skin, const ResultsFrame& f, int i, std::uint32_t t) {
  const PlayerVerdict& pv = f.verdict->players[i];
  SkinImages& images = skin.images;
  const int labelX = i == 0 ? 22 : 392;
  const PopState score = PopAt(static_cast<std::int64_t>(t) - kScorePopMs);
  if (score.visible) {
    // A lives course shows the time survived in the score's place, so it takes its own label, and
    // the total below is left out.
    if (f.livesCourse) {
      DrawTextAlpha(skin.font, kSmallFontSize, 0xFFFF00, labelX, kScoreY + 4, "TIME", score.alpha);
    } else if (images.resultsLabel.Loaded()) {
      images.resultsLabel.SetPosition(labelX, kScoreY);
      images.resultsLabel.SetAlpha(score.alpha);
      images.resultsLabel.Draw();
    }
    const std::string_view text = Trimmed(pv.scoreText);
    const int width = ScoreWidthBesideLabel(static_cast<int>(text.size()), kScoreRight[i] - labelX - kLabelWidth);
    const double glyph = std::min<double>(25.0, width) * score.size / 15.0;
    // Row i + 1 picks the player's own score digits, since row 0 holds the counter digits. Width
    // and glyph scale with the same pop size and so stay in proportion.
    DrawDigits(skin, text, i + 1, kScoreRight[i], kScoreY + 5 - static_cast<int>(glyph / 2) + 7, glyph,
               std::max(1, static_cast<int>(std::lround(width * score.size / 15.0))), 0xFFFFFF, score.alpha);
  }
  const PopState total = PopAt(static_cast<std::int64_t>(t) - kTotalPopMs);
  if (total.visible && !f.livesCourse) {
    DrawTextAlpha(skin.font, kSmallFontSize, 0xFFFF00, labelX, kTotalY + 4, "TOTAL", total.alpha);
    const std::string_view text = Trimmed(pv.totalText);
    const int width = ScoreWidthBesideLabel(static_cast<int>(text.size()), kScoreRight[i] - labelX - kLabelWidth);
    const double glyph = std::min<double>(25.0, width) * total.size / 15.0;
    DrawDigits(skin, text, i + 1, kScoreRight[i], kTotalY + 5 - static_cast<int>(glyph / 2) + 7, glyph,
               std::max(1, static_cast<int>(std::lround(width * total.size / 15.0))), 0xFFFFFF, total.alpha);
  }
  if (pv.newRecordKind != kNoNewRecord && score.visible) {
    const char* text = pv.newRecordKind == kSystemRecord ? "It's a new record!!" : "New personal best!!";
    const std::uint32_t tint = 0xFFFF00u | static_cast<std::uint32_t>(Triangle(t));
    // Beside the radar panel's foot, clear of the counts column.
    const int width = TextWidth(skin.font, 15, text);
    // The line is anchored at the outer side, starting at x 16 for player 1 and ending at x 624
    // for player 2, so a longer text grows towards the middle.
    const int cx = i == 0 ? 16 + width / 2 : 624 - width / 2;
    DrawCentredShadowed(skin, 15, tint, cx, 318, text, score.alpha);
  }
}

void DrawGrade(Skin& skin, const ResultsFrame& f, int i, std::uint32_t t) {
  const PopState pop = PopAt(static_cast<std::int64_t>(t) - kGradePopMs);
  if (!pop.visible) return;
  const PlayerVerdict& pv = f.verdict->players[i];
  if (f.coursePercentShown) {
    // A settled pop size of 15 gives text of size 25, and the text follows the pop in the same
    // proportion.
    const int size = std::max(1, static_cast<int>(std::lround(pop.size * 25.0 / 15.0)));
    DrawCentredShadowed(skin, size, 0xFFFFFF, kGradeX[i] + kGradeW / 2, kGradeY + kGradeH / 2 - size / 2,
                        pv.coursePercentText, pop.alpha);
    return;
  }
  // The grade is used directly as the picture's index, so a value outside the array draws nothing.
  if (pv.grade < 0 || pv.grade >= kGradeImages) return;
  Sprite& s = skin.images.grades[static_cast<std::size_t>(pv.grade)];
  const double scale = pop.size / 15.0;
  const int w = std::max(1, static_cast<int>(std::lround(kGradeW * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(kGradeH * scale)));
  s.SetSize(w, h, 0);
  // Half of the missing size is added on each side, so the picture grows and shrinks about its
  // centre. At half scale it is 35 x 30 and moves in by 17 and 15 pixels.
  s.SetPosition(kGradeX[i] + (kGradeW - w) / 2, kGradeY + (kGradeH - h) / 2);
  s.SetAlpha(pop.alpha);
  s.Draw();
}

void DrawBar(Sprite& piece, int player, int y, int length, int alpha) {
  length = std::clamp(length, 0, kBarMax);
  if (length == 0 || !piece.Loaded()) return;
  piece.SetAlpha(alpha);
  // The bars grow outwards from the inner edges: player 1's to the left from x 148, player 2's to
  // the right from x 493. A full bar of 132 reaches x 16 for player 1.
  const int x = player == 0 ? kRadarEdge[0] - length : kRadarEdge[1];
  DrawPart(piece, x, y, length, kBarHeight, 0, 0);
}

void DrawRadar(Skin& skin, const ResultsFrame& f, int i, std::uint32_t t) {
  SkinImages& images = skin.images;
  const StageResult& r = f.results[i];
  const PlayerVerdict& pv = f.verdict->players[i];
  Sprite& title = images.dataHeader[static_cast<std::size_t>(i)];
  title.SetPosition(kRadarTitleX[i], kRadarY - 22);
  title.Draw();
  auto& pieces = images.dataSmallRows[static_cast<std::size_t>(i)];
  for (int k = 0; k < 5; ++k) {
    const int y = kRadarY + kRadarStep * k;
    // The order of the pieces matters, since they overlap: the chart's bar lies below, the
    // achieved bar covers it, then comes the end mark, and the glow goes on top.
    DrawBar(pieces[0], i, y, r.ChartRadar(k), 255);
    const int achieved = std::clamp(r.AchievedRadar(k), 0, kBarMax);
    DrawBar(pieces[1], i, y, achieved, 255);
    if (achieved > 0 && pieces[2].Loaded()) {
      // The 2 pixel mark lies inside the outer end of the achieved bar. For player 2 that end is
      // on the right, hence the - 2.
      const int x = i == 0 ? kRadarEdge[0] - achieved : kRadarEdge[1] + achieved - 2;
      DrawPart(pieces[2], x, y, 2, kBarHeight, 0, 0);
    }
    // The glow's alpha swings between 96 and 255, so an achieved bar never loses its highlight
    // entirely.
    if (pv.achieved[k]) DrawBar(pieces[3], i, y, achieved, 96 + Triangle(t) * 159 / 255);
    Sprite& name = images.dataRows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
    name.SetPosition(kRadarTitleX[i], y + kBarHeight);
    name.Draw();
  }
}

// The modifier bar's icon of a slot and value (0: none).
int ModifierFrame(int slot, int value) {
  // Short rows are filled with 0, which stands for no icon, so a value beyond a slot's list draws
  // nothing. Slot 4 with value 3 gives frame 24, and slot 1 with value 2 gives 0.
  static constexpr int kFrames[9][8] = {
      {11, 12, 13, 14, 15, 16, 17, 18}, {19}, {7, 8, 9}, {3, 4, 5, 6}, {1, 2, 24, 25},
      {21}, {10}, {22}, {20, 23}};
  if (slot < 0 || slot >= 9 || value < 1 || value > 8) return 0;
  return kFrames[slot][value - 1];
}

Sprite* ModifierIcon(Skin& skin, int player, int frame) {
  SkinImages& images = skin.images;
  if (frame >= 1 && frame < kModifierIcons) return &images.modifierIcons[static_cast<std::size_t>(player)][static_cast<std::size_t>(frame)];
  // Frames 24 and 25 have an array of their own, at indexes 0 and 1. Frame 0 passes neither test
  // and gives null, which the caller skips.
  if (frame == 24 || frame == 25) return &images.modifierExtra[static_cast<std::size_t>(player)][static_cast<std::size_t>(frame - 24)];
  return nullptr;
}

void DrawPlayerExtras(Skin& skin, const ResultsFrame& f, int i) {
  const PlayerChoice& p = f.players[i];
  // The difficulty indexes an array of four frames, so a value out of range is drawn as the
  // nearest one.
  const int difficulty = std::clamp(p.difficulty, 0, 3);
  Sprite& frame = f.images->difficultyFrames[static_cast<std::size_t>(i)][static_cast<std::size_t>(difficulty)];
  if (frame.Loaded()) {
    frame.SetPosition(kFrameX[i], kFrameY);
    frame.Draw();
  }
  int n = 0;
  for (int slot = 0; slot < kModifierCount; ++slot) {
    Sprite* icon = ModifierIcon(skin, i, ModifierFrame(slot, p.modifiers[static_cast<std::size_t>(slot)]));
    if (icon == nullptr || !icon->Loaded()) continue;
    // n counts the icons drawn, not the slots, so unused modifiers leave no gaps. Player 1's row
    // runs right from x 3 and player 2's runs left from x 605.
    icon->SetPosition(i == 0 ? 3 + 32 * n : 605 - 32 * n, 412);
    icon->Draw();
    ++n;
  }
}

// The picture of the profile the player chose, 40 x 40 in the bottom corner.
void DrawProfilePicture(const std::vector<Profile>* profiles, const PlayerChoice& player, int i) {
  const Profile* profile = profiles ? ProfileAt(*profiles, player.profileIndex) : nullptr;
  if (profile == nullptr || profile->picture == nullptr || !profile->picture->Loaded()) return;
  Sprite& picture = *profile->picture;
  picture.SetSize(40, 40, 0);
  picture.SetPosition(i == 0 ? 3 : 596, 438);
  picture.Draw();
  // The sprite belongs to the profile and is only borrowed here, so the 40 x 40 size is undone
  // after drawing.
  picture.ResetSize();
}

// Centred, black copies up-left and down-right; squeezed to fit between
// the difficulty frames when too wide.
void DrawStageText(Skin& skin, const std::string& text, std::uint32_t colour) {
  const int y = kStageTextCentreY - kStageTextSize / 2;
  const int width = TextWidth(skin.font, kStageTextSize, text);
  // The frames leave 410 - 274 - 8 = 128 pixels. A text that fits is centred by its own width; a
  // wider one starts at the left end of that space and is squeezed into it.
  if (width <= kStageTextMaxWidth) {
    DrawCentredShadowed(skin, kStageTextSize, colour, kStageTextCentreX, y, text, 255);
    return;
  }
  // Size class 17: squeezed on one line, never split.
  constexpr int kOneLine = 17;
  const int x = kStageTextCentreX - kStageTextMaxWidth / 2;
  DrawTitle(skin.font, kOneLine, 0x000000, x - 1, y - 1, kStageTextSize, kStageTextMaxWidth, text, 255);
  DrawTitle(skin.font, kOneLine, 0x000000, x + 1, y + 1, kStageTextSize, kStageTextMaxWidth, text, 255);
  DrawTitle(skin.font, kOneLine, static_cast<int>(colour), x, y, kStageTextSize, kStageTextMaxWidth, text, 255);
}

void DrawTexts(Skin& skin, const ResultsFrame& f, std::uint32_t t) {
  const ResultsVerdict& v = *f.verdict;
  for (int i = 0; i < 2; ++i) {
    if (!v.players[i].active) continue;
    // Player 1's label starts at x 60 and player 2's ends at x 580, so its start has to be worked
    // out from the text's width.
    const int x = i == 0 ? 60 : 580 - TextWidth(skin.font, 14, v.players[i].deviceLabel);
    DrawTextAlpha(skin.font, 14, 0xFFFFFF, x, 463, v.players[i].deviceLabel, 96);
    // The press offsets read-out: the line above the device's, below the
    // modifier icons and beside the profile picture.
    const std::string& offsets = v.players[i].offsetText;
    const int offsetsX = i == 0 ? 60 : 580 - TextWidth(skin.font, 14, offsets);
    if (!offsets.empty()) DrawTextAlpha(skin.font, 14, 0xFFFFFF, offsetsX, kOffsetsY, offsets, 224);
  }
  if (!v.statusLine.empty()) DrawCentred(skin, 14, 0xFFFFFF, 320, 463, v.statusLine, 176);
  if (!v.stageText.empty()) DrawStageText(skin, v.stageText, v.stageTextColour);
  // Only levels 1 and 2 have an invitation; level 0 and anything from 3 up show none.
  if (v.extraStageLevel == 1 || v.extraStageLevel == 2) {
    const char* text = v.extraStageLevel == 1 ? "Try Extra Stage!!!" : "Try Bonus Stage!!!";
    const std::uint32_t colour = v.extraStageLevel == 1 ? 0xFF0000 : 0x2080FF;
    const int alpha = 192 + Triangle(t) * 63 / 255;
    const int y = 405 - kSmallFontSize / 2;
    DrawCentred(skin, kSmallFontSize, 0x000000, 320 - 1, y - 1, text, alpha);
    DrawCentred(skin, kSmallFontSize, 0x000000, 320 + 2, y + 2, text, alpha);
    DrawCentred(skin, kSmallFontSize, colour, 320, y, text, alpha);
  }
}

}  // namespace

// The cells run from the point through the ten digits to a last one shared by the slash and the
// percent sign. The digit 7 is cell 8, and other characters give -1.
int ResultsDigitCell(char c) {
  if (c == '.') return 0;
  if (c >= '0' && c <= '9') return 1 + (c - '0');
  if (c == '/' || c == '%') return 11;
  return -1;
}

int ResultsScoreDigitWidth(int length) {
  // The length is tested first because it is the divisor below. Up to nine characters keep the
  // width of 25; ten get 22 and twelve get 18.
  if (length <= 0) return 25;
  return std::min(25, 225 / length);
}

void LoadResultsImages(Skin& skin, ResultsImages& images) {
  EnsureSkinSheets(skin, {SkinSheet::kResults, SkinSheet::kData, SkinSheet::kGrades, SkinSheet::kModifiers,
                    SkinSheet::kDefaultBanner, SkinSheet::kProfilePicture, SkinSheet::kTimer});
  LoadPNG(skin.video, skin.Name(), "kvr2-results.png", images.background, 0, 1);
  images.fade.Create(skin.video, kScreenWidth, kScreenHeight, kCreateRgb24);
  images.fade.SetColour(0x000000);
  BitmapPtr sheet = LoadPNGtoFI(skin.Name(), "kvr2-difficulties.png", 1);
  // Without the sheet the frames stay unloaded, and DrawPlayerExtras leaves them out.
  if (sheet) {
    for (int p = 0; p < 2; ++p) {
      for (int r = 0; r < 4; ++r) {
        // The sheet has a column for each player and a row for each difficulty. Player 2's frame
        // of difficulty 3 is cut at x 76, y 114.
        images.difficultyFrames[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)].LoadFromBitmap(
            skin.video, sheet.get(), 76 * p, 38 * r, 76, 38, 1);
      }
    }
  }
}

ResultsBanner SongBanner(Skin& skin, const Song& song) {
  ResultsBanner banner;
  // The texts are filled in before any picture is tried, so they are there whichever way the
  // function returns; DrawBanner uses them only without a picture.
  banner.title = ShownTitleLine(song, FontGlyphs(skin.font));
  banner.artist = ShownArtist(song, FontGlyphs(skin.font));
  if (song.bannerFile.empty()) return banner;
  auto path = [&song](const std::string& file) { return "Songs/" + song.group + "/" + song.folder + "/" + file; };
  // Loaded as song select loads it, without a colour key: a banner without
  // its own alpha keeps every pixel. Song select shows a song with a square
  // banner by its background picture, and so does this screen.
  if (!song.wideBanner && !song.backgroundFile.empty() && banner.picture.Load(skin.video, path(song.backgroundFile), 0, 1)) {
    // The background picture has a different shape from the banner area, so it keeps its
    // proportions and is cropped rather than flattened.
    banner.keepShape = true;
    return banner;
  }
  if (!banner.picture.Load(skin.video, path(song.bannerFile), 0, 1)) {
    // A banner that is named but does not load allows the skin's default picture, whereas a song
    // that names none returned above and shows its texts.
    banner.useDefault = true;
    return banner;
  }
  // A picture less than twice as wide as high is cropped, a wider one stretched: 200 x 150 keeps
  // its shape, while 256 x 80 fills the area.
  banner.keepShape = banner.picture.ImageWidth() < 2 * banner.picture.ImageHeight();
  return banner;
}

ResultsBanner CourseBanner(Skin& skin, const std::string& courseName) {
  ResultsBanner banner;
  // The course's name is kept only when its picture does not load, and the default banner is not
  // asked for, so the name is what DrawBanner shows.
  if (!banner.picture.Load(skin.video, "Courses/" + courseName + ".png", 0, 1)) banner.title = courseName;
  return banner;
}

// Frees what this screen loaded for itself. The skin's sheets stay loaded, as they belong to the
// skin and not to these images.
void FreeResultsImages(ResultsImages& images) {
  images.background.Free();
  images.fade.Free();
  for (auto& row : images.difficultyFrames) {
    for (Sprite& s : row) s.Free();
  }
  images.banners.clear();
}

// A course's facts in the player's panel, a row where each radar bar stands:
// the label at the panel's left, the value right-aligned to its edge.
void DrawCourseFacts(Skin& skin, const ResultsFrame& f, int i) {
  Font& font = skin.font;
  constexpr int kPanelLeft[2] = {20, 497};
  constexpr int kPanelRight[2] = {146, 623};
  constexpr std::uint32_t kLabelColour[2] = {0x80E0FF, 0xFF90D0};
  const std::vector<CourseFact> facts = CourseFacts(f.songsPlayed, f.players[i]);
  int y = kRadarY - 14;
  DrawText(font, kSmallFontSize, 0x000000, kPanelLeft[i] + 1, y + 1, "COURSE");
  DrawText(font, kSmallFontSize, static_cast<int>(kLabelColour[i]), kPanelLeft[i], y, "COURSE");
  for (const CourseFact& fact : facts) {
    // Rows are two radar steps apart, 46 pixels, so with the heading at y 163 the first fact
    // stands at y 209.
    y += 2 * kRadarStep;
    DrawText(font, kSmallFontSize, static_cast<int>(kLabelColour[i]), kPanelLeft[i], y, fact.label);
    const int right = kPanelRight[i];
    // Of the panel's 126 pixels, 60 are kept for the label, so a value gets at most 66. The capped
    // width gives the start, and DrawTitle is held to the same limit, so a long value stays off
    // its label.
    const int width = std::min(TextWidth(font, kSmallFontSize, fact.value), right - kPanelLeft[i] - 60);
    DrawTitle(font, kSmallFontSize, 0xFFFFFF, right - width, y, kSmallFontSize, right - kPanelLeft[i] - 60, fact.value,
              255);
  }
}

void DrawResultsFrame(Skin& skin, const ResultsFrame& f) {
  const std::uint32_t t = f.tally->T(f.elapsedMs);
  if (f.images->background.Loaded()) {
    f.images->background.SetPosition(0, 0);
    f.images->background.Draw();
  }
  DrawBanners(skin, f, t);
  for (int i = 0; i < 2; ++i) {
    if (!f.verdict->players[i].active) continue;
    // A normal game has a radar and modifiers for its one chart; a course uses the same panel for
    // its facts instead.
    if (f.mode == 0) {
      DrawRadar(skin, f, i, t);
      DrawPlayerExtras(skin, f, i);
    } else {
      DrawCourseFacts(skin, f, i);
    }
    DrawTally(skin, f, i, t);
    DrawScores(skin, f, i, t);
    DrawGrade(skin, f, i, t);
    DrawProfilePicture(f.profiles, f.players[i], i);
  }
  // The mines are drawn once, after both players, because their label stands between the two
  // panels and serves both.
  DrawMines(skin, f, t);
  DrawTexts(skin, f, t);
  // The timer gets the screen's own time and not t, so skipping the number animation does not move
  // it ahead.
  DrawMenuTimer(skin, f.tally->TimeLimitOn(), f.tally->RemainingMs(), f.elapsedMs);
  // The fade comes last so that it covers everything drawn before it. At t 250 its alpha is 255 -
  // 127 = 128, and from 500 on it is not drawn. A skip moves t and so cuts the fade short too.
  if (t < kFadeInMs && f.images->fade.Loaded()) {
    f.images->fade.SetPosition(0, 0);
    f.images->fade.SetAlpha(static_cast<int>(255 - t * 255 / kFadeInMs));
    f.images->fade.Draw();
  }
}

}  // namespace kv
