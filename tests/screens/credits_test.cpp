// The credits roll: line styles and places, the fade zones, the phases with
// the pass line once, skipping with Start, the music fade, and the random
// choices of the music and the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/menu_input.h"
#include "screens/credits.h"
#include "screens/credits_view.h"

namespace kv {
namespace {

constexpr std::uint32_t kFrameMs = 16;

// The first character can be a style code, which is then cut from the text: 1 gives yellow, 2
// cyan, and a keeps white but raises the line by 15. Any other first letter, like the P here,
// belongs to the text. The empty line checks that a missing first character is handled.
TEST(Credits, LineStyles) {
  struct Case {
    const char* line;
    const char* text;
    std::uint32_t colour;
    int raise;
  };
  const Case cases[] = {
      {"1KELVARA", "KELVARA", 0xFFFF00, 0}, {"2PROGRAM", "PROGRAM", 0x00FFFF, 0},
      {"aunder the last", "under the last", 0xFFFFFF, 15}, {"Plain text", "Plain text", 0xFFFFFF, 0},
      {"", "", 0xFFFFFF, 0},
  };
  for (const Case& c : cases) {
    const CreditsLineStyle style = StyleOfCreditsLine(c.line);
    EXPECT_EQ(style.text, c.text) << c.line;
    EXPECT_EQ(style.colour, c.colour) << c.line;
    EXPECT_EQ(style.raise, c.raise) << c.line;
  }
  for (const std::string& line : CreditsText()) {
    EXPECT_LE(line.size(), 30u) << line;  // fits the text field (x 261..640) at the credits size
  }
}

// Lines are 38 pixels apart, start at the lower screen edge and rise one pixel every 18 ms, so
// 1800 ms lift the first one from 480 to 380. Alpha climbs over y 0 to 30 and falls over y 420 to
// 450.
TEST(Credits, LinesScrollUpAndFadeAtTheEdges) {
  EXPECT_EQ(CreditsLineY(0, 0), 480);
  EXPECT_EQ(CreditsLineY(2, 0), 480 + 76);
  EXPECT_EQ(CreditsLineY(0, 18 * 100), 380);
  struct Case {
    int y, alpha;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {15, 128}, {30, 255}, {200, 255}, {420, 255}, {435, 128}, {450, 0},
                        {480, 0}};
  for (const Case& c : cases) EXPECT_EQ(CreditsLineAlpha(c.y), c.alpha) << c.y;
}

struct Roll {
  std::vector<std::uint32_t> passLines;
  std::vector<int> volumes;
  int stops = 0;
  std::uint32_t doneAt = 0;
};
// Plays the screen in fixed steps and records its events. The skip time is compared exactly, so it
// must be a multiple of kFrameMs, and a button of 0 means no skip. The time cap stops a roll that
// does not finish, which leaves doneAt at 0.
Roll RunRoll(CreditsScreen& screen, std::uint32_t skipAt, std::uint32_t skipButton) {
  Roll roll;
  for (std::uint32_t t = 0; t < 600000 && !screen.Done(); t += kFrameMs) {
    const CreditsFrameEvents e = screen.Frame(t, t == skipAt ? skipButton : 0);
    if (e.playPassLine) roll.passLines.push_back(t);
    // A negative volume means that this frame asks for no change.
    if (e.musicVolume >= 0) roll.volumes.push_back(e.musicVolume);
    if (e.stopMusic) ++roll.stops;
    if (screen.Done()) roll.doneAt = t;
  }
  return roll;
}

TEST(Credits, RollThenClosingTextsThenTheMusicFades) {
  const std::vector<std::string> lines = {"1A", "B", "2C"};
  CreditsScreen screen(lines);
  const Roll roll = RunRoll(screen, 0, 0);
  // The last line (index 2) passes y 30 when 480 - t / 18 + 76 < 30.
  const std::uint32_t passed = (480 + 76 - 30 + 1) * 18;
  ASSERT_EQ(roll.passLines.size(), 1u);
  EXPECT_GE(roll.passLines[0], passed);
  EXPECT_LT(roll.passLines[0], passed + kFrameMs);
  EXPECT_EQ(screen.ClosingStart(), roll.passLines[0]);
  EXPECT_EQ(roll.stops, 1);
  EXPECT_GE(roll.doneAt - roll.passLines[0], kClosingMs + kCreditsMusicFadeMs);
  // The end of the closing texts and the end of the fade are each noticed on a frame, so each may
  // add up to one frame.
  EXPECT_LT(roll.doneAt - roll.passLines[0], kClosingMs + kCreditsMusicFadeMs + 2 * kFrameMs);
  ASSERT_FALSE(roll.volumes.empty());
  EXPECT_TRUE(std::is_sorted(roll.volumes.rbegin(), roll.volumes.rend()));  // never rises
  EXPECT_EQ(roll.volumes.back(), 0);
  EXPECT_LE(roll.volumes.front(), 100);
}

TEST(Credits, StartOrEscapeSkipsToTheMusicFade) {
  const std::uint32_t skips[] = {kMenuStart, kMenuUpRight << kMenuPlayer2Shift, kMenuEscape};
  for (std::uint32_t button : skips) {
    CreditsScreen screen(CreditsText());
    const std::uint32_t at = 100 * kFrameMs;
    const Roll roll = RunRoll(screen, at, button);
    // Skipping goes straight to the music fade, past the closing phase that would have triggered
    // the pass line.
    EXPECT_TRUE(roll.passLines.empty()) << button;
    EXPECT_EQ(roll.stops, 1) << button;
    EXPECT_GE(roll.doneAt, at + kCreditsMusicFadeMs) << button;
    EXPECT_LT(roll.doneAt, at + kCreditsMusicFadeMs + 2 * kFrameMs) << button;
    EXPECT_EQ(screen.ClosingAlpha(roll.doneAt), 0) << button;
  }
  CreditsScreen other(CreditsText());
  const Roll roll = RunRoll(other, 100 * kFrameMs, kMenuLeft | kMenuDown);  // other buttons do not
  EXPECT_EQ(roll.passLines.size(), 1u);
}

// The closing texts take 1000 ms to appear, counted from ClosingStart. The cover at the start of
// the screen runs the other way, from 255 to 0 in 512 ms.
TEST(Credits, ClosingTextsAndTheStartFadeIn) {
  CreditsScreen screen({"x"});
  std::uint32_t t = 0;
  while (screen.Phase() == CreditsPhase::kRolling) screen.Frame(t += kFrameMs, 0);
  const std::uint32_t start = screen.ClosingStart();
  EXPECT_EQ(screen.ClosingAlpha(start), 0);
  EXPECT_GT(screen.ClosingAlpha(start + 500), 0);
  EXPECT_LT(screen.ClosingAlpha(start + 500), 255);
  EXPECT_EQ(screen.ClosingAlpha(start + 1000), 255);
  EXPECT_EQ(CreditsScreen::FadeFromBlackAlpha(0), 255);
  EXPECT_EQ(CreditsScreen::FadeFromBlackAlpha(256), 127);
  EXPECT_EQ(CreditsScreen::FadeFromBlackAlpha(511), 0);
  EXPECT_EQ(CreditsScreen::FadeFromBlackAlpha(512), 0);
}

// A generator that walks through 0..32767 in steps.
CreditsRandom Sequence(int step) {
  // The value lives in the lambda's own capture, so each call of Sequence starts afresh and the
  // draws repeat exactly from run to run.
  return [value = 0, step]() mutable {
    value = (value + step) % 32768;
    return value;
  };
}

TEST(Credits, MusicSongIsOneThatOpens) {
  int calls = 0;
  auto onlySeven = [&](int song) {
    ++calls;
    return song == 7;
  };
  EXPECT_EQ(ChooseCreditsSong(20, onlySeven, Sequence(4099)), 7);
  calls = 0;
  // No song opens here, so the random draws run out and the search over all songs fails too.
  EXPECT_EQ(ChooseCreditsSong(2, [&](int) { return ++calls, false; }, Sequence(1)), -1);
  EXPECT_GE(calls, 10 + 2);  // at least ten draws, then every song
  EXPECT_EQ(ChooseCreditsSong(0, [](int) { return true; }, Sequence(1)), -1);
  // The largest draw must still give a valid index. Scaled, 32767 * 5 / 32768 is 4, the last song;
  // a remainder would give 2.
  EXPECT_EQ(ChooseCreditsSong(5, [](int) { return true; }, [] { return 32767; }), 4);
}

TEST(Credits, SixteenPicturesDifferentWhenTheLibraryHasThem) {
  const std::vector<int> many = ChooseCreditsPictures(40, Sequence(12345));
  ASSERT_EQ(many.size(), 16u);
  EXPECT_EQ(std::set<int>(many.begin(), many.end()).size(), 16u);
  for (int song : many) EXPECT_TRUE(song >= 0 && song < 40);

  const std::vector<int> few = ChooseCreditsPictures(3, Sequence(777));
  ASSERT_EQ(few.size(), 16u);
  std::map<int, int> uses;
  for (int song : few) ++uses[song];
  ASSERT_EQ(uses.size(), 3u);
  // Sixteen pictures from three songs split as 5, 5 and 6 when repeats are spread evenly.
  for (const auto& [song, count] : uses) EXPECT_GE(count, 5) << song;

  EXPECT_TRUE(ChooseCreditsPictures(0, Sequence(1)).empty());
}

// Sixteen pictures of 180 pixels form a column of 2880 that moves down one pixel every 24 ms. A
// full round takes 69120 ms, so the sampled 200 seconds cover the wrap of every picture. One that
// leaves at the bottom has to return above the screen, which the range of y and the gap check
// confirm together.
TEST(Credits, PictureColumnWraps) {
  for (std::uint32_t t = 0; t < 200000; t += 1111) {
    std::set<int> tops;
    std::vector<bool> covered(480, false);
    for (int k = 0; k < 16; ++k) {
      const int y = CreditsPictureY(k, 16, t);
      EXPECT_GT(y, -180);
      EXPECT_LE(y, 16 * 180 - 180);
      tops.insert(y);
      for (int row = std::max(0, y); row < std::min(480, y + 180); ++row) covered[static_cast<std::size_t>(row)] = true;
    }
    EXPECT_EQ(tops.size(), 16u);
    EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0) << t;  // no gap in the column
  }
  EXPECT_EQ(CreditsPictureY(0, 16, 0), 0);
  EXPECT_EQ(CreditsPictureY(0, 16, 24 * 10), 10);  // moving down
}

}  // namespace
}  // namespace kv
