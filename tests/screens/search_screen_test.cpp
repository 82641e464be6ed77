#include "screens/search_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "library/song_database.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/screen_loop.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

using kv::testing::TempWorkingFolder;

TEST(SearchScreen, ProgressBarWidth) {
  struct Case { int state; double progress; int width; };
  for (const Case& c : {Case{0, 0.5, 1}, Case{2, 0.0, 1}, Case{2, 0.5, 301}, Case{2, 1.0, 601}, Case{-1, 0.2, 601},
                        Case{3, 0.0, 601}}) {
    EXPECT_EQ(ProgressBarWidth(c.state, c.progress), c.width) << c.state << " " << c.progress;
  }
}

// The scan clears frameDrawn after each change and waits for it; only a
// frame taken after that, once presented, lets it go on.
TEST(SearchScreen, ReleasesTheScanOnlyAfterAFrameShowingItsChange) {
  ScanStatus status;
  SearchScreen screen(status);
  auto change = [&status](const char* text) {
    {
      std::lock_guard lock(status.mutex);
      status.text = text;
      status.progress = 0.5;
    }
    status.state = 2;
    status.frameDrawn = false;
  };
  change("Songs/A");
  screen.Frame(0, 0);
  EXPECT_EQ(screen.Text(), "Songs/A");
  EXPECT_EQ(screen.State(), 2);
  EXPECT_EQ(ProgressBarWidth(screen.State(), screen.Progress()), 301);
  EXPECT_FALSE(status.frameDrawn);  // taken, not yet presented
  screen.Presented();
  EXPECT_TRUE(status.frameDrawn);

  // A change made between taking a frame and presenting it waits for the next.
  screen.Frame(16, 0);
  change("Songs/B");
  screen.Presented();
  EXPECT_FALSE(status.frameDrawn);
  screen.Frame(32, 0);
  EXPECT_EQ(screen.Text(), "Songs/B");
  screen.Presented();
  EXPECT_TRUE(status.frameDrawn);

  EXPECT_FALSE(screen.Done());
  status.state = -1;
  screen.Frame(48, 0);
  EXPECT_TRUE(screen.Done());
}

// The screen's side of a first scan as search() runs it: each new song's
// name is in a presented frame before the scan goes on to the next, and a
// scan waiting for its frame gets it without waiting for the frame clock.
TEST(SearchScreen, EveryNewSongIsShownAndTheScanIsNotHeldToTheFrameClock) {
  TempWorkingFolder folder;
  constexpr int kSongs = 30;
  std::vector<std::string> expected;
  for (int i = 0; i < kSongs; ++i) {
    const std::string name = "Song " + std::to_string(100 + i);
    const auto path = std::filesystem::path("Songs/Group") / name;
    std::filesystem::create_directories(path);
    std::ofstream(path / "a.kvr") << "#TITLE:" << name << ";\n#ARTIST:x;\n#GAP:0;\n#BPM:120;\n#SINGLE:BASIC:1:2;\n";
    testing::TempWorkingFolder::WriteMusic(path / "a.ogg");
    expected.push_back("Group/" + name);
  }
  ScanStatus status;
  std::thread worker([&status] {
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    status.state = -1;
  });
  SearchScreen screen(status);
  std::vector<std::string> shown;  // the texts of the frames the scan waited for
  int clockWaits = 0;
  for (std::uint32_t frame = 0; !screen.Done() && frame < 100000; ++frame) {
    screen.Frame(frame, 0);
    const bool awaited = !status.frameDrawn;
    screen.Presented();
    if (awaited && screen.State() == 2 && (shown.empty() || shown.back() != screen.Text())) {
      shown.push_back(screen.Text());
    }
    if (!status.WaitUntilScanWaits(std::chrono::milliseconds(5))) ++clockWaits;
  }
  worker.join();
  EXPECT_EQ(status.added, kSongs);
  std::vector<std::string> songsShown;
  for (const std::string& text : shown) {
    if (text.rfind("Group/", 0) == 0) songsShown.push_back(text);
  }
  EXPECT_EQ(songsShown, expected);
  // Reading a tiny song file takes far less than the 5 ms the screen gives
  // the scan; most hand-overs must not fall back to the frame clock.
  EXPECT_LT(clockWaits, kSongs / 2);
}

