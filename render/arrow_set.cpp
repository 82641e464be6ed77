/*
 * Cuts a step-arrow sheet into one shared image array and draws single arrows from it.
 * ArrowSheetSpec pairs each cut with its target sprite, LoadArrowSet carries the cuts out, and
 * DrawStepArrow finds the images by the same numbering, so the index sums in both must change
 * together.
 */
#include "render/arrow_set.h"

#include <FreeImage.h>

#include "render/image_loading.h"

namespace kv {

void MarkArrowSetNotLoaded(ArrowSet& set) { set.type = kArrowSetNone; }

SheetSpec ArrowSheetSpec(ArrowSet& set, int type) {
  std::array<Sprite, kArrowImages>& images = set.images;
  SheetSpec spec{"", 1, {}};
  if (type == kArrowSetNote) {
    spec.file = "kvr2-narrows.png";
    for (int c = 0; c < 6; ++c) {
      for (int n = 0; n < 16; ++n) spec.cuts.push_back({64 * c, 64 * n, 64, 64, &images[16 * c + n]});
      for (int j = 0; j < 4; ++j) {
        spec.cuts.push_back({64 * c, 1024 + 64 * j, 64, 64, &images[kNoteArrowOverlayFirst + 16 * c + j]});
      }
    }
  } else if (type == kArrowSetSolo || type == kArrowSetClassic) {
    spec.file = type == kArrowSetSolo ? "kvr2-sarrows.png" : "kvr2-carrows.png";
    for (int b = 0; b < 3; ++b) {
      for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 12; ++n) {
          // Block b, column c, frame n: b = 1, c = 2, n = 3 is cut at x = 512, y = 192 into image
          // 72 + 24 + 3 = 99.
          spec.cuts.push_back({64 * (c + 6 * b), 64 * n, 64, 64, &images[72 * b + 12 * c + n]});
        }
      }
    }
  }
  return spec;
}

void FreeArrowSet(ArrowSet& set) {
  for (Sprite& sprite : set.images) sprite.Free();
  set.type = kArrowSetNone;
}

int LoadArrowSet(Video* video, ArrowSet& set, std::string_view skinName, int type) {
  if (type == set.type) return 1;
  if (set.type != kArrowSetNone) FreeArrowSet(set);
  // Recorded before the sheet is read, so a sheet that cannot be loaded is not tried again on each
  // call for the same type.
  set.type = type;
  const SheetSpec spec = ArrowSheetSpec(set, type);
  if (spec.file.empty()) return 1;  // any other type is only recorded
  set.framesPerColumn = type == kArrowSetNote ? 16 : 12;
  BitmapPtr sheet = LoadPNGtoFI(skinName, spec.file, 1);
  if (!sheet) return 1;
  for (const SheetCut& cut : spec.cuts) cut.sprite->LoadFromBitmap(video, sheet.get(), cut.x, cut.y, cut.w, cut.h, 1, 1);
  return 1;
}

void DrawStepArrow(ArrowSet& set, int firstImage, int colourFrame, int x, int y, int alpha, std::uint32_t colour,
                   int frame) {
  std::array<Sprite, kArrowImages>& images = set.images;
  auto show = [&](int index) {
    if (index < 0 || index >= kArrowImages) return;
    Sprite& sprite = images[index];
    sprite.SetPosition(x, y);
    sprite.SetAlpha(alpha);
    sprite.SetColour(colour);
    sprite.DrawPlain();
  };
  if (set.type == kArrowSetNote) {
    // Overlays lie 16 apart just as the columns do, so one firstImage serves both: firstImage 16,
    // frame 10 and colourFrame 8 give image 18 and overlay 114.
    show(firstImage + (frame + colourFrame) % 16);
    show(firstImage + kNoteArrowOverlayFirst + frame % 4);
  } else {
    show(firstImage + frame);
  }
}

}  // namespace kv
