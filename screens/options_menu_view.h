#pragma once
// Drawing of the options menu: the dimmed title picture, the heading, the
// main list or a page with its values, the key lists of the key pages, the
// timing bars, the scrolling skin and sound-set lists, hints and message.
#include <array>
#include <cstdint>
#include <vector>

#include "render/sprite.h"

namespace kv {

struct Skin;

class OptionsMenuScreen;

inline constexpr int kOptionsLineHeight = 22;
inline constexpr int kOptionsValueX = 280;
inline constexpr int kOptionsHintY = 444;
inline constexpr std::uint32_t kOptionsYellow = 0xFFFF30;
// The title picture's logo, tag line and menu panel stand where the rows
// are: a dark shade over it from the heading down to the hints keeps every
// label and value readable.
inline constexpr int kOptionsShadeX = 12, kOptionsShadeY = 40, kOptionsShadeW = 616, kOptionsShadeH = 400;
inline constexpr int kOptionsShadeAlpha = 232;

// The y of each item's label, -1 for items scrolled out of a list; headings
// take a line of their own above their entry.
std::vector<int> OptionsRowY(const OptionsMenuScreen& screen);
// The label x of the screen's page.
int OptionsLabelX(const OptionsMenuScreen& screen);

class OptionsMenuView {
 public:
  OptionsMenuView(Skin& skin, Sprite& titlePicture);
  OptionsMenuView(const OptionsMenuView&) = delete;
  OptionsMenuView& operator=(const OptionsMenuView&) = delete;
  void Draw(const OptionsMenuScreen& screen, std::uint32_t now);

 private:
  Skin& skin_;
  void DrawItems(const OptionsMenuScreen& screen);
  void DrawValue(const OptionsMenuScreen& screen, int item, int y);
  void DrawKeyLists(const OptionsMenuScreen& screen);
  void DrawTimings(const OptionsMenuScreen& screen, int y);
  void DrawHints(const OptionsMenuScreen& screen, std::uint32_t now);

  Sprite& title_;
  Sprite shade_;  // dark, under the heading, the rows and their values
  std::array<Sprite, 4> bars_;
};

}  // namespace kv
