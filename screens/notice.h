#pragma once
// The start-up notice: a fading page over moving tiles that asks players to
// own the music they dance to, shown for twelve seconds after the song
// library is loaded on the first run or when new songs were found.
// NoticeScreen is the timing and the page's lines; notice_view.h draws them.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct ScreenDevices;

inline constexpr std::uint32_t kNoticeMs = 12000;
inline constexpr std::uint32_t kNoticeFadeMs = 1000;
inline constexpr const char* kNoticeSkipHint = "Press START to continue";
inline constexpr const char* kNoticeTitle = "W A R N I N G";
inline constexpr int kNoticeParagraphLines = 7;
extern const char* const kNoticeParagraph[kNoticeParagraphLines];

inline constexpr std::uint32_t kNoticeTitleColour = 0xE64A67;
inline constexpr std::uint32_t kNoticeCountColour = 0xFFFF30;

struct NoticeLine {
  std::string text;
  int y = 0;
  std::uint32_t colour = 0xFFFFFF;
  bool title = false;  // the spaced-out title, with its shadow
};

// The page: the title at y 102, the paragraph from y 152 in 25-pixel lines
// with an empty line after its fourth and after its seventh line, and,
// after one more empty line, the count of new songs when there are any.
std::vector<NoticeLine> NoticeLines(int newSongCount);
// "%d new song found" for one, "%d new songs found" otherwise.
std::string NewSongCountText(int newSongCount);
// Alpha of the black overlay at t ms: 255 at the start and the end, 0
// between 1000 and 11000 ms.
int NoticeOverlayAlpha(std::uint32_t t);
inline bool NoticeDone(std::uint32_t t) { return t >= kNoticeMs; }

// The page's own time: it runs with the screen's, and Start of either player,
// once the text has faded in, moves it on to the fade-out.
class NoticePage {
 public:
  void Frame(std::uint32_t t, std::uint32_t buttons);
  std::uint32_t PageTime() const { return t_ + skipped_; }
  bool Done() const { return NoticeDone(PageTime()); }

 private:
  std::uint32_t t_ = 0;
  std::uint32_t skipped_ = 0;  // ms the page jumped ahead
};

// The screen in the screen loop: returns 1 after twelve seconds, or after
// the fade-out that Start began.
int ShowNotice(int newSongCount, ScreenDevices& devices);

}  // namespace kv
