#pragma once
// Millisecond clocks. Code that needs the time takes a Clock so that tests
// can run it on a simulated clock.
#include <cstdint>

namespace kv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from an arbitrary, fixed origin; monotonic.
  virtual std::uint32_t Milliseconds() const = 0;
};

// The system's monotonic clock (std::chrono::steady_clock).
class SteadyClock final : public Clock {
 public:
  std::uint32_t Milliseconds() const override;
};

// A clock that moves only when told to.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(std::uint32_t start = 0) : now_(start) {}
  std::uint32_t Milliseconds() const override { return now_; }
  void Set(std::uint32_t ms) { now_ = ms; }
  void Advance(std::uint32_t ms) { now_ += ms; }

 private:
  std::uint32_t now_;
};

// The process-wide steady clock.
const Clock& SystemClock();
// Shorthand for SystemClock().Milliseconds().
std::uint32_t SystemMilliseconds();

}  // namespace kv
