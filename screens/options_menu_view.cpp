/*
 * Lays out and paints one frame of the options menu from the state of an OptionsMenuScreen, which
 * it only reads. OptionsRowY turns the page's items into label positions, DrawItems walks those
 * positions, and DrawValue adds what stands to the right of each label. The key lists, timing
 * bars, hints and message have fixed places of their own. Everything is painted back to front, so
 * the order of calls in Draw decides what covers what. The view keeps references to the skin and
 * the title picture, so both must outlive it.
 */
#include "screens/options_menu_view.h"

#include <cstdio>
#include <string>

#include "render/font.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/menu_pieces.h"
#include "screens/options_menu.h"

namespace kv {
namespace {

constexpr int kMainTop = 105, kPageTop = 120;
constexpr int kMainX = 50, kPageX = 70;
constexpr int kValueGap = 14;
constexpr int kHeadingColour = 0x80C0FF;
constexpr int kKeyRowPitch = 20;
// A player's block is a heading and four rows 20 pixels apart: the first runs from 228 to its last
// row at 308, the second from 334 to 414, which stays above the hints at 444.
constexpr int kPlayerListTop[2] = {228, 334};
constexpr int kKeyColumnLabelX[2] = {70, 330};
constexpr int kKeyColumnValueX[2] = {160, 430};
// Indexed by the same number that DrawKeyLists casts to Control, so the order here must follow
// that enum. The first four fill the left column, the last four the right one.
constexpr const char* kControlLabels[kControlsPerPlayer] = {"Up:",      "Down:",     "Left:",   "Right:",
                                                            "Up Left:", "Up Right:", "Select:", "Start:"};
constexpr std::uint32_t kBarColours[4] = {0x80FFFF, 0x80FF80, 0xFFFF30, 0xFF8080};
constexpr int kTimingCentreX = 425, kTimingBarsTop = 378, kTimingBarHeight = 8, kTimingBarPitch = 10;

// Draws the text twice, first in black two pixels to the right and down, then in colour on top.
// Both copies get the same alpha, so a faded text has an equally faded shadow.
void Shadowed(Skin& skin, int x, int y, std::uint32_t colour, const std::string& text, int alpha = 255) {
  DrawTextAlpha(skin.font, kSmallFontSize, 0x000000, x + 2, y + 2, text, alpha);
  DrawTextAlpha(skin.font, kSmallFontSize, static_cast<int>(colour), x, y, text, alpha);
}

bool IsList(OptionsPage page) { return page == OptionsPage::kSkin || page == OptionsPage::kSoundSets; }

std::string BindingText(const KeyBinding& binding, bool pad) {
  if (pad) return JoystickText(binding);
  return KeyText(binding.key1) + " / " + KeyText(binding.key2);
}

}  // namespace

int OptionsLabelX(const OptionsMenuScreen& screen) {
  return screen.Page() == OptionsPage::kMain ? kMainX : kPageX;
}

// The result has one entry per item, in the same order, so callers can use one index for both
// vectors.
std::vector<int> OptionsRowY(const OptionsMenuScreen& screen) {
  const std::vector<OptionsItem>& items = screen.Items();
  std::vector<int> rows(items.size(), -1);
  const bool list = IsList(screen.Page());
  // The 14 rows of a full list and its Return fit above the hints only from
  // the main list's top.
  int y = screen.Page() == OptionsPage::kMain || list ? kMainTop : kPageTop;
  // The last item of a list page is its Return entry; it is left out of the scrolling and gets a
  // row at any scroll position.
  const int listed = static_cast<int>(items.size()) - 1;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const OptionsItem& item = items[static_cast<std::size_t>(i)];
    // Skipping before y moves on makes the first visible entry land at the top: with ListTop() at
    // 3 and no extra spacing, item 3 gets y 105 and item 4 gets 127.
    if (list && i < listed && (i < screen.ListTop() || i >= screen.ListTop() + kListRows)) continue;
    if (item.spaceBefore) y += kOptionsLineHeight / 2;
    // The stored y is that of the label, below the line left free here; DrawItems goes back up by
    // one line height to place the heading.
    if (item.heading != nullptr) y += kOptionsLineHeight;
    rows[static_cast<std::size_t>(i)] = y;
    y += kOptionsLineHeight;
  }
  return rows;
}

