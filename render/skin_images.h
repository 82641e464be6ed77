#pragma once
// The common skin images of a skin (render/skin.h), decoded as the screens
// ask for them and released in place on a skin change. Every sheet is cut by
// the table in skin_images.cpp.
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "render/sprite.h"

namespace kv {

inline constexpr int kReceptorImages = 36;       // kvr2-farrows.png
inline constexpr int kHoldImages = 36;           // kvr2-freezes.png, 6 per column
inline constexpr int kHoldImagesPerColumn = 6;
inline constexpr int kHoldJudgeImages = 3;       // kvr2-hjudge.png: held, NG, OK
inline constexpr int kFlashImages = 52;          // kvr2-flash.png, 13 x 4 phases
inline constexpr int kLargeFlashFirst = 24;      // image 24 + phase
inline constexpr int kHeldFlashFirstColumn = 7;  // flash group 7..12
inline constexpr int kJudgeImages = 5;           // kvr2-judge.png, grades 0..4
inline constexpr int kComboDigits = 10;
inline constexpr int kOptionFramePieces = 8;
inline constexpr int kOptionIcons = 4;
inline constexpr int kResultsCells = 36;         // kvr2-results2.png: 3 rows x 12
inline constexpr int kResultsColumns = 12;
inline constexpr int kDataRows = 5;
inline constexpr int kDataSmallRows = 4;
inline constexpr int kStyleImages = 6;
inline constexpr int kTimerDigits = 10;
inline constexpr int kFeetImages = 2;
inline constexpr int kGradeImages = 8;
inline constexpr int kModifierIcons = 24;        // per player: 4 rows x 6
inline constexpr int kBatteryIcons = 10;
inline constexpr int kGameTimerGlyphs = 13;      // ". / 0-9 :"
inline constexpr int kWipePieces = 5;
inline constexpr int kRadarSize = 184;
inline constexpr int kMineFrames = 8;            // kvr2-mine.png: 64 x 64 frames, left to right

struct SkinImages {
  Sprite stages;                  // kvr2-stages.png, whole (DrawStageHeader)
  Sprite defaultBanner;           // def-banner.png at (30, 127), shown 254 x 79
  Sprite defaultProfilePicture;   // kvr2-profile-default.png
  std::array<Sprite, 2> profileFrame;      // kvr2-profile-frame.png: frame, picture frame
  Sprite defaultBackground;       // def-background.png, resampled to 320 x 240
  std::array<Sprite, 2> radar;    // blank 184 x 184, one per player
  Sprite overlay;                 // blank 640 x 480 for lines over menus
  std::array<Sprite, kReceptorImages> receptors;  // 3g + e plain, 18 + 3g + e lit
  std::array<Sprite, 2> icons;                    // kvr2-icons.png: SMANIAC, battle
  std::array<Sprite, kHoldImages> holds;          // 6g: head, body, tail, head 2, body 2, tail 2
  std::array<Sprite, kHoldJudgeImages> holdJudge;
  std::array<Sprite, kFlashImages> flashes;       // 4i + phase
  std::array<Sprite, kJudgeImages> judge;
  std::array<Sprite, kOptionFramePieces> optionFrame;  // kvr2-options2.png
  std::array<Sprite, kOptionIcons> optionIcons;
  std::array<Sprite, kComboDigits> comboDigits;   // kvr2-combo.png
  Sprite comboLabel;
  std::array<Sprite, 4> headlines;                // ready, go, cleared, failed
  Sprite danger;                                  // kvr2-danger.png
  std::array<Sprite, kResultsCells> resultsCells; // kvr2-results2.png, 12i + m
  Sprite resultsLabel;
  std::array<Sprite, 2> dataHeader;               // kvr2-data.png, per column n
  std::array<std::array<Sprite, kDataRows>, 2> dataRows;
  std::array<std::array<Sprite, kDataSmallRows>, 2> dataSmallRows;
  std::array<Sprite, kStyleImages> styles;        // kvr2-styles.png
  std::array<Sprite, kTimerDigits> timerDigits;   // kvr2-timer.png
  std::array<Sprite, kFeetImages> feet;           // rated, empty; shown 12 x 18
  std::array<Sprite, kGradeImages> grades;        // kvr2-grades.png
  std::array<std::array<Sprite, kModifierIcons>, 2> modifierIcons;  // [z][6b + c]
  std::array<std::array<Sprite, 2>, 2> modifierExtra;  // [z]: (32+32z,160), (96+32z,160)
  Sprite modifierBlank;                                // (0, 160)
  // kvr2-game.png
  std::array<Sprite, 2> gaugeFrame;      // player 1, player 2
  Sprite gaugePatternA;
  Sprite gaugePatternB;
  Sprite gaugeCover;
  Sprite dangerCover;
  Sprite segmentCover;
  Sprite dangerSegmentCover;
  std::array<std::array<Sprite, 4>, 2> difficultyBadges;  // [player][difficulty]
  std::array<Sprite, 2> lowLivesWarning;
  Sprite topBar;
  Sprite bottomBar;
  std::array<std::array<Sprite, kBatteryIcons>, 2> batteryIcons;     // [player][h]
  std::array<std::array<Sprite, kGameTimerGlyphs>, 2> gameTimerGlyphs;  // [player][j]
  std::array<Sprite, kWipePieces> wipe;           // kvr2-wipe.png
  std::array<Sprite, kMineFrames> mines;          // kvr2-mine.png, frame 0 on the beat
};

// A cut of width 0 takes the whole sheet.
inline constexpr int kWholeSheet = 0;

// One cut of a sheet: the rectangle and the sprite it fills.
struct SheetCut {
  int x, y, w, h;
  Sprite* sprite;
};
struct SheetSpec {
  std::string file;
  int colourKey;
  std::vector<SheetCut> cuts;
};
// Every sheet of the common images with its cuts into the given table, in
// loading order (the step-arrow sheets are in arrow_set.h).
std::vector<SheetSpec> CommonSheetSpecs(SkinImages& images);
// The sheet size the cuts need (largest right and bottom edge).
struct SheetSize {
  int width = 0, height = 0;
};
SheetSize RequiredSheetSize(const SheetSpec& spec);

// The images of the common table and the arrow set, each decoded when a
// screen first asks for it and kept (shared by later screens) until the skin
// changes (render/skin.h). A screen ensures what it draws before its first frame; a sprite of
// an image nobody ensured is still decoded at its first use, with a log line
// saying so (see LateSkinSheetLoads).
enum class SkinSheet : int {
  kStages,            // kvr2-stages.png
  kDefaultBanner,     // def-banner.png
  kProfilePicture,    // kvr2-profile-default.png
  kDefaultBackground, // def-background.png
  kRadars,            // the two blank radar images
  kOverlay,           // the blank overlay
  kProfileFrame,      // kvr2-profile-frame.png, then the sheets in CommonSheetSpecs order
  kReceptors,
  kIcons,
  kHolds,
  kHoldJudge,
  kFlash,
  kJudge,
  kOptions,
  kCombo,
  kHeadlines,
  kDanger,
  kResults,
  kData,
  kStyles,
  kTimer,
  kFeet,
  kGrades,
  kModifiers,
  kGame,
  kWipe,
  kMines,
  kArrows,            // the step-arrow set chosen at LoadImages (unless one is loaded)
  kCount
};
using SkinSheets = std::initializer_list<SkinSheet>;

// The file (or blank) name of an image, as in its log lines.
std::string SkinSheetName(SkinSheet sheet);

}  // namespace kv
