// The notice frame: black while the overlay covers it, the page visible in
// the middle of its twelve seconds.
#include "screens/notice.h"
#include "screens/notice_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class NoticeView : public ViewTest {};

TEST_F(NoticeView, OverlayCoversThePageAtTheEnds) {
  Start(true);
  NoticeImages images;
  LoadNoticeImages(skin_, images);
  ASSERT_TRUE(images.tile.Loaded());
  const auto lines = NoticeLines(2);
  DrawNotice(skin_, lines, images, 0);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
  DrawNotice(skin_, lines, images, 6000);
  EXPECT_GT(Brightness(100, 150, 540, 340), 100000);  // the white paragraph
  DrawNotice(skin_, lines, images, 12000);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
  ReleaseNoticeImages(images);
}

}  // namespace
}  // namespace kv
