// The game options screen: rows and their limits per style, finishing,
// backing out, the time limit and the preview loop.
#include <gtest/gtest.h>

#include "screens/game_options.h"
#include "tests/screens/song_select_test_support.h"

namespace kv::testing {
namespace {

// Fixture that owns everything the screen works on. Tests set the players and settings first and
// then call Start(), because the setup hands the screen pointers to these members and the screen
// edits them in place.
class GameOptionsRows : public ::testing::Test {
 protected:
  GameOptionsRows() {
    song.title = "Preview";
    song.sampleStart = 2000;
    song.sampleLength = 1000;
    settings.timeLimit = 0;
  }
  // Replaces any earlier screen but leaves the clock alone, so a second Start() in one test begins
  // at the current now, not at 0.
  void Start() {
    GameOptionsSetup setup;
    setup.players = &players;
    setup.song = &song;
    setup.settings = &settings;
    setup.media = &media;
    setup.timeLimitSeconds = 3;
    setup.musicSpeed = &speed;
    screen = std::make_unique<GameOptionsScreen>(setup);
    screen->Start(now);
  }
  void Frame(std::uint32_t buttons = 0) {
    now += kFrameMs;
    screen->Frame(now, buttons);
  }
  // Each press is one frame with the buttons down and one with none, so that it counts as a
  // separate press instead of a held button. It takes 2 x times frames.
  void Repeat(std::uint32_t buttons, int times) {
    for (int i = 0; i < times; ++i) {
      Frame(buttons);
      Frame();
    }
  }
  std::array<PlayerChoice, 2> players;
  Song song;
  Settings settings;
  RecordingMedia media;
  int speed = 5;
  std::uint32_t now = 0;
  // Declared last so that it is destroyed first, while the objects it points to still exist.
  std::unique_ptr<GameOptionsScreen> screen;
};

TEST_F(GameOptionsRows, ValuesStopAtEachRowsLimits) {
  players[0].joined = 1;
  players[0].panels = 4;
  Start();
  struct Row {
    int row;
    int highest4;
    int highest8;
  };
  // Listed in the order the cursor walks down the screen. Turn alone depends on the style: 4 is
  // its highest value with 4 panels, 2 with 8.
  const Row rows[] = {{kModSpeed, 8, 8}, {kModBoost, 1, 1}, {kModAppear, 3, 3}, {kModTurn, 4, 2},
                      {kModOther, 4, 4}, {kModDark, 1, 1},  {kModScroll, 1, 1}, {kModFreeze, 1, 1},
                      {kModPower, 2, 2}};
  for (int panels : {4, 8}) {
    players[0].panels = static_cast<std::uint8_t>(panels);
    players[0].modifiers = {};
    Start();
    for (const Row& r : rows) {
      ASSERT_EQ(screen->Row(0), r.row);
      Repeat(kMenuLeft, 1);
      EXPECT_EQ(players[0].modifiers[static_cast<std::size_t>(r.row)], 0) << r.row;
      // Twelve presses exceed the largest limit of 8, so each row is pushed against its stop.
      Repeat(kMenuRight, 12);
      EXPECT_EQ(players[0].modifiers[static_cast<std::size_t>(r.row)], panels == 4 ? r.highest4 : r.highest8)
          << "row " << r.row << " panels " << panels;
      Repeat(kMenuDown, 1);
    }
    EXPECT_EQ(screen->Row(0), kExitRow);
    Repeat(kMenuDown, 2);
    EXPECT_EQ(screen->Row(0), kExitRow);  // no wrap past EXIT
  }
}

TEST_F(GameOptionsRows, ChangesPlaySwitchAndStartMovesDown) {
  players[0].joined = 1;
  Start();
  Repeat(kMenuRight, 2);
  EXPECT_EQ(media.Count(kSfxSwitch), 2);
  // The value goes 2, 1, 0 and then stays, so only two more switch sounds are added to the first
  // two.
  Repeat(kMenuLeft, 3);  // the third press changes nothing
  EXPECT_EQ(media.Count(kSfxSwitch), 4);
  Repeat(kMenuStart, 3);
  EXPECT_EQ(screen->Row(0), 3);
  EXPECT_EQ(media.Count(kSfxStart), 3);
  Repeat(kMenuUp, 5);
  EXPECT_EQ(screen->Row(0), 0);
}

TEST_F(GameOptionsRows, BothPlayersFinishOnExit) {
  players[0].joined = players[1].joined = 1;
  Start();
  Repeat(kMenuDown << P2, 9);
  Repeat(kMenuStart << P2, 1);
  EXPECT_TRUE(screen->PlayerFinished(1));
  EXPECT_FALSE(screen->Done());
  // Up on the first row must not wrap; otherwise the nine Downs that follow would not end on EXIT.
  Repeat(kMenuUp, 1);  // player 1 still on the first row
  Repeat(kMenuDown, 9);
  ASSERT_EQ(screen->Row(0), kExitRow);
  Frame(kMenuUpRight);
  EXPECT_TRUE(screen->Done());
  EXPECT_EQ(screen->Result(), 0);
}

TEST_F(GameOptionsRows, EscapeBacksOut) {
  players[0].joined = 1;
  Start();
  Frame(kMenuEscape);
  EXPECT_TRUE(screen->Done());
  EXPECT_EQ(screen->Result(), 1);
}

TEST_F(GameOptionsRows, TimeLimitTicksThenFinishes) {
  players[0].joined = 1;
  settings.timeLimit = 1;
  Start();
  int frames = 0;
  // The frame cap keeps the test from hanging if the limit never ends the screen.
  while (!screen->Done() && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(screen->Result(), 0);
  EXPECT_EQ(media.Count(kSfxTimer), 3);  // 2, 1, 0
  EXPECT_EQ(media.Count(kSfxStart), 1);
}

TEST_F(GameOptionsRows, PreviewFadesAndRestartsHalfASecondLater) {
  players[0].joined = 1;
  Start();
  EXPECT_EQ(media.events, (std::vector<std::string>{"open Preview", "play 2000"}));
  while (screen->PreviewPlaying() && now < 10000) Frame();
  // The 1000 ms sample and 1500 ms more have to pass first, with one frame of tolerance.
  EXPECT_GE(now, 1000u + 1500u - kFrameMs);
  const std::uint32_t stopped = now;
  while (media.CountEvents("play") < 2 && now < 20000) Frame();
  EXPECT_GE(now - stopped, 500u);
  // With the lower bound above, the restart must fall on the first frame at or after 500 ms.
  EXPECT_LT(now - stopped, 500u + kFrameMs);
  screen->Finish();
  EXPECT_EQ(media.events.back(), "close");
}

}  // namespace
}  // namespace kv::testing
