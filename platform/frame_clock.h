#pragma once
// The FrameClock paces every screen loop: a periodic timer (a steady-clock
// thread) sets an event every period, and each frame waits for it only when
// less than one period has passed since the previous frame was released, so a
// slow frame is never followed by an extra wait and the pace never drifts.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace kv {

inline constexpr int kMinFramesPerSecond = 20;
inline constexpr int kMaxFramesPerSecond = 200;
inline constexpr int kUnpacedFramesPerSecond = 60;  // gives the period while the clock is off

// A manual-reset event: stays set until reset.
class FrameEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const;
  // Waits without limit until the event is set.
  void Wait();
  // Waits at most ms; true when the event is set.
  bool WaitFor(int ms);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// The periodic timer behind the clock. The game uses TimerThread; tests put a
// simulated one in its place.
class TickSource {
 public:
  virtual ~TickSource() = default;
  // Sets event every delayMs from now on, until StopPeriodic.
  virtual bool StartPeriodic(int delayMs, std::uint32_t resolutionMs, FrameEvent& event) = 0;
  virtual void StopPeriodic() = 0;
  // Blocks until the event is set, then resets it.
  virtual void WaitAndReset(FrameEvent& event) {
    event.Wait();
    event.Reset();
  }
  // Waits at most ms for the event; when it came, resets it and returns true.
  virtual bool WaitAndResetFor(FrameEvent& event, int ms) {
    if (!event.WaitFor(ms)) return false;
    event.Reset();
    return true;
  }
};

// The periodic timer on a simulated clock (headless stages, tests): its
// ticks fall at start + k x delay of that clock, and waiting moves the
// clock on to them. Ticks passed while nobody waited count as one, as with
// the event of TimerThread. An event set by hand (FrameClock::SignalTick)
// ends the next wait at once.
class SimulatedTickSource final : public TickSource {
 public:
  explicit SimulatedTickSource(SimulatedClock& clock) : clock_(clock) {}
  bool StartPeriodic(int delayMs, std::uint32_t resolutionMs, FrameEvent& event) override;
  void StopPeriodic() override { delay_ = 0; }
  void WaitAndReset(FrameEvent& event) override;
  bool WaitAndResetFor(FrameEvent& event, int ms) override;

 private:
  // The first tick after the last one waited for.
  std::uint32_t NextTick() const;
  void Consume();
  SimulatedClock& clock_;
  std::uint32_t start_ = 0;
  int delay_ = 0;
  std::uint32_t consumed_ = 0;  // ticks up to this clock time have been waited for
};

// A thread that sleeps to fixed steady-clock deadlines (start + k x delay)
// and sets the event at each; ticks it could not make in time are skipped,
// never bunched, and the phase is kept.
class TimerThread final : public TickSource {
 public:
  ~TimerThread() override;
  bool StartPeriodic(int delayMs, std::uint32_t resolutionMs, FrameEvent& event) override;
  void StopPeriodic() override;
  bool Running() const { return thread_.joinable(); }

 private:
  void Run(int delayMs, FrameEvent* event);
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

class FrameClock {
 public:
  FrameClock(const Clock& clock, TickSource& ticks) : clock_(clock), ticks_(ticks) {}
  ~FrameClock() { Stop(); }
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  // The event exists from construction; kept as a step so that start-up can
  // report a failure. Returns 1.
  int CreateEvent();
  // 0 turns the clock off; other values are kept within 20..200. Takes effect
  // at the next Start.
  void SetFramesPerSecond(int fps);
  // Takes the timer resolution and, when the clock is on, (re)starts the
  // periodic timer with delay = period. Returns 1 on success.
  int Start();
  // Clock on: replaces the periodic timer by one with this delay. Off: nothing.
  // Returns 1 on success.
  int Restart(int delayMs);
  // Once per frame, after drawing and before presenting.
  void WaitForTick();
  // The same wait in steps of at most 1 ms, calling `meanwhile` before each
  // step (and once when there is nothing to wait for): the stage reads the
  // step panels there, so each press is known to the millisecond.
  void WaitForTick(const std::function<void()>& meanwhile);
  // Sets the event as a tick would: a frame that did not present (its
  // present was skipped) lets the next frame's wait end at once instead of
  // a whole period later.
  void SignalTick();
  // Kills the timer.
  void Stop();

  int FramesPerSecond() const { return fps_; }
  int Period() const { return period_; }
  std::uint32_t Resolution() const { return resolution_; }
  std::uint32_t LastTick() const { return lastTick_; }
  bool TimerRunning() const { return timerRunning_; }

 private:
  const Clock& clock_;
  TickSource& ticks_;
  FrameEvent event_;
  int fps_ = 0;
  int period_ = 1000 / kUnpacedFramesPerSecond;
  std::uint32_t resolution_ = 0;
  std::uint32_t lastTick_ = 0;
  bool timerRunning_ = false;
};

// The game's clock, on the system's steady clock and a TimerThread.
FrameClock& GameFrameClock();

}  // namespace kv