TEST(SearchScreen, RunsTheScanAndReturnsItsCounts) {
  TempWorkingFolder folder;
  for (const char* song : {"One", "Two"}) {
    const auto path = std::filesystem::path("Songs/Group") / song;
    std::filesystem::create_directories(path);
    std::ofstream(path / "a.kvr") << "#TITLE:" << song << ";\n#ARTIST:x;\n#GAP:0;\n#BPM:120;\n#SINGLE:BASIC:1:2;\n";
    testing::TempWorkingFolder::WriteMusic(path / "a.ogg");
  }
  Video video;
  AppWindow window;
  OpenAppWindow(video, true, false);
  ASSERT_EQ(Window_Init(video, window, VideoOptions{}), 0);
  TimerThread ticks;
  FrameClock clock(SystemClock(), ticks);
  clock.SetFramesPerSecond(0);
  clock.Start();
  const auto devicesSkin = std::make_unique<Skin>();
  WindowEvents events;
  ScreenDevices devices;
  devicesSkin->video = &video;
  devices.skin = devicesSkin.get();
  devices.clock = &SystemClock();
  devices.waitForFrame = [&clock] { clock.WaitForTick(); };
  devices.present = [&video, &events] { PresentFrame(video, events); };
  StartedSearch none;  // no scan begun ahead: search starts its own
  const SearchCounts counts = search(none, devices);
  CloseVideo(video);
  EXPECT_EQ(counts.added, 2);
  EXPECT_EQ(counts.updated, 0);
  EXPECT_EQ(counts.deleted, 0);
  EXPECT_TRUE(std::filesystem::exists("kvr2.sng"));
}

void WriteSong(const std::string& group, const std::string& name) {
  const auto path = std::filesystem::path("Songs") / group / name;
  std::filesystem::create_directories(path);
  std::ofstream(path / "a.kvr") << "#TITLE:" << name << ";\n#ARTIST:x;\n#GAP:0;\n#BPM:120;\n#SINGLE:BASIC:1:2;\n";
  testing::TempWorkingFolder::WriteMusic(path / "a.ogg");
}

// A scan whose screen is not up yet goes on through every change but a new
// song: before reading a new song's file it waits until a frame showing the
// name has been presented.
TEST(SearchScreen, AScanAheadOfItsScreenWaitsOnlyToShowANewSong) {
  TempWorkingFolder folder;
  WriteSong("Group", "Old");
  {
    ScanStatus first;
    first.waitForFrames = false;
    RunSongScan(kSongsFolder, kSongDatabaseFile, first);
    ASSERT_EQ(first.added, 1);
  }
  struct Case {
    const char* name;
    bool addSong;
  };
  for (const Case& c : {Case{"nothing new", false}, Case{"one new song", true}}) {
    if (c.addSong) WriteSong("Group", "New");
    ScanStatus status;
    status.onScreen = false;
    std::thread worker([&status] {
      RunSongScan(kSongsFolder, kSongDatabaseFile, status);
      status.state = -1;
    });
    if (!c.addSong) {
      worker.join();
      EXPECT_EQ(status.added, 0) << c.name;
      continue;
    }
    // No frame comes: the scan stops at the new song with its name set and
    // the database not yet changed.
    ASSERT_TRUE(status.WaitUntilScanWaits(std::chrono::milliseconds(5000))) << c.name;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::lock_guard lock(status.mutex);
      EXPECT_EQ(status.text, "Group/New");
      EXPECT_EQ(status.added, 0);
    }
    EXPECT_NE(status.state, -1);
    // The screen takes over: each of its presented frames lets the scan on.
    status.onScreen = true;
    SearchScreen screen(status);
    for (int frame = 0; !screen.Done() && frame < 100000; ++frame) {
      screen.Frame(static_cast<std::uint32_t>(frame), 0);
      screen.Presented();
      status.WaitUntilScanWaits(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_EQ(status.added, 1) << c.name;
  }
}

// At start-up the scan is started ahead and search() takes it over: a scan
// that has finished by then shows no screen at all, and one that found a
// new song still shows it.
TEST(SearchScreen, SearchTakesOverTheScanStartedAhead) {
  TempWorkingFolder folder;
  WriteSong("Group", "One");
  Video video;
  AppWindow window;
  OpenAppWindow(video, true, false);
  ASSERT_EQ(Window_Init(video, window, VideoOptions{}), 0);
  int presents = 0;
  const auto devicesSkin = std::make_unique<Skin>();
  WindowEvents events;
  ScreenDevices devices;
  devicesSkin->video = &video;
  devices.skin = devicesSkin.get();
  devices.clock = &SystemClock();
  devices.present = [&presents, &video, &events] {
    ++presents;
    PresentFrame(video, events);
  };
  StartedSearch started;
  StartSearch(started);  // the first scan: waits before reading "One"
  SearchCounts counts = search(started, devices);
  EXPECT_EQ(counts.added, 1);
  EXPECT_GT(presents, 0);

  presents = 0;
  StartSearch(started);
  for (int i = 0; i < 10000 && !StartedSearchHasEnded(started); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(StartedSearchHasEnded(started));
  counts = search(started, devices);
  EXPECT_FALSE(counts.Changed());
  EXPECT_EQ(presents, 0);
  CloseVideo(video);
}

// A scan started ahead whose screen never comes (start-up failed) still
// runs to its end and leaves the database whole.
TEST(SearchScreen, AnAbandonedScanRunsToItsEnd) {
  TempWorkingFolder folder;
  WriteSong("Group", "A");
  WriteSong("Group", "B");
  StartedSearch started;
  StartSearch(started);
  FinishStartedSearch(started);
  ScanStatus again;
  again.waitForFrames = false;
  RunSongScan(kSongsFolder, kSongDatabaseFile, again);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.deleted, 0);
}

}  // namespace
}  // namespace kv
