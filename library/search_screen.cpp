/*
 * Runs the song scan on a worker thread while the calling thread draws its progress. Both share
 * one ScanStatus: the worker reports through it and sets state to -1 when done, which ends the
 * drawing loop.
 */
#include "library/search_screen.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/frame_clock.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/video.h"
#include "library/song_database.h"

namespace kv {
namespace {

inline constexpr int kLineHeight = 25;
inline constexpr std::uint32_t kBarFrame = 0xFFFFFFFF;
inline constexpr std::uint32_t kBarFill = 0xFF8E8EFF;  // alpha 255, red 8e, green 8e, blue 255

// Repaints frame and fill from scratch. Width 1 means empty, so only the frame is drawn.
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

}  // namespace

// Progress 0.5 in state 2 gives 301.
int ProgressBarWidth(int state, double progress) {
  if (state == 2) return static_cast<int>(std::trunc(progress * 600.0 + 1.0));
  if (state != 0) return 601;
  return 1;
}

SearchCounts search(FrameClock& clock) {
  ScanStatus status;
  status.state = 0;
  // The worker holds a reference to the local status, so it must be joined before this function
  // returns.
  std::thread worker([&status] {
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    status.state = -1;
  });
  Sprite bar;
  bar.Create(kScreenWidth, kScreenHeight, kCreateArgb32);
  int shownWidth = -1;
  while (status.state >= 0) {
    {
      // Held for the whole frame so text and progress belong together, and released before the
      // sleep so the worker can take it.
      std::lock_guard lock(status.mutex);
      ClearScreen(0, 0, 0);
      int y = 30;
      DrawText(kLargeFontSize, 0xFFFFFF, 20, y, "Please wait - Searching for files...");
      y += kLineHeight * 3 / 2;
      DrawText(kSmallFontSize, 0xA0A0A0, 20, y, "Examining song folders...");
      y += kLineHeight;
      const int width = ProgressBarWidth(status.state, status.progress);
      if (width != shownWidth) {
        RedrawBar(bar, width);
        shownWidth = width;
      }
      bar.SetPosition(19, y);
      bar.Draw();
      y += kLineHeight;
      if (status.state == 2) DrawText(kSmallFontSize, 0xF0F0A0, 20, y, status.text);
      status.frameDrawn = true;
      PresentFrame();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock.WaitForTick();
  }
  // The counts are read only once the worker has ended.
  worker.join();
  return {status.added, status.updated, status.deleted};
}

}  // namespace kv
