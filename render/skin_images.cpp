/*
 * Describes as data how the common skin sheets are cut into sprites; nothing is decoded here. Each
 * helper builds a SheetSpec: a file name, a key number and a list of rectangles, each pointing at
 * the Sprite it fills. CommonSheetSpecs gathers them in a fixed order, RequiredSheetSize measures
 * how large an image a spec needs, and ForEachSkinSprite walks the same specs to name the sprites.
 * The specs hold addresses inside the caller's SkinImages, which must therefore outlive them and
 * stay in place.
 */
#include "render/skin_images.h"

#include <string>
#include <vector>

#include "common/text.h"
#include "render/arrow_set.h"
#include "render/skin.h"

namespace kv {
namespace {

template <std::size_t N>
void Add(std::vector<SheetCut>& cuts, std::array<Sprite, N>& sprites, std::size_t index, int x, int y,
         int w, int h) {
  // The index is not checked, so the caller's loops must stay within N.
  cuts.push_back(SheetCut{x, y, w, h, &sprites[index]});
}

SheetSpec ReceptorSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-farrows.png", 1, {}};
  for (int d = 0; d < 2; ++d) {
    for (int e = 0; e < 3; ++e) {
      // Rows of the two d values alternate down the sheet, while the array keeps each d together.
      // For d = 1, g = 2, e = 1 the sprite is 25, cut at x 128, y 192.
      for (int g = 0; g < 6; ++g) Add(spec.cuts, s.receptors, 18 * d + 3 * g + e, 64 * g, 64 * (2 * e + d), 64, 64);
    }
  }
  return spec;
}

SheetSpec HoldSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-freezes.png", 1, {}};
  struct Piece {
    int y, h;
  };
  // Two groups of three pieces, 64, 16 and 44 high, start 128 apart; the four rows from 124 to 128
  // are not cut.
  static constexpr Piece kPieces[kHoldImagesPerColumn] = {{0, 64}, {64, 16}, {80, 44}, {128, 64}, {192, 16}, {208, 44}};
  for (int h = 0; h < 6; ++h) {
    for (int p = 0; p < kHoldImagesPerColumn; ++p) {
      // The factor 6 is the number of pieces per column and must follow kHoldImagesPerColumn.
      // Column 2, piece 4 is sprite 16 at x 128, y 192.
      Add(spec.cuts, s.holds, 6 * h + p, 64 * h, kPieces[p].y, 64, kPieces[p].h);
    }
  }
  return spec;
}

SheetSpec OptionsSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-options2.png", 1, {}};
  // The last four pieces are the first four moved 64 to the right: left, middle and right parts 28
  // high, then a strip 4 high under them. They start at y 32, below the row of icons.
  static constexpr int kFrame[kOptionFramePieces][4] = {{0, 32, 12, 28},  {12, 32, 40, 28}, {52, 32, 12, 28},
                                                        {0, 60, 64, 4},   {64, 32, 12, 28}, {76, 32, 40, 28},
                                                        {116, 32, 12, 28}, {64, 60, 64, 4}};
  for (int i = 0; i < kOptionFramePieces; ++i) {
    Add(spec.cuts, s.optionFrame, i, kFrame[i][0], kFrame[i][1], kFrame[i][2], kFrame[i][3]);
  }
  for (int a = 0; a < kOptionIcons; ++a) Add(spec.cuts, s.optionIcons, a, 32 * a, 0, 32, 32);
  return spec;
}

SheetSpec ComboSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-combo.png", 1, {}};
  for (int d = 0; d < kComboDigits; ++d) Add(spec.cuts, s.comboDigits, d, 48 * d, 0, 48, 64);
  // 480 is where ten digits of width 48 end.
  spec.cuts.push_back(SheetCut{480, 0, 96, 64, &s.comboLabel});
  return spec;
}

SheetSpec ResultsSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-results2.png", 1, {}};
  for (int i = 0; i < 3; ++i) {
    // The cells start at x 60 because the label takes the left of the top row. Row 1, column 3 is
    // sprite 15 at x 135, y 25.
    for (int m = 0; m < kResultsColumns; ++m) Add(spec.cuts, s.resultsCells, 12 * i + m, 60 + 25 * m, 25 * i, 25, 25);
  }
  spec.cuts.push_back(SheetCut{0, 0, 60, 25, &s.resultsLabel});
  return spec;
}

