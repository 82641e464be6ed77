// The credits frame: black at the very start, the picture column and the
// text field after the fade, pictures made from the skin's background when a
// song has none.
#include "library/song_table.h"
#include "screens/credits.h"
#include "screens/credits_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class CreditsView : public ViewTest {};

TEST_F(CreditsView, FadesInWithPicturesAndLines) {
  Start(true);
  SongTable table;
  table.songs.resize(2);  // no background files: the skin's picture stands in
  CreditsImages images;
  LoadCreditsImages(skin_, images, table, ChooseCreditsPictures(table.Count(), [] { return 1234; }));
  ASSERT_EQ(images.pictureCount, 16);
  EXPECT_TRUE(images.pictures[0].Loaded());
  EXPECT_EQ(images.pictures[0].Width(), 240);
  EXPECT_EQ(images.pictures[0].Height(), 180);

  CreditsScreen screen({"1FIRST LINE", "second line"});
  DrawCredits(skin_, screen, images, "v", 0);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
  const std::uint32_t t = 18 * 200;  // the first line at y 280
  screen.Frame(t, 0);
  DrawCredits(skin_, screen, images, "v", t);
  EXPECT_GT(Brightness(0, 0, 240, 480), 0);
  const long withLine = Brightness(300, 280, 600, 300);
  CreditsScreen empty({});
  DrawCredits(skin_, empty, images, "v", t);
  EXPECT_GT(withLine, Brightness(300, 280, 600, 300) + 5000);
  ReleaseCreditsImages(images);
}

}  // namespace
}  // namespace kv
