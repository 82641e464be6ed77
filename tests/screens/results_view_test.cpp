// The results frame drawn on the dummy video driver with the Default skin:
// the fade from black, the grade popping in, the extra-stage message that
// only shows when the award stands, a song's banner that nothing covers, and
// the mines hit in the gap between the score panels.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "common/keymap.h"
#include "common/settings.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/sprite.h"
#include "render/video.h"
#include "screens/results_screen.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace results_test;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb Pixel(Video& video, int x, int y) {
  SDL_Surface* s = ScreenSurface(video);
  SDL_LockSurface(s);
  std::uint32_t raw = 0;
  std::memcpy(&raw, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return {r, g, b};
}

// Pixels of the rectangle that pass the test.
int CountPixels(Video& video, int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += test(Pixel(video, x, y)) ? 1 : 0;
  }
  return n;
}

double MeanBrightness(Video& video) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < 480; y += 8) {
    for (int x = 0; x < 640; x += 8) {
      const Rgb p = Pixel(video, x, y);
      sum += (p.r + p.g + p.b) / 3.0;
      ++n;
    }
  }
  return sum / n;
}

class ResultsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = fs::temp_directory_path() / (std::string("kv_results_") + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::create_directory_symlink(fs::path(KELVARA_SOURCE_DIR) / "data/Skins", work_ / "Skins");
    previous_ = fs::current_path();
    fs::current_path(work_);
    skin_.video = &video_;
    OpenAppWindow(video_, true, false);
    AppWindow window;
    VideoOptions options;
    ASSERT_EQ(Window_Init(video_, window, options), 0);
    LoadMainFont(&video_, skin_.font, skin_.Name());
    LoadImages(skin_, 0);
    settings_.maxStage = 3;
    settings_.timeLimit = 1;
    song_.title = "Title Only";  // no banner file: the texts are drawn
    song_.systemRecord = &entry_;
    setup_.players = players_.data();
    setup_.song = &song_;
    setup_.settings = &settings_;
    setup_.keys = &keys_;
    setup_.systemRecords = &records_;
    setup_.saveRecords = [](RecordsSet&) { return 1; };
    setup_.saveProfile = [](const Profile&) { return 1; };
    devices_.clock = &clock_;
    devices_.waitForFrame = [this] { clock_.Advance(16); };
    devices_.skin = &skin_;
  }
  void TearDown() override {
    FreeSkinImages(skin_);
    FreeFont(skin_.font);
    CloseVideo(video_);
    fs::current_path(previous_);
    fs::remove_all(work_);
  }

  // Runs the screen and calls look at each listed screen time.
  void Run(int stage, const std::map<std::uint32_t, std::function<void()>>& looks, int mode = 0) {
    auto pending = looks;
    devices_.afterDraw = [&pending](std::uint32_t elapsed) {
      while (!pending.empty() && pending.begin()->first <= elapsed) {
        pending.begin()->second();
        pending.erase(pending.begin());
      }
      return !pending.empty();
    };
    ClearLateSkinSheetLoads(skin_);
    ShowResults(results_.data(), mode, stage, setup_, devices_);
    EXPECT_TRUE(pending.empty());
    // The screen decodes its images as it starts: none is loaded in a frame.
    EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{});
  }

  fs::path work_, previous_;
  SimulatedClock clock_{5000};
  Settings settings_;
  KeyMap keys_ = DefaultKeyMap();
  Song song_;
  RecordEntry entry_;
  RecordsSet records_;
  std::array<PlayerChoice, 2> players_ = {MakePlayer(1, true, 2), MakePlayer(2, true, 1)};
  std::array<StageResult, 2> results_ = {ResultAtPercent(96), ResultAtPercent(50)};
  ResultsSetup setup_;
  Video video_;  // the test's own window, made before the skin drawn on it
  Skin skin_;  // the test's own skin
  ScreenDevices devices_;
};

TEST_F(ResultsViewTest, FadeInAndGradePopIn) {
  double early = 0, later = 0;
  int gradeBefore = 0, gradeAfter = 0;
  // The AA grade image is yellow on the dark seat.
  auto yellow = [](Rgb p) { return p.r > 200 && p.g > 180 && p.b < 120; };
  Run(2, {{16, [&] { early = MeanBrightness(video_); }},
          {800, [&] { gradeBefore = CountPixels(video_, 55, 70, 125, 130, yellow); }},
          {1500, [&] {
             later = MeanBrightness(video_);
             gradeAfter = CountPixels(video_, 55, 70, 125, 130, yellow);
           }}});
  EXPECT_LT(early * 4, later);
  EXPECT_LT(gradeBefore, 20);
  EXPECT_GT(gradeAfter, 200);
}

