#include "platform/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// A periodic timer on a simulated clock: it "fires" at start + k x delay.
// Waiting moves the clock to the next tick unless one has passed since the
// event was last reset (then the event is already set and the wait is free).
class SimulatedTicks final : public TickSource {
 public:
  explicit SimulatedTicks(SimulatedClock& clock) : clock_(clock) {}
  // The event is left untouched here; whether it would be set is worked out from lastReset_
  // instead. Ticks are counted from the moment of this call, so starting again moves the whole
  // grid.
  bool StartPeriodic(int delayMs, std::uint32_t, FrameEvent&) override {
    ++starts;
    delay = delayMs;
    origin_ = clock_.Milliseconds();
    lastReset_ = origin_;
    running = true;
    return true;
  }
  void StopPeriodic() override {
    ++stops;
    running = false;
  }
  void WaitAndReset(FrameEvent&) override {
    ++waits;
    EXPECT_TRUE(running) << "waited on a stopped timer";
    const std::uint32_t nextAfterReset = NextTickAfter(lastReset_);
    // The signed difference keeps the comparison right when the 32-bit clock wraps. Started at
    // 1000 with a delay of 20, a wait at 1003 moves the clock to 1020. If the last reset was at
    // 1000 and the clock already shows 1037, the tick at 1020 is behind, the difference is
    // negative and the clock stays put.
    if (static_cast<std::int32_t>(nextAfterReset - clock_.Milliseconds()) > 0) clock_.Set(nextAfterReset);
    lastReset_ = clock_.Milliseconds();
  }
  int starts = 0, stops = 0, waits = 0, delay = 0;
  bool running = false;

 private:
  // Gives the first tick strictly later than t: with origin 1000 and delay 20, both 1000 and 1019
  // give 1020, and 1020 gives 1040. The unsigned subtraction survives a clock wrap. The delay must
  // not be zero, so StartPeriodic has to come first.
  std::uint32_t NextTickAfter(std::uint32_t t) const {
    const std::uint32_t k = (t - origin_) / static_cast<std::uint32_t>(delay) + 1;
    return origin_ + k * static_cast<std::uint32_t>(delay);
  }
  SimulatedClock& clock_;
  std::uint32_t origin_ = 0;
  // Time at which the latest wait ended. A tick between this time and now counts as pending,
  // however many periods have gone by, so missed ticks collapse into one free wait.
  std::uint32_t lastReset_ = 0;
};

// The order of the members matters: they are initialised from top to bottom, and each later one is
// built from those above it.
struct Rig {
  SimulatedClock clock{1000};
  SimulatedTicks ticks{clock};
  FrameClock frameClock{clock, ticks};
};

TEST(FrameClock, FramesPerSecondAndPeriod) {
  struct Case {
    int asked, fps, period;
  };
  // Zero switches pacing off yet still reports a period of 16. Other values are held between 20
  // and 200, so -5 becomes 20 and 500 becomes 200. The period is 1000 / fps rounded down: 1000 /
  // 144 gives 6.
  for (const Case& c : {Case{60, 60, 16}, Case{10, 20, 50}, Case{500, 200, 5}, Case{0, 0, 16}, Case{-5, 20, 50},
                        Case{200, 200, 5}, Case{144, 144, 6}}) {
    Rig rig;
    rig.frameClock.SetFramesPerSecond(c.asked);
    EXPECT_EQ(rig.frameClock.FramesPerSecond(), c.fps) << c.asked;
    EXPECT_EQ(rig.frameClock.Period(), c.period) << c.asked;
  }
}

TEST(FrameClock, OffNeverWaitsAndStartsNoTimer) {
  Rig rig;
  rig.frameClock.SetFramesPerSecond(0);
  ASSERT_EQ(rig.frameClock.Start(), 1);
  EXPECT_EQ(rig.frameClock.Restart(10), 1);
  for (int i = 0; i < 100; ++i) rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.ticks.starts, 0);
  EXPECT_EQ(rig.ticks.waits, 0);
  // The clock has not moved from its starting value, so none of the hundred calls waited.
  EXPECT_EQ(rig.clock.Milliseconds(), 1000u);
  EXPECT_GE(rig.frameClock.Resolution(), 1u);
}