OptionsMenuView::OptionsMenuView(Skin& skin, Sprite& titlePicture) : skin_(skin), title_(titlePicture) {
  // A small sprite filled with one colour is enough, as SetSize stretches it over the whole shaded
  // area.
  if (shade_.Create(skin.video, 8, 8, kCreateRgb24)) {
    shade_.SetColour(0x000000);
    shade_.SetSize(kOptionsShadeW, kOptionsShadeH, 0);
    shade_.SetPosition(kOptionsShadeX, kOptionsShadeY);
    shade_.SetAlpha(kOptionsShadeAlpha);
  }
  // Only the colour is fixed here. Size and position follow the settings and are set in
  // DrawTimings at each draw.
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    if (bars_[i].Create(skin.video, 8, 8, kCreateRgb24)) bars_[i].SetColour(kBarColours[i]);
  }
}

void OptionsMenuView::Draw(const OptionsMenuScreen& screen, std::uint32_t now) {
  // OptionsMenu gives the title picture an alpha of 64, so the frame is cleared to black first;
  // otherwise earlier contents could show through it.
  ClearScreen(skin_.video, 0, 0, 0);
  title_.Draw();
  shade_.Draw();
  DrawText(skin_.font, kLargeFontSize, 0x000000, 32, 57, "OPTIONS MENU");
  DrawText(skin_.font, kLargeFontSize, 0xFFFFFF, 30, 55, "OPTIONS MENU");
  DrawItems(screen);
  if (screen.Page() == OptionsPage::kKeyboard || screen.Page() == OptionsPage::kGamepad) DrawKeyLists(screen);
  DrawHints(screen, now);
}

void OptionsMenuView::DrawItems(const OptionsMenuScreen& screen) {
  const std::vector<int> rows = OptionsRowY(screen);
  const int x = OptionsLabelX(screen);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int y = rows[static_cast<std::size_t>(i)];
    if (y < 0) continue;
    const OptionsItem& item = screen.Items()[static_cast<std::size_t>(i)];
    if (item.heading != nullptr) Shadowed(skin_, x - 20, y - kOptionsLineHeight, kHeadingColour, item.heading);
    // The entry is recognised by its label text, so a change of that label must be made here too.
    // Its label fades to alpha 96 while numberToUse is 1.
    const bool skipped = item.kind == OptionsItemKind::kValue && item.label == "Plug-in to Use" &&
                         screen.Values().numberToUse == 1;
    Shadowed(skin_, x, y, i == screen.Cursor() ? 0xFFFFFF : kOptionsYellow, item.label, skipped ? 96 : 255);
    DrawValue(screen, i, y);
  }
}

// Colour and alpha carry separate meanings for a row of choices: yellow marks the default, full
// alpha marks the current one.
void OptionsMenuView::DrawValue(const OptionsMenuScreen& screen, int index, int y) {
  const OptionsItem& item = screen.Items()[static_cast<std::size_t>(index)];
  // Holds the longest line even with four 11-character numbers: 44, plus 12 for separators and
  // unit, plus the terminator make 57.
  char text[64];
  switch (item.kind) {
    case OptionsItemKind::kValue: {
      const OptionValue& value = OptionValues()[static_cast<std::size_t>(item.value)];
      OptionsMenuScreen::ValueDisplay shown = screen.Display(value);
      int width = 0;
      for (const std::string& t : shown.texts) width += TextWidth(skin_.font, kSmallFontSize, t) + kValueGap;
      if (kOptionsValueX + width > kScreenWidth - 8) {  // too many to stand side by side
        shown.texts = {shown.texts[static_cast<std::size_t>(shown.current)]};
        // This must be worked out before current is set to 0. With current 3, a default of 3
        // becomes 0 and the text stays yellow, while a default of 1 becomes -1 and it turns white.
        shown.defaultIndex = shown.defaultIndex == shown.current ? 0 : -1;
        shown.current = 0;
      }
      int vx = kOptionsValueX;
      for (int v = 0; v < static_cast<int>(shown.texts.size()); ++v) {
        std::uint32_t colour = v == shown.defaultIndex ? kOptionsYellow : 0xFFFFFF;
        // A gap is coloured by its sign instead of by default: white at 0, reddish below, bluish
        // above.
        if (value.form == ValueForm::kGap) {
          const int gap = value.get(screen.Values());
          colour = gap == 0 ? 0xFFFFFF : (gap < 0 ? 0xFF8080 : 0x8080FF);
        }
        const std::string& t = shown.texts[static_cast<std::size_t>(v)];
        Shadowed(skin_, vx, y, colour, t, v == shown.current ? 255 : 64);
        vx += TextWidth(skin_.font, kSmallFontSize, t) + kValueGap;
      }
      break;
    }
    case OptionsItemKind::kDefine:
      // The gamepad page shows no set number, just the label.
      if (screen.Page() == OptionsPage::kKeyboard) {
        std::snprintf(text, sizeof text, "(Set %d/2)", screen.DefineSet(item.player));
        Shadowed(skin_, kOptionsValueX, y, 0xFFFFFF, text);
      }
      break;
    case OptionsItemKind::kEditTimings: {
      const Settings& s = screen.Values();
      // Outside editing the four values stand in the row as text; during editing the row names
      // replace them and the bars are drawn as well.
      if (!screen.TimingEdit()) {
        std::snprintf(text, sizeof text, "%d / %d / %d / %d ms", s.editTimings[0], s.editTimings[1],
                      s.editTimings[2], s.editTimings[3]);
        Shadowed(skin_, kOptionsValueX, y, 0xFFFFFF, text);
        break;
      }
      int vx = kOptionsValueX;
      for (int r = 0; r < kTimingRows; ++r) {
        Shadowed(skin_, vx, y, r == screen.TimingRow() ? 0xFFFFFF : kOptionsYellow, kTimingNames[r],
                 r == screen.TimingRow() ? 255 : 64);
        vx += TextWidth(skin_.font, kSmallFontSize, kTimingNames[r]) + kValueGap;
      }
      DrawTimings(screen, y);
      break;
    }
    case OptionsItemKind::kSkinChoice:
      if (screen.Skins()[static_cast<std::size_t>(item.index)] == screen.ChosenSkin()) {
        Shadowed(skin_, kOptionsValueX + 50, y, kOptionsYellow, "Selected");
      }
      break;
    case OptionsItemKind::kSoundChoice:
      Shadowed(skin_, kOptionsValueX + 50, y, kOptionsYellow,
               SoundSetRole(screen.SoundSets()[static_cast<std::size_t>(item.index)], screen.ChosenAnnouncer(),
                            screen.ChosenEffects()));
      break;
    default: break;
  }
}

