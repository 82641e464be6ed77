// The screen loop on a simulated clock: the order of a frame's steps, the
// buttons read after one frame reaching the next, the read mode and the
// function keys, the window's quit request read as Escape, the frame's
// sounds, the headless and one-picture endings, and the frame-rate count
// drawn only with Show FPS on, left of the menu timer when a screen shows one.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/widgets.h"
#include "screens/screen_loop.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

constexpr std::uint32_t kFrameMs = 16;

struct Log {
  std::vector<std::string> steps;
  void Add(const std::string& step) { steps.push_back(step); }
};

// Ends after `frames` Frame calls; records what each one was given.
struct CountingScreen {
  Log* log = nullptr;
  int frames = 3;
  std::vector<std::uint32_t> times, buttons;
  void Frame(std::uint32_t now, std::uint32_t pressed) {
    log->Add("frame");
    times.push_back(now);
    buttons.push_back(pressed);
  }
  bool Done() const { return static_cast<int>(times.size()) >= frames; }
};

// Reads the joined players only and takes the function keys too.
struct KeyedScreen {
  int frames = 3;
  std::vector<std::uint32_t> keys;
  void Frame(std::uint32_t, std::uint32_t, std::uint32_t functionKeys) { keys.push_back(functionKeys); }
  bool Done() const { return static_cast<int>(keys.size()) >= frames; }
  int InputMode() const { return kMenuModeJoined; }
};

// Each frame asks for one sound, its number.
struct SoundScreen {
  struct Events {
    std::vector<int> sounds;
  };
  int frame = 0;
  Events Frame(std::uint32_t, std::uint32_t) { return {{++frame}}; }
  bool Done() const { return frame >= 3; }
};

struct LoggingView {
  Log* log = nullptr;
  std::vector<std::uint32_t> drawnAt;
  template <typename Screen>
  void Draw(const Screen&, std::uint32_t now) {
    if (log) log->Add("draw");
    drawnAt.push_back(now);
  }
};

struct RecordingSounds : ScreenSounds {
  std::vector<int> effects;
  void Effect(int id) override { effects.push_back(id); }
};

// Devices on a simulated clock; each frame tick is 16 ms, and every read
// returns the frame number it follows (1, 2, ...) with its mode in bits 8+.
struct Harness {
  SimulatedClock clock{5000};
  Log log;
  int reads = 0, resets = 0;
  std::vector<int> modes;
  std::unique_ptr<Skin> skin = std::make_unique<Skin>();  // nothing loaded
  ScreenDevices devices;
  Harness() {
    devices.skin = skin.get();
    devices.clock = &clock;
    devices.waitForFrame = [this] {
      log.Add("wait");
      clock.Advance(kFrameMs);
    };
    devices.present = [this] { log.Add("present"); };
    devices.readButtons = [this](int mode, std::uint32_t) {
      log.Add("read");
      modes.push_back(mode);
      return static_cast<std::uint32_t>(++reads);
    };
    devices.resetButtons = [this] {
      log.Add("reset");
      ++resets;
    };
  }
};

