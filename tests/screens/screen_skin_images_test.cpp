// Every menu screen entered as the main flow enters it, drawn frame by frame
// into the dummy window from a start with no skin image decoded: each screen
// must have decoded what it draws at its load step, so that no image is
// decoded late (inside a frame, by the first-use safety net). The title
// decodes none of the common images. (The credits, which need a song that
// plays, draw only their own pictures.)
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/keymap.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/song.h"
#include "library/song_table.h"
#include "platform/clock.h"
#include "render/skin_images.h"
#include "library/game_library.h"
#include "screens/profile_pictures.h"
#include "screens/break_screen.h"
#include "screens/course_select.h"
#include "screens/game_options.h"
#include "screens/game_over.h"
#include "screens/notice.h"
#include "screens/options_menu.h"
#include "screens/profile_select.h"
#include "screens/records_screen.h"
#include "screens/screen_loop.h"
#include "screens/style_select.h"
#include "screens/title_menu.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

constexpr std::uint32_t kFrameMs = 16;
constexpr int kFramesShown = 40;

class ScreenSkinImages : public title_view_test::ViewTest {
 protected:
  void SetUp() override {
    devices_.skin = &skin_;
    devices_.clock = &clock_;
    devices_.waitForFrame = [this] { clock_.Advance(kFrameMs); };
    // A move now and then, so that the cursors and pages change while drawn.
    devices_.readButtons = [this](int, std::uint32_t) { return ++reads_ % 9 == 4 ? kMenuDown : 0u; };
    devices_.pause = [this](std::uint32_t ms) { clock_.Advance(ms); };
    devices_.afterDraw = [this](std::uint32_t) { return ++drawn_ < kFramesShown; };
  }
  void TearDown() override {
    FreeSkinImages(skin_);
    ClearLateSkinSheetLoads(skin_);
    ViewTest::TearDown();
  }

  SimulatedClock clock_{1000};
  int reads_ = 0;
  int drawn_ = 0;
  ScreenDevices devices_;
};

TEST_F(ScreenSkinImages, EachScreenDecodesWhatItDrawsBeforeItsFirstFrame) {
  Start(true);
  Settings settings;
  settings.timeLimit = 1;  // the menu timers are drawn too
  std::array<PlayerChoice, 2> players{};
  players[0].joined = 1;
  players[0].panels = 4;
  Song song;
  song.title = "Song";
  CourseLibrary courses;
  for (int i = 0; i < 3; ++i) {
    Course course;
    course.name = "Course " + std::to_string(i);
    courses.courses.push_back(course);
  }
  SongTable table;
  RunTimeSettings runTime;
  int speed = 5;
  KeyMap keys = DefaultKeyMap();
  Sprite titlePicture;
  // The records screen builds the library's collections with these.
  RandomSource random;
  GameLibrary library{settings, runTime, random};
  ProfilePictures pictures{library.profiles, skin_.images.defaultProfilePicture, skin_.video};
  struct Row {
    const char* screen;
    std::function<void()> enter;
  };
  const Row rows[] = {
      {"title", [&] { TitleMenu(players, 0, TitleMenuSetup{}, TitleMenuHooks{}, devices_); }},
      {"notice", [&] { ShowNotice(3, devices_); }},
      {"style select",
       [&] {
         StyleSelectSetup setup;
         setup.modes = {true, true, true};
         int count = 0;
         StyleSelect(players, setup, &count, devices_);
       }},
      {"profile select", [&] { SelectProfiles(0, players, pictures, {}, settings, devices_); }},
      {"game options", [&] {
         int musicSpeed = 5;
         GameOptions(players, song, settings, runTime, musicSpeed, devices_);
       }},
      {"course select",
       [&] {
         CourseSelectSetup setup;
         setup.players = &players;
         setup.courses = &courses;
         setup.table = &table;
         setup.listed = {0, 1, 2};
         setup.runTime = &runTime;
         setup.musicSpeed = &speed;
         int chosen = -1;
         SelectCourse(setup, chosen, devices_);
       }},
      {"records", [&] { ShowRecords(titlePicture, library, pictures, settings, runTime, devices_); }},
      {"options menu",
       [&] {
         OptionsMenuSetup setup;
         setup.settings = &settings;
         setup.keyMap = &keys;
         setup.skins = {"Default"};
         setup.soundSets = {"Default"};
         OptionsMenu(titlePicture, setup, devices_);
       }},
      {"break", [&] { ShowBreak(devices_); }},
      {"game over", [&] { ShowGameOver(1, devices_, [] { return 0; }); }},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(LoadImages(skin_, 0), 1);  // nothing decoded
    ClearLateSkinSheetLoads(skin_);
    drawn_ = 0;
    reads_ = 0;
    row.enter();
    EXPECT_GT(drawn_, 0) << row.screen << " drew no frame";
    EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{}) << row.screen;
    if (std::string(row.screen) == "title") {
      for (int i = 0; i < static_cast<int>(SkinSheet::kCount); ++i) {
        EXPECT_FALSE(SkinSheetReady(skin_, static_cast<SkinSheet>(i)))
            << "the title decoded " << SkinSheetName(static_cast<SkinSheet>(i));
      }
    }
  }
}

}  // namespace
}  // namespace kv
