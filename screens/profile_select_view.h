#pragma once
// Drawing of profile select: the background, the time limit, and per active
// player the panel, the picture carousel, the name plate, the name and the
// highlighted profile's statistics. The carousel drawing is shared with the
// records screen.
#include <array>
#include <cstdint>
#include <functional>

#include "render/sprite.h"

namespace kv {

struct Skin;

class ProfilePictures;
class ProfileSelectScreen;

struct ProfileSelectImages {
  Sprite background;                 // kvr2-profile.png
  std::array<Sprite, 2> panels;      // kvr2-profile-players.png: 320 x 344 each
  std::array<Sprite, 2> namePlates;  // and 320 x 80 each
};

void LoadProfileSelectImages(Skin& skin, ProfileSelectImages& images);
void ReleaseProfileSelectImages(ProfileSelectImages& images);

// Left edge of a player's slot: 320 x player for the 4-panel style, 170 for
// the one-player styles (DOUBLE, SOLO).
int ProfileSlotX(int player, int panels);

// The carousel of one player (DrawProfileCarousel): while choosing, the
// pictures around the cursor, clipped to centreX +- 147; once done only the
// chosen picture, 64 x 64 at centreX - 32. dimmed(cursor) tells a profile
// the other player holds (drawn at 92 / 255).
void DrawProfileCarousel(int centreX, int scroll, int centreY, int cursor, bool playerDone, int count,
                         ProfilePictures& pictures, const std::function<bool(int cursor)>& dimmed);

void DrawProfileSelect(Skin& skin, const ProfileSelectScreen& screen, ProfileSelectImages& images,
                       ProfilePictures& pictures,
                       std::uint32_t t);

}  // namespace kv
