/*
 * Keeps a cursor that moves one entry at a time around a ring, and works out where the entries'
 * pictures stand. A step runs from Start until Update finds its time over or Finish cuts it short,
 * and the cursor changes just at that end. Until then Scroll gives the offset to pass to
 * CarouselLayout, whose result ShownCarouselPictures thins out.
 */
#include "screens/profile_carousel.h"

#include <algorithm>
#include <cstdlib>

namespace kv {
namespace {

// Start and entry count belong together: at rest the five sides before the cursor are 32, 32, 32,
// 36 and 48, in sum 180, so the sixth picture starts at centreX - 32 and is centred.
constexpr int kLayoutStart = 212;
constexpr int kLayoutEnd = 150;
constexpr int kEntriesBefore = 5;
constexpr int kSmallestSide = 32;
constexpr int kDimmest = 92;

}  // namespace

int WrapProfileCursor(int cursor, int count) {
  // At least 1, so the remainder is defined even without profiles. With 3 profiles, -1 becomes 3
  // and 4 becomes 0.
  const int entries = std::max(0, count) + 1;
  return ((cursor % entries) + entries) % entries;
}

void ProfileCarousel::Reset(int count, int cursor) {
  count_ = std::max(0, count);
  cursor_ = WrapProfileCursor(cursor, count_);
  direction_ = 0;
  stepStart_ = 0;
}

bool ProfileCarousel::Start(int direction, std::uint32_t now) {
  // Ends an expired step first, so that a held button can start the next one in the same frame.
  Update(now);
  if (direction_ != 0 || direction == 0) return false;
  direction_ = direction > 0 ? 1 : -1;
  stepStart_ = now;
  return true;
}

void ProfileCarousel::Update(std::uint32_t now) {
  // The unsigned difference stays right when the clock wraps past zero.
  if (direction_ != 0 && now - stepStart_ >= kCarouselStepMs) Finish();
}

void ProfileCarousel::Finish() {
  if (direction_ == 0) return;
  cursor_ = WrapProfileCursor(cursor_ - direction_, count_);
  direction_ = 0;
}

int ProfileCarousel::Scroll(std::uint32_t now) const {
  if (direction_ == 0) return 0;
  const std::uint32_t elapsed = std::min(now - stepStart_, kCarouselStepMs);
  // One pixel per 5 ms, up to 32 at 160 ms.
  return direction_ * static_cast<int>(elapsed / 5);
}

std::vector<CarouselPicture> CarouselLayout(int centreX, int scroll, int centreY, int cursor, int count) {
  std::vector<CarouselPicture> pictures;
  int x = centreX + scroll - kLayoutStart;
  int entry = cursor - kEntriesBefore;
  while (x < centreX + kLayoutEnd) {
    const int d = std::abs(centreX - x - kCarouselPictureSide / 2);
    CarouselPicture picture;
    picture.cursor = WrapProfileCursor(entry, count);
    picture.x = x;
    picture.side = std::max(kSmallestSide, kCarouselPictureSide - d / 3);
    picture.y = centreY - picture.side / 2;
    picture.brightness = std::clamp((85 - d) * 3, kDimmest, 255);
    pictures.push_back(picture);
    x += picture.side;
    ++entry;
  }
  return pictures;
}

std::vector<CarouselPicture> ShownCarouselPictures(const std::vector<CarouselPicture>& layout, int centreX,
                                                   bool sliding) {
  auto distance = [centreX](const CarouselPicture& p) { return std::abs(p.x + p.side / 2 - centreX); };
  std::vector<CarouselPicture> shown;
  for (const CarouselPicture& p : layout) {
    if (!sliding && (p.x < centreX - kCarouselClipHalfWidth || p.x + p.side > centreX + kCarouselClipHalfWidth)) {
      continue;
    }
    bool nearest = true;
    for (const CarouselPicture& other : layout) {
      if (&other == &p || other.cursor != p.cursor) continue;
      // Ties go to the one further left, so that exactly one of them stays.
      if (distance(other) < distance(p) || (distance(other) == distance(p) && other.x < p.x)) nearest = false;
    }
    if (nearest) shown.push_back(p);
  }
  return shown;
}

}  // namespace kv
