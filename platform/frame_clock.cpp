/*
 * Paces frames with an event that a tick source sets once per period. SetFramesPerSecond fixes the
 * period, Start or Restart sets the source going, and WaitForTick either returns at once for a
 * late frame or waits for the event and resets it. TimerThread sets the event from a thread of its
 * own, while SimulatedTickSource works out the ticks by arithmetic and moves its clock instead of
 * sleeping. With a rate of 0 the timer is neither started nor waited for.
 */
#include "platform/frame_clock.h"

#include <algorithm>
#include <chrono>

namespace kv {
namespace {

// Linux timers already wake within well under a millisecond; there is no
// system-wide resolution to raise. The clock reports the finest step it uses.
constexpr std::uint32_t kMinimumPeriodMs = 1;
constexpr std::uint32_t kMaximumPeriodMs = 1000000;

}  // namespace

void FrameEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void FrameEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool FrameEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

void FrameEvent::Wait() {
  std::unique_lock lock(mutex_);
  // The condition makes an event set before the call end the wait at once, and a spurious wake-up
  // go back to waiting.
  changed_.wait(lock, [this] { return set_; });
}

bool FrameEvent::WaitFor(int ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return set_; });
}

TimerThread::~TimerThread() { StopPeriodic(); }

bool TimerThread::StartPeriodic(int delayMs, std::uint32_t, FrameEvent& event) {
  // The old thread must be joined first: assigning to a std::thread that is still joinable ends
  // the program.
  StopPeriodic();
  if (delayMs <= 0) return false;
  {
    std::lock_guard lock(mutex_);
    // An earlier stop leaves this true, and Run would then end before its first tick.
    stop_ = false;
  }
  thread_ = std::thread(&TimerThread::Run, this, delayMs, &event);
  return true;
}

void TimerThread::StopPeriodic() {
  if (!thread_.joinable()) return;
  {
    // Taking the lock keeps the change from falling between Run's test of stop_ and its sleep,
    // where the notification would be lost.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TimerThread::Run(int delayMs, FrameEvent* event) {
  using Steady = std::chrono::steady_clock;
  const auto delay = std::chrono::milliseconds(delayMs);
  auto next = Steady::now() + delay;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (wake_.wait_until(lock, next, [this] { return stop_; })) break;
    event->Set();
    // Steps by whole delays to keep the phase: with a delay of 16 and a deadline of 100 met only
    // at 140, next goes through 116 and 132 to 148.
    next += delay;
    const auto now = Steady::now();
    while (next <= now) next += delay;
  }
}

int FrameClock::CreateEvent() {
  event_.Reset();
  return 1;
}

void FrameClock::SetFramesPerSecond(int fps) {
  fps_ = fps == 0 ? 0 : std::clamp(fps, kMinFramesPerSecond, kMaxFramesPerSecond);
  // Whole milliseconds, rounded down: 60 frames give 16, 200 give 5, and a request for 5 is raised
  // to 20 and gives 50.
  period_ = 1000 / (fps_ ? fps_ : kUnpacedFramesPerSecond);
}

int FrameClock::Start() {
  resolution_ = std::min(std::max(kMinimumPeriodMs, std::uint32_t{1}), kMaximumPeriodMs);
  if (fps_ == 0) return 1;
  return Restart(period_);
}

int FrameClock::Restart(int delayMs) {
  if (fps_ == 0) return 1;
  if (timerRunning_) ticks_.StopPeriodic();
  timerRunning_ = ticks_.StartPeriodic(delayMs, resolution_, event_);
  return timerRunning_ ? 1 : 0;
}

void FrameClock::WaitForTick() {
  if (fps_ == 0) return;
  const std::uint32_t now = clock_.Milliseconds();
  // Unsigned subtraction stays right when the 32-bit clock wraps: from 4294967290 to 10 is 16 ms.
  if (period_ < 0 || now - lastTick_ >= static_cast<std::uint32_t>(period_)) {
    lastTick_ = now;
    return;
  }
  ticks_.WaitAndReset(event_);
  lastTick_ = clock_.Milliseconds();
}

void FrameClock::WaitForTick(const std::function<void()>& meanwhile) {
  if (fps_ == 0) {
    meanwhile();
    return;
  }
  const std::uint32_t now = clock_.Milliseconds();
  if (period_ < 0 || now - lastTick_ >= static_cast<std::uint32_t>(period_)) {
    meanwhile();
    lastTick_ = now;
    return;
  }
  do {
    meanwhile();
  } while (!ticks_.WaitAndResetFor(event_, 1));
  lastTick_ = clock_.Milliseconds();
}

bool SimulatedTickSource::StartPeriodic(int delayMs, std::uint32_t, FrameEvent&) {
  if (delayMs <= 0) return false;
  start_ = consumed_ = clock_.Milliseconds();
  delay_ = delayMs;
  return true;
}

std::uint32_t SimulatedTickSource::NextTick() const {
  const std::uint32_t d = static_cast<std::uint32_t>(delay_);
  // With start 100, delay 16 and consumed 120, 20 / 16 + 1 is 2 and the next tick is 132. Callers
  // rule out a delay of 0 first, as it would divide by zero.
  return start_ + ((consumed_ - start_) / d + 1) * d;
}

void SimulatedTickSource::Consume() {
  // Every tick up to now is taken by this one wait.
  consumed_ = clock_.Milliseconds();
}

void SimulatedTickSource::WaitAndReset(FrameEvent& event) {
  if (event.IsSet()) {
    event.Reset();
    Consume();
    return;
  }
  if (delay_ <= 0) return;
  const std::uint32_t next = NextTick();
  // A tick already passed leaves the clock alone, so time never runs backwards here.
  if (next > clock_.Milliseconds()) clock_.Set(next);
  Consume();
}

bool SimulatedTickSource::WaitAndResetFor(FrameEvent& event, int ms) {
  if (event.IsSet()) {
    event.Reset();
    Consume();
    return true;
  }
  if (delay_ <= 0) {
    // Time moves on even without a timer, so a loop that polls in steps still sees the clock
    // advance.
    clock_.Advance(static_cast<std::uint32_t>(ms));
    return false;
  }
  const std::uint32_t now = clock_.Milliseconds();
  const std::uint32_t next = NextTick();
  // With the next tick at 132 and steps of 1 ms, a call at 130 moves the clock to 131 and gives
  // false; the following one reaches 132 and gives true.
  if (next <= now + static_cast<std::uint32_t>(ms)) {
    if (next > now) clock_.Set(next);
    Consume();
    return true;
  }
  clock_.Set(now + static_cast<std::uint32_t>(ms));
  return false;
}

void FrameClock::SignalTick() { event_.Set(); }

void FrameClock::Stop() {
  if (timerRunning_) ticks_.StopPeriodic();
  timerRunning_ = false;
}

FrameClock& GameFrameClock() {
  // Declared before the clock so that it is destroyed after it: the clock's destructor still stops
  // this timer.
  static TimerThread timer;
  static FrameClock clock(SystemClock(), timer);
  return clock;
}

}  // namespace kv