TEST_F(ResultsViewTest, ExtraStageMessageOnlyWithTheAward) {
  // Red for the extra stage; any vivid colour would be some message.
  auto red = [](Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; };
  auto vivid = [](Rgb p) { return std::max({p.r, p.g, p.b}) > 180 && std::min({p.r, p.g, p.b}) < 90; };
  for (int setting : {2, 0}) {
    settings_.extraStages = static_cast<std::uint8_t>(setting);
    players_[0].extraStageFlag = 0;
    results_ = {ResultAtPercent(96), ResultAtPercent(50)};
    int message = 0, any = 0;
    Run(3, {{1500, [&] {
               message = CountPixels(video_, 262, 396, 378, 420, red);
               any = CountPixels(video_, 262, 396, 378, 420, vivid);
             }}});
    if (setting == 2) {
      EXPECT_GT(message, 100) << "Try Extra Stage!!! in red";
    } else {
      EXPECT_LT(any, 10) << "Extra Stages OFF shows no message";
    }
  }
}

// A one-colour banner picture of the banner area's size; its bottom-left
// pixel is the colour key of a 24-bit picture, so it differs.
void WriteBanner(const fs::path& file, Uint8 r, Uint8 g, Uint8 b) {
  fs::create_directories(file.parent_path());
  SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 254, 79, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, r, g, b));
  SDL_Rect corner{0, 78, 1, 1};
  SDL_FillRect(picture, &corner, SDL_MapRGB(picture->format, 0, 0, 0));
  EXPECT_EQ(SDL_SaveBMP(picture, file.string().c_str()), 0);
  SDL_FreeSurface(picture);
}

struct StageTextCase {
  const char* name;
  int stage;  // of a 3-stage game
};

TEST_F(ResultsViewTest, NothingCoversTheSongsBanner) {
  song_.group = "Group";
  song_.folder = "Song";
  song_.bannerFile = "banner.bmp";
  WriteBanner(work_ / "Songs/Group/Song/banner.bmp", 40, 200, 90);
  auto banner = [](Rgb p) { return p.r == 40 && p.g == 200 && p.b == 90; };
  auto vivid = [](Rgb p) { return std::max({p.r, p.g, p.b}) > 180 && std::min({p.r, p.g, p.b}) < 110; };
  const StageTextCase cases[] = {{"STAGE 2", 2}, {"FINAL STAGE", 3}, {"EXTRA STAGE", 4}, {"BONUS STAGE", 5}};
  for (const StageTextCase& c : cases) {
    int shown = 0, marks = 0;
    Run(c.stage, {{1500, [&] {
                     shown = CountPixels(video_, 193, 60, 447, 139, banner);
                     // The frames and the stage text are still drawn, above it.
                     marks = CountPixels(video_, 193, 0, 490, 44, vivid);
                   }}});
    EXPECT_EQ(shown, 254 * 79 - 1) << c.name;
    EXPECT_GT(marks, 500) << c.name;
  }
}


