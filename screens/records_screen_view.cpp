/*
 * Draws one frame of the records screen from a read-only RecordsScreen, so all cursor and level
 * state stays with the screen object. DrawRecordsScreen paints back to front: black, title
 * picture, veil, then the part that belongs to the current level, with the reset menu over the
 * item list. Bars, lines and frames all come from one shared block sprite that Block resizes and
 * tints for each use. LoadRecordsScreenImages has to run before the first frame, and
 * ReleaseRecordsScreenImages afterwards, because the title picture is borrowed and its alpha is
 * changed in between.
 */
#include "screens/records_screen_view.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "library/course_file.h"
#include "library/profiles.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/profile_pictures.h"
#include "screens/profile_select.h"
#include "screens/profile_select_view.h"
#include "screens/records_screen.h"
#include "screens/results.h"

namespace kv {
namespace {

constexpr int kTitleAlpha = 64;
constexpr int kVeilAlpha = 150;
constexpr int kListTop = 55;
// Rows start at y 58 and are 21 pixels high, so 14 whole rows end at 352, above this line. A
// fifteenth would run from 352 to 373 and cross it.
constexpr int kListBottom = 369;
constexpr int kFirstRowY = 58;
constexpr int kRowHeight = 21;
constexpr int kNameX = 20;
// Names end 4 pixels before the first separator, which stands at RecordsColumnX(0) - 16 = 288.
// Moving the columns means moving this too.
constexpr int kNameRight = 284;
constexpr int kDetailsY = 376;
constexpr int kHintY = 458;
constexpr std::uint32_t kHighlight = 0xFFFF30;
constexpr std::uint32_t kLineGrey = 0x808080;
constexpr std::uint32_t kNoProfileColour = 0x80FFFF;
constexpr int kGradeWidth = 24;
constexpr int kGradeHeight = 20;
constexpr const char* kDifficultyNames[4] = {"BASIC", "ANOTHER", "MANIAC", "SMANIAC"};
constexpr const char* kStyleNames[3] = {"SINGLE", "DOUBLE", "SOLO"};

// Sets size, colour and alpha on every call, since the sprite still carries the values of the
// previous bar. If the sprite was not created, or the size is empty, nothing is drawn and the text
// of the screen still appears.
void Block(RecordsScreenImages& images, int x, int y, int w, int h, std::uint32_t colour, int alpha) {
  Sprite& block = images.block;
  if (!block.Loaded() || w <= 0 || h <= 0) return;
  block.SetSize(w, h, 0);
  block.SetColour(colour);
  block.SetAlphaFast(alpha);
  block.SetPosition(x, y);
  block.Draw();
}

// A one-pixel outline.
void Frame(RecordsScreenImages& images, int x, int y, int w, int h, std::uint32_t colour) {
  // The edges lie inside the w by h rectangle, so the last row is y + h - 1 and a frame never
  // grows past the size asked for.
  Block(images, x, y, w, 1, colour, 255);
  Block(images, x, y + h - 1, w, 1, colour, 255);
  Block(images, x, y, 1, h, colour, 255);
  Block(images, x + w - 1, y, 1, h, colour, 255);
}

void Centred(Skin& skin, int size, std::uint32_t colour, int centreX, int y, const std::string& text) {
  DrawText(skin.font, size, static_cast<int>(colour), centreX - TextWidth(skin.font, size, text) / 2, y, text);
}

// A name cut to fit before the chart columns.
std::string Fitted(Skin& skin, int size, std::string text, int width) {
  // Text that fits is returned unchanged. Otherwise characters drop off the end until the rest
  // plus the dots fits, so the dots are part of the measured width. If even the dots are too wide,
  // the result is just "...".
  if (TextWidth(skin.font, size, text) <= width) return text;
  while (!text.empty() && TextWidth(skin.font, size, text + "...") > width) text.pop_back();
  return text + "...";
}

void DrawHint(Skin& skin, const std::string& text) { Centred(skin, kSmallFontSize, 0xC0C0C0, 320, kHintY, text); }

// False at the collections level even when the cursor is on a course collection, because the list
// then shows collections and the header keeps its chart tints.
bool CoursesShown(const RecordsScreen& screen) {
  const RecordsCollection* c = screen.CurrentCollection();
  return c != nullptr && c->courses && screen.Level() != RecordsLevel::kCollections;
}

// Centre x of a chart column of the shown list: songs by chart, courses
// under their style's caption.
int ShownColumnX(const RecordsScreen& screen, int column) {
  return CoursesShown(screen) ? RecordsCourseColumnX(column) : RecordsColumnX(column);
}

// The style captions are drawn for songs and courses alike; the tinted difficulty marks appear
// only for songs, as a course has one column per style.
void DrawHeader(Skin& skin, const RecordsScreen& screen, RecordsScreenImages& images) {
  DrawText(skin.font, kLargeFontSize, 0xFFFFFF, kNameX, 8, "RECORDS");
  const Profile* profile = screen.ShownProfile();
  // No shown profile means the system's own records are on display, marked by the name and by a
  // different colour.
  const std::string owner = profile ? profile->name : "System Records";
  DrawText(skin.font, kSmallFontSize, static_cast<int>(profile ? 0xFFFFFF : kNoProfileColour), kNameX, 34, owner);
  const bool courses = CoursesShown(screen);
  static constexpr const char* kGroupCaptions[3] = {"Single", "Double", "Solo"};
  for (int g = 0; g < 3; ++g) Centred(skin, kSmallFontSize, 0xFFFFFF, RecordsCourseColumnX(g), 12, kGroupCaptions[g]);
  if (!courses) {
    for (int k = 0; k < kRecordsSongColumns; ++k) {
      // Groups start at columns 0, 4 and 8, so k % 4 restarts the difficulty in each one: column 9
      // is the second chart of the SOLO group and gets tint 1. Marks are 26 wide on a 32 pixel
      // pitch, leaving gaps of 6.
      Block(images, RecordsColumnX(k) - 13, 36, 26, 12, DifficultyTint(k % 4), 255);
    }
  }
  // Frames of the list and the separators of the style groups.
  Block(images, 8, kListTop, 624, 1, kLineGrey, 255);
  Block(images, 8, kListBottom, 624, 1, kLineGrey, 255);
  // Half a column pitch left of each group's first column: x 288, 416 and 544.
  for (int column : {0, 4, 8}) {
    Block(images, RecordsColumnX(column) - 16, kListTop, 1, kListBottom - kListTop, kLineGrey, 255);
  }
}

void DrawCollections(Skin& skin, const RecordsScreen& screen) {
  const auto& collections = screen.Collections();
  const int count = static_cast<int>(collections.size());
  const int top = RecordsListTop(screen.CollectionCursor(), count);
  // Stops at the end of the list or of the visible rows, whichever comes first; an empty list
  // draws no row.
  for (int row = 0; row < kRecordsVisibleRows && top + row < count; ++row) {
    const int i = top + row;
    const std::uint32_t colour = i == screen.CollectionCursor() ? kHighlight : 0xFFFFFF;
    DrawText(skin.font, kSmallFontSize, static_cast<int>(colour), kNameX, kFirstRowY + kRowHeight * row,
             Fitted(skin, kSmallFontSize, collections[static_cast<std::size_t>(i)].name, 600));
  }
  const RecordsCollection* current = screen.CurrentCollection();
  if (current == nullptr) {
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY, "No songs or courses");
  } else {
    const int n = static_cast<int>(current->items.size());
    const std::string size = current->courses ? (n == 1 ? "(1 Course)" : Format("(%d Courses)", n))
                                              : (n == 1 ? "(1 Song)" : Format("(%d Songs)", n));
    DrawText(skin.font, kLargeFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY,
             Fitted(skin, kLargeFontSize, current->name, 600));
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 32, size);
  }
  DrawHint(skin, "UP / DOWN  choose     START  open     ESC  back to the title");
}