TEST(FrameClock, FastFramesAreReleasedOnTheTimerGrid) {
  Rig rig;
  rig.frameClock.SetFramesPerSecond(50);  // 20 ms
  ASSERT_EQ(rig.frameClock.Start(), 1);
  EXPECT_EQ(rig.ticks.delay, 20);
  rig.frameClock.WaitForTick();  // first frame: a whole period since tick 0 has passed
  std::vector<std::uint32_t> releases;
  for (int frame = 0; frame < 50; ++frame) {
    rig.clock.Advance(3 + frame % 7);  // drawing takes 3..9 ms
    rig.frameClock.WaitForTick();
    releases.push_back(rig.clock.Milliseconds());
  }
  for (std::size_t i = 0; i < releases.size(); ++i) {
    // Ticks are counted from 1000, where Start ran. The first frame ends at 1003 and is released
    // at 1020, the second ends at 1024 and is released at 1040.
    EXPECT_EQ((releases[i] - 1000) % 20, 0u) << "frame " << i << " left the grid";
    if (i > 0) {
      EXPECT_EQ(releases[i] - releases[i - 1], 20u) << "frame " << i;
    }
  }
  // 50 frames of 20 ms: no drift against the ideal.
  EXPECT_EQ(releases.back() - releases.front(), 49u * 20u);
}

TEST(FrameClock, SlowFrameIsNotFollowedByAnExtraWait) {
  Rig rig;
  rig.frameClock.SetFramesPerSecond(50);
  rig.frameClock.Start();
  rig.frameClock.WaitForTick();
  const int waitsBefore = rig.ticks.waits;
  rig.clock.Advance(35);  // a slow frame: more than one period
  rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.ticks.waits, waitsBefore) << "a slow frame must not wait";
  EXPECT_EQ(rig.frameClock.LastTick(), 1035u);
  // The tick at 1020 left the event set, so the next quick frame goes at
  // once; the one after it is back on the timer grid at 1040.
  rig.clock.Advance(2);
  // This call does wait on the source, because only 2 ms have passed since 1035. The wait is free
  // and moves the last reset to 1037, which makes 1040 the next tick.
  rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.clock.Milliseconds(), 1037u);
  rig.clock.Advance(2);
  rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.clock.Milliseconds(), 1040u);
}

TEST(FrameClock, ExactlyOnePeriodPassesWithoutWaiting) {
  Rig rig;
  rig.frameClock.SetFramesPerSecond(50);
  rig.frameClock.Start();
  rig.frameClock.WaitForTick();
  const std::uint32_t last = rig.frameClock.LastTick();
  // Pins the boundary: 20 ms since the last tick count as a full period, 19 do not. The wait
  // counter is compared rather than the clock, since the second call finds a tick already pending
  // and returns without moving time.
  rig.clock.Set(last + 20);
  const int waits = rig.ticks.waits;
  rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.ticks.waits, waits);
  rig.clock.Set(rig.frameClock.LastTick() + 19);
  rig.frameClock.WaitForTick();
  EXPECT_EQ(rig.ticks.waits, waits + 1);
}

TEST(FrameClock, RestartReplacesTheTimerAndStopKillsIt) {
  Rig rig;
  rig.frameClock.SetFramesPerSecond(60);
  rig.frameClock.Start();
  EXPECT_EQ(rig.ticks.starts, 1);
  // Restart takes its delay directly, so the timer runs at 33 ms and not at the 16 ms of 60 fps.
  // The old timer is stopped once and a new one started.
  EXPECT_EQ(rig.frameClock.Restart(33), 1);
  EXPECT_EQ(rig.ticks.starts, 2);
  EXPECT_EQ(rig.ticks.stops, 1);
  EXPECT_EQ(rig.ticks.delay, 33);
  rig.frameClock.Stop();
  EXPECT_FALSE(rig.ticks.running);
  EXPECT_FALSE(rig.frameClock.TimerRunning());
  // A second Stop must not reach the tick source: the two stops counted are the one from Restart
  // and the one from the first Stop.
  rig.frameClock.Stop();
  EXPECT_EQ(rig.ticks.stops, 2);
}

TEST(FrameClock, ClockWrapAroundStillPaces) {
  // The clock starts 16 ms before it wraps to zero, so the first tick, 20 ms later, falls at 4. A
  // plain "greater than" on the times would take that tick for one long past.
  SimulatedClock clock(0xFFFFFFF0u);
  SimulatedTicks ticks(clock);
  FrameClock frameClock(clock, ticks);
  frameClock.SetFramesPerSecond(50);
  frameClock.Start();
  frameClock.WaitForTick();
  clock.Advance(5);
  frameClock.WaitForTick();
  EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFF0u + 20u);
}

