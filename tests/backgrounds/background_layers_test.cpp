// The live background: strip frames chosen by time, moving layers wrapping,
// events firing with their lateness, stops moving the later events, and
// what the layers draw on the dummy screen at chosen song times.
#include "backgrounds/background_layers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "../stage/stage_test_support.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "backgrounds/lyrics.h"
#include "gameplay/timing.h"
#include "render/video.h"

namespace kv::test {
namespace {

TEST(StripFrame, FirstFrameWhoseRunningSumReachesTheTime) {
  const std::vector<std::uint16_t> d{100, 50, 200};
  struct Case {
    double elapsed;
    int frame;
  } cases[] = {{0, 0}, {100, 0}, {101, 1}, {150, 1}, {151, 2}, {349, 2}, {350, 0}, {451, 1}, {-1, 2}, {3600, 0}};
  for (const Case& c : cases) EXPECT_EQ(StripFrameAt(d, 350, c.elapsed), c.frame) << c.elapsed;
}

TEST(MovingLayer, WrapsIntoOneTileBeforeTheOrigin) {
  struct Case {
    double vx, vy, dt;
    double x, y;
  } cases[] = {
      {0.1, 0.0, 100, -54, 0},   // 10 px right: wraps back by a tile of 64
      {-0.1, 0.0, 100, -10, 0},  // 10 px left
      {0.0, 0.5, 100, 0, -14},   // 50 px down, tile 32: 50 - 64
      {-1.0, -1.0, 1000, -40, -8}, {0.0, 0.0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    BackgroundSlot s;
    s.tileWidth = 64;
    s.tileHeight = 32;
    s.velocityX = c.vx;
    s.velocityY = c.vy;
    s.lastUpdateTime = 1000;
    MoveSlot(s, 1000 + c.dt);
    EXPECT_NEAR(s.x, c.x, 1e-9) << c.vx << "," << c.vy;
    EXPECT_NEAR(s.y, c.y, 1e-9) << c.vx << "," << c.vy;
    EXPECT_EQ(s.lastUpdateTime, static_cast<std::int32_t>(1000 + c.dt));
  }
}

TEST(TiledLayer, TilesCoverTheScreenFromThePosition) {
  BackgroundSlot s;
  s.tileWidth = 300;
  s.tileHeight = 200;
  s.x = -100.5;
  s.y = -10;
  const auto tiles = TileOrigins(s);
  ASSERT_EQ(tiles.size(), 9u);  // x -101, 199, 499; y -10, 190, 390
  EXPECT_EQ(tiles.front(), std::make_pair(-101, -10));
  EXPECT_EQ(tiles.back(), std::make_pair(499, 390));
  // A position whole tiles further off draws the same tiles.
  BackgroundSlot far = s;
  far.x = -100.5 - 300 * 1000;
  far.y = -10 - 200 * 7;
  EXPECT_EQ(TileOrigins(far), tiles);
  far.x = 1e30;
  EXPECT_TRUE(TileOrigins(far).empty());
  s.tileWidth = 0;
  EXPECT_TRUE(TileOrigins(s).empty());
}

class FakeSlots {
 public:
  // Definitions 1 (picture, layer 1), 2 (layer-off, layer 1), 3 (picture,
  // layer 2, keep position) without images.
  static void Fill(BackgroundLayers& layers) {
    BackgroundScript& s = layers.Script();
    ResetDefinitions(s);
    s.definitions[1].content = std::make_shared<PictureContent>();
    s.definitions[1].layer = 1;
    s.definitions[1].id = 1;
    s.definitions[2].content = std::make_shared<LayerOffContent>();
    s.definitions[2].layer = 1;
    s.definitions[3].content = std::make_shared<PictureContent>();
    s.definitions[3].layer = 2;
    s.definitions[3].keepPosition = true;
    s.definitions[3].x = 99;
    s.events = {{8, 1}, {16, 3}, {24, 2}, {40, 1}};
    s.active = true;  // as the set-up marks it once a definition loaded
  }
};

TEST(BackgroundEvents, FireWithLatenessAndActivateThroughTheRing) {
  BackgroundLayers layers;
  FakeSlots::Fill(layers);
  layers.Start();
  BackgroundFrame f;
  f.msPerBeat = 500;
  f.position = 7.9;
  f.songMs = 1975;
  layers.FireEvents(f);
  EXPECT_EQ(layers.NextEvent(), 0);
  f.position = 8.4;  // 0.4 sixteenths late: 50 ms
  f.songMs = 2050;
  layers.FireEvents(f);
  EXPECT_EQ(layers.NextEvent(), 1);
  EXPECT_EQ(KindOf(layers.Live(1)), kBackgroundNone);  // not before the activation
  EXPECT_EQ(layers.RunActivations(), 1);
  EXPECT_EQ(KindOf(layers.Live(1)), kBackgroundPicture);
  EXPECT_EQ(layers.Live(1).startTime, 2000);
  EXPECT_EQ(layers.RunActivations(), 0);
  // Paused: nothing fires.
  f.position = 17;
  f.paused = true;
  layers.FireEvents(f);
  EXPECT_EQ(layers.NextEvent(), 1);
  f.paused = false;
  layers.FireEvents(f);
  layers.RunActivations();
  EXPECT_EQ(layers.Live(2).x, 0);  // kept the live layer's position, not its own
  f.position = 24;
  layers.FireEvents(f);
  EXPECT_EQ(KindOf(layers.Live(1)), kBackgroundNone);  // layer-off at once
  EXPECT_EQ(KindOf(layers.Live(2)), kBackgroundPicture);
}

TEST(BackgroundEvents, AStopMovesTheLaterEvents) {
  BackgroundLayers layers;
  FakeSlots::Fill(layers);
  layers.Start();
  StopShift shift;
  shift.applied = true;
  shift.stopPosition = 16;
  shift.shift = 4;
  layers.ShiftEvents(shift);
  const auto& e = layers.Script().events;
  EXPECT_EQ(e[0].time, 8);
  EXPECT_EQ(e[1].time, 20);
  EXPECT_EQ(e[2].time, 28);
  EXPECT_EQ(e[3].time, 44);
  shift.applied = false;
  layers.ShiftEvents(shift);
  EXPECT_EQ(e[3].time, 44);
}

TEST(BackgroundEvents, ResetEmptiesDefinitionsAndLayers) {
  BackgroundLayers layers;
  FakeSlots::Fill(layers);
  layers.Start();
  BackgroundFrame f;
  f.position = 9;
  layers.FireEvents(f);
  layers.RunActivations();
  layers.ResetBackgrounds();
  for (int i = 0; i < kBackgroundLayers; ++i) EXPECT_EQ(KindOf(layers.Live(i)), kBackgroundNone);
  for (const BackgroundSlot& d : layers.Script().definitions) EXPECT_EQ(KindOf(d), kBackgroundNone);
  EXPECT_TRUE(layers.Script().events.empty());
}

// Drawn frames on the dummy screen.
class BackgroundDrawTest : public StageTest {
 protected:
  std::uint32_t Pixel(int x, int y) {
    SDL_Surface* screen = ScreenSurface(video_);
    UnlockScreen(video_);
    SDL_LockSurface(screen);
    std::uint32_t raw = 0;
    std::memcpy(
        &raw, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch + x * screen->format->BytesPerPixel,
        screen->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(raw, screen->format, &r, &g, &b);
    SDL_UnlockSurface(screen);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  }
  // A w x h picture of one colour with a black bottom-left pixel (the key).
  void WritePicture(const std::string& name, int w, int h, std::uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    SDL_Rect corner{0, static_cast<Sint16>(h - 1), 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_SaveBMP(s, (work_ / name).string().c_str());
    SDL_FreeSurface(s);
  }
  void Draw(BackgroundLayers& layers, double position, double songMs) {
    BackgroundFrame f;
    f.position = position;
    f.songMs = songMs;
    ClearScreen(&video_, 0, 0, 0);
    layers.DrawLayers(songMs);
    layers.MoveLayers(songMs);
    layers.FireEvents(f);
    layers.RunActivations();
  }
  MovieLibrary movies_;
  VisPluginList plugins_;
};

TEST_F(BackgroundDrawTest, PictureAtItsEventTimeAndLayerOffClearsIt) {
  WritePicture("red.bmp", 40, 30, 0xFF0000);
  WritePicture("blue.bmp", 32, 32, 0x0000FF);
  BackgroundLayers layers;
  GameImageLoader loader(movies_, plugins_, layers.PluginFrame(), &video_);
  BackgroundOptions o;
  o.bgBrightness = 100;
  o.songFolder = work_.string();
  ResetDefinitions(layers.Script());
  ReadBackgroundScript(
      "#BACKGROUND:\n"
      "1:LAYER:2 FILE:red.bmp POSITION:100,50 TILED:1\n"
      "2:LAYER:2\n2:OFF\n"
      "3:LAYER:1 FILE:blue.bmp MOVE:0.1,0\n"
      "SCRIPT:1.3.2;\n#END;\n",
      o, loader, layers.Script());
  ASSERT_EQ(KindOf(layers.Script().definitions[1]), kBackgroundPicture);
  layers.Start();
  struct Frame {
    double position, songMs;
    std::uint32_t at110x60, at5x5;
  } frames[] = {
      {-1, 0, 0, 0},                  // before anything
      {0, 10, 0, 0},                  // fires now, drawn from the next frame
      {1, 20, 0xFF0000, 0},           // red tiles from (100, 50)
      {4, 520, 0xFF0000, 0},          // blue layer activated now
      {5, 620, 0xFF0000, 0x0000FF},   // blue tiled under the red layer
      {8, 1020, 0xFF0000, 0x0000FF},  // layer-off of layer 2 now
      {9, 1120, 0x0000FF, 0x0000FF},  // only blue left
  };
  for (const Frame& fr : frames) {
    Draw(layers, fr.position, fr.songMs);
    EXPECT_EQ(Pixel(110, 60), fr.at110x60) << fr.position;
    EXPECT_EQ(Pixel(5, 5), fr.at5x5) << fr.position;
  }
  EXPECT_EQ(Pixel(50, 40), 0x0000FFu);
  // The blue layer moved 0.1 px a ms from 520 to 1120 (60 px), wrapped
  // into -32 .. 0 after each draw.
  EXPECT_NEAR(layers.Live(1).x, -4.0, 1e-9);
  layers.ResetBackgrounds();
}

class LyricsDrawTest : public BackgroundDrawTest {
 protected:
  std::pair<int, int> LitRowRange() {
    int first = -1, last = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; x += 2) {
        if (Pixel(x, y) != 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return {first, last};
  }
};

TEST_F(LyricsDrawTest, NothingBeforeTheFirstLineThenTwoLinesFrom343) {
  Lyrics lyrics;
  lyrics.Read("[0:02]Upper words|Lower words\n", 100);
  ClearScreen(&video_, 0, 0, 0);
  DrawLyrics(skin_.font, lyrics, 1999, 370);
  EXPECT_EQ(LitRowRange().first, -1);
  ClearScreen(&video_, 0, 0, 0);
  DrawLyrics(skin_.font, lyrics, 2500, 370);
  const auto [first, last] = LitRowRange();
  // Two lines of size 27 from y 343: the text lies within 343 .. 397.
  EXPECT_GE(first, 343);
  EXPECT_LT(first, 343 + 10);
  EXPECT_GT(last, 370);
  EXPECT_LE(last, 397);
  ClearScreen(&video_, 0, 0, 0);
  DrawLyrics(skin_.font, lyrics, 2100, 370);  // 100 ms in: size 10, alpha 10
  // Two lines of size 10 from y 370 - 10 = 360, faint but drawn.
  const auto [smallFirst, smallLast] = LitRowRange();
  EXPECT_GE(smallFirst, 360);
  EXPECT_LT(smallFirst, 365);
  EXPECT_GT(smallLast, 370);
  EXPECT_LE(smallLast, 380);
}

TEST(BackgroundThread, ActivationsRunOnTheAnimationThread) {
  BackgroundLayers layers;
  FakeSlots::Fill(layers);
  layers.Start();
  layers.StartThread();
  ASSERT_TRUE(layers.ThreadRunning());
  {
    std::lock_guard lock(layers.Mutex());
    BackgroundFrame f;
    f.position = 9;
    layers.FireEvents(f);
  }
  // The thread passes every 5 ms; wait for its copy, not for a speed.
  int live = kBackgroundNone;
  for (int i = 0; i < 2000 && live == kBackgroundNone; ++i) {
    {
      std::lock_guard lock(layers.Mutex());
      live = KindOf(layers.Live(1));
    }
    if (live == kBackgroundNone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(live, kBackgroundPicture);
  layers.StopThread();
  EXPECT_FALSE(layers.ThreadRunning());
}

// Each background works on its own thread and under its own mutex: two at
// once each carry out their own activations, and one stopping leaves the
// other going.
TEST(BackgroundThread, TwoBackgroundsRunTheirOwnThreads) {
  BackgroundLayers first, second;
  for (BackgroundLayers* layers : {&first, &second}) {
    FakeSlots::Fill(*layers);
    layers->Start();
    layers->StartThread();
  }
  const auto fire = [](BackgroundLayers& layers, double position) {
    std::lock_guard lock(layers.Mutex());
    BackgroundFrame f;
    f.position = position;
    layers.FireEvents(f);
  };
  // Waits for the thread's copy into live layer `layer`, not for a speed.
  const auto liveKind = [](BackgroundLayers& layers, int layer, BackgroundKind wanted) {
    BackgroundKind live = kBackgroundNone;
    for (int i = 0; i < 2000 && live != wanted; ++i) {
      {
        std::lock_guard lock(layers.Mutex());
        live = KindOf(layers.Live(layer));
      }
      if (live != wanted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return live;
  };
  fire(second, 17);  // definitions 1 (layer 1) and 3 (layer 2)
  EXPECT_EQ(liveKind(second, 2, kBackgroundPicture), kBackgroundPicture);
  EXPECT_EQ(liveKind(second, 1, kBackgroundPicture), kBackgroundPicture);
  {
    std::lock_guard lock(first.Mutex());
    EXPECT_EQ(KindOf(first.Live(1)), kBackgroundNone) << "the other background fired nothing";
    EXPECT_EQ(KindOf(first.Live(2)), kBackgroundNone);
  }
  second.StopThread();
  EXPECT_TRUE(first.ThreadRunning());
  fire(first, 9);
  EXPECT_EQ(liveKind(first, 1, kBackgroundPicture), kBackgroundPicture);
  first.StopThread();
  EXPECT_FALSE(first.ThreadRunning());
}

}  // namespace
}  // namespace kv::test
