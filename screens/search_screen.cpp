#include "screens/search_screen.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "library/song_database.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/video.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

inline constexpr int kLineHeight = 25;
inline constexpr int kBarWidth = 602;
inline constexpr int kBarHeight = 17;
inline constexpr std::uint32_t kBarFrame = 0xFFFFFFFF;
inline constexpr std::uint32_t kBarFill = 0xFF8E8EFF;  // alpha 255, red 8e, green 8e, blue 255
// Between frames the scan thread gets the processor to itself for a while,
// unless it waits for a frame before that.
inline constexpr auto kScanTurn = std::chrono::milliseconds(5);

void RedrawBar(Sprite& bar, int width) {
  bar.ClearPixels();
  bar.DrawLine(1, 0, 600, 0, &kBarFrame, 1, 0);
  bar.DrawLine(1, 16, 600, 16, &kBarFrame, 1, 0);
  bar.DrawLine(0, 1, 0, 15, &kBarFrame, 1, 0);
  bar.DrawLine(601, 1, 601, 15, &kBarFrame, 1, 0);
  if (width > 1) {
    for (int e = 1; e <= 15; ++e) bar.DrawLine(1, e, width, e, &kBarFill, 1, 0);
  }
}

// The texts and the bar; the bar's image is redrawn when its width changes.
class SearchView {
 public:
  // The bar's own size (its frame is 602 x 17): a full-screen image would be
  // blended on every one of the many frames a first scan draws.
  SearchView() { bar_.Create(kBarWidth, kBarHeight, kCreateArgb32); }
  SearchView(const SearchView&) = delete;
  SearchView& operator=(const SearchView&) = delete;

  void Draw(const SearchScreen& screen, std::uint32_t /*now*/) {
    ClearScreen(0, 0, 0);
    int y = 30;
    DrawText(kLargeFontSize, 0xFFFFFF, 20, y, "Please wait - Searching for files...");
    y += kLineHeight * 3 / 2;
    DrawText(kSmallFontSize, 0xA0A0A0, 20, y, "Examining song folders...");
    y += kLineHeight;
    const int width = ProgressBarWidth(screen.State(), screen.Progress());
    if (width != shownWidth_) {
      RedrawBar(bar_, width);
      shownWidth_ = width;
    }
    bar_.SetPosition(19, y);
    bar_.Draw();
    y += kLineHeight;
    if (screen.State() == 2) DrawText(kSmallFontSize, 0xF0F0A0, 20, y, screen.Text());
  }

 private:
  Sprite bar_;
  int shownWidth_ = -1;
};

}  // namespace

int ProgressBarWidth(int state, double progress) {
  if (state == 2) return static_cast<int>(std::trunc(progress * 600.0 + 1.0));
  if (state != 0) return 601;
  return 1;
}

void SearchScreen::Frame(std::uint32_t, std::uint32_t) {
  std::lock_guard lock(status_.mutex);
  // The scan clears frameDrawn after its change is in place: a frame taken
  // from here on shows it.
  awaited_ = !status_.frameDrawn;
  state_ = status_.state;
  progress_ = status_.progress;
  text_ = status_.text;
}

void SearchScreen::Presented() {
  if (awaited_) status_.ReleaseScan();
}

SearchCounts search(ScreenDevices& devices) {
  ScanStatus status;
  status.state = 0;
  std::thread worker([&status] {
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    status.state = -1;
  });
  SearchScreen screen(status);
  {
    SearchView view;
    // The scan takes no input; presenting a frame lets a waiting scan go on.
    ScreenDevices searchDevices = devices;
    searchDevices.readButtons = nullptr;
    searchDevices.readFunctionKeys = nullptr;
    searchDevices.resetButtons = nullptr;
    searchDevices.showFrameRate = false;
    searchDevices.present = [&] {
      if (devices.present) devices.present();
      screen.Presented();
    };
    // A scan waiting to have its change shown gets the next frame at once,
    // so that a first scan of a large library is not held to the frame
    // rate; while it reads a file the screen keeps the frame clock's pace.
    searchDevices.waitForFrame = [&] {
      if (status.WaitUntilScanWaits(kScanTurn)) return;
      if (devices.waitForFrame) devices.waitForFrame();
    };
    RunScreenLoop(screen, view, searchDevices);
  }
  worker.join();
  return {status.added, status.updated, status.deleted, static_cast<int>(status.skipped.size())};
}

}  // namespace kv
