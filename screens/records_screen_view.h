#pragma once
// Drawing of the records screen: the dimmed title picture, the profile
// choice on the carousel, the chart column header, the collections, the
// songs or courses with their grade icons, the selected chart's best result
// and the reset menu.
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct Skin;

class ProfilePictures;
class RecordsScreen;

struct RecordsScreenImages {
  Sprite* title = nullptr;  // the title menu's picture, drawn dimmed
  Sprite block;             // a white square, sized and tinted for bars and lines
};

void LoadRecordsScreenImages(Skin& skin, RecordsScreenImages& images, Sprite& titlePicture);
void ReleaseRecordsScreenImages(RecordsScreenImages& images);

// Centre x of chart column k (0..10): 304 + 32k.
int RecordsColumnX(int column);
// Centre x of a course's column for a style (0 SINGLE, 1 DOUBLE, 2 SOLO):
// under that style's caption.
int RecordsCourseColumnX(int style);

void DrawRecordsScreen(Skin& skin, const RecordsScreen& screen, RecordsScreenImages& images, ProfilePictures& pictures,
                       std::uint32_t t);

}  // namespace kv
