// Presses a key at chosen moments of the monotonic clock, for the sync tests.
// One long-lived X connection and the XTest extension: each key-down goes to
// the X server at an absolute deadline (clock_nanosleep), with nothing
// spawned per press, and the line printed for it tells when it left.
//
//   kv_timed_keys KEY COUNT PERIOD_MS HOLD_MS [JITTER_MS [FIRST_US]]
//
// KEY is an X key name ("a", "Left"). The first press is due at FIRST_US
// (microseconds of CLOCK_MONOTONIC; 0 or none: 200 ms after the tool
// starts); press i goes down PERIOD_MS x i + a pseudo-random delay in
// [0, JITTER_MS) after that (the same sequence on every run) and up HOLD_MS
// later. The delays put the presses at unrelated phases of the
// game's frame; times may have fractions. For each press a line
//   press I due DUE_US sent SENT_US synced SYNCED_US
// gives, in microseconds of CLOCK_MONOTONIC (the game's steady clock), the
// deadline, the moment the key-down was sent and the moment the server
// had taken it (XSync returned). Exit 0, or 2 with a message.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr long kNsPerUs = 1000;

long long MonotonicUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / kNsPerUs;
}

timespec FromUs(long long us) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(us / 1000000);
  t.tv_nsec = static_cast<long>(us % 1000000) * kNsPerUs;
  return t;
}

void SleepUntilUs(long long us) {
  const timespec deadline = FromUs(us);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

bool ParseCount(std::string_view text, long long& value) {
  char* end = nullptr;
  const std::string text0(text);
  errno = 0;
  value = std::strtoll(text0.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0' && value >= 0;
}

// Milliseconds with an optional fraction, to whole microseconds.
bool ParseMsToUs(std::string_view text, long long& us) {
  char* end = nullptr;
  const std::string text0(text);
  errno = 0;
  const double ms = std::strtod(text0.c_str(), &end);
  if (errno != 0 || !end || *end != '\0' || !(ms >= 0.0) || ms > 1e9) return false;
  us = std::llround(ms * 1000.0);
  return true;
}

// Owns the display connection.
class Connection final {
 public:
  Connection() : display_(XOpenDisplay(nullptr)) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ::Display* get() const { return display_; }

 private:
  ::Display* display_;
};

constexpr long long kStartUs = 200000;

// The delays' fixed pseudo-random sequence (a 64-bit LCG).
class Delays {
 public:
  long long Next(long long rangeUs) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;  // [0, 1)
    return static_cast<long long>(unit * static_cast<double>(rangeUs));
  }

 private:
  unsigned long long state_ = 0x6b656c76617261ULL;
};

int Fail(const char* message) {
  std::fprintf(stderr, "kv_timed_keys: %s\n", message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 7) return Fail("usage: kv_timed_keys KEY COUNT PERIOD_MS HOLD_MS [JITTER_MS [FIRST_US]]");
  long long count = 0, periodUs = 0, holdUs = 0, jitterUs = 0, firstUs = 0;
  if (!ParseCount(argv[2], count) || !ParseMsToUs(argv[3], periodUs) || !ParseMsToUs(argv[4], holdUs) ||
      (argc >= 6 && !ParseMsToUs(argv[5], jitterUs)) || (argc == 7 && !ParseCount(argv[6], firstUs))) {
    return Fail("COUNT and FIRST_US are whole numbers, PERIOD_MS, HOLD_MS and JITTER_MS numbers of 0 or more");
  }
  if (holdUs + jitterUs >= periodUs && count > 1) return Fail("HOLD_MS + JITTER_MS must be shorter than PERIOD_MS");
  Connection display;
  if (!display.get()) return Fail("cannot open the X display");
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) return Fail("no XTest extension");
  const KeySym sym = XStringToKeysym(argv[1]);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display.get(), sym);
  if (code == 0) return Fail("unknown key name");
  // Lets the clock and the connection settle before the first press.
  XSync(display.get(), False);
  const long long first = firstUs > 0 ? firstUs : MonotonicUs() + kStartUs;
  Delays delays;
  for (long long i = 0; i < count; ++i) {
    const long long due = first + i * periodUs + delays.Next(jitterUs);
    SleepUntilUs(due);
    const long long sent = MonotonicUs();
    XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
    XSync(display.get(), False);
    const long long synced = MonotonicUs();
    std::printf("press %lld due %lld sent %lld synced %lld\n", i, due, sent, synced);
    SleepUntilUs(due + holdUs);
    XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
    XSync(display.get(), False);
  }
  std::fflush(stdout);
  return 0;
}