// A picture in three bands, without alpha: a quarter of its height top,
// half middle, a quarter bottom.
void WriteBands(const fs::path& file, int width, int height, std::uint32_t top, std::uint32_t middle,
                std::uint32_t bottom) {
  fs::create_directories(file.parent_path());
  SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  ASSERT_NE(picture, nullptr);
  auto fill = [picture](int y, int h, std::uint32_t rgb) {
    SDL_Rect band{0, static_cast<Sint16>(y), static_cast<Uint16>(picture->w), static_cast<Uint16>(h)};
    SDL_FillRect(picture, &band, SDL_MapRGB(picture->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  };
  fill(0, height / 4, top);
  fill(height / 4, height * 3 / 4 - height / 4, middle);
  fill(height * 3 / 4, height - height * 3 / 4, bottom);
  EXPECT_EQ(SDL_SaveBMP(picture, file.string().c_str()), 0);
  SDL_FreeSurface(picture);
}

TEST_F(ResultsViewTest, BannerShowsAsSongSelectShowsIt) {
  constexpr std::uint32_t kRed = 0xE02020, kGreen = 0x20C040, kBlue = 0x2040E0;
  struct Case {
    const char* name;
    int bannerW, bannerH;
    std::uint32_t bannerTop, bannerMiddle, bannerBottom;
    bool wide;          // as the scan classed it
    bool background;    // the song has a background picture (bands red, green, blue)
    std::uint32_t shown;  // the one colour the banner's place shows
  };
  const Case cases[] = {
      // Without alpha, its bottom-left colour everywhere: no pixel is keyed out.
      {"wide banner, one colour", 254, 79, kBlue, kBlue, kBlue, true, false, kBlue},
      {"wide banner, the scan's class wins over a background", 254, 79, kGreen, kGreen, kGreen, true, true, kGreen},
      // The background at the banner's width in its proportions: its middle band.
      {"square banner: the song's background", 128, 128, kBlue, kBlue, kBlue, false, true, kGreen},
      // No background: the square banner itself, not squashed.
      {"square banner without a background", 128, 128, kRed, kGreen, kBlue, false, false, kGreen},
  };
  for (const Case& c : cases) {
    fs::remove_all(work_ / "Songs");
    song_.group = "Group";
    song_.folder = "Song";
    song_.bannerFile = "banner.bmp";
    song_.wideBanner = c.wide ? 1 : 0;
    song_.backgroundFile = c.background ? "bg.bmp" : "";
    WriteBands(work_ / "Songs/Group/Song/banner.bmp", c.bannerW, c.bannerH, c.bannerTop, c.bannerMiddle, c.bannerBottom);
    if (c.background) WriteBands(work_ / "Songs/Group/Song/bg.bmp", 640, 480, kRed, kGreen, kBlue);
    auto is = [](std::uint32_t rgb) {
      return [rgb](Rgb p) {
        return std::abs(p.r - static_cast<int>(rgb >> 16)) < 8 && std::abs(p.g - static_cast<int>((rgb >> 8) & 0xFF)) < 8 &&
               std::abs(p.b - static_cast<int>(rgb & 0xFF)) < 8;
      };
    };
    int shown = -1, others = -1;
    // Below the difficulty frames and the stage text, the banner's place
    // from x 193 to 447, y 101 to 139, and its left and right edges above.
    Run(1, {{1500, [&] {
               shown = CountPixels(video_, 193, 101, 447, 139, is(c.shown)) + CountPixels(video_, 193, 60, 198, 101, is(c.shown));
               others = 0;
               for (std::uint32_t other : {kRed, kGreen, kBlue}) {
                 if (other != c.shown) others += CountPixels(video_, 193, 60, 447, 139, is(other));
               }
             }}});
    EXPECT_EQ(shown, 254 * 38 + 5 * 41) << c.name;
    EXPECT_EQ(others, 0) << c.name;
  }
}

TEST_F(ResultsViewTest, CourseResultsFillThePlayersPanels) {
  RecordEntry courseEntry;
  setup_.course.name = "Marathon";
  setup_.course.systemEntry = &courseEntry;
  players_[0].styleName = players_[1].styleName = "SINGLE";
  // The panels where a song's radar stands: x 12..152 and 489..629, y 152..303.
  auto text = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  int left = -1, right = -1, below = -1;
  Run(3, {{1500, [&] {
             left = CountPixels(video_, 14, 152, 150, 303, text);
             right = CountPixels(video_, 491, 152, 627, 303, text);
             // Between the panels' bottom and the score panels: nothing of them.
             below = CountPixels(video_, 14, 305, 150, 318, text) + CountPixels(video_, 491, 305, 627, 318, text);
           }}},
      1);
  EXPECT_GT(left, 150) << "player 1's panel holds the course's facts";
  EXPECT_GT(right, 150) << "player 2's panel holds the course's facts";
  EXPECT_EQ(below, 0);
}

TEST_F(ResultsViewTest, TheProfilePictureLeavesTheModifierIconsClear) {
  // A one-colour 64 x 64 picture for player 1's profile, shown at 40 x 40.
  const fs::path file = work_ / "user.bmp";
  SDL_Surface* square = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  ASSERT_NE(square, nullptr);
  SDL_FillRect(square, nullptr, SDL_MapRGB(square->format, 200, 40, 160));
  ASSERT_EQ(SDL_SaveBMP(square, file.string().c_str()), 0);
  SDL_FreeSurface(square);
  Sprite picture;
  ASSERT_EQ(picture.Load(&video_, file.string(), 0, 1), 1);
  std::vector<Profile> profiles(1);
  profiles[0].name = "Alice";
  profiles[0].picture = &picture;
  setup_.profiles = &profiles;
  auto own = [](Rgb p) { return p.r == 200 && p.g == 40 && p.b == 160; };

  // The lower left corner, with and without modifiers, with and without the picture.
  auto corner = [this, &own](bool modifiers, int profile) {
    players_[0].modifiers.fill(modifiers ? 1 : 0);
    players_[0].profileIndex = profile;
    std::vector<Rgb> pixels;
    int shown = 0;
    Run(1, {{1500, [&] {
               for (int y = 380; y < 480; ++y) {
                 for (int x = 0; x < 320; ++x) pixels.push_back(Pixel(video_, x, y));
               }
               shown = CountPixels(video_, 0, 380, 320, 480, own);
             }}});
    return std::make_pair(pixels, shown);
  };
  const auto plain = corner(false, -1), icons = corner(true, -1), both = corner(true, 0);
  // Where the icons draw, the picture must not.
  int iconPixels = 0, covered = 0;
  for (std::size_t i = 0; i < plain.first.size(); ++i) {
    const auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    if (same(plain.first[i], icons.first[i])) continue;
    ++iconPixels;
    covered += same(icons.first[i], both.first[i]) ? 0 : 1;
  }
  EXPECT_GT(iconPixels, 1000) << "the modifier icons are drawn";
  EXPECT_EQ(covered, 0) << "the profile picture covers modifier icon pixels";
  EXPECT_EQ(both.second, 40 * 40) << "the whole picture is on screen";
  setup_.profiles = nullptr;
}

struct MinesCase {
  const char* name;
  int chartMines[2];  // 0: a chart without mines
  int minesHit[2];
  bool left, right;   // a count beside the label on that side
};

TEST_F(ResultsViewTest, MinesHitStandBetweenTheScorePanelsForChartsWithMines) {
  // What the mines add to the frame must stay inside the gap between the two
  // score panels (x 254..384, y 342..402), clear of their rims.
  constexpr int kGapLeft = 256, kGapRight = 382, kGapTop = 344, kGapBottom = 400;
  constexpr int kLabelLeft = 300, kLabelRight = 340;  // "MINES", centred on x 319
  auto frame = [this](std::array<int, 2> chartMines, std::array<int, 2> minesHit) {
    entry_ = RecordEntry{};
    players_ = {MakePlayer(1, true, 2), MakePlayer(2, true, 1)};
    results_ = {ResultAtPercent(96), ResultAtPercent(50)};
    for (int i = 0; i < 2; ++i) {
      results_[i].ChartMines() = chartMines[i];
      results_[i].MinesHit() = minesHit[i];
    }
    // At the height of the count's pop (775 + 125 ms), and settled.
    std::vector<Rgb> pixels;
    auto look = [&pixels, this] {
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) pixels.push_back(Pixel(video_, x, y));
      }
    };
    Run(2, {{900, look}, {1500, look}});
    return pixels;
  };
  const std::vector<Rgb> plain = frame({0, 0}, {0, 0});
  const MinesCase cases[] = {
      {"no chart with mines", {0, 0}, {0, 0}, false, false},
      {"player 1's chart only", {12, 0}, {3, 0}, true, false},
      {"player 2's chart only", {0, 9}, {0, 7}, false, true},
      {"both, none hit by player 2", {12, 9}, {3, 0}, true, true},
      {"long counts on both sides", {5000, 5000}, {1234, 4321}, true, true},
  };
  for (const MinesCase& c : cases) {
    const std::vector<Rgb> shown = frame({c.chartMines[0], c.chartMines[1]}, {c.minesHit[0], c.minesHit[1]});
    ASSERT_EQ(shown.size(), plain.size());
    int changed = 0, outside = 0, label = 0, left = 0, right = 0;
    // The frame at the pop first, then the settled one, whose colours are counted.
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640 % 480);
      const bool settled = i >= plain.size() / 2;
      const Rgb a = plain[i], b = shown[i];
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      ++changed;
      if (x < kGapLeft || x >= kGapRight || y < kGapTop || y >= kGapBottom) {
        ++outside;
        continue;
      }
      if (!settled) continue;
      const bool redLabel = b.r > 200 && b.g < 140 && b.b < 110;
      const bool whiteDigit = b.r > 200 && b.g > 200 && b.b > 200;
      if (redLabel && x >= kLabelLeft && x < kLabelRight) ++label;
      if (whiteDigit && x < kLabelLeft) ++left;
      if (whiteDigit && x >= kLabelRight) ++right;
    }
    EXPECT_EQ(outside, 0) << c.name;
    if (!c.left && !c.right) {
      EXPECT_EQ(changed, 0) << c.name;
      continue;
    }
    EXPECT_GT(label, 60) << c.name;
    EXPECT_EQ(left > 15, c.left) << c.name << ": " << left;
    EXPECT_EQ(right > 15, c.right) << c.name << ": " << right;
  }
}

}  // namespace
}  // namespace kv
