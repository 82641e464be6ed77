// The roulette, the menu time limit and the song preview.
#include <gtest/gtest.h>

#include "tests/screens/song_select_test_support.h"

namespace kv::testing {
namespace {

// Drives one song select screen at a time and checks what the wheel, the roulette, the time limit
// and the preview report. A test fills the library and sets the limit first, then calls Start,
// because Start copies the limit into the screen. After that it uses Press where the wheel may
// come to rest, and a bare Frame where the roulette must be seen running, since Press would idle
// on through the spin.
class Roulette : public SongSelectFixture, public ::testing::Test {
 protected:
  // Alpha holds two songs and Beta only one, so a roulette over the open Beta folder has a single
  // song to land on.
  void Library() {
    AddSong("Alpha", "Apple", SingleFeet(1, 2, 3));
    AddSong("Alpha", "Avocado", SingleFeet(1, 2, 3));
    AddSong("Beta", "Banana", SingleFeet(1, 2, 3));
    Join(0);
  }
  // Each press settles before the title is read again. The cap of 20 ends the search when the
  // plate is missing; the ASSERT then returns from this helper only, so the calling test goes on
  // with the failure recorded.
  void MoveTo(const std::string& wanted) {
    for (int i = 0; i < 20 && Current() != wanted; ++i) Press(kMenuRight);
    ASSERT_EQ(Current(), wanted);
  }
  // Frames until the roulette stops (or the screen is done).
  int RunRoulette(int maxFrames = 5000) {
    // Reaching maxFrames ends the loop too, so callers check the phase or the state afterwards.
    int frames = 0;
    while (screen->State() == WheelState::kRoulette && frames < maxFrames) {
      Frame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(Roulette, SpinsBrakesStopsOnASongAndLocksTheWheel) {
  Library();
  runTime.currentSortMethod = kSortAllMusicSeparated;
  random = 16384;
  Start();
  MoveTo("<plate ROULETTE>");
  Frame(kMenuStart);
  ASSERT_EQ(screen->State(), WheelState::kRoulette);
  EXPECT_EQ(screen->Phase(), RoulettePhase::kSpinning);
  EXPECT_EQ(runTime.currentSortMethod, kSortAllMusic);  // the whole library, unsorted
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_LT(screen->MovePeriod(), 100.0);  // speeding up
  // Taken before the second Start, so the check further down wants at least six more steps from
  // that press to the stop.
  const int switches = media.Count(kSfxSwitch);
  Frame(kMenuStart);
  EXPECT_EQ(screen->Phase(), RoulettePhase::kBraking);
  RunRoulette();
  EXPECT_EQ(screen->State(), WheelState::kIdle);
  EXPECT_EQ(screen->Phase(), RoulettePhase::kStopped);
  ASSERT_NE(screen->CurrentSong(), nullptr);
  EXPECT_GT(media.Count(kSfxSwitch), switches + 5);  // one per step
  // Stopped: moves bounce back, the sort does not change.
  const std::string stoppedOn = Current();
  Press(kMenuRight);
  EXPECT_EQ(Current(), stoppedOn);
  Press(kMenuLeft);
  EXPECT_EQ(Current(), stoppedOn);
  Press(kMenuUpLeft);
  EXPECT_EQ(runTime.currentSortMethod, kSortAllMusic);
  Press(kMenuStart);
  EXPECT_EQ(screen->State(), WheelState::kChosen);
}

TEST_F(Roulette, TellsWhatEachStartDoes) {
  Library();
  Start();
  EXPECT_EQ(screen->RouletteHint(), "");
  MoveTo("<plate ROULETTE>");
  EXPECT_EQ(screen->RouletteHint(), "");
  Frame(kMenuStart);
  EXPECT_EQ(screen->RouletteHint(), kRouletteStopHint);
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(screen->RouletteHint(), kRouletteStopHint);
  Frame(kMenuStart);
  ASSERT_EQ(screen->Phase(), RoulettePhase::kBraking);
  EXPECT_EQ(screen->RouletteHint(), "");
  RunRoulette();
  ASSERT_EQ(screen->Phase(), RoulettePhase::kStopped);
  EXPECT_EQ(screen->RouletteHint(), kRoulettePlayHint);
  Press(kMenuStart);
  EXPECT_EQ(screen->State(), WheelState::kChosen);
  EXPECT_EQ(screen->RouletteHint(), "");
}

TEST_F(Roulette, EscapeLeavesTheSpin) {
  Library();
  Start();
  MoveTo("<plate ROULETTE>");
  Frame(kMenuStart);
  Frame(kMenuEscape);
  EXPECT_EQ(screen->State(), WheelState::kCancelled);
}

TEST_F(Roulette, CurrentSongsOnlyNeedsAnOpenFolderOrList) {
  Library();
  runTime.currentSortMethod = kSortAllMusicSeparated;
  Start();
  // Close the open first folder: only closed folders remain.
  Press(kMenuLeft);
  ASSERT_EQ(Current(), "<plate Alpha>");
  Press(kMenuStart);
  MoveTo("<plate ROULETTE (Folder)>");
  Frame(kMenuStart);
  // Checked after a single frame, so a spin that had begun would still be running and could not
  // pass for a refusal.
  EXPECT_EQ(screen->State(), WheelState::kIdle);
  // With a folder open it spins over the list as it is.
  MoveTo("<plate Beta>");
  Press(kMenuStart);
  MoveTo("<plate ROULETTE (Folder)>");
  Frame(kMenuStart);
  EXPECT_EQ(screen->State(), WheelState::kRoulette);
  EXPECT_EQ(runTime.currentSortMethod, kSortAllMusicSeparated);
  Frame(kMenuStart);
  RunRoulette();
  ASSERT_EQ(screen->Phase(), RoulettePhase::kStopped);
  EXPECT_EQ(Current(), "Banana");  // the only song shown
}

TEST_F(Roulette, TimeLimitHoldsWhileMovingTicksAndChoosesTheSong) {
  Library();
  settings.timeLimit = 1;
  // Seven seconds lie above the first tick at 5, so all six ticks fall inside the run. Start is
  // never pressed here, so the one start sound counted at the end comes from the time-out.
  timeLimitSeconds = 7;
  Start();
  Frame(kMenuRight);
  const std::int64_t before = screen->RemainingMs();
  Frame();
  EXPECT_EQ(screen->RemainingMs(), before);  // held while the wheel moves
  Settle();
  int frames = 0;
  while (!screen->Done() && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(screen->State(), WheelState::kChosen);
  EXPECT_EQ(Current(), "Avocado");
  EXPECT_EQ(media.Count(kSfxTimer), 6);  // 5, 4, 3, 2, 1, 0
  EXPECT_EQ(media.Count(kSfxStart), 1);
}

TEST_F(Roulette, TimeOutOnAFolderSpinsAndChoosesWhereItStops) {
  Library();
  settings.timeLimit = 1;
  runTime.currentSortMethod = kSortAllMusicSeparated;
  timeLimitSeconds = 2;
  random = 30000;
  Start();
  Press(kMenuLeft);
  ASSERT_EQ(Current(), "<plate Alpha>");
  int frames = 0;
  while (screen->State() != WheelState::kRoulette && frames < 1000) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(screen->State(), WheelState::kRoulette);
  // The time-out enters the roulette already braking, without the spinning phase that a pressed
  // Start begins with.
  EXPECT_EQ(screen->Phase(), RoulettePhase::kBraking);
  // The frame counter carries on from the first loop, so 5000 caps both loops together.
  while (!screen->Done() && frames < 5000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(screen->State(), WheelState::kChosen);
  EXPECT_NE(screen->CurrentSong(), nullptr);
}

TEST_F(Roulette, PreviewStartsAtTheSampleStartFadesAndRestarts) {
  Library();
  SongNamed("Apple").sampleStart = 1500;
  SongNamed("Apple").sampleLength = 1000;
  Start();
  ASSERT_EQ(Current(), "Apple");
  // Eight frames of 16 ms make exactly 128 ms and the wait must be exceeded, so the preview opens
  // and plays on the ninth frame, at 144 ms.
  for (int i = 0; i < 8; ++i) Frame();  // 128 ms: not yet
  EXPECT_EQ(media.CountEvents("play"), 0);
  Frame();
  EXPECT_EQ(media.events, (std::vector<std::string>{"open Apple", "play 1500"}));
  EXPECT_EQ(screen->PreviewState(), 1);
  // Playing began in the frame just run, so the 1000 ms sample and the fade count from here. The
  // next loop ends after 110 frames, at 1760 ms, which is 760 ms into the fade: 100 * (1 - 760 /
  // 1500) is about 49.3, within the tolerance of 2.
  const std::uint32_t started = now;
  while (now - started < 1000 + 750) Frame();
  EXPECT_NEAR(media.lastVolume, 50, 2);  // halfway through the 1.5 s fade
  while (screen->PreviewState() == 1) Frame();
  EXPECT_GE(now - started, 1000u + 1500u);
  EXPECT_EQ(media.CountEvents("stop"), 1);
  // The pause before the replay is measured from the stop, and the 1000 ms cap ends the loop if no
  // second play comes. One frame of slack is allowed because the clock moves in steps of 16 ms.
  const std::uint32_t stopped = now;
  while (media.CountEvents("play") < 2 && now - stopped < 1000) Frame();
  EXPECT_EQ(media.events.back(), "play 1500");
  EXPECT_GT(now - stopped, 128u);
  EXPECT_LE(now - stopped, 128u + kFrameMs);
  EXPECT_EQ(media.CountEvents("open"), 1);  // the stream stayed open
  // A move stops and closes it; a plate plays the loop music instead.
  Press(kMenuLeft);
  EXPECT_EQ(media.CountEvents("close"), 1);
  ASSERT_EQ(Current(), "<plate ROULETTE>");
  for (int i = 0; i < 10; ++i) Frame();
  // On a plate the state is 255 instead of a song's 1. The effect count of 1 below shows that the
  // ten frames did not start the loop music again.
  EXPECT_EQ(screen->PreviewState(), 255);
  EXPECT_EQ(media.Count(kSfxStyleLoop), 1);
}

TEST_F(Roulette, TimeOutWithNoSongsLeavesTheScreen) {
  Join(0);
  settings.timeLimit = 1;
  timeLimitSeconds = 1;
  Start();
  Press(kMenuStart);  // the roulette has nothing to spin over
  EXPECT_EQ(screen->State(), WheelState::kIdle);
  // 200 frames are 3.2 s, well past the limit of 1 s.
  for (int i = 0; i < 200 && !screen->Done(); ++i) Frame();
  EXPECT_EQ(screen->State(), WheelState::kCancelled);
}

TEST_F(Roulette, AMusicFileThatDoesNotOpenStaysSilent) {
  Library();
  media.previewOpens = false;
  Start();
  // 100 frames are 1.6 s, far past the 128 ms wait. The recorder logs an attempt even when it
  // returns false, so a retry would show as a second open event.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(media.CountEvents("open"), 1);  // tried once, not every frame
  EXPECT_EQ(media.CountEvents("play"), 0);
  EXPECT_EQ(screen->PreviewState(), 0);
}

}  // namespace
}  // namespace kv::testing
