// The title frame's corners and bottom line on the dummy driver, with the
// font but without the title picture (so only text is lit): the frame rate,
// the version text and the status line keep clear of it, and a refusal message
// never lands on the credit line.
#include <array>
#include <vector>

#include "screens/menu_pieces.h"
#include "screens/title_menu.h"
#include "screens/title_menu_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class TitleOverlapView : public ViewTest {
 protected:
  // Lit pixels of the top 60 rows.
  std::vector<bool> TopLit() {
    std::vector<bool> lit(640 * 60);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 640; ++x) lit[static_cast<std::size_t>(y * 640 + x)] = Pixel(x, y).Sum() > 48;
    }
    return lit;
  }
  static int Both(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0;
    for (std::size_t i = 0; i < a.size(); ++i) both += a[i] && b[i];
    return both;
  }
};

TitleMenuSetup MenuSetup(bool showFps, int skipped) {
  TitleMenuSetup setup;
  setup.modes = {true, true, true};
  setup.songCount = 3;
  setup.folderCount = 1;
  setup.showScanCounts = skipped > 0;
  setup.skippedFolders = skipped;
  setup.versionText = "Kelvara 0.1.0";
  setup.showFps = showFps;
  return setup;
}

TEST_F(TitleOverlapView, FrameRateVersionAndStatusLineKeepApart) {
  Start(true);
  std::array<PlayerChoice, 2> players{};
  TitleMenuImages images;  // no pictures: only the text is lit
  MenuFrameRate rate;
  rate.fps = 188.8;  // the widest figure the frame pacing allows
  ClearScreen(&video_, 0, 0, 0);
  DrawMenuFrameRate(skin_, rate);
  const std::vector<bool> frameRate = TopLit();
  struct Case {
    bool showFps;
    int skipped;
    std::uint32_t t;
  };
  for (const Case& c : {Case{true, 0, 1000}, Case{true, 12, 2000}, Case{true, 1, 4000}}) {
    const TitleMenuScreen screen(MenuSetup(c.showFps, c.skipped), 0, players);
    ASSERT_TRUE(screen.ShowsVersionAt(c.t));
    DrawTitleMenu(skin_, screen, images, c.t);
    const std::vector<bool> title = TopLit();
    EXPECT_GT(Both(title, title), 500) << "the status line and the version are drawn";
    EXPECT_EQ(Both(title, frameRate), 0) << "skipped " << c.skipped << " at " << c.t;
    // Once the status line and version are gone, nothing else of the title
    // is up there either.
    const TitleMenuScreen late(MenuSetup(c.showFps, c.skipped), 0, players);
    DrawTitleMenu(skin_, late, images, kTitleStatusMs);  // neither shows
    const std::vector<bool> none = TopLit();
    EXPECT_EQ(Both(none, frameRate), 0);
  }
  // Without the frame rate the version keeps its place in the top line.
  const TitleMenuScreen plain(MenuSetup(false, 0), 0, players);
  EXPECT_EQ(TitleVersionY(plain.Setup()), 2);
  DrawTitleMenu(skin_, plain, images, 1000);
  EXPECT_GT(Both(TopLit(), frameRate), 0) << "the version sits where the frame rate would";
}

TEST_F(TitleOverlapView, ARefusalMessageTakesTheCreditLineWhileItRuns) {
  Start(true);
  std::array<PlayerChoice, 2> players{};
  TitleMenuImages images;
  TitleMenuScreen screen(MenuSetup(false, 0), 1, players);  // NONSTOP MODE, no courses
  // The credit line's left end (its text starts at x 121): left of any message.
  auto creditLeft = [this] { return Brightness(120, 455, 200, 475); };
  DrawTitleMenu(skin_, screen, images, 100);
  const long before = creditLeft();
  screen.Frame(100, kMenuStart);
  ASSERT_FALSE(screen.MessageAt(200).empty());
  DrawTitleMenu(skin_, screen, images, 200);
  const long during = creditLeft();
  const long message = Brightness(200, 443, 440, 465);
  DrawTitleMenu(skin_, screen, images, 2200);
  EXPECT_GT(before, 1000);
  EXPECT_EQ(during, 0) << "no credit text under the message";
  EXPECT_GT(message, 1000);
  EXPECT_EQ(creditLeft(), before);
}

}  // namespace
}  // namespace kv
