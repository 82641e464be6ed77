#pragma once
// Drawing of the notice: tiles moving diagonally, the page, the black overlay.
#include <cstdint>
#include <vector>

#include "render/sprite.h"

namespace kv {

struct Skin;

struct NoticeLine;

struct NoticeImages {
  Sprite tile;     // kvr2-dtile.png
  Sprite overlay;  // black, full screen
};
void LoadNoticeImages(Skin& skin, NoticeImages& images);
void ReleaseNoticeImages(NoticeImages& images);

// Offset of the tile pattern at t ms (both axes, 0 .. size - 1).
int NoticeTileOffset(std::uint32_t t, int size);

void DrawNotice(Skin& skin, const std::vector<NoticeLine>& lines, NoticeImages& images, std::uint32_t t);

}  // namespace kv
