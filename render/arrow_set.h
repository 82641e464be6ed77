#pragma once
// The step-arrow image set: 216 arrow cells of 64 x 64 cut from one of three
// sheets, reloaded only when another set is asked for.
#include <array>
#include <string_view>

#include "render/skin_images.h"
#include "render/sprite.h"

namespace kv {

inline constexpr int kArrowImages = 216;
inline constexpr int kArrowCell = 64;
inline constexpr int kArrowSetNone = 0;
inline constexpr int kArrowSetNote = 1;     // kvr2-narrows.png, 16 frames per column
inline constexpr int kArrowSetSolo = 2;     // kvr2-sarrows.png, 12 frames per column
inline constexpr int kArrowSetClassic = 3;  // kvr2-carrows.png, 12 frames per column
inline constexpr int kNoteArrowOverlayFirst = 96;

// The 216 arrow images and which set they hold.
struct ArrowSet {
  std::array<Sprite, kArrowImages> images;
  int type = kArrowSetNone;  // the loaded set's type, kArrowSetNone when none
  int framesPerColumn = 0;
};

// Counts the set as not loaded without freeing it, so that the next
// LoadArrowSet reads its sheet again (a new skin).
void MarkArrowSetNotLoaded(ArrowSet& set);
// Loads the set from the skin (then Default; colour key on). Returns 1.
int LoadArrowSet(Video* video, ArrowSet& set, std::string_view skinName, int type);
// Frees all 216 images; the type becomes 0.
void FreeArrowSet(ArrowSet& set);

// The sheet and cuts of a set type (1..3) into the set's images, for loading
// and the sheet checks.
SheetSpec ArrowSheetSpec(ArrowSet& set, int type);

// Draws one arrow: the plain variant (solo, classic) shows image first + frame;
// the note variant shows first + (frame + colourFrame) mod 16 with overlay
// first + 96 + frame mod 4 on top. Each image is positioned, given the alpha
// and colour, and drawn with DrawPlain.
void DrawStepArrow(ArrowSet& set, int firstImage, int colourFrame, int x, int y, int alpha, std::uint32_t colour,
                   int frame);

}  // namespace kv
