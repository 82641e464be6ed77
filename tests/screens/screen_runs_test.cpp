// The screens as the main flow runs them, in the screen loop on simulated
// devices: the title menu's choice, sounds and subscreens, style select's
// choice and its sounds, the game-over
// screen handing a clear over to the credits, the notice's twelve seconds.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "screens/game_over.h"
#include "screens/notice.h"
#include "screens/screen_loop.h"
#include "screens/style_select.h"
#include "screens/title_menu.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

// Runs the title menu, style select, game-over and notice screens from entry to answer with
// simulated time, input and sound. ScreenRuns fills a ScreenDevices with lambdas that take buttons
// from script_, move clock_ on by 16 ms a frame and write sounds and pauses as text into one log.
// A test calls Start(true), sets script_ if the screen needs buttons, enters the screen function
// and compares its answer with the log or the frame counters. These members outlive a single
// screen run, so a loop over cases resets the ones it relies on.
constexpr std::uint32_t kFrameMs = 16;
constexpr std::uint32_t kP2 = kMenuPlayer2Shift;

// Writes each call as one line of text in call order, so a test compares a whole run with one
// vector. A missing, extra or reordered sound then fails.
struct LoggedSounds : ScreenSounds {
  std::vector<std::string> log;
  void Effect(int id) override { log.push_back("effect " + std::to_string(id)); }
  void StopEffect(int id) override { log.push_back("stop " + std::to_string(id)); }
  void FadeOutEffect(int id, std::uint32_t ms) override {
    log.push_back("fade " + std::to_string(id) + " " + std::to_string(ms));
  }
  void Announcer(int line) override { log.push_back("line " + std::to_string(line)); }
  void StopAnnouncer() override { log.push_back("stop line"); }
};

// Must build the same text as LoggedSounds::Effect, since the expected logs are compared as
// strings.
std::string Effect(int id) { return "effect " + std::to_string(id); }

// Simulated devices: the buttons of the frame with that number (1-based,
// read after it), every frame drawn into the dummy window.
class ScreenRuns : public title_view_test::ViewTest {
 protected:
  void SetUp() override {
    devices_.skin = &skin_;
    devices_.clock = &clock_;
    devices_.waitForFrame = [this] { clock_.Advance(kFrameMs); };
    // Counts the call first, so key 1 of the script answers the first read. A read without an
    // entry returns 0, no button held, which is how scripts leave gaps between presses.
    devices_.readButtons = [this](int, std::uint32_t) {
      const auto it = script_.find(++reads_);
      return it == script_.end() ? 0u : it->second;
    };
    devices_.sounds = &sounds_;
    // Shares the sound log, so a test sees both the length of a pause and its place among the
    // sounds. The clock moves by the same amount without any real waiting.
    devices_.pause = [this](std::uint32_t ms) {
      sounds_.log.push_back("pause " + std::to_string(ms));
      clock_.Advance(ms);
    };
    // The false at 100000 frames is a stop for a screen that would otherwise never end, so the
    // test fails instead of hanging.
    devices_.afterDraw = [this](std::uint32_t now) {
      ++drawn_;
      lastDrawn_ = now;
      return drawn_ < 100000;
    };
  }

  // Starts away from 0 so that clock time and screen time differ: the notice test expects its last
  // frame at kNoticeMs - 16, counted from the screen's start and not from 777.
  SimulatedClock clock_{777};
  std::map<int, std::uint32_t> script_;
  int reads_ = 0;
  int drawn_ = 0;
  std::uint32_t lastDrawn_ = 0;
  LoggedSounds sounds_;
  ScreenDevices devices_;
};

// The scripts count rows with this setup: one Down from ARCADE MODE reaches NONSTOP MODE, two
// reach RECORDS.
TitleMenuSetup AllModes() {
  TitleMenuSetup setup;
  setup.modes = {true, true, true};
  setup.coursesAvailable = true;
  return setup;
}

