// The heads-up display's overlays on the dummy screen with the Default skin:
// the message line and the AUTO PLAY sign land where nothing else of the
// display is drawn; the modifier texts are written, readable, in the bottom
// bar's dark seat, and only when the players set modifiers.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "gameplay/hud.h"
#include "gameplay/timing.h"
#include "../stage/stage_test_support.h"

namespace kv::test {
namespace {

struct Box {
  int x0, y0, x1, y1;  // x1, y1 past the end
  bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class HudOverlayDrawTest : public StageTest {
 protected:
  PlayerPlay playing_[2];  // the stage's players the frame draws
  std::vector<std::uint32_t> Snapshot() {
    SDL_Surface* screen = ScreenSurface(video_);
    UnlockScreen(video_);
    SDL_LockSurface(screen);
    std::vector<std::uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch +
                              x * screen->format->BytesPerPixel,
                    screen->format->BytesPerPixel);
        pixels[static_cast<std::size_t>(y * 640 + x)] = raw;
      }
    }
    SDL_UnlockSurface(screen);
    return pixels;
  }
  std::vector<std::uint32_t> Overlays(const HudFrame& f) {
    ClearScreen(&video_, 0, 0, 0);
    DrawOverlays(f);
    return Snapshot();
  }
  // Pixels that differ between two frames: how many, and how many outside the box.
  static void Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const Box& box,
                      int& inside, int& outside) {
    inside = outside = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * 640 + x);
        if (a[i] == b[i]) continue;
        (box.Holds(x, y) ? inside : outside) += 1;
      }
    }
  }
  HudFrame Frame(bool testPlay) {
    JoinSingle(0, 0, 3);
    HudFrame f;
    f.skin = &skin_;
    f.now = 3000;  // after the opening shutters
    f.timing = &timing_;
    for (int i = 0; i < 2; ++i) playing_[i] = PlayerPlay(players_[i]);
    f.players = playing_;
    f.playerCount = 2;
    f.testPlay = testPlay;
    f.state = kStagePlaying;
    f.frameRate = &frameRate_;
    return f;
  }
  TimingState timing_;
  FrameRateCounter frameRate_;
};

struct MessageCase {
  const char* name;
  bool testPlay;
  const char* text;
  Box allowed;  // where the message may change pixels
};

TEST_F(HudOverlayDrawTest, TheMessageLineStaysClearOfTheReadOuts) {
  const MessageCase cases[] = {
      // Test play: the top bar holds BPM, tempo, Test and GAP; the message
      // keeps left of the tempo and above the BPM label.
      {"test play, version line", true, "KVR Kelvara 0.1.0 (test mode)", {0, 0, 192, 24}},
      {"test play, a long line is fitted", true, "Speed = 6/5, Assist Ticks ON, GAP = 400 ms, tempo x 1.02", {0, 0, 192, 24}},
      {"normal stage: top left, as it was", false, "Assist Ticks ON", {0, 0, 200, 24}},
  };
  for (const MessageCase& c : cases) {
    HudFrame f = Frame(c.testPlay);
    const std::vector<std::uint32_t> without = Overlays(f);
    StageMessage m;
    SetStageMessage(m, c.text, f.now - 10, 5000);
    f.message = &m;
    const std::vector<std::uint32_t> with = Overlays(f);
    int inside = 0, outside = 0;
    Changed(without, with, c.allowed, inside, outside);
    EXPECT_GT(inside, 100) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

TEST_F(HudOverlayDrawTest, TestPlayReadOutsLeaveTheMessageLineFree) {
  HudFrame f = Frame(true);
  ClearScreen(&video_, 0, 0, 0);
  DrawOverlays(f);
  // The read-outs' white label text must not stand in the message's band
  // (the bar itself is dark there).
  SDL_Surface* screen = ScreenSurface(video_);
  int white = 0;
  const std::vector<std::uint32_t> pixels = Snapshot();
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 192; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(pixels[static_cast<std::size_t>(y * 640 + x)], screen->format, &r, &g, &b);
      white += r > 200 && g > 200 && b > 200;
    }
  }
  EXPECT_EQ(white, 0);
}

TEST_F(HudOverlayDrawTest, AutoPlaySignShowsOnlyWhileOnAndAwayFromTheReceptors) {
  for (bool reverse : {false, true}) {
    HudFrame f = Frame(false);
    playing_[0].modifiers[kModScroll] = reverse ? kReverse : 0;
    const std::vector<std::uint32_t> off = Overlays(f);
    f.autoPlay = true;
    const std::vector<std::uint32_t> on = Overlays(f);
    // Receptors stand 55..119 from the top (or as far from the bottom when
    // reversed); the sign sits between them and the far bar.
    const Box allowed = reverse ? Box{250, 48, 390, 70} : Box{250, 392, 390, 416};
    int inside = 0, outside = 0;
    Changed(off, on, allowed, inside, outside);
    EXPECT_GT(inside, 100) << "reverse " << reverse;
    EXPECT_EQ(outside, 0) << "reverse " << reverse;
  }
  // Once the closing shutter has covered the stage, the sign is gone with
  // the rest of the display.
  for (bool cleared : {true, false}) {
    HudFrame f = Frame(false);
    f.state = kStageEnding;
    f.endTime = 1000;
    f.now = 3000;
    f.highestLife = cleared ? 500 : 0;
    f.giveUp = cleared ? 0 : 1;
    const std::vector<std::uint32_t> off = Overlays(f);
    f.autoPlay = true;
    EXPECT_EQ(Overlays(f), off) << (cleared ? "cleared" : "given up");
  }
}

