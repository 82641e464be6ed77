#pragma once
// Drawing of the credits: the picture column, the scrolling lines, the
// closing texts and the fade from black.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/sprite.h"

namespace kv {

struct Skin;

class CreditsScreen;
struct SongTable;

struct CreditsImages {
  Sprite background;  // kvr2-credits.png
  std::array<Sprite, 16> pictures;
  int pictureCount = 0;
  Sprite overlay;     // black, full screen
};
// The background and the songs' backgrounds (the skin's def-background.png
// for a song without one), each shown 240 x 180.
void LoadCreditsImages(Skin& skin, CreditsImages& images, const SongTable& table, const std::vector<int>& songs);
void ReleaseCreditsImages(CreditsImages& images);

// Top of picture k of count at t ms: the column scrolls down and wraps;
// -180 < y <= count x 180 - 180.
int CreditsPictureY(int index, int count, std::uint32_t t);

inline constexpr int kCreditsTextCentreX = 450;
// The closing texts share the text field's centre: the film strip covers
// x 0..260 of the Default skin's picture.
inline constexpr int kClosingCentreX = kCreditsTextCentreX;

void DrawCredits(Skin& skin, const CreditsScreen& screen, CreditsImages& images, const std::string& versionText,
                 std::uint32_t t);

}  // namespace kv
