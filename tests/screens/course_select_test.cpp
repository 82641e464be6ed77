/*
 * Checks course selection in two layers: the screen's behaviour, driven frame by frame, and the
 * plain functions that turn courses and records into wheel positions, texts and scroll offsets.
 * Nothing is drawn here. A screen test builds a screen from a fixture's setup, sends buttons or
 * function keys with a time to Frame, and reads back the state, the cursor, the messages and the
 * events that the frame returned. The clock is what the test passes in, so slides, messages and
 * time limits take no real time.
 */
#include "screens/course_select.h"

#include <gtest/gtest.h>

#include <memory>

#include "audio/sound_effects.h"
#include "input/menu_input.h"
#include "render/skin.h"
#include "screens/course_select_view.h"

namespace kv {
namespace {

// setup points at the members beside it, and the screen changes speed and runTime through those
// pointers. Keep the fixture alive as long as the screen, and do not copy it: the copy's setup
// would still point at the first one.
struct CourseSelectFixture {
  std::array<PlayerChoice, 2> players{};
  CourseLibrary library;
  SongTable table;
  RunTimeSettings runTime;
  int speed = 5;
  CourseSelectSetup setup;
  // listed holds course numbers in wheel order; an empty list stands for a style without courses,
  // even when the library has some.
  CourseSelectFixture(int courses = 4, std::vector<int> listed = {0, 1, 2, 3}) {
    players[0].joined = 1;
    for (int i = 0; i < courses; ++i) {
      Course c;
      c.name = "Course " + std::to_string(i);
      library.courses.push_back(c);
    }
    setup.players = &players;
    setup.courses = &library;
    setup.table = &table;
    setup.listed = std::move(listed);
    setup.runTime = &runTime;
    setup.musicSpeed = &speed;
  }
};

// Presses a button on one frame and lets the move finish.
void Press(CourseSelectScreen& s, std::uint32_t& now, std::uint32_t buttons, std::vector<int>* sounds = nullptr) {
  CourseFrameEvents e = s.Frame(now, buttons);
  if (sounds) sounds->insert(sounds->end(), e.sounds.begin(), e.sounds.end());
  // A move is over within 80 ms, so 100 ms later the frame without buttons finds it finished.
  // Without this wait the next press would fall into the move.
  now += 100;
  s.Frame(now, 0);
  now += 16;
}

TEST(CourseSelect, TheWheelHoldsTheCoursesBetweenBlankPlates) {
  const CollectionList wheel = BuildCourseWheel({3, 0, 2});
  ASSERT_EQ(wheel.Count(), kCourseWheelCollections);
  EXPECT_EQ(wheel.caption, "All Courses");
  // The three courses and the single blank plate of each closed collection add up to 13.
  EXPECT_EQ(wheel.totalEntries, 13);
  for (int c = 0; c < kCourseWheelCollections; ++c) {
    const Collection& col = wheel.collections[static_cast<std::size_t>(c)];
    EXPECT_TRUE(col.name.empty());
    EXPECT_EQ(col.folderState, c == kCourseWheelOpen ? kFolderOpen : kFolderClosed) << c;
    EXPECT_EQ(col.Count(), c == kCourseWheelOpen ? 3 : 1) << c;
    EXPECT_EQ(CourseAtWheel(wheel, {c, 0}), c == kCourseWheelOpen ? 3 : -1) << c;
  }
  // A position in the open collection maps through the given list, so position 1 gives course 0;
  // positions outside the list give -1.
  EXPECT_EQ(CourseAtWheel(wheel, {kCourseWheelOpen, 1}), 0);
  EXPECT_EQ(CourseAtWheel(wheel, {kCourseWheelOpen, 2}), 2);
  EXPECT_EQ(CourseAtWheel(wheel, {kCourseWheelOpen, 3}), -1);
  EXPECT_EQ(CourseAtWheel(wheel, {kCourseWheelOpen, -1}), -1);
  // No song is ever read from the wheel.
  EXPECT_LT(SongAt(wheel, {kCourseWheelOpen, 0}), 0);
}

TEST(CourseSelect, StopsAtItsFirstAndLastCourse) {
  CourseSelectFixture f;
  CourseSelectScreen s(f.setup);
  std::uint32_t now = 0;
  s.Frame(now, 0);
  std::vector<int> sounds;
  Press(s, now, kMenuLeft, &sounds);
  EXPECT_EQ(s.Cursor(), 0);
  EXPECT_TRUE(sounds.empty()) << "a refused move makes no sound";
  struct Step {
    std::uint32_t button;
    int cursor;
  };
  const Step steps[] = {{kMenuRight, 1}, {kMenuRight, 2}, {kMenuRight, 3}, {kMenuRight, 3}, {kMenuRight, 3},
                        {kMenuLeft, 2},  {kMenuLeft, 1},  {kMenuLeft, 0},  {kMenuLeft, 0}};
  for (const Step& step : steps) {
    Press(s, now, step.button, &sounds);
    EXPECT_EQ(s.Cursor(), step.cursor);
    EXPECT_EQ(s.CurrentCourse(), f.setup.listed[static_cast<std::size_t>(step.cursor)]);
  }
  // Six of the ten presses moved the cursor, three each way; the refused ones add no sound.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSfxSwitch), 6);
  EXPECT_FALSE(s.Done());
}

TEST(CourseSelect, PlatesSlideOneStepOverTheMove) {
  CourseSelectFixture f;
  CourseSelectScreen s(f.setup);
  s.Frame(0, 0);
  const CourseFrameEvents e = s.Frame(10, kMenuRight);
  EXPECT_TRUE(e.bannerChanged);
  EXPECT_EQ(s.State(), WheelState::kMovingNext);
  // The cursor moves at once and the plates start a full pitch away, then slide to 0. At 37 ms
  // about half a pitch is left, and the held button does not start a second move.
  EXPECT_EQ(s.ScrollOffset(), kPlatePitch);
  s.Frame(10 + 37, kMenuRight);  // half way; presses wait for the move's end
  EXPECT_NEAR(s.ScrollOffset(), kPlatePitch / 2, 2);
  EXPECT_EQ(s.Cursor(), 1);
  s.Frame(10 + 80, 0);
  EXPECT_EQ(s.ScrollOffset(), 0);
  EXPECT_EQ(s.State(), WheelState::kIdle);
  s.Frame(200, kMenuLeft);
  EXPECT_EQ(s.ScrollOffset(), -kPlatePitch);
}

TEST(CourseSelect, ChoosingAndBackingOut) {
  struct Case {
    const char* name;
    std::uint32_t buttons;
    int joined;  // 1 player 1, 2 player 2, 3 both
    WheelState state;
  };
  // Either player's Start chooses, whoever has joined; shifting by kMenuPlayer2Shift gives player
  // 2's button.
  const Case cases[] = {
      {"Start", kMenuStart, 1, WheelState::kChosen},
      {"Up Right", kMenuUpRight, 1, WheelState::kChosen},
      {"player 2's Start for player 1 alone", kMenuStart << kMenuPlayer2Shift, 1, WheelState::kChosen},
      {"player 1's Start for player 2 alone", kMenuStart, 2, WheelState::kChosen},
      {"player 2's Start with both", kMenuStart << kMenuPlayer2Shift, 3, WheelState::kChosen},
      {"Escape", kMenuEscape, 1, WheelState::kCancelled},
      {"Select does nothing", kMenuSelect, 1, WheelState::kIdle},
  };
  for (const Case& c : cases) {
    CourseSelectFixture f;
    f.players[0].joined = (c.joined & 1) ? 1 : 0;
    f.players[1].joined = (c.joined & 2) ? 1 : 0;
    CourseSelectScreen s(f.setup);
    std::uint32_t now = 0;
    s.Frame(now, 0);
    // Moving to course 1 first tells a real choice from a cursor left at 0.
    Press(s, now, kMenuRight);
    const CourseFrameEvents e = s.Frame(now, c.buttons);
    EXPECT_EQ(s.State(), c.state) << c.name;
    EXPECT_EQ(s.Chosen(), c.state == WheelState::kChosen ? 1 : -1) << c.name;
    const bool startSound = std::find(e.sounds.begin(), e.sounds.end(), kSfxStart) != e.sounds.end();
    EXPECT_EQ(startSound, c.state == WheelState::kChosen) << c.name;
  }
}

TEST(CourseSelect, TimeLimitChoosesTheCourseUnderTheCursor) {
  for (bool on : {true, false}) {
    CourseSelectFixture f;
    f.setup.timeLimitOn = on;
    f.setup.timeLimitSeconds = 2;
    CourseSelectScreen s(f.setup);
    std::uint32_t now = 0;
    s.Frame(now, 0);
    Press(s, now, kMenuRight);
    // Runs past the limit of 2 seconds up to 3, so with the limit off the screen gets the time to
    // end and must stay open.
    for (; now < 3000 && !s.Done(); now += 16) s.Frame(now, 0);
    EXPECT_EQ(s.Done(), on);
    EXPECT_EQ(s.Chosen(), on ? 1 : -1);
  }
}

TEST(CourseSelect, FunctionKeysChangeSpeedAndAssistTick) {
  CourseSelectFixture f;
  CourseSelectScreen s(f.setup);
  s.Frame(0, 0);
  s.Frame(16, 0, kFunctionF3);
  EXPECT_EQ(f.speed, 4);
  EXPECT_EQ(s.MessageAt(20), "Speed = 4/5");
  s.Frame(32, 0, kFunctionF4);
  s.Frame(48, 0, kFunctionF4);
  EXPECT_EQ(f.speed, 6);
  s.Frame(64, 0, kFunctionF12);
  EXPECT_EQ(f.runTime.assistTick, 1);
  EXPECT_EQ(s.MessageAt(70), "Assist Ticks ON");
  EXPECT_EQ(s.MessageAt(70 + kScreenMessageMs), "");
  // Six presses from speed 6 would reach 12; the speed stops at 9.
  for (int i = 0; i < 6; ++i) s.Frame(80 + 16 * static_cast<std::uint32_t>(i), 0, kFunctionF4);
  EXPECT_EQ(f.speed, 9);
}

TEST(CourseSelect, NoCoursesInTheStyleSaysSoAndGoesBack) {
  CourseSelectFixture f(2, {});
  CourseSelectScreen s(f.setup);
  // Start has nothing to choose here. The message stays up for kScreenMessageMs, and then the
  // screen ends by itself without a choice.
  s.Frame(0, kMenuStart);
  EXPECT_EQ(s.MessageAt(1), kNoCoursesMessage);
  EXPECT_FALSE(s.Done());
  s.Frame(kScreenMessageMs + 1, 0);
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(s.Chosen(), -1);
}

TEST(CourseSelectView, SongListScrollsFromSixEntries) {
  struct Case {
    int entries;
    std::uint32_t now;
    int first, slide;
  };
  // From six entries on, the list moves one row per second: it rests 750 ms, then slides 42 pixels
  // in 250 ms. At 875 ms the slide is 42 * 125 / 250 = 21. The first row wraps at the entry count,
  // so 12100 ms with nine entries gives 12 % 9 = 3.
  const Case cases[] = {
      {5, 3700, 0, 0},  {6, 0, 0, 0},    {6, 749, 0, 0},   {6, 750, 0, 0}, {6, 875, 0, 21},
      {6, 999, 0, 41},  {6, 1000, 1, 0}, {6, 5900, 5, 25}, {6, 6000, 0, 0}, {9, 12100, 3, 0},
  };
  for (const Case& c : cases) {
    const CourseSongScroll s = CourseSongsAt(c.entries, c.now);
    EXPECT_EQ(s.first, c.first) << c.entries << " entries at " << c.now;
    EXPECT_EQ(s.slide, c.slide) << c.entries << " entries at " << c.now;
  }
}

TEST(CourseSelectView, RecordTexts) {
  struct Case {
    const char* name;
    bool lives, repeat;
    double score;
    std::uint32_t time;
    int stages;
    const char* first;
    const char* second;
  };
  // 83456 ms is shown as minutes, seconds and hundredths, 01:23:45; 3723000 ms is over an hour and
  // turns to hours, minutes and seconds, 1:02:03. A repeating lives course shows no percentage,
  // and a record without a score or without stages gives no text.
  const Case cases[] = {
      {"no score", false, false, 0, 0, 3, "", ""},
      {"no stages", false, false, 5000, 0, 0, "", ""},
      {"standard", false, false, 5000, 0, 3, "Stg. 3", ""},
      {"lives", true, false, 87.25, 83456, 2, "01:23:45", "87.2%"},
      {"lives repeating", true, true, 300, 83456, 9, "01:23:45", ""},
      {"an hour and more", true, true, 300, 3723000, 40, "1:02:03 *", ""},
  };
  for (const Case& c : cases) {
    Course course;
    course.livesCourse = c.lives;
    course.repeat = c.repeat;
    RecordSub best;
    best.bestScore = c.score;
    best.longestTime = c.time;
    best.mostStages = c.stages;
    const CourseRecordText text = CourseRecordTexts(course, best);
    EXPECT_EQ(text.first, c.first) << c.name;
    EXPECT_EQ(text.second, c.second) << c.name;
  }
}

TEST(CourseSelectView, SongRows) {
  const auto skin = std::make_unique<Skin>();
  SongTable table;
  Song song;
  song.title = "Night Pulse";
  song.artist = "Band";
  song.feet[2] = 7;   // SINGLE MANIAC
  song.feet[13] = 5;  // SOLO MANIAC
  table.songs.push_back(song);
  CourseEntry fixed;
  fixed.song = 0;
  fixed.difficulty = 2;
  fixed.modifierText = "REVERSE";
  CourseEntry one, range;
  one.random = range.random = true;
  one.levelMin = one.levelMax = 4;
  range.levelMin = 3;
  range.levelMax = 6;
  struct Case {
    const CourseEntry* entry;
    int panels;
    const char* title;
    const char* detail;
    const char* feet;
    std::uint32_t colour;
  };
  // The panel count chooses which feet value a fixed song shows: difficulty 2 reads feet[2], 7,
  // with 4 panels and feet[13], 5, with 6. A random entry shows its level, or a question mark when
  // its range spans several.
  const Case cases[] = {
      {&fixed, 4, "Night Pulse/Band", "REVERSE", "x 7", 0x10C050},
      {&fixed, 6, "Night Pulse/Band", "REVERSE", "x 5", 0x10C050},
      {&one, 4, "RANDOM", "Difficulty: 4", "x 4", kRandomEntryColour},
      {&range, 4, "RANDOM", "Difficulty: 3 - 6", "x ?", kRandomEntryColour},
  };
  for (const Case& c : cases) {
    const CourseSongRow row = CourseSongRowOf(*skin, *c.entry, 2, table, c.panels);
    EXPECT_EQ(row.number, "2");
    EXPECT_EQ(row.title, c.title);
    EXPECT_EQ(row.detail, c.detail);
    EXPECT_EQ(row.feet, c.feet) << c.title << " " << c.panels;
    EXPECT_EQ(row.colour, c.colour);
  }
}

}  // namespace
}  // namespace kv
