#include "screens/records_screen_view.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "library/course_file.h"
#include "library/profiles.h"
#include "render/font.h"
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
constexpr int kListBottom = 369;
constexpr int kFirstRowY = 58;
constexpr int kRowHeight = 21;
constexpr int kNameX = 20;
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
  Block(images, x, y, w, 1, colour, 255);
  Block(images, x, y + h - 1, w, 1, colour, 255);
  Block(images, x, y, 1, h, colour, 255);
  Block(images, x + w - 1, y, 1, h, colour, 255);
}

void Centred(int size, std::uint32_t colour, int centreX, int y, const std::string& text) {
  DrawText(size, static_cast<int>(colour), centreX - TextWidth(size, text) / 2, y, text);
}

// A name cut to fit before the chart columns.
std::string Fitted(int size, std::string text, int width) {
  if (TextWidth(size, text) <= width) return text;
  while (!text.empty() && TextWidth(size, text + "...") > width) text.pop_back();
  return text + "...";
}

void DrawHint(const std::string& text) { Centred(kSmallFontSize, 0xC0C0C0, 320, kHintY, text); }

bool CoursesShown(const RecordsScreen& screen) {
  const RecordsCollection* c = screen.CurrentCollection();
  return c != nullptr && c->courses && screen.Level() != RecordsLevel::kCollections;
}

// Centre x of a chart column of the shown list: songs by chart, courses
// under their style's caption.
int ShownColumnX(const RecordsScreen& screen, int column) {
  return CoursesShown(screen) ? RecordsCourseColumnX(column) : RecordsColumnX(column);
}

void DrawHeader(const RecordsScreen& screen, RecordsScreenImages& images) {
  DrawText(kLargeFontSize, 0xFFFFFF, kNameX, 8, "RECORDS");
  const Profile* profile = screen.ShownProfile();
  const std::string owner = profile ? profile->name : "System Records";
  DrawText(kSmallFontSize, static_cast<int>(profile ? 0xFFFFFF : kNoProfileColour), kNameX, 34, owner);
  const bool courses = CoursesShown(screen);
  static constexpr const char* kGroupCaptions[3] = {"Single", "Double", "Solo"};
  for (int g = 0; g < 3; ++g) Centred(kSmallFontSize, 0xFFFFFF, RecordsCourseColumnX(g), 12, kGroupCaptions[g]);
  if (!courses) {
    for (int k = 0; k < kRecordsSongColumns; ++k) {
      Block(images, RecordsColumnX(k) - 13, 36, 26, 12, DifficultyTint(k % 4), 255);
    }
  }
  // Frames of the list and the separators of the style groups.
  Block(images, 8, kListTop, 624, 1, kLineGrey, 255);
  Block(images, 8, kListBottom, 624, 1, kLineGrey, 255);
  for (int column : {0, 4, 8}) {
    Block(images, RecordsColumnX(column) - 16, kListTop, 1, kListBottom - kListTop, kLineGrey, 255);
  }
}

void DrawCollections(const RecordsScreen& screen) {
  const auto& collections = screen.Collections();
  const int count = static_cast<int>(collections.size());
  const int top = RecordsListTop(screen.CollectionCursor(), count);
  for (int row = 0; row < kRecordsVisibleRows && top + row < count; ++row) {
    const int i = top + row;
    const std::uint32_t colour = i == screen.CollectionCursor() ? kHighlight : 0xFFFFFF;
    DrawText(kSmallFontSize, static_cast<int>(colour), kNameX, kFirstRowY + kRowHeight * row,
             Fitted(kSmallFontSize, collections[static_cast<std::size_t>(i)].name, 600));
  }
  const RecordsCollection* current = screen.CurrentCollection();
  if (current == nullptr) {
    DrawText(kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY, "No songs or courses");
  } else {
    const int n = static_cast<int>(current->items.size());
    const std::string size = current->courses ? (n == 1 ? "(1 Course)" : Format("(%d Courses)", n))
                                              : (n == 1 ? "(1 Song)" : Format("(%d Songs)", n));
    DrawText(kLargeFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY, Fitted(kLargeFontSize, current->name, 600));
    DrawText(kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 32, size);
  }
  DrawHint("UP / DOWN  choose     START  open     ESC  back to the title");
}