void OptionsMenuView::DrawTimings(const OptionsMenuScreen& screen, int /*y*/) {
  const Settings& s = screen.Values();
  for (int w = 3; w >= 0; --w) {  // widest first, so that every bar shows
    Sprite& bar = bars_[static_cast<std::size_t>(w)];
    // One pixel stands for one millisecond on either side of the centre: a timing of 50 gives a
    // bar 100 wide from x 375 to 475.
    const int half = s.editTimings[w];
    bar.SetSize(half * 2, kTimingBarHeight, 0);
    bar.SetPosition(kTimingCentreX - half, kTimingBarsTop + w * kTimingBarPitch);
    bar.Draw();
  }
  const int row = screen.TimingRow();
  char text[32];
  // Only rows 0 to 3 have an entry in editTimings; a later row gets the fixed text, which also
  // keeps the index in range.
  if (row < 4) {
    std::snprintf(text, sizeof text, "%d ms", s.editTimings[row]);
  } else {
    std::snprintf(text, sizeof text, "50 / 90 / 115 / 140 ms");
  }
  DrawShadowedCentred(skin_, kSmallFontSize, 0xFFFFFF, kTimingCentreX, kTimingBarsTop + 4 * kTimingBarPitch + 4, text);
}

void OptionsMenuView::DrawKeyLists(const OptionsMenuScreen& screen) {
  const bool pad = screen.Page() == OptionsPage::kGamepad;
  for (int p = 0; p < 2; ++p) {
    const int top = kPlayerListTop[p];
    Shadowed(skin_, kPageX - 20, top, kHeadingColour, p == 0 ? "Player 1" : "Player 2");
    for (int c = 0; c < kControlsPerPlayer; ++c) {
      // Control 5 of player 1 falls in column 1, second row: x 330 and y 228 + 20 * 2 = 268.
      const int column = c / 4;
      const int y = top + kKeyRowPitch * (1 + c % 4);
      const bool asked = screen.Learning() && screen.LearnPlayer() == p && screen.LearnControl() == c;
      const std::uint32_t colour = asked ? 0xFFFFFF : kOptionsYellow;
      Shadowed(skin_, kKeyColumnLabelX[column], y, colour, kControlLabels[c]);
      const KeyBinding& binding = screen.WorkingKeys().For(p, static_cast<Control>(c));
      Shadowed(skin_, kKeyColumnValueX[column], y, asked ? 0x80FF80 : 0xFFFFFF, BindingText(binding, pad));
    }
  }
}

void OptionsMenuView::DrawHints(const OptionsMenuScreen& screen, std::uint32_t now) {
  int y = kOptionsHintY;
  for (const std::string& hint : screen.Hints()) {
    DrawShadowedCentred(skin_, kSmallFontSize, 0xFFFFFF, kScreenWidth / 2, y, hint);
    y += 18;
  }
  const std::string message = screen.MessageAt(now);
  // Drawn after everything else, so the message lies over the rows and hints.
  if (!message.empty()) DrawScreenMessage(skin_, message);
}

}  // namespace kv
