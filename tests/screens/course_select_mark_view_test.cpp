// Course select drawn on the dummy driver: a course whose file named songs
// the library lacks is marked above its kind bar, and a whole course is not.
#include <array>

#include "library/course_file.h"
#include "screens/course_select.h"
#include "screens/course_select_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class CourseSelectMarkView : public ViewTest {
 protected:
  // Pixels of the mark's colour (a light red) between the heading and the kind bar.
  int MarkPixels() {
    int count = 0;
    for (int y = 78; y < 102; ++y) {
      for (int x = 25; x < 290; ++x) {
        const Rgb p = Pixel(x, y);
        count += p.r > 180 && p.g < 150 && p.b < 150;
      }
    }
    return count;
  }
};

TEST_F(CourseSelectMarkView, ACourseThatLostSongsSaysSo) {
  Start(true);
  struct Case {
    int missing;
    bool marked;
  } cases[] = {{0, false}, {1, true}, {3, true}};
  for (const Case& c : cases) {
    std::array<PlayerChoice, 2> players{};
    players[0].joined = 1;
    CourseLibrary library;
    Course course;
    course.name = "Broken Pair";
    course.valid = true;
    CourseEntry entry;
    entry.random = true;
    entry.levelMin = entry.levelMax = 3;
    course.entries.push_back(entry);
    course.missingSongs = c.missing;
    library.courses.push_back(course);
    SongTable table;
    RunTimeSettings runTime;
    int speed = 5;
    CourseSelectSetup setup;
    setup.players = &players;
    setup.courses = &library;
    setup.table = &table;
    setup.listed = {0};
    setup.runTime = &runTime;
    setup.musicSpeed = &speed;
    CourseSelectScreen screen(setup);
    ASSERT_NE(screen.CurrentCourseRecord(), nullptr);
    CourseSelectView view(skin_, false);
    view.Draw(screen, 1000);
    if (c.marked) {
      EXPECT_GT(MarkPixels(), 60) << c.missing << " missing";
    } else {
      EXPECT_EQ(MarkPixels(), 0) << "nothing missing";
    }
  }
}

}  // namespace
}  // namespace kv
