#include "screens/search_screen.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "library/song_database.h"
#include "render/font.h"
#include "render/skin.h"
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

inline constexpr int kTextX = 20;
inline constexpr int kBarY = 30 + kLineHeight * 3 / 2 + kLineHeight;
inline constexpr int kNameY = kBarY + kLineHeight;
inline constexpr ScreenRect kBarRect{19, kBarY, kBarWidth, kBarHeight};
// The name line, with room below the text's baseline for its shadow.
inline constexpr ScreenRect kNameRect{0, kNameY, 640, kLineHeight + 8};

// The texts and the bar. After the first whole frame only the bar and the
// name line change, and only what changed is drawn again and shown: a first
// scan shows one frame per added song, and a whole-screen clear and present
// per song would cost more than reading the song.
class SearchView {
 public:
  // The bar's own size (its frame is 602 x 17): a full-screen image would be
  // blended on every one of the many frames a first scan draws.
  SearchView(Font& font, Video* video) : font_(font), video_(video) {
    bar_.Create(video, kBarWidth, kBarHeight, kCreateArgb32);
  }
  SearchView(const SearchView&) = delete;
  SearchView& operator=(const SearchView&) = delete;

  void Draw(const SearchScreen& screen, std::uint32_t /*now*/) {
    const int width = ProgressBarWidth(screen.State(), screen.Progress());
    const std::string_view name = screen.State() == 2 ? std::string_view(screen.Text()) : std::string_view();
    changed_.clear();
    whole_ = !shownOnce_ || (video_ != nullptr && !PartialPresentAvailable(*video_));
    if (whole_) {
      DrawWhole(width, name);
      shownOnce_ = true;
      return;
    }
    if (width != shownWidth_) {
      ClearScreenRect(video_, kBarRect, 0, 0, 0);
      DrawBar(width);
      changed_.push_back(kBarRect);
    }
    if (name != shownName_) {
      ClearScreenRect(video_, kNameRect, 0, 0, 0);
      DrawName(name);
      changed_.push_back(kNameRect);
    }
  }

  // Whether the last frame was drawn whole (to be presented whole).
  bool Whole() const { return whole_; }
  // The parts the last frame changed, when it was not drawn whole.
  std::span<const ScreenRect> Changed() const { return changed_; }

 private:
  void DrawWhole(int width, std::string_view name) {
    ClearScreen(video_, 0, 0, 0);
    DrawText(font_, kLargeFontSize, 0xFFFFFF, kTextX, 30, "Please wait - Searching for files...");
    DrawText(font_, kSmallFontSize, 0xA0A0A0, kTextX, 30 + kLineHeight * 3 / 2, "Examining song folders...");
    DrawBar(width);
    DrawName(name);
  }

  void DrawBar(int width) {
    if (width != shownWidth_) {
      RedrawBar(bar_, width);
      shownWidth_ = width;
    }
    bar_.SetPosition(kBarRect.x, kBarRect.y);
    bar_.Draw();
  }

  void DrawName(std::string_view name) {
    shownName_.assign(name);
    // Folder names and pack titles may hold characters the font lacks.
    if (!name.empty()) DrawText(font_, kSmallFontSize, 0xF0F0A0, kTextX, kNameY, WithMissingMarked(name,
                                                                                                   FontGlyphs(font_)));
  }

  Font& font_;
  Video* video_;
  Sprite bar_;
  int shownWidth_ = -1;
  std::string shownName_;
  bool shownOnce_ = false;
  bool whole_ = true;  // also before any drawing: nothing drawn, nothing partial
  std::vector<ScreenRect> changed_;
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

SongSearch::SongSearch(bool onScreen) {
  status_.state = 0;
  status_.onScreen = onScreen;
  worker_ = std::thread([this] {
    RunSongScan(kSongsFolder, kSongDatabaseFile, status_);
    status_.state = -1;
  });
}

SongSearch::~SongSearch() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(status_.mutex);
    status_.waitForFrames = false;
  }
  status_.frameChange.notify_all();
  worker_.join();
}

SearchCounts SongSearch::Finish() {
  worker_.join();
  return {status_.added, status_.updated, status_.deleted, static_cast<int>(status_.skipped.size()),
          status_.skipped.empty() ? std::string() : status_.skipped.front().folder};
}

void StartSearch(StartedSearch& started) {
  if (!started) started = std::make_unique<SongSearch>(false);
}

void FinishStartedSearch(StartedSearch& started) { started.reset(); }

bool StartedSearchHasEnded(const StartedSearch& started) { return started && started->Status().state < 0; }

SearchCounts search(StartedSearch& started, ScreenDevices& devices) {
  std::unique_ptr<SongSearch> search = std::move(started);
  if (!search) search = std::make_unique<SongSearch>(true);
  ScanStatus& status = search->Status();
  {
    std::lock_guard lock(status.mutex);
    status.onScreen = true;
  }
  if (status.state < 0) return search->Finish();
  SearchScreen screen(status);
  {
    SearchView view(SkinOf(devices).font, SkinOf(devices).video);
    // The scan takes no input; presenting a frame lets a waiting scan go on.
    ScreenDevices searchDevices = devices;
    searchDevices.readButtons = nullptr;
    searchDevices.readFunctionKeys = nullptr;
    searchDevices.resetButtons = nullptr;
    searchDevices.showFrameRate = false;
    searchDevices.present = [&] {
      if (!view.Whole() && devices.presentParts) {
        devices.presentParts(view.Changed());
      } else if (devices.present) {
        devices.present();
      }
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
  return search->Finish();
}

}  // namespace kv
