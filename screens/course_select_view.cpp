/*
 * Draws course select from the screen's state at a given time, keeping no animation state of its
 * own: the song list's scroll and the highlight's pulse are both computed from now. Free functions
 * work out the texts and the scroll position, and the view places them. Drawing runs back to
 * front, from the background through the course's details and the wheel to the highlight, scroll
 * bar and any message. The banner changes only through LoadBanner, so the caller has to call that
 * when the course changes; Draw merely shows what was loaded last. Some sprites belong to the skin
 * and are borrowed, so a size set on them outlasts the call.
 */
#include "screens/course_select_view.h"

#include <algorithm>

#include "common/text.h"
#include "library/chart_index.h"
#include "library/profiles.h"
#include "library/song_shown_text.h"
#include "platform/path_resolve.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"
#include "screens/menu_pieces.h"
#include "screens/results.h"

namespace kv {
namespace {

constexpr int kTitleSize = 20;
constexpr int kDetailSize = 14;
constexpr int kBannerX = 30, kBannerY = 127, kBannerW = 254, kBannerH = 79;
constexpr int kKindX = 29, kKindY = 109;
constexpr int kPictureY = 438;
constexpr int kPictureSize = 40;

// The black copy goes first, one pixel right and down, so the coloured text covers all but its
// edge.
void ShadowedText(Skin& skin, int size, std::uint32_t colour, int x, int y, std::string_view text) {
  DrawText(skin.font, size, 0x000000, x + 1, y + 1, text);
  DrawText(skin.font, size, static_cast<int>(colour), x, y, text);
}

// The same inside the text clip (the scrolling song list).
void ShadowedClippedText(Skin& skin, int size, std::uint32_t colour, int x, int y, std::string_view text) {
  DrawTextClipped(skin.font, size, 0x000000, x + 1, y + 1, text, 255);
  DrawTextClipped(skin.font, size, static_cast<int>(colour), x, y, text, 255);
}

// The sheet holds four 16 by 16 cells stacked vertically, cell k starting at y = 16 * k. Without
// the sheet the cells stay as they were and the rest of the view still loads.
void CutSlider(Skin& skin, std::array<Sprite, 4>& cells) {
  BitmapPtr sheet = LoadPNGtoFI(skin.Name(), "kvr2-slider.png", 0);
  if (!sheet) return;
  for (int k = 0; k < 4; ++k) cells[static_cast<std::size_t>(k)].LoadFromBitmap(skin.video, sheet.get(), 0, 16 * k, 16, 16, 1, 0);
}

// The player's chosen profile, if any.
const Profile* ProfileOf(const CourseSelectScreen& screen, const PlayerChoice& player) {
  // Null covers both a setup without profiles and an index for which ProfileAt finds none, so
  // callers need a single check.
  const std::vector<Profile>* profiles = screen.Setup().profiles;
  return profiles ? ProfileAt(*profiles, player.profileIndex) : nullptr;
}

// The player's own entry of the course in its profile records, if any.
const RecordEntry* ProfileCourseEntry(const CourseSelectScreen& screen, const PlayerChoice& player, const Course& course) {
  const Profile* profile = ProfileOf(screen, player);
  if (profile == nullptr) return nullptr;
  // The key is built once before the search; the first entry with an equal key wins.
  const std::string key = course.RecordKey();
  for (const RecordEntry& entry : profile->records.entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

// Each second one entry leaves at the top: the rows stand for 750 ms, then slide during the last
// 250. With 7 entries at now = 2875, first is 2 and 875 ms have passed in the step, so slide is
// 125 * 42 / 250 = 21. The slide ends at 41, and the next step continues with first one higher and
// slide 0, which looks like the 42nd pixel. The early return also keeps a count of zero away from
// the modulo.
CourseSongScroll CourseSongsAt(int entryCount, std::uint32_t now) {
  CourseSongScroll scroll;
  if (entryCount <= kCourseSongRows) return scroll;
  scroll.first = static_cast<int>((now / kCourseSongsStepMs) % static_cast<std::uint32_t>(entryCount));
  const std::uint32_t into = now % kCourseSongsStepMs;
  if (into >= kCourseSongsStepMs - kCourseSongsSlideMs) {
    scroll.slide = static_cast<int>((into - (kCourseSongsStepMs - kCourseSongsSlideMs)) * kCourseSongRowHeight /
                                    kCourseSongsSlideMs);
  }
  return scroll;
}

// A record needs both a positive score and at least one stage to count; otherwise both texts stay
// empty, which DrawCourseRecord takes as the sign to draw an icon instead.
CourseRecordText CourseRecordTexts(const Course& course, const RecordSub& best) {
  CourseRecordText text;
  if (best.bestScore <= 0 || best.mostStages <= 0) return text;
  if (course.livesCourse) {
    // The unsigned time is capped before the cast, since a larger value would turn negative as a
    // signed number.
    const auto ms = static_cast<std::int32_t>(std::min<std::uint32_t>(best.longestTime, 0x7FFFFFFF));
    text.first = TimeSurvivedText(ms);
    // Times of an hour or more get a star. The percentage is left out for a repeating course.
    if (ms >= 3600000) text.first += " *";
    if (!course.repeat) text.second = Format("%3.1f%%", best.bestScore);
  } else {
    text.first = Format("Stg. %d", best.mostStages);
  }
  return text;
}

// A random entry returns early, because it has no song to look up. For a song outside the table,
// title and feet stay empty while the number, colour and modifier text are still filled in.
CourseSongRow CourseSongRowOf(Skin& skin, const CourseEntry& entry, int number, const SongTable& table, int panels) {
  CourseSongRow row;
  row.number = std::to_string(number);
  if (entry.random) {
    row.title = "RANDOM";
    row.colour = kRandomEntryColour;
    // A range of one level, such as 5 to 5, gives "Difficulty: 5" and "x 5"; 3 to 6 gives
    // "Difficulty: 3 - 6" and "x ?", as the level is not yet known.
    if (entry.levelMin == entry.levelMax) {
      row.detail = Format("Difficulty: %d", entry.levelMin);
      row.feet = Format("x %d", entry.levelMin);
    } else {
      row.detail = Format("Difficulty: %d - %d", entry.levelMin, entry.levelMax);
      row.feet = "x ?";
    }
    return row;
  }
  row.colour = DifficultyTint(entry.difficulty);
  if (entry.song >= 0 && entry.song < table.Count()) {
    const Song& song = table.songs[static_cast<std::size_t>(entry.song)];
    row.title = ShownTitleLine(song, FontGlyphs(skin.font)) + "/" + ShownArtist(song, FontGlyphs(skin.font));
    // A negative index means there is no feet value for this panel count and difficulty, and it
    // must not reach the array; the row then shows "x 0".
    const int index = FeetIndex(panels, entry.difficulty);
    row.feet = Format("x %d", index >= 0 ? song.feet[static_cast<std::size_t>(index)] : 0);
  }
  row.detail = entry.modifierText;
  return row;
}

// The first player decides when joined, otherwise the second, without checking that the second has
// joined. Both players' records are looked up with this one value.
int CoursePanels(const std::array<PlayerChoice, 2>& players) {
  return players[0].joined ? players[0].panels : players[1].panels;
}

// Without images the constructor stops before touching the skin, and loaded_ then keeps LoadBanner
// from loading anything later.
CourseSelectView::CourseSelectView(Skin& skin, bool loadImages) : skin_(skin), loaded_(loadImages) {
  if (!loaded_) return;
  EnsureSkinSheets(skin, {SkinSheet::kDefaultBanner, SkinSheet::kStyles, SkinSheet::kFeet, SkinSheet::kGrades,
                    SkinSheet::kTimer});
  LoadPNG(skin.video, skin.Name(), "kvr2-course.png", background_, 0, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-platecrs.png", coursePlate_, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-plate.png", wheelImages_.plate, 1, 1);
  LoadPNG(skin.video, skin.Name(), "kvr2-selplate.png", wheelImages_.highlight, 1, 1);
  CutSlider(skin, wheelImages_.slider);
}

// Only the view's own sprites are released; the default banner, grades and style markers stay with
// the skin.
CourseSelectView::~CourseSelectView() {
  background_.Free();
  coursePlate_.Free();
  banner_.Free();
  wheelImages_.Free();
}

// The old banner goes first, so a null course or a missing picture can't leave the previous
// course's banner on show. After a failed load the sprite is freed again, and Draw falls back to
// the default banner because Loaded() is false.
void CourseSelectView::LoadBanner(const Course* course) {
  banner_.Free();
  if (!loaded_ || course == nullptr) return;
  const std::string path = ResolvePath(std::string(kCoursesFolder) + "/" + course->fileStem + ".png");
  if (!banner_.Load(skin_.video, path, 0, 1)) banner_.Free();
}

void CourseSelectView::Draw(const CourseSelectScreen& screen, std::uint32_t now) {
  SkinImages& common = skin_.images;
  if (background_.Loaded()) {
    background_.SetPosition(0, 0);
    background_.Draw();
  } else {
    ClearScreen(skin_.video, 0, 0, 0);
  }
  DrawMenuTimer(skin_, screen.TimeLimitOn(), screen.RemainingMs(), now);
  // The course is null when none is listed; the banner, records and song list are then skipped,
  // but the wheel is still drawn.
  const Course* course = screen.CurrentCourseRecord();
  if (course) {
    ShadowedText(skin_, kSmallFontSize, 0xFFFFFF, kKindX, kKindY, course->KindText());
    const std::string missing = course->MissingSongsText();
    // Above the kind bar: the banner takes the space under it.
    if (!missing.empty()) ShadowedText(skin_, kSmallFontSize, 0xFF7070, kKindX, kKindY - 25, missing);
    Sprite& banner = banner_.Loaded() ? banner_ : common.defaultBanner;
    banner.SetSize(kBannerW, kBannerH, 0);
    banner.SetPosition(kBannerX, kBannerY);
    banner.Draw();
    DrawPlayers(screen, *course);
  }

  SongWheel wheel;
  wheel.list = &screen.Wheel();
  wheel.table = screen.Setup().table;
  wheel.players = &screen.Players();
  wheel.position = screen.Position();
  wheel.scrollOffset = screen.ScrollOffset();
  wheel.panels = CoursePanels(screen.Players());
  wheel.atRest = screen.State() == WheelState::kIdle;
  wheel.now = now;
  // The wheel code calls back for each course plate. The lambda holds screen by reference, which
  // is fine as long as it is used only during the DrawSongWheel call below.
  wheel.coursePlate = [this, &screen](WheelPosition at, int x, int y, int alpha) {
    DrawCoursePlate(screen, at, x, y, alpha);
  };
  DrawSongWheel(skin_, wheel, wheelImages_);
  if (course) DrawCourseSongs(screen, *course, now);

  Sprite& marker = common.styles[static_cast<std::size_t>(StyleMarkerIndex(screen.Players()))];
  marker.SetPosition(400, 0);
  marker.Draw();

  // A triangle wave of 500 ms: s climbs from 0 to 250 and falls back, moving alpha between 32 and
  // 94. At now = 600, n and s are 100 and alpha is 57; at now = 900, n is 400, s is again 100 and
  // alpha the same.
  const int n = static_cast<int>(now % 500);
  const int s = n < 250 ? n : 500 - n;
  wheelImages_.highlight.SetAlpha(32 + s / 4);
  wheelImages_.highlight.SetPosition(300, 218);
  wheelImages_.highlight.Draw();
  DrawScrollBar(screen);

  const std::string message = screen.MessageAt(now);
  if (!message.empty()) DrawScreenMessage(skin_, message);
}

// The plate picture is drawn for every position; text follows only where CourseAtWheel finds a
// course, so -1 leaves a blank plate. The one plate sprite serves all positions, hence its alpha
// is set before each draw and put back to 255 afterwards.
void CourseSelectView::DrawCoursePlate(const CourseSelectScreen& screen, WheelPosition at, int x, int y, int alpha) {
  coursePlate_.SetAlpha(alpha);
  coursePlate_.SetPosition(x, y);
  coursePlate_.DrawClipped(0, kWheelClipTop, kScreenWidth, kWheelClipBottom);
  coursePlate_.SetAlpha(255);
  const int index = CourseAtWheel(screen.Wheel(), at);
  const CourseLibrary* courses = screen.Setup().courses;
  if (index < 0 || courses == nullptr || index >= static_cast<int>(courses->courses.size())) return;
  const Course& course = courses->courses[static_cast<std::size_t>(index)];
  const std::string title = course.hasDisplayTitle ? course.displayTitle : course.name;
  DrawTitle(skin_.font, kTitleSize, 0x000000, x + 37, y + 5, kTitleSize, 200, title, alpha);
  DrawTitle(skin_.font, kTitleSize, 0xFFFFFF, x + 35, y + 3, kTitleSize, 200, title, alpha);
  const std::string detail = Format(course.EntryCount() == 1 ? "%d song  %s" : "%d songs  %s", course.EntryCount(),
                                    course.KindText().c_str());
  DrawTitle(skin_.font, kDetailSize, 0x000000, x + 37, y + 28, kDetailSize, 200, detail, alpha);
  DrawTitle(skin_.font, kDetailSize, 0xFFC0F0, x + 35, y + 26, kDetailSize, 200, detail, alpha);
}

void CourseSelectView::DrawCourseSongs(const CourseSelectScreen& screen, const Course& course, std::uint32_t now) {
  const SongTable* table = screen.Setup().table;
  if (table == nullptr || course.entries.empty()) return;
  const int panels = CoursePanels(screen.Players());
  const int count = course.EntryCount();
  const CourseSongScroll scroll = CourseSongsAt(count, now);
  SetTextClip(skin_.font, 10, kCourseSongsTop, 298, 434);
  // A scrolling list needs a sixth row to fill the gap opening at the bottom as the rows slide up.
  // At slide 0 it starts at 223 + 5 * 42 = 433, right at the lower edge of the clip.
  const int rows = std::min(count, kCourseSongRows) + (count > kCourseSongRows ? 1 : 0);
  for (int r = 0; r < rows; ++r) {
    // The list wraps round: with 7 entries and first = 5, the rows show entries 5, 6, 0, 1, 2 and
    // 3, numbered from one.
    const int e = (scroll.first + r) % count;
    const CourseEntry& entry = course.entries[static_cast<std::size_t>(e)];
    const CourseSongRow row = CourseSongRowOf(skin_, entry, e + 1, *table, panels);
    const int y = kCourseSongsTop + kCourseSongRowHeight * r - scroll.slide;
    // Half the text's width is taken off so that one and two digit numbers are both centred on x =
    // 25.
    ShadowedClippedText(skin_, kTitleSize, 0xFFFFFF, 25 - TextWidth(skin_.font, kTitleSize, row.number) / 2, y + 10,
                        row.number);
    DrawTitle(skin_.font, kDetailSize, 0x000000, 46, y + 5, kDetailSize, 205, row.title, 255);
    DrawTitle(skin_.font, kDetailSize, static_cast<int>(row.colour), 45, y + 4, kDetailSize, 205, row.title, 255);
    // The comparison picks out random entries only, since a song's title line always contains a
    // slash.
    const std::uint32_t detailColour = row.title == "RANDOM" ? kRandomEntryColour : kEntryModifierColour;
    if (!row.detail.empty()) ShadowedClippedText(skin_, kDetailSize, detailColour, 45, y + 22, row.detail);
    ShadowedClippedText(skin_, kDetailSize, 0xFFFFFF, 260, y + 22, row.feet);
  }
  // The clip belongs to the shared font, so it is opened to the whole screen again; otherwise
  // later clipped text would be cut to the song list.
  SetTextClip(skin_.font, 0, 0, kScreenWidth, kScreenHeight);
}

void CourseSelectView::DrawCourseRecord(const Course& course, const RecordEntry* entry, int panels, int x, int y) {
  // No entry and an entry without a usable best both end as empty text, and so as the icon.
  const CourseRecordText text = entry ? CourseRecordTexts(course, FindBest(*entry, panels, 0)) : CourseRecordText{};
  if (text.first.empty()) {
    Sprite& icon = skin_.images.grades[0];
    icon.SetSize(30, 30, 0);
    icon.SetPosition(x + 20, y + 7);
    icon.Draw();
    // The grade sprite is the skin's, so its own size is restored for whoever draws it next.
    icon.ResetSize();
    return;
  }
  const std::uint32_t colour = course.livesCourse ? 0xFFFFFF : kCourseRecordColour;
  ShadowedText(skin_, kDetailSize, colour, x, y + 4, text.first);
  if (!text.second.empty()) ShadowedText(skin_, kDetailSize, colour, x, y + 22, text.second);
}

void CourseSelectView::DrawPlayers(const CourseSelectScreen& screen, const Course& course) {
  const int panels = CoursePanels(screen.Players());
  for (int p = 0; p < 2; ++p) {
    const PlayerChoice& player = screen.Players()[static_cast<std::size_t>(p)];
    const Profile* profile = ProfileOf(screen, player);
    // A player without a profile gets neither picture nor record; a profile without a picture
    // still gets its record.
    if (!player.joined || profile == nullptr) continue;
    const int x = p == 0 ? 12 : 588;
    if (profile->picture && profile->picture->Loaded()) {
      profile->picture->SetSize(kPictureSize, kPictureSize, 0);
      profile->picture->SetPosition(x, kPictureY);
      profile->picture->Draw();
    }
    // The layout is mirrored: the first player's record stands right of the picture at x = 58, the
    // second's left of it at 498.
    DrawCourseRecord(course, ProfileCourseEntry(screen, player, course), panels, p == 0 ? x + 46 : x - 90, kPictureY - 4);
  }
}

void CourseSelectView::DrawScrollBar(const CourseSelectScreen& screen) {
  DrawWheelScrollBar(wheelImages_, ScrollThumbY(screen.ScrollPosition(), screen.Wheel().totalEntries, true));
}

}  // namespace kv
