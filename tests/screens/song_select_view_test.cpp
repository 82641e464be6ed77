// Drawing: the groove radar's pentagons, and whole frames of song select and
// the game options screen drawn on the dummy video driver with the Default
// skin, in every sort method and the roulette.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "input/input_state.h"
#include "library/game_library.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/game_options.h"
#include "screens/game_options_view.h"
#include "screens/song_select_view.h"
#include "tests/screens/song_select_test_support.h"

namespace kv::testing {
namespace {

namespace fs = std::filesystem;

void PushKeyEvent(SDLKey symbol, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = symbol;
  ASSERT_EQ(SDL_PushEvent(&event), 0);
}

std::uint32_t PixelAt(Sprite& sprite, int x, int y) {
  SDL_Surface* s = sprite.Surface();
  SDL_LockSurface(s);
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  return static_cast<std::uint32_t>(a) << 24 | r << 16 | g << 8 | b;
}

// Worked by hand on the 184-pixel radar (centre 92, 92). The corners, from
// the left one clockwise, show stream, voltage (top), chaos, freeze and air;
// on the outermost of the 100 pentagons a full value reaches the image's edge:
// the left corner moves 1.036 and 0.336 pixels per unit of stream, the top
// one 1.092 per unit of voltage, the lower ones 0.644 and 0.896 per unit.
TEST(SongSelectRadar, CornersFollowTheValuesAndClamp) {
  struct Corner {
    int x, y;
  };
  struct Case {
    const char* name;
    int step;
    std::array<double, 5> values;  // stream, voltage, air, freeze, chaos
    Corner corners[5];
  } cases[] = {
      // Stream 50: 51.8 and 16.8 pixels out, cut to 51 and 16. Voltage 200
      // is held to 84.25: 92.0 pixels, to the top row. The others sit still.
      {"some", 100, {50, 200, 0, 0, 0}, {{41, 76}, {92, 0}, {92, 92}, {92, 92}, {92, 92}}},
      // Every value at its ceiling (88.8, 84.25, 90, 90, 88.8): stream
      // 88.8 * 1.036 = 91.997 to x 1, chaos the same to x 183; freeze and air
      // 90 * 0.644 = 57.96 and 90 * 0.896 = 80.64 pixels.
      {"full", 100, {88.8, 84.25, 90, 90, 88.8}, {{1, 63}, {92, 0}, {183, 63}, {149, 172}, {35, 172}}},
      {"over the ceilings", 100, {500, 500, 500, 500, 500}, {{1, 63}, {92, 0}, {183, 63}, {149, 172}, {35, 172}}},
      {"below zero", 100, {-10, -10, -10, -10, -10}, {{92, 92}, {92, 92}, {92, 92}, {92, 92}, {92, 92}}},
      // The pentagon halfway out: stream 50 gives 25.9 and 8.4 pixels;
      // voltage 84.25 gives 46.0.
      {"half way", 50, {50, 200, 0, 0, 0}, {{67, 84}, {92, 46}, {92, 92}, {92, 92}, {92, 92}}},
  };
  for (const Case& c : cases) {
    const std::array<double, 5> clamped = ClampRadar(c.values);
    for (int k = 0; k < 5; ++k) {
      int x = -1, y = -1;
      RadarCorner(c.step, k, clamped, x, y);
      EXPECT_EQ(x, c.corners[k].x) << c.name << ", corner " << k;
      EXPECT_EQ(y, c.corners[k].y) << c.name << ", corner " << k;
    }
  }

  const std::array<double, 5> values = {50, 200, 0, 0, 0};

  Sprite image;
  ASSERT_EQ(image.Create(nullptr, kRadarSize, kRadarSize, kCreateArgb32), 1);  // drawn into, not shown
  DrawRadar(image, 1, values);
  EXPECT_EQ(PixelAt(image, 92, 1), 0xFFFFD020u);  // outermost edge, opaque, player 2's colour
  EXPECT_EQ(PixelAt(image, 150, 150) >> 24, 0u);  // outside the shape: cleared
  DrawRadar(image, 0, {0, 0, 0, 0, 0});
  EXPECT_EQ(PixelAt(image, 92, 1) >> 24, 0u);     // redrawn from scratch
}

// A game folder whose Skins/Default is the repository's skin.
class DrawnFrames : public SongSelectFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the tests side by side.
    folder_ = fs::temp_directory_path() /
              (std::string("kv_song_select_view_") + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Skins");
    fs::create_directory_symlink(fs::path(KELVARA_SOURCE_DIR) / "data/Skins/Default", folder_ / "Skins/Default");
    previous_ = fs::current_path();
    fs::current_path(folder_);
    skin_.video = &video_;
    OpenAppWindow(video_, true, false);
    AppWindow window;
    ASSERT_EQ(Window_Init(video_, window, VideoOptions{}), 0);
    LoadMainFont(&video_, skin_.font, skin_.Name());
    LoadImages(skin_, 0);
  }
  void TearDown() override {
    FreeSkinImages(skin_);
    FreeFont(skin_.font);
    CloseVideo(video_);
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  Video video_;  // the test's own window, made before the skin drawn on it
  Skin skin_;  // the test's own skin
  // The centre of the screen's pixel at (x, y) as RGB.
  std::uint32_t ScreenPixel(int x, int y) {
    SDL_Surface* s = ScreenSurface(video_);
    UnlockScreen(video_);
    SDL_LockSurface(s);
    std::uint32_t raw = 0;
    std::memcpy(&raw, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
  }
  fs::path folder_, previous_;
};

TEST_F(DrawnFrames, EverySortAndTheRouletteDraw) {
  AddSong("Alpha", "Apple", SingleFeet(1, 3, 5, 7));
  AddSong("Beta", "Banana", SingleFeet(2, 4, 6));
  SongNamed("Banana").newMark = 1;
  SongNamed("Apple").radar[0] = {40, 50, 60, 30, 20};
  Join(0);
  Join(1);
  Start();
  SongSelectView view(skin_, &media);
  for (int method = 0; method <= kSortPlayersBest; ++method) {
    view.Draw(*screen, now);
    Press(kMenuUpLeft);
    Press(kMenuRight);
  }
  // The highlight plate pulses over the centre plate: two phases differ.
  view.Draw(*screen, 0);
  const std::uint32_t dim = ScreenPixel(460, 222);
  view.Draw(*screen, 250);
  const std::uint32_t bright = ScreenPixel(460, 222);
  EXPECT_NE(dim, bright);
  // The roulette, spinning and stopped.
  for (int i = 0; i < 20 && !screen->OnRoulettePlate(); ++i) Press(kMenuRight);
  ASSERT_TRUE(screen->OnRoulettePlate());
  Frame(kMenuStart);
  for (int i = 0; i < 30; ++i) {
    Frame();
    view.Draw(*screen, now);
  }
  EXPECT_EQ(screen->State(), WheelState::kRoulette);
}

TEST_F(DrawnFrames, AFolderWithoutABannerShowsAPlateWithItsName) {
  struct Case {
    const char* name;
    const char* folder;
  };
  const Case cases[] = {{"a short name", "Beta"},
                        {"a name wider than the banner is fitted", "A Very Long Folder Name Of Many Songs To Fit"}};
  // The banner's place: 254 x 79 at (30, 127).
  constexpr int kX = 30, kY = 127, kW = 254, kH = 79;
  for (const Case& c : cases) {
    table = SongTable{};
    records.entries.clear();
    AddSong("Alpha", "Apple", SingleFeet(1, 3, 5));
    AddSong(c.folder, "Banana", SingleFeet(2, 4, 6));
    Join(0);
    runTime.currentSortMethod = kSortAllMusicSeparated;
    Start();
    const std::string plate = std::string("<plate ") + c.folder + ">";
    for (int i = 0; i < 20 && Current() != plate; ++i) Press(kMenuRight);
    ASSERT_EQ(Current(), plate) << c.name;
    SongSelectView view(skin_, &media);
    view.Draw(*screen, now);
    int ground = 0, white = 0, outsideMargin = 0;
    for (int y = kY; y < kY + kH; ++y) {
      for (int x = kX; x < kX + kW; ++x) {
        const std::uint32_t p = ScreenPixel(x, y);
        const bool isWhite = (p >> 16) > 230 && ((p >> 8) & 0xFF) > 230 && (p & 0xFF) > 230;
        white += isWhite ? 1 : 0;
        if (isWhite && (x < kX + 6 || x >= kX + kW - 6)) ++outsideMargin;
        ground += (p & 0xFF) > 100 && (p >> 16) < 60 ? 1 : 0;
      }
    }
    EXPECT_GT(ground, kW * kH / 2) << c.name << ": the plate fills the banner's place";
    EXPECT_GT(white, 150) << c.name << ": the folder's name is written on it";
    EXPECT_EQ(outsideMargin, 0) << c.name << ": the name keeps off the plate's edges";
  }
}

TEST_F(DrawnFrames, NewMarksStayInsideTheWheel) {
  // Enough songs that plates stand half out of the wheel at both ends.
  const char* titles[] = {"Apple", "Banana", "Cherry", "Date", "Elder", "Fig", "Grape", "Hazel", "Iris", "Juniper",
                          "Kiwi", "Lemon", "Mango", "Nectar"};
  for (const char* title : titles) AddSong("Fruit", title, SingleFeet(1, 3, 5));
  Join(0);
  Start();
  for (int i = 0; i < 6; ++i) Press(kMenuRight);  // well inside the list
  SongSelectView view(skin_, &media);
  auto rows = [this](bool inWheel) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 480; ++y) {
      if ((y >= kWheelClipTop && y < kWheelClipBottom) != inWheel) continue;
      for (int x = 300; x < 640; ++x) pixels.push_back(ScreenPixel(x, y));
    }
    return pixels;
  };
  auto differing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  struct Case {
    std::uint32_t t;
  };
  for (const Case& c : {Case{now}, Case{now + 250}}) {
    for (const char* title : titles) SongNamed(title).newMark = 0;
    view.Draw(*screen, c.t);
    const std::vector<std::uint32_t> plainOut = rows(false), plainIn = rows(true);
    for (const char* title : titles) SongNamed(title).newMark = 1;
    view.Draw(*screen, c.t);
    EXPECT_EQ(differing(plainOut, rows(false)), 0u) << "NEW! marks drawn above or below the wheel at " << c.t;
    EXPECT_GT(differing(plainIn, rows(true)), 200u) << "the marks are drawn on the plates";
  }
}

TEST_F(DrawnFrames, MarkerIconsLeaveTheBannerUncovered) {
  // Both songs show the default banner; only the first has SMANIAC and
  // battle charts, so only its frame carries the marker icons.
  Feet marked = SingleFeet(1, 3, 5, 7);
  marked[8] = 2;
  AddSong("Fruit", "Apple", marked);
  AddSong("Fruit", "Banana", SingleFeet(1, 3, 5));
  Join(0);
  Join(1);
  Start();
  SongSelectView view(skin_, &media);
  auto region = [this](int left, int top, int right, int bottom) {
    std::vector<std::uint32_t> pixels;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) pixels.push_back(ScreenPixel(x, y));
    }
    return pixels;
  };
  constexpr int kLeft = 30, kTop = 127, kRight = 284, kBottom = 206;  // the banner window
  ASSERT_EQ(Current(), "Apple");
  view.Draw(*screen, now);
  const std::vector<std::uint32_t> markedBanner = region(kLeft, kTop, kRight, kBottom);
  // Under the banner: its left and right ends, and the radar's VOLTAGE
  // label of the background between them.
  const std::vector<std::uint32_t> markedLeft = region(kLeft, kBottom, 110, 224);
  const std::vector<std::uint32_t> markedLabel = region(110, kBottom, 200, 224);
  const std::vector<std::uint32_t> markedRight = region(200, kBottom, kRight, 224);
  Press(kMenuRight);
  ASSERT_EQ(Current(), "Banana");
  view.Draw(*screen, now);
  EXPECT_EQ(markedBanner, region(kLeft, kTop, kRight, kBottom)) << "a marker icon is drawn over the banner";
  EXPECT_EQ(markedLabel, region(110, kBottom, 200, 224)) << "a marker icon is drawn over the VOLTAGE label";
  EXPECT_NE(markedLeft, region(kLeft, kBottom, 110, 224)) << "no SMANIAC icon under the banner";
  EXPECT_NE(markedRight, region(200, kBottom, kRight, 224)) << "no battle icon under the banner";
}

