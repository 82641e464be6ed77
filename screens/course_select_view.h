#pragma once
// Drawing of course select: the background, the time limit, the course's
// kind, banner and songs, the players' records of it, the wheel of course
// plates with its highlight and scroll bar. It reads the screen's state and
// changes none of it; it owns only its images.
#include <cstdint>

#include "library/courses.h"
#include "library/records.h"
#include "render/sprite.h"
#include "screens/course_select.h"
#include "screens/song_select_view.h"

namespace kv {

struct Skin;

inline constexpr int kCourseSongRows = 5;
inline constexpr int kCourseSongRowHeight = 42;
inline constexpr int kCourseSongsTop = 223;
inline constexpr std::uint32_t kCourseSongsStepMs = 1000;
inline constexpr std::uint32_t kCourseSongsSlideMs = 250;
inline constexpr std::uint32_t kCourseRecordColour = 0xFF8000;
inline constexpr std::uint32_t kRandomEntryColour = 0x8EA7FF;
inline constexpr std::uint32_t kEntryModifierColour = 0xD400E0;

// Where the scrolling song list stands at now: the entry in the first row
// and how far (0..42) the rows have slid up. Lists of five or fewer stand.
struct CourseSongScroll {
  int first = 0;
  int slide = 0;
};
CourseSongScroll CourseSongsAt(int entryCount, std::uint32_t now);

// The texts of a course record: the time (and the percentage below it) of
// a lives course, "Stg. %d" of another; empty when there is no record.
struct CourseRecordText {
  std::string first;
  std::string second;
};
CourseRecordText CourseRecordTexts(const Course& course, const RecordSub& best);

// The texts of one row of the song list.
struct CourseSongRow {
  std::string number;
  std::string title;        // "title/artist", or "RANDOM"
  std::string detail;       // modifier text, or "Difficulty: a - b"
  std::string feet;         // "x 5", "x ?"
  std::uint32_t colour = 0; // the difficulty's colour, or the random entries'
};
CourseSongRow CourseSongRowOf(Skin& skin, const CourseEntry& entry, int number, const SongTable& table, int panels);

// The panels of the players' style (4, 6 or 8).
int CoursePanels(const std::array<PlayerChoice, 2>& players);

class CourseSelectView {
 public:
  // loadImages false: nothing is loaded (headless runs).
  CourseSelectView(Skin& skin, bool loadImages);
  ~CourseSelectView();
  CourseSelectView(const CourseSelectView&) = delete;
  CourseSelectView& operator=(const CourseSelectView&) = delete;

  // The banner "Courses/<stem>.png" of the course (the default banner when
  // there is none).
  void LoadBanner(const Course* course);
  void Draw(const CourseSelectScreen& screen, std::uint32_t now);

 private:
  Skin& skin_;
  void DrawCoursePlate(const CourseSelectScreen& screen, WheelPosition at, int x, int y, int alpha);
  void DrawCourseSongs(const CourseSelectScreen& screen, const Course& course, std::uint32_t now);
  void DrawCourseRecord(const Course& course, const RecordEntry* entry, int panels, int x, int y);
  void DrawPlayers(const CourseSelectScreen& screen, const Course& course);
  void DrawScrollBar(const CourseSelectScreen& screen);

  bool loaded_ = false;
  Sprite background_;     // kvr2-course.png
  Sprite coursePlate_;    // kvr2-platecrs.png
  Sprite banner_;
  SongSelectImages wheelImages_;  // the plate, highlight and slider of song select
};

}  // namespace kv