void DrawGrade(int grade, int centreX, int y) {
  Sprite& icon = CommonImages().grades[static_cast<std::size_t>(grade >= 1 && grade <= 7 ? grade : 0)];
  if (!icon.Loaded()) return;
  icon.SetSize(kGradeWidth, kGradeHeight, 0);
  icon.SetPosition(centreX - kGradeWidth / 2, y);
  icon.Draw();
  icon.ResetSize();
}

void DrawItemDetails(const RecordsScreen& screen, const RecordsCollection& collection) {
  const int item = screen.ItemCursor();
  const int column = screen.Column();
  const RecordSub best = screen.ItemBest(item, column);
  const std::string name = screen.ItemName(item);
  DrawText(kSmallFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY, Fitted(kSmallFontSize, name, 360));
  std::string chart;
  std::string score = Format("Score: %.0f", best.bestScore);
  const Course* course = screen.ItemCourse(item);
  if (collection.courses) {
    chart = kStyleNames[std::clamp(column, 0, 2)];
    if (course != nullptr) {
      chart += "  " + course->KindText();
      if (course->livesCourse && course->repeat) score = Format("%.0f Perfect", best.bestScore);
      else if (course->livesCourse) score = Format("Perfect: %.1f%%", best.bestScore);
    }
  } else {
    const RecordsColumn at = SongColumn(column);
    chart = std::string(kStyleNames[at.panels == 4 ? 0 : (at.panels == 8 ? 1 : 2)]) + " " +
            kDifficultyNames[std::clamp(at.difficulty, 0, 3)];
  }
  DrawText(kSmallFontSize, 0xFFFFFF, 400, kDetailsY, chart);
  DrawText(kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 22, score);
  DrawText(kSmallFontSize, 0xFFFFFF, 220, kDetailsY + 22, Format("MAX COMBO: %d", best.bestCombo));
  if (const std::string mines = RecordMinesText(best); !mines.empty() && !collection.courses) {
    DrawText(kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 22, mines);
  }
  if (collection.courses) {
    DrawText(kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 22, Format("Stage: %d", best.mostStages));
    DrawText(kSmallFontSize, 0xFFFFFF, 400, kDetailsY + 44, TimeSurvivedText(static_cast<std::int32_t>(best.longestTime)));
  }
  if (best.bestGrade == 0) {
    DrawText(kSmallFontSize, 0xA0A0A0, kNameX, kDetailsY + 44, "Not played yet");
  } else if (screen.SystemHoldsSame(item, column)) {
    DrawText(kSmallFontSize, static_cast<int>(kHighlight), kNameX, kDetailsY + 44, "SYSTEM RECORD");
  } else if (!best.holder.empty() && screen.ShownProfile() == nullptr) {
    DrawText(kSmallFontSize, 0xFFFFFF, kNameX, kDetailsY + 44, "Held by " + best.holder);
  }
}

void DrawItems(const RecordsScreen& screen, RecordsScreenImages& images) {
  const RecordsCollection* collection = screen.CurrentCollection();
  if (collection == nullptr) return;
  const int count = static_cast<int>(collection->items.size());
  const int top = RecordsListTop(screen.ItemCursor(), count);
  const int columns = screen.ColumnCount();
  for (int row = 0; row < kRecordsVisibleRows && top + row < count; ++row) {
    const int i = top + row;
    const int y = kFirstRowY + kRowHeight * row;
    const bool current = i == screen.ItemCursor();
    if (current) {
      Block(images, 10, y - 1, kNameRight - 6, kRowHeight - 1, 0x303060, 160);
      Frame(images, ShownColumnX(screen, screen.Column()) - 15, y - 1, 30, kRowHeight, kHighlight);
    }
    DrawText(kSmallFontSize, static_cast<int>(current ? kHighlight : 0xFFFFFF), kNameX, y,
             Fitted(kSmallFontSize, screen.ItemName(i), kNameRight - kNameX));
    for (int k = 0; k < columns; ++k) DrawGrade(screen.ItemBest(i, k).bestGrade, ShownColumnX(screen, k), y);
  }
  DrawItemDetails(screen, *collection);
}