TEST(FrameClock, WaitingInMillisecondStepsKeepsThePaceAndSamplesEveryStep) {
  // Frames whose work takes `workMs`: the steps wait on the same grid as the
  // plain wait, and between frames every millisecond is sampled once.
  struct Case {
    int fps;
    std::uint32_t workMs;
  };
  for (const Case c : {Case{30, 5}, Case{60, 3}, Case{144, 1}, Case{144, 0}, Case{60, 40}}) {
    SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.workMs << " ms of work");
    // Each variant has its own clock and ticks, so neither wait can move the time the other sees.
    SimulatedClock stepClock(1000), plainClock(1000);
    SimulatedTickSource stepTicks(stepClock), plainTicks(plainClock);
    FrameClock stepped(stepClock, stepTicks), plain(plainClock, plainTicks);
    for (FrameClock* f : {&stepped, &plain}) {
      f->SetFramesPerSecond(c.fps);
      ASSERT_EQ(f->Start(), 1);
    }
    for (int frame = 0; frame < 50; ++frame) {
      stepClock.Advance(c.workMs);
      plainClock.Advance(c.workMs);
      std::vector<std::uint32_t> samples;
      const std::uint32_t waitFrom = stepClock.Milliseconds();
      stepped.WaitForTick([&] { samples.push_back(stepClock.Milliseconds()); });
      plain.WaitForTick();
      ASSERT_EQ(stepClock.Milliseconds(), plainClock.Milliseconds()) << "frame " << frame;
      // The callback has to run at least once even when no wait is needed, as with 40 ms of work
      // at 60 fps.
      ASSERT_FALSE(samples.empty());
      EXPECT_EQ(samples.front(), waitFrom);
      for (std::size_t i = 1; i < samples.size(); ++i) EXPECT_EQ(samples[i], samples[i - 1] + 1);
      EXPECT_LE(stepClock.Milliseconds() - samples.back(), 1u);
    }
  }
}

TEST(FrameClock, SimulatedTickSourceSkipsMissedTicksInsteadOfBunching) {
  SimulatedClock clock(0);
  SimulatedTickSource ticks(clock);
  FrameEvent event;
  ASSERT_TRUE(ticks.StartPeriodic(10, 1, event));
  ticks.WaitAndReset(event);
  EXPECT_EQ(clock.Milliseconds(), 10u);
  clock.Set(37);  // ticks at 20 and 30 passed: one wait is free, then 40
  EXPECT_TRUE(ticks.WaitAndResetFor(event, 1));
  EXPECT_EQ(clock.Milliseconds(), 37u);
  // No tick falls within the 1 ms limit, so the call returns false but still uses up that
  // millisecond. The steps go 37, 38, 39 and then reach the tick at 40.
  EXPECT_FALSE(ticks.WaitAndResetFor(event, 1));
  EXPECT_EQ(clock.Milliseconds(), 38u);
  EXPECT_FALSE(ticks.WaitAndResetFor(event, 1));
  EXPECT_TRUE(ticks.WaitAndResetFor(event, 1));
  EXPECT_EQ(clock.Milliseconds(), 40u);
  ticks.WaitAndReset(event);
  EXPECT_EQ(clock.Milliseconds(), 50u);
}

// A frame that skipped its present signals the clock: the next frame, fast
// as it is, does not wait for the next tick.
TEST(FrameClock, SignalledTickEndsTheNextWaitAtOnce) {
  for (const bool sampling : {false, true}) {
    SimulatedClock clock(1000);
    SimulatedTickSource ticks(clock);
    FrameClock frameClock(clock, ticks);
    frameClock.SetFramesPerSecond(50);  // 20 ms
    ASSERT_EQ(frameClock.Start(), 1);
    auto wait = [&] {
      if (sampling) {
        frameClock.WaitForTick([] {});
      } else {
        frameClock.WaitForTick();
      }
    };
    wait();  // the first frame is released at once
    wait();
    EXPECT_EQ(clock.Milliseconds(), 1020u) << sampling;
    clock.Advance(5);
    frameClock.SignalTick();
    wait();
    EXPECT_EQ(clock.Milliseconds(), 1025u) << "the signalled tick is taken at once, sampling " << sampling;
    clock.Advance(5);
    wait();
    EXPECT_EQ(clock.Milliseconds(), 1040u) << "then the pace goes on, sampling " << sampling;
  }
}

TEST(TimerThread, SetsTheEventRepeatedlyAndStops) {
  TimerThread timer;
  FrameEvent event;
  ASSERT_TRUE(timer.StartPeriodic(5, 1, event));
  for (int i = 0; i < 3; ++i) {
    // The limit is far longer than the 5 ms period, so a busy machine does not fail the test; a
    // wait normally ends at the tick.
    EXPECT_TRUE(event.WaitFor(5000)) << "tick " << i;
    event.Reset();
  }
  timer.StopPeriodic();
  EXPECT_FALSE(timer.Running());
  EXPECT_FALSE(timer.StartPeriodic(0, 1, event));
}

}  // namespace
}  // namespace kv