TEST_F(ScreenRuns, TitleMenuAnswersTheChoiceWithItsSounds) {
  Start(true);
  struct Case {
    const char* what;
    std::map<int, std::uint32_t> script;
    TitleChoice choice;
    int joined;  // 0 none, 1 player 1, 2 player 2
    std::vector<std::string> sounds;
  };
  const std::string loop = Effect(kSfxTitleLoop), fade = "fade " + std::to_string(kSfxTitleLoop) + " 1000";
  const std::string stop = "stop " + std::to_string(kSfxTitleLoop);
  const Case cases[] = {
      {"down, then player 2 decides on NONSTOP MODE", {{1, kMenuDown}, {3, kMenuStart << kP2}}, TitleChoice::kNonstop,
       2, {loop, Effect(kSfxSelect), Effect(kSfxStart), fade}},
      {"Start on ARCADE MODE", {{2, kMenuStart}}, TitleChoice::kArcade, 1, {loop, Effect(kSfxStart), fade}},
      {"a second Escape quits", {{1, kMenuEscape}, {3, kMenuEscape}}, TitleChoice::kQuit, 0, {loop, fade}},
      // The program is ending: no second to wait for the fade.
      {"a closed window quits at once", {{1, kMenuEscape | kMenuQuitRequest}}, TitleChoice::kQuit, 0, {loop, stop}},
  };
  for (const Case& c : cases) {
    script_ = c.script;
    // The read counter has to go back with the new script, or the script's low frame numbers would
    // already be past and no button would arrive.
    reads_ = 0;
    sounds_.log.clear();
    std::array<PlayerChoice, 2> players{};
    const TitleChoice choice = TitleMenu(players, 0, AllModes(), TitleMenuHooks{}, devices_);
    EXPECT_EQ(choice, c.choice) << c.what;
    // Checks both players in each case, so a Start that joined the wrong side, or both sides,
    // fails.
    EXPECT_EQ(players[0].joined != 0, c.joined == 1) << c.what;
    EXPECT_EQ(players[1].joined != 0, c.joined == 2) << c.what;
    EXPECT_EQ(sounds_.log, c.sounds) << c.what;
  }
}

TEST_F(ScreenRuns, TitleMenuRunsTheRecordsScreenAndStartsItsIdleTimeAgain) {
  Start(true);
  // RECORDS is two rows down; the records screen takes 10 s of the clock.
  script_ = {{1, kMenuDown}, {2, kMenuDown}, {3, kMenuStart}};
  int records = 0;
  bool pictureLoaded = false;
  TitleMenuHooks hooks;
  // Stands in for the records screen and returns without reading buttons or drawing, so the script
  // and drawn_ still count the title's own frames.
  hooks.recordsScreen = [&](Sprite& title) {
    ++records;
    pictureLoaded = title.Loaded();
    clock_.Advance(10000);
  };
  std::array<PlayerChoice, 2> players{};
  const TitleChoice choice = TitleMenu(players, 0, AllModes(), hooks, devices_);
  EXPECT_EQ(records, 1);
  EXPECT_TRUE(pictureLoaded);
  // Idle, the demo comes after the two attract lines, 3 x 15001 ms after
  // the return from the records screen (not from the title's start).
  EXPECT_EQ(choice, TitleChoice::kDemo);
  const std::uint32_t back = 3 * kFrameMs + 10000;  // the Start was the fourth frame, at 48 ms
  // Frames come every 16 ms, so the end can't be pinned to one value. With 15001 ms for each idle
  // period, back is 10048 and the demo is due at 55051, so the last frame must lie from 55035 up
  // to but not including 55099. Idle time counted from the title's start would end about 10 s too
  // early.
  EXPECT_GE(lastDrawn_ + kFrameMs, back + 3 * kAttractIdleMs);
  EXPECT_LT(lastDrawn_, back + 3 * kAttractIdleMs + 3 * kFrameMs);
}