void DrawMenu(const RecordsScreen& screen, RecordsScreenImages& images) {
  constexpr int kLeft = 230, kTop = 160, kWidth = 180, kHeight = 120;
  Block(images, kLeft - 2, kTop - 2, kWidth + 4, kHeight + 4, kHighlight, 255);
  Block(images, kLeft, kTop, kWidth, kHeight, 0x101030, 255);
  for (int i = 0; i < kRecordsMenuEntries; ++i) {
    const bool current = i == screen.MenuCursor();
    const int y = kTop + 14 + 34 * i;
    if (current) Block(images, kLeft + 8, y - 3, kWidth - 16, 28, 0x404080, 255);
    Centred(kLargeFontSize, current ? kHighlight : 0xFFFFFF, kLeft + kWidth / 2, y, kRecordsMenu[i]);
  }
}

void DrawProfileChoice(const RecordsScreen& screen, ProfilePictures& pictures, std::uint32_t t) {
  Centred(kLargeFontSize, 0xFFFFFF, 320, 120, "RECORDS");
  Centred(kSmallFontSize, 0xFFFFFF, 320, 160, "Select Profile...");
  const ProfileCarousel& carousel = screen.Carousel();
  DrawProfileCarousel(320, carousel.Scroll(t), 240, carousel.Cursor(), false, carousel.Count(), pictures, {});
  const Profile* profile = nullptr;
  const auto* profiles = screen.Setup().profiles;
  if (profiles && carousel.Cursor() >= 1 && carousel.Cursor() <= static_cast<int>(profiles->size())) {
    profile = &(*profiles)[static_cast<std::size_t>(carousel.Cursor() - 1)];
  }
  if (profile) Centred(kSmallFontSize, 0xFFFFFF, 320, 290, profile->name);
  else Centred(kSmallFontSize, kNoProfileColour, 320, 290, kNoProfileName);
  DrawHint("LEFT / RIGHT  choose     START  show records     ESC  back");
}

}  // namespace

int RecordsColumnX(int column) { return 304 + 32 * column; }

int RecordsCourseColumnX(int style) {
  static constexpr int kFirst[3] = {0, 4, 8};
  static constexpr int kLast[3] = {3, 7, 10};
  const int g = style < 0 ? 0 : (style > 2 ? 2 : style);
  return (RecordsColumnX(kFirst[g]) + RecordsColumnX(kLast[g])) / 2;
}

void LoadRecordsScreenImages(RecordsScreenImages& images, Sprite& titlePicture) {
  EnsureSkinSheets({SkinSheet::kGrades, SkinSheet::kProfilePicture});
  images.title = &titlePicture;
  titlePicture.SetAlpha(kTitleAlpha);
  if (images.block.Create(16, 16, kCreateRgb24)) images.block.SetColour(0xFFFFFF);
}

void ReleaseRecordsScreenImages(RecordsScreenImages& images) {
  images.block.Free();
  if (images.title != nullptr) images.title->SetAlpha(255);
  images.title = nullptr;
}

void DrawRecordsScreen(const RecordsScreen& screen, RecordsScreenImages& images, ProfilePictures& pictures,
                       std::uint32_t t) {
  ClearScreen(0, 0, 0);
  if (images.title != nullptr && images.title->Loaded()) images.title->Draw();
  // A dark veil keeps the lists readable over the picture.
  Block(images, 0, 0, kScreenWidth, kScreenHeight, 0x000000, kVeilAlpha);
  if (screen.Level() == RecordsLevel::kProfile) {
    DrawProfileChoice(screen, pictures, t);
    return;
  }
  DrawHeader(screen, images);
  if (screen.Level() == RecordsLevel::kCollections) {
    DrawCollections(screen);
    return;
  }
  DrawItems(screen, images);
  if (screen.Level() == RecordsLevel::kMenu) {
    DrawMenu(screen, images);
    DrawHint("UP / DOWN  choose     START  confirm     ESC  close");
  } else {
    DrawHint("ARROWS  choose a chart     START  reset menu     ESC  back");
  }
}

}  // namespace kv