SheetSpec DataSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-data.png", 1, {}};
  for (int n = 0; n < 2; ++n) {
    const int x = 132 * n;
    Add(spec.cuts, s.dataHeader, n, x, 0, 132, 22);
    // Below the header, small rows 12 high and rows 11 high take turns, hence the step of 23:
    // small row 0 covers 22 to 34, row 0 covers 34 to 45, and small row 1 starts at 45.
    for (int p = 0; p < kDataRows; ++p) Add(spec.cuts, s.dataRows[n], p, x, 34 + 23 * p, 132, 11);
    for (int q = 0; q < kDataSmallRows; ++q) Add(spec.cuts, s.dataSmallRows[n], q, x, 22 + 23 * q, 132, 12);
  }
  return spec;
}

SheetSpec ModifiersSheet(SkinImages& s) {
  // The one sheet in this list with key 0; the others use 1.
  SheetSpec spec{"kvr2-modifiers.png", 0, {}};
  for (int z = 0; z < 2; ++z) {
    for (int b = 0; b < 4; ++b) {
      for (int c = 0; c < 6; ++c) Add(spec.cuts, s.modifierIcons[z], 6 * b + c, 32 * c, 80 * z + 20 * b, 32, 20);
    }
    // On the bottom row the two sets alternate after the blank cell: x 32 and 96 belong to set 0,
    // 64 and 128 to set 1.
    Add(spec.cuts, s.modifierExtra[z], 0, 32 + 32 * z, 160, 32, 20);
    Add(spec.cuts, s.modifierExtra[z], 1, 96 + 32 * z, 160, 32, 20);
  }
  spec.cuts.push_back(SheetCut{0, 160, 32, 20, &s.modifierBlank});
  return spec;
}

SheetSpec GameSheet(SkinImages& s) {
  SheetSpec spec{"kvr2-game.png", 1, {}};
  auto one = [&spec](Sprite& sprite, int x, int y, int w, int h) { spec.cuts.push_back(SheetCut{x, y, w, h, &sprite}); };
  one(s.gaugeFrame[0], 0, 90, 290, 32);
  one(s.gaugeFrame[1], 350, 90, 290, 32);
  one(s.gaugePatternA, 0, 122, 290, 32);
  one(s.gaugePatternB, 350, 122, 290, 32);
  one(s.gaugeCover, 183, 154, 290, 32);
  one(s.dangerCover, 183, 186, 290, 32);
  // The segment covers are slices 16 wide from inside the two covers above, so the same pixels go
  // to two sprites. Cuts may overlap.
  one(s.segmentCover, 302, 154, 16, 32);
  one(s.dangerSegmentCover, 302, 186, 16, 32);
  for (int i = 0; i < 4; ++i) one(s.difficultyBadges[0][i], 0, 154 + 26 * i, 100, 26);
  for (int i = 0; i < 4; ++i) one(s.difficultyBadges[1][i], 540, 154 + 26 * i, 100, 26);
  one(s.lowLivesWarning[0], 100, 218, 64, 20);
  one(s.lowLivesWarning[1], 100, 238, 64, 20);
  one(s.topBar, 0, 0, 640, 50);
  one(s.bottomBar, 0, 298, 640, 64);
  for (int i = 0; i < 2; ++i) {
    for (int h = 0; h < kBatteryIcons; ++h) one(s.batteryIcons[i][h], 64 * h, 258 + 20 * i, 64, 20);
  }
  for (int j = 0; j < kGameTimerGlyphs; ++j) one(s.gameTimerGlyphs[0][j], 20 * j, 50, 20, 40);
  for (int j = 0; j < kGameTimerGlyphs; ++j) one(s.gameTimerGlyphs[1][j], 380 + 20 * j, 50, 20, 40);
  return spec;
}

// A sheet of equal cells in one column (vertical) or one row.
template <std::size_t N>
SheetSpec Strip(const char* file, std::array<Sprite, N>& sprites, int w, int h, bool vertical, int key = 1) {
  SheetSpec spec{file, key, {}};
  for (std::size_t i = 0; i < N; ++i) {
    const int k = static_cast<int>(i);
    // Cells follow each other without gaps, so the image must be N cells long in the chosen
    // direction.
    Add(spec.cuts, sprites, i, vertical ? 0 : w * k, vertical ? h * k : 0, w, h);
  }
  return spec;
}

}  // namespace