TEST_F(ScreenRuns, StyleSelectChoosesWithItsSoundsOrGoesBack) {
  Start(true);
  struct Case {
    const char* what;
    std::map<int, std::uint32_t> script;
    int answer, playerCount;
    std::vector<std::string> sounds;
  };
  // Both sounds are stopped on each way out, the loop first, even when Escape leaves without a
  // choice.
  const std::string stops[2] = {"stop " + std::to_string(kSfxStyleLoop), "stop " + std::to_string(kSfxSelectStyle)};
  const std::string intro[2] = {Effect(kSfxSelectStyle), Effect(kSfxStyleLoop)};
  const Case cases[] = {
      {"SINGLE by player 1", {{2, kMenuStart}}, 1, 1,
       {intro[0], intro[1], Effect(kSfxStart), stops[0], stops[1], Effect(kSfxSelectG0Single), "pause 750"}},
      {"the other group, SOLO", {{1, kMenuDown}, {2, kMenuStart}}, 1, 1,
       {intro[0], intro[1], Effect(kSfxSelect), Effect(kSfxStart), stops[0], stops[1], Effect(kSfxSelectG1Single),
        "pause 750"}},
      {"Escape goes back", {{1, kMenuEscape}}, 0, 0, {intro[0], intro[1], stops[0], stops[1]}},
  };
  for (const Case& c : cases) {
    script_ = c.script;
    reads_ = 0;
    sounds_.log.clear();
    std::array<PlayerChoice, 2> players{};
    players[0].joined = 1;
    StyleSelectSetup setup;
    setup.modes = {true, true, true};
    setup.timeLimitOn = false;
    // Declared inside the loop so that each case starts from 0. A 1 kept from the case before
    // would break the Escape case if the screen left the count unwritten.
    int playerCount = 0;
    EXPECT_EQ(StyleSelect(players, setup, &playerCount, devices_), c.answer) << c.what;
    EXPECT_EQ(playerCount, c.playerCount) << c.what;
    EXPECT_EQ(sounds_.log, c.sounds) << c.what;
  }
}

TEST_F(ScreenRuns, GameOverHandsAClearToTheCredits) {
  Start(true);
  struct Case {
    int failed;
    int creditsAnswer;
    int answer;
    int creditsRuns;
    std::vector<std::string> sounds;
    int frames;
  };
  // With failed at 0 the credits run once and their answer is passed on, 0 as 0 and 1 as 1, with
  // no frame or sound of the screen's own. The failed case also answers 1, so only creditsRuns
  // shows that the credits were left out.
  const Case cases[] = {
      {0, 0, 0, 1, {}, 0},
      {0, 1, 1, 1, {}, 0},
      {1, 1, 1, 0, {"line " + std::to_string(kLineOverFail), "stop line"}, 250},  // 0 .. 3984 ms
  };
  for (const Case& c : cases) {
    sounds_.log.clear();
    drawn_ = 0;
    int creditsRuns = 0;
    const int answer = ShowGameOver(c.failed, devices_, [&] {
      ++creditsRuns;
      return c.creditsAnswer;
    });
    EXPECT_EQ(answer, c.answer) << c.failed;
    EXPECT_EQ(creditsRuns, c.creditsRuns) << c.failed;
    EXPECT_EQ(sounds_.log, c.sounds) << c.failed;
    EXPECT_EQ(drawn_, c.frames) << c.failed;
  }
}

TEST_F(ScreenRuns, NoticeShowsTwelveSecondsWhateverIsPressed) {
  Start(true);
  script_ = {{1, kMenuStart}, {2, kMenuEscape}, {3, kMenuStart << kP2}};
  EXPECT_EQ(ShowNotice(2, devices_), 1);
  // One frame each 16 ms from 0: with twelve seconds that is 12000 / 16 = 750 frames, the last at
  // 11984 ms. A press that ended the notice early would lower both numbers.
  EXPECT_EQ(drawn_, static_cast<int>(kNoticeMs / kFrameMs));
  EXPECT_EQ(lastDrawn_, kNoticeMs - kFrameMs);
  EXPECT_TRUE(sounds_.log.empty());
}

}  // namespace
}  // namespace kv