TEST_F(DrawnFrames, AnEmptyLibraryDrawsWithoutASong) {
  Join(0);
  Start();
  SongSelectView view(skin_, &media);
  view.Draw(*screen, now);
  Press(kMenuRight);
  Press(kMenuStart);
  view.Draw(*screen, now);
  EXPECT_EQ(screen->CurrentSong(), nullptr);
  EXPECT_FALSE(screen->Done());
}

TEST_F(DrawnFrames, GameOptionsDraw) {
  AddSong("Alpha", "Apple", SingleFeet(1, 3, 5));
  Join(0);
  Join(1);
  GameOptionsSetup setup;
  setup.players = &players;
  setup.song = &table.songs[0];
  setup.settings = &settings;
  GameOptionsScreen options(setup);
  options.Start(0);
  GameOptionsView view(skin_);
  options.Frame(16, kMenuRight);
  view.Draw(options, 16);
  // The changed value is written in the highlight colour on player 1's side.
  bool yellow = false;
  for (int x = 100; x < 170 && !yellow; ++x) {
    for (int y = kOptionRowTop; y < kOptionRowTop + 20 && !yellow; ++y) yellow = ScreenPixel(x, y) == 0xFFFF30;
  }
  EXPECT_TRUE(yellow);
}

// The game's loop over a library of one song.
class GameLoop : public DrawnFrames {
 protected:
  void SetUp() override {
    DrawnFrames::SetUp();
    input_.keyboard.Open(0);
    SongTable& game = library_.table;
    Song song;
    song.group = "G";
    song.folder = song.title = "Loop Song";
    song.feet = SingleFeet(3, 5, 7);
    game.songs.push_back(song);
    addName(game.folders, "G");
    runTime_.currentSortMethod = kSortAllMusic;
    settings_.sortBy = 1;
    settings_.timeLimit = 1;
    settings_.folderIndex = 0;
    skin_.record.songCourseTimeLimit = 1;
    RebuildCollections(library_);
    loop[0].joined = 1;
    loop[0].difficulty = loop[1].difficulty = -2;
  }
  void TearDown() override {
    input_.keyboard.Close();
    skin_.record.songCourseTimeLimit = 60;
    DrawnFrames::TearDown();
  }
  SettingsRecords Records() { return {settings_, runTime_, keyMap_, systemBindings_}; }
  ScreenDevices Devices() { return GameScreenDevices(Records(), input_, random_, audio_, sounds_, skin_, video_); }
  std::array<PlayerChoice, 2> loop;
  int musicSpeed_ = 5;
  Settings settings_;
  RunTimeSettings runTime_;
  KeyMap keyMap_ = DefaultKeyMap();
  SystemBindings systemBindings_ = DefaultSystemBindings();
  WindowEvents events_;
  InputState input_{events_};
  RandomSource random_;
  GameLibrary library_{settings_, runTime_, random_};
  AudioLibrary audio_;  // never opened: the screens play silently
  SoundSets sets_{audio_, settings_, random_};
  SoundSetScreenSounds sounds_{sets_};
};