TEST(ScreenLoop, FrameStepsInOrderUntilDone) {
  Harness h;
  CountingScreen screen{&h.log, 3};
  LoggingView view{&h.log};
  RunScreenLoop(screen, view, h.devices);
  const std::vector<std::string> frame = {"frame", "draw", "wait", "present", "read"};
  std::vector<std::string> expected = {"reset"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back("frame");  // the third frame is done: nothing drawn
  EXPECT_EQ(h.log.steps, expected);
  EXPECT_EQ(screen.times, (std::vector<std::uint32_t>{0, kFrameMs, 2 * kFrameMs}));
  EXPECT_EQ(view.drawnAt, (std::vector<std::uint32_t>{0, kFrameMs}));
  // The first frame has no buttons; each later one gets the read after the one before.
  EXPECT_EQ(screen.buttons, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(h.modes, (std::vector<int>{kMenuModeBoth, kMenuModeBoth}));
  EXPECT_EQ(h.resets, 1);
}

TEST(ScreenLoop, InputModeAndFunctionKeys) {
  Harness h;
  std::uint32_t nextKeys = kFunctionF3;
  h.devices.readFunctionKeys = [&nextKeys] {
    const std::uint32_t keys = nextKeys;
    nextKeys <<= 1;
    return keys;
  };
  KeyedScreen screen;
  LoggingView view;
  RunScreenLoop(screen, view, h.devices);
  EXPECT_EQ(screen.keys, (std::vector<std::uint32_t>{0, kFunctionF3, kFunctionF4}));
  EXPECT_EQ(h.modes, (std::vector<int>{kMenuModeJoined, kMenuModeJoined}));
}

TEST(ScreenLoop, QuitRequestIsReadAsEscape) {
  Harness h;
  int asked = 0;
  h.devices.quitRequested = [&asked] { return ++asked >= 2; };  // from the second frame on
  h.devices.readFunctionKeys = [] { return kFunctionF12; };
  CountingScreen screen{&h.log, 4};
  KeyedScreen keyed{4};
  LoggingView view;
  RunScreenLoop(screen, view, h.devices);
  constexpr std::uint32_t kQuit = kMenuEscape | kMenuQuitRequest;
  EXPECT_EQ(screen.buttons, (std::vector<std::uint32_t>{0, 1, kQuit, kQuit}));
  EXPECT_EQ(h.reads, 1);  // no read once the quit is asked for
  asked = 0;
  RunScreenLoop(keyed, view, h.devices);
  EXPECT_EQ(keyed.keys, (std::vector<std::uint32_t>{0, kFunctionF12, 0, 0}));
}

TEST(ScreenLoop, FrameSoundsPlayInOrder) {
  Harness h;
  RecordingSounds sounds;
  h.devices.sounds = &sounds;
  SoundScreen screen;
  LoggingView view;
  RunScreenLoop(screen, view, h.devices);
  EXPECT_EQ(sounds.effects, (std::vector<int>{1, 2, 3}));
  // Without sounds the loop stays silent.
  h.devices.sounds = nullptr;
  SoundScreen silent;
  RunScreenLoop(silent, view, h.devices);
  EXPECT_EQ(sounds.effects.size(), 3u);
}

TEST(ScreenLoop, HeadlessAndOnePictureEndings) {
  struct Case {
    const char* what;
    bool draw;
    int stopAfter;  // afterDraw answers false on this call; 0 never
    int frames, drawn, presented;
  };
  const Case cases[] = {
      {"drawn to the end", true, 0, 5, 4, 4},
      {"headless: the view is never called", false, 0, 5, 0, 4},
      {"afterDraw ends at once, unpresented", true, 2, 2, 2, 1},
  };
  for (const Case& c : cases) {
    Harness h;
    int presented = 0, afterDraws = 0;
    h.devices.present = [&presented] { ++presented; };
    h.devices.draw = c.draw;
    h.devices.afterDraw = [&](std::uint32_t) { return ++afterDraws != c.stopAfter; };
    CountingScreen screen{&h.log, 5};
    LoggingView view;
    RunScreenLoop(screen, view, h.devices);
    EXPECT_EQ(static_cast<int>(screen.times.size()), c.frames) << c.what;
    EXPECT_EQ(static_cast<int>(view.drawnAt.size()), c.drawn) << c.what;
    EXPECT_EQ(presented, c.presented) << c.what;
  }
}

TEST(ScreenLoop, SoundsOfDevicesWithoutSoundsAreSilent) {
  ScreenDevices none;
  RecordingSounds sounds;
  ScreenDevices some;
  some.sounds = &sounds;
  SoundsOf(none).Effect(4);
  SoundsOf(some).Effect(5);
  EXPECT_EQ(sounds.effects, std::vector<int>{5});
}

class ScreenLoopDrawn : public title_view_test::ViewTest {};

// A black view: only the loop's own drawing shows.
struct BlackView {
  Video* video = nullptr;  // the screen it clears
  template <typename Screen>
  void Draw(const Screen&, std::uint32_t) {
    ClearScreen(video, 0, 0, 0);
  }
};

TEST_F(ScreenLoopDrawn, FrameRateOnlyWithShowFps) {
  Start(true);
  for (bool on : {false, true}) {
    Harness h;
    h.devices.skin = &skin_;  // the font Start loaded
    h.devices.showFrameRate = on;
    long corner = -1;
    h.devices.afterDraw = [&corner, this](std::uint32_t) {
      corner = Brightness(540, 0, 640, 24);
      return false;
    };
    CountingScreen screen{&h.log, 2};
    BlackView view{&video_};
    RunScreenLoop(screen, view, h.devices);
    if (on) {
      EXPECT_GT(corner, 1000) << "the fps text at the top right";
    } else {
      EXPECT_EQ(corner, 0);
    }
  }
}

// A black view with the menu timer (its digits are not loaded here, so
// only the frame-rate text lights the top of the screen).
struct TimerView {
  bool timeLimitOn = true;
  Skin* skin = nullptr;  // the devices' skin, which the loop asks whether the timer showed
  template <typename Screen>
  void Draw(const Screen&, std::uint32_t now) {
    ClearScreen(skin->video, 0, 0, 0);
    DrawMenuTimer(*skin, timeLimitOn, 25000, now);
  }
};

TEST_F(ScreenLoopDrawn, FrameRateKeepsLeftOfTheMenuTimer) {
  Start(true);
  struct Case {
    const char* name;
    bool timer;
    bool timeLimitOn;
    bool inSeat;  // the fps text lands in the timer's seat
  };
  for (const Case& c : {Case{"timer shown", true, true, false}, Case{"no timer on this screen", false, true, true},
                        Case{"Time Limit off: no timer", true, false, true}}) {
    // The same frames with and without the frame rate: what the text adds
    // to the seat and to its left (the timer digits themselves draw only
    // where the skin images can be found).
    std::array<long, 2> seat{-1, -1}, left{-1, -1};
    for (int fps = 0; fps < 2; ++fps) {
      Harness h;
      h.devices.skin = &skin_;  // the font Start loaded
      h.devices.skin = &skin_;  // the font Start loaded
      h.devices.showFrameRate = fps == 1;
      h.devices.afterDraw = [&, fps](std::uint32_t) {
        seat[fps] = Brightness(kMenuTimerSeatLeft, 0, 640, 24);
        left[fps] = Brightness(440, 0, kMenuTimerSeatLeft, 24);
        return false;
      };
      CountingScreen screen{&h.log, 2};
      if (c.timer) {
        TimerView view{c.timeLimitOn, h.devices.skin};
        RunScreenLoop(screen, view, h.devices);
      } else {
        BlackView view{&video_};
        RunScreenLoop(screen, view, h.devices);
      }
    }
    if (c.inSeat) {
      EXPECT_GT(seat[1] - seat[0], 1000) << c.name;
    } else {
      EXPECT_EQ(seat[1], seat[0]) << c.name;
      EXPECT_GT(left[1] - left[0], 1000) << c.name;
    }
  }
}

}  // namespace
}  // namespace kv