TEST_F(HudOverlayDrawTest, PauseShowsItsSignAndKeysInTheMiddleOnly) {
  SDL_Surface* screen = ScreenSurface(video_);
  struct Case {
    const char* name;
    bool testPlay, autoPlay;
  };
  const Case cases[] = {{"a game", false, false}, {"test play", true, false}, {"auto play", false, true}};
  // The sign and its key line, centred over the middle of the stage.
  const Box sign{100, 180, 540, 280};
  for (const Case& c : cases) {
    HudFrame f = Frame(c.testPlay);
    f.autoPlay = c.autoPlay;
    const std::vector<std::uint32_t> running = Overlays(f);
    timing_.paused = true;
    const std::vector<std::uint32_t> paused = Overlays(f);
    timing_.paused = false;
    int inside = 0, outside = 0;
    Changed(running, paused, sign, inside, outside);
    EXPECT_GT(inside, 400) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    // White "PAUSED" above, the yellow key line below it.
    int white = 0, yellow = 0;
    for (int y = sign.y0; y < sign.y1; ++y) {
      for (int x = sign.x0; x < sign.x1; ++x) {
        Uint8 r, g, b;
        SDL_GetRGB(paused[static_cast<std::size_t>(y * 640 + x)], screen->format, &r, &g, &b);
        if (r > 200 && g > 200 && b > 200 && y < 240) ++white;
        if (r > 200 && g > 150 && b < 120 && y >= 240) ++yellow;
      }
    }
    EXPECT_GT(white, 200) << c.name;
    EXPECT_GT(yellow, 100) << c.name;
  }
}

struct ModifierCase {
  const char* name;
  const char* player1;
  const char* player2;
};

TEST_F(HudOverlayDrawTest, ModifierTextsOnlyWhenSetReadableInTheBarsSeat) {
  // The seat between the two score wells, y 440 to the bottom.
  const Box seat{238, 440, 405, 480};
  SDL_Surface* screen = ScreenSurface(video_);
  auto brightness = [&](std::uint32_t raw) {
    Uint8 r, g, b;
    SDL_GetRGB(raw, screen->format, &r, &g, &b);
    return (r + g + b) / 3;
  };
  JoinSingle(1, 1, 3);
  HudFrame f = Frame(false);
  const std::vector<std::uint32_t> none = Overlays(f);
  // The empty seat is dark: light text needs a dark ground.
  long sum = 0;
  for (int y = seat.y0; y < seat.y1; ++y) {
    for (int x = seat.x0; x < seat.x1; ++x) sum += brightness(none[static_cast<std::size_t>(y * 640 + x)]);
  }
  EXPECT_LT(sum / ((seat.x1 - seat.x0) * (seat.y1 - seat.y0)), 60);

  const ModifierCase cases[] = {
      {"player 1 only", "2x", ""},
      {"player 2 only", "", "BOOST,MIRROR"},
      {"both, one too long for the seat", "1.5x,BOOST,SHUFFLE,LITTLE,NO FREEZE,DEATH", "2x"},
  };
  for (const ModifierCase& c : cases) {
    playing_[0].modifierText = c.player1;
    playing_[1].modifierText = c.player2;
    const std::vector<std::uint32_t> with = Overlays(f);
    int inside = 0, outside = 0;
    Changed(none, with, seat, inside, outside);
    EXPECT_GT(inside, 20) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    // Each player's row holds bright text (player 1 at y 443, player 2 at 463).
    for (int row = 0; row < 2; ++row) {
      const bool set = *(row == 0 ? c.player1 : c.player2) != '\0';
      int bright = 0;
      for (int y = 443 + 20 * row; y < 457 + 20 * row; ++y) {
        for (int x = seat.x0; x < seat.x1; ++x) bright += brightness(with[static_cast<std::size_t>(y * 640 + x)]) > 150;
      }
      if (set) EXPECT_GT(bright, 10) << c.name << " row " << row;
      else EXPECT_EQ(bright, 0) << c.name << " row " << row;
    }
  }
}

TEST_F(HudOverlayDrawTest, BeatCounterLeavesTheStageHeaderReadable) {
  // The stage header's plate and its ordinal: y 27 to the top bar's line.
  const Box header{288, 27, 353, 48};
  const Box gap{290, 0, 350, 27};  // between the gauge frames, above the plate
  for (double position : {0.0, 501.25, -12.5, 123456.75}) {
    HudFrame f = Frame(false);
    timing_.position = position;
    const std::vector<std::uint32_t> off = Overlays(f);
    f.showBeat = true;
    const std::vector<std::uint32_t> on = Overlays(f);
    int inside = 0, outside = 0;
    Changed(off, on, gap, inside, outside);
    EXPECT_GT(inside, 30) << position;
    EXPECT_EQ(outside, 0) << position;
    int overHeader = 0, elsewhere = 0;
    Changed(off, on, header, overHeader, elsewhere);
    EXPECT_EQ(overHeader, 0) << position;
  }
}

TEST_F(HudOverlayDrawTest, FrameRateKeepsOffTheTestPlayReadOuts) {
  struct Case {
    const char* name;
    bool testPlay;
    Box allowed;
  };
  const Case cases[] = {
      {"stage: top right", false, {540, 0, 640, 24}},
      {"test play: bottom right above the bar, clear of GAP", true, {540, 392, 640, 416}},
  };
  for (const Case& c : cases) {
    HudFrame f = Frame(c.testPlay);
    const std::vector<std::uint32_t> off = Overlays(f);
    f.showFps = true;
    const std::vector<std::uint32_t> on = Overlays(f);
    int inside = 0, outside = 0;
    Changed(off, on, c.allowed, inside, outside);
    EXPECT_GT(inside, 100) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

}  // namespace
}  // namespace kv::test
