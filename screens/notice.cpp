/*
 * Times the start-up notice and lays out its text. ShowNotice builds the lines once, then lets the
 * screen loop drive a NoticePage and draw it through NoticeDraw. Text, tiles and overlay follow
 * the page's time rather than the loop's, so a skip moves them together.
 */
#include "screens/notice.h"

#include <algorithm>

#include "common/text.h"
#include "input/menu_input.h"
#include "screens/notice_view.h"
#include "screens/screen_loop.h"

namespace kv {

const char* const kNoticeParagraph[kNoticeParagraphLines] = {
    "Kelvara is free to play, but the music is not free:",
    "dance only to songs that you own, and buy the albums",
    "and games whose music you play, so that the artists",
    "who made it are paid for their work.",
    "Do not hand out Kelvara together with songs or step",
    "files, and do not hand out changed program files",
    "under the Kelvara name.",
};

namespace {
constexpr int kTitleY = 102;
constexpr int kParagraphY = 152;
constexpr int kLinePitch = 25;
}  // namespace

std::string NewSongCountText(int newSongCount) {
  return Format(newSongCount == 1 ? "%d new song found" : "%d new songs found", newSongCount);
}

std::vector<NoticeLine> NoticeLines(int newSongCount) {
  std::vector<NoticeLine> lines;
  lines.push_back({kNoticeTitle, kTitleY, kNoticeTitleColour, true});
  // Counts rows, blank ones included: the paragraph takes rows 0 to 3 and 5 to 7, and the song
  // count lands on row 10, at y 152 + 25 * 10 = 402.
  int row = 0;
  for (int i = 0; i < kNoticeParagraphLines; ++i) {
    lines.push_back({kNoticeParagraph[i], kParagraphY + kLinePitch * row, 0xFFFFFF, false});
    ++row;
    if (i == 3 || i == 6) ++row;  // the empty lines
  }
  ++row;
  if (newSongCount > 0) {
    lines.push_back({NewSongCountText(newSongCount), kParagraphY + kLinePitch * row, kNoticeCountColour, false});
  }
  return lines;
}

int NoticeOverlayAlpha(std::uint32_t t) {
  double a = 255.0;
  if (t < kNoticeFadeMs) {
    a = t * 0.255;
  } else if (t >= kNoticeMs - kNoticeFadeMs) {
    // The test for t >= kNoticeMs guards the unsigned subtraction. At 11500 ms, 500 * 0.255 is cut
    // to 127 and the overlay alpha is 128.
    a = t >= kNoticeMs ? 0.0 : (kNoticeMs - t) * 0.255;
  }
  return 255 - std::clamp(static_cast<int>(a), 0, 255);
}

void NoticePage::Frame(std::uint32_t t, std::uint32_t buttons) {
  // Has to come first, as PageTime reads t_.
  t_ = t;
  constexpr std::uint32_t kEitherStart = kMenuStart | (kMenuStart << kMenuPlayer2Shift);
  const std::uint32_t page = PageTime();
  const std::uint32_t fadeOut = kNoticeMs - kNoticeFadeMs;
  // Start at page time 3000 adds 8000 and lands on 11000. From there the range test fails, so a
  // held Start does not skip again and the subtraction cannot wrap.
  if ((buttons & kEitherStart) && page >= kNoticeFadeMs && page < fadeOut) skipped_ += fadeOut - page;
}

namespace {

struct NoticeDraw {
  Skin& skin;
  const std::vector<NoticeLine>& lines;
  NoticeImages& images;
  void Draw(const NoticePage& page, std::uint32_t) { DrawNotice(skin, lines, images, page.PageTime()); }
};

}  // namespace

int ShowNotice(int newSongCount, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  NoticeImages images;
  LoadNoticeImages(skin, images);
  const std::vector<NoticeLine> lines = NoticeLines(newSongCount);
  NoticePage run;
  NoticeDraw view{skin, lines, images};
  // The notice page has no frame-rate count.
  ScreenDevices noticeDevices = devices;
  noticeDevices.showFrameRate = false;
  RunScreenLoop(run, view, noticeDevices);
  ReleaseNoticeImages(images);
  return 1;
}

}  // namespace kv
