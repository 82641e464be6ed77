/*
 * Cuts the steady clock's milliseconds to 32 bits, so the count wraps about every 49.7 days and
 * elapsed time needs unsigned subtraction.
 */
#include "platform/clock.h"

#include <chrono>

namespace kv {

std::uint32_t SteadyClock::Milliseconds() const {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const Clock& SystemClock() {
  static const SteadyClock clock;
  return clock;
}

std::uint32_t SystemMilliseconds() { return SystemClock().Milliseconds(); }

}  // namespace kv
