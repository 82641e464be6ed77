#pragma once
// The carousel of profile pictures shared by profile select and the records
// screen: a cursor over "No User/System" (0) and the profiles (1..count),
// stepped one picture at a time with a short slide, and where each picture
// goes on the screen.
#include <cstdint>
#include <vector>

namespace kv {

inline constexpr std::uint32_t kCarouselStepMs = 160;
inline constexpr int kCarouselPictureSide = 64;
inline constexpr int kCarouselClipHalfWidth = 147;

class ProfileCarousel {
 public:
  // count: the number of profiles; cursor: the remembered one, brought into
  // 0..count.
  void Reset(int count, int cursor);
  // Right (direction -1): the next profile; Left (+1): the previous one. A
  // step cannot start while one runs. True when it started.
  bool Start(int direction, std::uint32_t now);
  // Ends a step whose time is over, moving the cursor by one with wrapping.
  void Update(std::uint32_t now);
  // Ends a running step at once (a choice made while the pictures slide
  // takes the picture they slide to).
  void Finish();
  // Pixels the pictures have slid at now (0 when no step runs).
  int Scroll(std::uint32_t now) const;

  int Cursor() const { return cursor_; }
  int Count() const { return count_; }
  bool Stepping() const { return direction_ != 0; }

 private:
  int count_ = 0;
  int cursor_ = 0;
  int direction_ = 0;
  std::uint32_t stepStart_ = 0;
};

// The cursor brought into 0..count (count + 1 entries).
int WrapProfileCursor(int cursor, int count);

// One picture of the carousel: which cursor value it shows, its square's
// left edge, top and side, and its brightness 0..255.
struct CarouselPicture {
  int cursor = 0;
  int x = 0;
  int y = 0;
  int side = 0;
  int brightness = 255;
};

// The pictures of a choosing player: from five entries before the cursor at
// centreX + scroll - 212, each placed right after the one before, while x
// stays left of centreX + 150. Nearer the centre a picture is larger (64
// less a third of its distance, at least 32) and brighter ((85 - distance)
// x 3, at least 92).
std::vector<CarouselPicture> CarouselLayout(int centreX, int scroll, int centreY, int cursor, int count);
// The pictures of a layout that are drawn: each entry once, where it stands
// nearest the centre (a short list would repeat its few pictures across the
// carousel), and, at rest, only the pictures wholly inside the clip around
// centreX (a sliver of one at an edge looks cut off). While the pictures
// slide the clip cuts them as they come and go.
std::vector<CarouselPicture> ShownCarouselPictures(const std::vector<CarouselPicture>& layout, int centreX,
                                                   bool sliding);

}  // namespace kv