TEST_F(GameLoop, EscapeBacksOut) {
  // Held down: the first read after the screen starts reports nothing.
  PushKeyEvent(SDLK_ESCAPE, true);
  ScreenDevices devices = Devices();
  EXPECT_EQ(SelectSong(loop, 1, library_, {}, musicSpeed_, Records(), devices), 0);  // (a time-out would choose the song)
  input_.keyboard.Clear();
}

TEST_F(GameLoop, TimeOutChoosesTheSongUnderTheCursor) {
  ScreenDevices devices = Devices();
  ClearLateSkinSheetLoads(skin_);
  EXPECT_EQ(SelectSong(loop, 1, library_, {}, musicSpeed_, Records(), devices), 1);
  // Song select decodes its images as it starts: none is loaded in a frame.
  EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{});
  ASSERT_NE(SelectedSong(library_, settings_), nullptr);
  EXPECT_EQ(SelectedSong(library_, settings_)->title, "Loop Song");
  EXPECT_EQ(loop[0].footRating, 3);
  EXPECT_EQ(loop[0].styleName, "SINGLE");
  EXPECT_EQ(loop[0].modifierText, "");
}

TEST_F(GameLoop, StartHeldAfterTheChoiceOpensTheOptionsThroughTheDevices) {
  // The held Start is read from the devices alone: these scripted ones hold
  // it while the game's keyboard has nothing down.
  constexpr std::uint32_t kP2Start = kMenuStart << kMenuPlayer2Shift;
  struct Case {
    const char* name;
    std::uint32_t held;
    bool player2Joined;
    int optionsShown;
  } cases[] = {
      {"nothing held", 0, false, 0},
      {"player 1 holds Start", kMenuStart, false, 1},
      {"Start of a player who has not joined", kP2Start, false, 0},
      {"player 2 joined and holds Start", kP2Start, true, 1},
      {"Select is not Start", kMenuSelect | (kMenuSelect << kMenuPlayer2Shift), true, 0},
  };
  for (const Case& c : cases) {
    loop[1].joined = c.player2Joined ? 1 : 0;
    loop[1].difficulty = -2;
    SimulatedClock clock;
    ScreenDevices devices = Devices();
    devices.clock = &clock;
    devices.waitForFrame = [&clock] { clock.Advance(16); };
    devices.readButtons = [](int, std::uint32_t) { return 0u; };
    devices.pause = [&clock](std::uint32_t ms) { clock.Advance(ms); };
    devices.readHeld = [&c] { return c.held; };
    int shown = 0;
    const SongOptionsScreen options = [&shown](std::array<PlayerChoice, 2>&, const Song& song) {
      ++shown;
      EXPECT_EQ(song.title, "Loop Song");
      return 0;
    };
    EXPECT_EQ(SelectSong(loop, 1, library_, options, musicSpeed_, Records(), devices), 1) << c.name;
    EXPECT_EQ(shown, c.optionsShown) << c.name;
  }
}

TEST_F(GameLoop, TheGameDevicesReadTheHandedKeyMap) {
  keyMap_.For(0, kStart).key2 = kKeyKeypadEnter;
  ScreenDevices devices = Devices();
  devices.resetButtons();
  devices.readButtons(kMenuModeBoth, 0);
  PushKeyEvent(SDLK_KP_ENTER, true);
  // A press made during the screen counts at once, even the first one after
  // the repeat clock was cleared; Start then clears the clock, so holding it
  // does not repeat.
  EXPECT_EQ(devices.readButtons(kMenuModeBoth, 1000), kMenuStart);
  EXPECT_EQ(devices.readButtons(kMenuModeBoth, 1125), 0u);
  EXPECT_EQ(devices.readButtons(kMenuModeBoth, 1126), 0u);
  EXPECT_EQ(devices.readHeld(), kMenuStart) << "held now, though it no longer fires";
  PushKeyEvent(SDLK_KP_ENTER, false);
  EXPECT_EQ(devices.readHeld(), 0u);
}

}  // namespace
}  // namespace kv::testing