void DrawGrade(Skin& skin, int grade, int centreX, int y) {
  // Grades outside 1..7 use picture 0, which keeps the index inside the array for unplayed charts
  // as well.
  Sprite& icon = skin.images.grades[static_cast<std::size_t>(grade >= 1 && grade <= 7 ? grade : 0)];
  if (!icon.Loaded()) return;
  icon.SetSize(kGradeWidth, kGradeHeight, 0);
  icon.SetPosition(centreX - kGradeWidth / 2, y);
  icon.Draw();
  // The grade icons belong to the skin and are shared, so the 24 by 20 size set here must not stay
  // on them.
  icon.ResetSize();
}

// Fills the panel under the list for the chart at the item and column cursors. What bestScore
// means depends on the kind of course, so the text is chosen to match what CourseRecordScore
// stores.
void DrawItemDetails(Skin& skin, const RecordsScreen& screen, const RecordsCollection& collection) {
  const int item = screen.ItemCursor();
  const int column = screen.Column();
  const RecordSub best = screen.ItemBest(item, column);
  const std::string name = screen.ItemName(item);
  DrawText(skin.font, kSmallFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY,
           Fitted(skin, kSmallFontSize, name, 360));
  std::string chart;
  std::string score = Format("Score: %.0f", best.bestScore);
  const Course* course = screen.ItemCourse(item);
  if (collection.courses) {
    chart = kStyleNames[std::clamp(column, 0, 2)];
    if (course != nullptr) {
      chart += "  " + course->KindText();
      // Repeating lives courses keep a count of Perfects and other lives courses a percentage: a
      // stored 87.5 reads "Perfect: 87.5%" for the latter. All other items keep the plain score
      // text.
      if (course->livesCourse && course->repeat) score = Format("%.0f Perfect", best.bestScore);
      else if (course->livesCourse) score = Format("Perfect: %.1f%%", best.bestScore);
    }
  } else {
    const RecordsColumn at = SongColumn(column);
    chart = std::string(kStyleNames[at.panels == 4 ? 0 : (at.panels == 8 ? 1 : 2)]) + " " +
            kDifficultyNames[std::clamp(at.difficulty, 0, 3)];
  }
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 400, kDetailsY, chart);
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 22, score);
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 220, kDetailsY + 22, Format("MAX COMBO: %d", best.bestCombo));
  // Mines and the course's stage count share the same spot, so mines are left out for courses.
  if (const std::string mines = RecordMinesText(best); !mines.empty() && !collection.courses) {
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 22, mines);
  }
  if (collection.courses) {
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 22, Format("Stage: %d", best.mostStages));
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 44,
             TimeSurvivedText(static_cast<std::int32_t>(best.longestTime)));
  }
  // These notes share one place and the first that applies wins. Grade 0 marks a chart without a
  // result, and the holder's name is shown only while system records are on display.
  if (best.bestGrade == 0) {
    DrawText(skin.font, kSmallFontSize, 0xA0A0A0, kNameX, kDetailsY + 44, "Not played yet");
  } else if (screen.SystemHoldsSame(item, column)) {
    DrawText(skin.font, kSmallFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY + 44, "SYSTEM RECORD");
  } else if (!best.holder.empty() && screen.ShownProfile() == nullptr) {
    DrawText(skin.font, kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 44, "Held by " + best.holder);
  }
}

