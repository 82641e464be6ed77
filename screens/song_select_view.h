#pragma once
// Drawing of song select: the wheel with its plates and shading, the big
// banner, difficulty frames and feet, groove radars, BPM, modifier bars,
// scroll bar, stage header, sort caption, timer and messages. It reads the
// screen's state and changes none of it; it owns only its images.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "render/skin_images.h"
#include "render/sprite.h"
#include "screens/song_select.h"

namespace kv {

struct Skin;

class MenuMedia;

inline constexpr int kWheelClipTop = 46;
inline constexpr int kWheelClipBottom = 433;
inline constexpr int kRadarX = 60;
inline constexpr int kRadarY = 230;

// The rainbow of the roulette plates' letters.
inline constexpr std::array<std::uint32_t, 16> kRainbow = {
    0xFF0000, 0xFF5B00, 0xFFC300, 0xECFF00, 0x80FF00, 0x13FF00, 0x00FF3C, 0x00FFA4,
    0x00FFFF, 0x00A4FF, 0x003CFF, 0x1300FF, 0x8000FF, 0xEC00FF, 0xFF00C3, 0xFF005B};

// The five radar values clamped, and corner k (0..4) of pentagon i (1..100)
// relative to the image, each coordinate within 0..183.
std::array<double, 5> ClampRadar(const std::array<double, 5>& values);
void RadarCorner(int i, int k, const std::array<double, 5>& clamped, int& x, int& y);
// Redraws a player's 184 x 184 radar image from a chart's five values.
void DrawRadar(Sprite& image, int player, const std::array<double, 5>& values);
// Tint of the stage header for a stage.
std::uint32_t StageHeaderTint(Skin& skin, int stage, int maxStage);

// The screen's own images.
struct SongSelectImages {
  Sprite background;      // kvr2-song.png
  Sprite plate;           // kvr2-plate.png
  Sprite highlight;       // kvr2-selplate.png
  Sprite bpms;            // kvr2-bpms.png (whole sheet, drawn in windows)
  Sprite difficulties;    // kvr2-difficulties.png
  Sprite folder;          // kvr2-folder.png
  Sprite letterFolder;    // kvr2-lfolder.png
  Sprite best;            // kvr2-best.png
  std::array<Sprite, 4> slider;  // kvr2-slider.png: top cap, track, bottom cap, thumb
  Sprite roulette;        // banner-roulette.png, 254 x 79
  Sprite groupPlate;      // made here: the ground of a folder's plate when it has no banner
  void Load(Skin& skin);
  void Free();
};

// What DrawSongWheel draws: the wheel's list and place, the players and the
// images. Course select fills coursePlate to draw its own plates.
struct SongWheel {
  const CollectionList* list = nullptr;
  const SongTable* table = nullptr;
  const std::array<PlayerChoice, 2>* players = nullptr;
  const std::vector<Profile>* profiles = nullptr;  // where the players' profile indexes point (null: none)
  WheelPosition position;
  int scrollOffset = 0;
  int panels = 4;
  int sortMethod = 0;
  RoulettePhase phase = RoulettePhase::kSpinning;
  bool atRest = true;
  bool shade = true;
  Sprite* collectionBanner = nullptr;  // of a folder plate
  std::uint32_t now = 0;
  std::function<void(WheelPosition at, int x, int y, int alpha)> coursePlate;  // course mode
  bool Active(int player) const;
  const Song* CurrentSong() const;
  bool OnRoulettePlate() const;
};
// The big banner, the difficulty frames and feet, and the eleven plates with
// their shading, clipped to the wheel's area.
void DrawSongWheel(Skin& skin, const SongWheel& wheel, SongSelectImages& images);
// The wheel's scroll bar at the right edge, its thumb at thumbY.
void DrawWheelScrollBar(SongSelectImages& images, int thumbY);
SongWheel WheelOf(const SongSelectScreen& screen, std::uint32_t now, MenuMedia* media);

// The common skin images song select draws, decoded when its view is made.
inline constexpr SkinSheets kSongSelectSkinSheets = {
    SkinSheet::kStages, SkinSheet::kDefaultBanner, SkinSheet::kRadars,    SkinSheet::kIcons, SkinSheet::kStyles,
    SkinSheet::kFeet,   SkinSheet::kGrades,        SkinSheet::kModifiers, SkinSheet::kTimer};

class SongSelectView {
 public:
  SongSelectView(Skin& skin, MenuMedia* media);
  ~SongSelectView();
  SongSelectView(const SongSelectView&) = delete;
  SongSelectView& operator=(const SongSelectView&) = delete;

  // The whole frame (without presenting).
  void Draw(const SongSelectScreen& screen, std::uint32_t now);

 private:
  Skin& skin_;
  void DrawRadars(const SongSelectScreen& screen);
  void DrawBpm(const Song& song, std::uint32_t cycleMs);
  void DrawModifierBars(const SongSelectScreen& screen, std::uint32_t now);
  void DrawScrollBar(const SongSelectScreen& screen);

  MenuMedia* media_;
  SongSelectImages images_;
  int radarVersion_ = -1;
};

}  // namespace kv