// The list starts with the profile frame, as cutSpecs in SkinSheetState does with kProfileFrame,
// so keep the order when adding a sheet.
std::vector<SheetSpec> CommonSheetSpecs(SkinImages& s) {
  std::vector<SheetSpec> specs;
  specs.push_back(SheetSpec{"kvr2-profile-frame.png", 1, {{0, 0, 320, 68, &s.profileFrame[0]}, {320, 0, 68, 68, &s.profileFrame[1]}}});
  specs.push_back(ReceptorSheet(s));
  specs.push_back(Strip("kvr2-icons.png", s.icons, 53, 14, true));
  specs.push_back(HoldSheet(s));
  specs.push_back(Strip("kvr2-hjudge.png", s.holdJudge, 64, 21, false));
  SheetSpec flash{"kvr2-flash.png", 1, {}};
  for (int i = 0; i < 13; ++i) {
    // Sprites run down each column first: i = 2, u = 3 is sprite 11 at x 160, y 240.
    for (int u = 0; u < 4; ++u) Add(flash.cuts, s.flashes, 4 * i + u, 80 * i, 80 * u, 80, 80);
  }
  specs.push_back(std::move(flash));
  specs.push_back(Strip("kvr2-judge.png", s.judge, 175, 35, true));
  specs.push_back(OptionsSheet(s));
  specs.push_back(ComboSheet(s));
  SheetSpec headlines{"kvr2-headlines.png", 1, {}};
  for (int g = 0; g < 2; ++g) Add(headlines.cuts, s.headlines, g, 0, 85 * g, 380, 85);
  // The lower two start at 170, under two headlines of 85, and are inset by 10 on both sides of
  // the 380 width.
  for (int i = 0; i < 2; ++i) Add(headlines.cuts, s.headlines, 2 + i, 10, 170 + 80 * i, 360, 80);
  specs.push_back(std::move(headlines));
  specs.push_back(SheetSpec{"kvr2-danger.png", 1, {{0, 0, kWholeSheet, kWholeSheet, &s.danger}}});
  specs.push_back(ResultsSheet(s));
  specs.push_back(DataSheet(s));
  specs.push_back(Strip("kvr2-styles.png", s.styles, 56, 42, true));
  specs.push_back(Strip("kvr2-timer.png", s.timerDigits, 32, 42, false));
  specs.push_back(Strip("kvr2-feet.png", s.feet, 15, 22, false));
  specs.push_back(Strip("kvr2-grades.png", s.grades, 70, 60, false));
  specs.push_back(ModifiersSheet(s));
  specs.push_back(GameSheet(s));
  SheetSpec wipe{"kvr2-wipe.png", 1, {}};
  for (int i = 0; i < 3; ++i) {
    // The grid has six places; the second condition stops the loop before it passes the end of the
    // array when there are fewer pieces.
    for (int j = 0; j < 2 && 2 * i + j < kWipePieces; ++j) Add(wipe.cuts, s.wipe, 2 * i + j, 100 * j, 30 * i, 100, 30);
  }
  specs.push_back(std::move(wipe));
  specs.push_back(Strip("kvr2-mine.png", s.mines, 64, 64, false));
  return specs;
}

// Takes the furthest right and bottom edge over the cuts. The profile frame's cuts end at x 320
// and 388 and at y 68, so it needs 388 x 68.
SheetSize RequiredSheetSize(const SheetSpec& spec) {
  SheetSize size;
  for (const SheetCut& cut : spec.cuts) {
    // A size below 1 still counts as one pixel, so the cut's corner has to lie inside the image.
    size.width = std::max(size.width, cut.x + std::max(cut.w, 1));
    size.height = std::max(size.height, cut.y + std::max(cut.h, 1));
  }
  return size;
}

void ForEachSkinSprite(Skin& skin, const std::function<void(const std::string& name, Sprite& sprite)>& visit) {
  SkinImages& s = skin.images;
  // These seven are not in the cut specs, so they are named by hand; a new sprite outside the
  // specs must be added here to be visited.
  visit("kvr2-stages.png", s.stages);
  visit("def-banner.png", s.defaultBanner);
  visit("kvr2-profile-default.png", s.defaultProfilePicture);
  visit("def-background.png", s.defaultBackground);
  visit("radar 1", s.radar[0]);
  visit("radar 2", s.radar[1]);
  visit("overlay", s.overlay);
  for (SheetSpec& spec : CommonSheetSpecs(s)) {
    for (std::size_t i = 0; i < spec.cuts.size(); ++i) {
      // The number is the place in the cut list, not in the sprite array: "kvr2-farrows.png #1" is
      // receptors[3]. The spec is temporary, but the sprite belongs to the skin.
      visit(Format("%s #%zu", spec.file.c_str(), i), *spec.cuts[i].sprite);
    }
  }
  // The arrow cells of the loaded set (the note set leaves some slots unused).
  const SheetSpec arrows = ArrowSheetSpec(skin.arrows, skin.arrows.type);
  for (std::size_t i = 0; i < arrows.cuts.size(); ++i) {
    visit(Format("%s #%zu", arrows.file.c_str(), i), *arrows.cuts[i].sprite);
  }
}

}  // namespace kv