void DrawItems(Skin& skin, const RecordsScreen& screen, RecordsScreenImages& images) {
  const RecordsCollection* collection = screen.CurrentCollection();
  if (collection == nullptr) return;
  const int count = static_cast<int>(collection->items.size());
  const int top = RecordsListTop(screen.ItemCursor(), count);
  const int columns = screen.ColumnCount();
  // The same top index and row pitch serve name, cursor and grades, which keeps them on one line
  // while the list scrolls.
  for (int row = 0; row < kRecordsVisibleRows && top + row < count; ++row) {
    const int i = top + row;
    const int y = kFirstRowY + kRowHeight * row;
    const bool current = i == screen.ItemCursor();
    if (current) {
      // Drawn before the text and icons so that they lie on top. The bar runs from x 10 to 288,
      // exactly up to the first separator.
      Block(images, 10, y - 1, kNameRight - 6, kRowHeight - 1, 0x303060, 160);
      // A 30 pixel frame centred on the column fits the 32 pixel pitch and surrounds the 24 pixel
      // grade icon.
      Frame(images, ShownColumnX(screen, screen.Column()) - 15, y - 1, 30, kRowHeight, kHighlight);
    }
    DrawText(skin.font, kSmallFontSize, static_cast<int>(current ? kHighlight : 0xFFFFFF), kNameX, y,
             Fitted(skin, kSmallFontSize, screen.ItemName(i), kNameRight - kNameX));
    for (int k = 0; k < columns; ++k) DrawGrade(skin, screen.ItemBest(i, k).bestGrade, ShownColumnX(screen, k), y);
  }
  DrawItemDetails(skin, screen, *collection);
}

void DrawMenu(Skin& skin, const RecordsScreen& screen, RecordsScreenImages& images) {
  // The box is centred on x 320 and has room for three entries: the third starts at y 242 and its
  // bar ends at 267, inside the bottom edge at 280. A fourth needs a taller box.
  constexpr int kLeft = 230, kTop = 160, kWidth = 180, kHeight = 120;
  // The border is a larger block, 2 pixels wider on each side, that the dark box then covers
  // except at its rim.
  Block(images, kLeft - 2, kTop - 2, kWidth + 4, kHeight + 4, kHighlight, 255);
  Block(images, kLeft, kTop, kWidth, kHeight, 0x101030, 255);
  for (int i = 0; i < kRecordsMenuEntries; ++i) {
    const bool current = i == screen.MenuCursor();
    const int y = kTop + 14 + 34 * i;
    if (current) Block(images, kLeft + 8, y - 3, kWidth - 16, 28, 0x404080, 255);
    Centred(skin, kLargeFontSize, current ? kHighlight : 0xFFFFFF, kLeft + kWidth / 2, y, kRecordsMenu[i]);
  }
}

void DrawProfileChoice(Skin& skin, const RecordsScreen& screen, ProfilePictures& pictures, std::uint32_t t) {
  Centred(skin, kLargeFontSize, 0xFFFFFF, 320, 120, "RECORDS");
  Centred(skin, kSmallFontSize, 0xFFFFFF, 320, 160, "Select Profile...");
  const ProfileCarousel& carousel = screen.Carousel();
  DrawProfileCarousel(320, carousel.Scroll(t), 240, carousel.Cursor(), false, carousel.Count(), pictures, {});
  const Profile* profile = nullptr;
  const auto* profiles = screen.Setup().profiles;
  // Carousel position 0 stands for no profile, so profile n sits at index n - 1: cursor 3 shows
  // profiles[2]. Without a profile list, or with the cursor outside it, the no-profile name is
  // drawn.
  if (profiles && carousel.Cursor() >= 1 && carousel.Cursor() <= static_cast<int>(profiles->size())) {
    profile = &(*profiles)[static_cast<std::size_t>(carousel.Cursor() - 1)];
  }
  if (profile) Centred(skin, kSmallFontSize, 0xFFFFFF, 320, 290, profile->name);
  else Centred(skin, kSmallFontSize, kNoProfileColour, 320, 290, kNoProfileName);
  DrawHint(skin, "LEFT / RIGHT  choose     START  show records     ESC  back");
}

}  // namespace

int RecordsColumnX(int column) { return 304 + 32 * column; }

int RecordsCourseColumnX(int style) {
  static constexpr int kFirst[3] = {0, 4, 8};
  static constexpr int kLast[3] = {3, 7, 10};
  // Styles outside 0..2 are clamped, so the two tables are never read out of bounds.
  const int g = style < 0 ? 0 : (style > 2 ? 2 : style);
  // Midpoint of the group's first and last chart columns: SINGLE (304 + 400) / 2 = 352, DOUBLE
  // 480, and SOLO, with three columns, 592.
  return (RecordsColumnX(kFirst[g]) + RecordsColumnX(kLast[g])) / 2;
}

// Keeps only a pointer to titlePicture, which must therefore outlive images or be released first.
// The dimming is set on the caller's own sprite and lasts until ReleaseRecordsScreenImages.
void LoadRecordsScreenImages(Skin& skin, RecordsScreenImages& images, Sprite& titlePicture) {
  EnsureSkinSheets(skin, {SkinSheet::kGrades, SkinSheet::kProfilePicture});
  images.title = &titlePicture;
  titlePicture.SetAlpha(kTitleAlpha);
  if (images.block.Create(skin.video, 16, 16, kCreateRgb24)) images.block.SetColour(0xFFFFFF);
}

void ReleaseRecordsScreenImages(RecordsScreenImages& images) {
  images.block.Free();
  // Gives the title menu its picture back at full alpha; this has to come before the pointer is
  // cleared. A second call finds no title and leaves the picture alone.
  if (images.title != nullptr) images.title->SetAlpha(255);
  images.title = nullptr;
}

void DrawRecordsScreen(Skin& skin, const RecordsScreen& screen, RecordsScreenImages& images, ProfilePictures& pictures,
                       std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  if (images.title != nullptr && images.title->Loaded()) images.title->Draw();
  // A dark veil keeps the lists readable over the picture.
  Block(images, 0, 0, kScreenWidth, kScreenHeight, 0x000000, kVeilAlpha);
  // The profile choice has no chart columns, so it returns before the header is drawn.
  if (screen.Level() == RecordsLevel::kProfile) {
    DrawProfileChoice(skin, screen, pictures, t);
    return;
  }
  DrawHeader(skin, screen, images);
  if (screen.Level() == RecordsLevel::kCollections) {
    DrawCollections(skin, screen);
    return;
  }
  DrawItems(skin, screen, images);
  // The menu level goes through DrawItems first, so the list and details stay visible around the
  // box. Each level draws its own hint, as they all use the same line.
  if (screen.Level() == RecordsLevel::kMenu) {
    DrawMenu(skin, screen, images);
    DrawHint(skin, "UP / DOWN  choose     START  confirm     ESC  close");
  } else {
    DrawHint(skin, "ARROWS  choose a chart     START  reset menu     ESC  back");
  }
}

}  // namespace kv
