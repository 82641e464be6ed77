// Measures FrameClock pacing on the real timer thread: frames that draw for
// a varying part of the period, at 60 and 200 frames per second, for 10 s
// each (--seconds N to change), then the same with a slow frame (1.5
// periods) every 30 frames. Prints the mean period per timer tick, the worst
// lateness against the timer grid and the drift of the last frame against
// the ideal. A slow frame is late by construction; the frame after it goes at
// once (the tick it missed is still set), which puts the run back on the grid.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_clock.h"

namespace {

using Steady = std::chrono::steady_clock;

double Microseconds(Steady::time_point t, Steady::time_point origin) {
  return std::chrono::duration<double, std::micro>(t - origin).count();
}

void BusyFor(double microseconds) {
  const auto until = Steady::now() + std::chrono::duration<double, std::micro>(microseconds);
  while (Steady::now() < until) {
  }
}

void Measure(int fps, double seconds, bool slowFrames) {
  kv::TimerThread timer;
  kv::FrameClock clock(kv::SystemClock(), timer);
  clock.SetFramesPerSecond(fps);
  clock.CreateEvent();
  clock.Start();
  const double period = clock.Period() * 1000.0;  // microseconds
  std::mt19937 random(fps);
  std::uniform_real_distribution<double> work(0.1, 0.6);
  std::vector<double> releases;
  clock.WaitForTick();
  clock.WaitForTick();  // settle onto the timer grid
  const auto origin = Steady::now();
  const auto end = origin + std::chrono::duration<double>(seconds);
  for (int frame = 0; Steady::now() < end; ++frame) {
    const bool slow = slowFrames && frame % 30 == 29;
    BusyFor(period * (slow ? 1.5 : work(random)));
    clock.WaitForTick();
    releases.push_back(Microseconds(Steady::now(), origin));
  }
  clock.Stop();
  const double first = releases.front();
  const double elapsed = releases.back() - first;
  // The timer grid: first release + k periods. Lateness is how far each
  // release sits behind the grid point it belongs to.
  double worstLate = 0.0;
  for (double r : releases) {
    const double sinceFirst = r - first;
    const double k = std::floor(sinceFirst / period + 0.5);
    worstLate = std::max(worstLate, sinceFirst - k * period);
  }
  const double ticks = std::floor(elapsed / period + 0.5);
  const double drift = elapsed - ticks * period;
  std::printf("fps %3d %-16s period %4.1f ms  frames %5zu  ticks %5.0f  mean period per tick %8.4f ms  "
              "worst lateness %6.3f ms  drift %+7.3f ms\n",
              fps, slowFrames ? "(slow frames):" : "(steady):", period / 1000.0, releases.size(), ticks,
              elapsed / ticks / 1000.0, worstLate / 1000.0, drift / 1000.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
  }
  for (int fps : {60, 200}) Measure(fps, seconds, false);
  for (int fps : {60, 200}) Measure(fps, seconds, true);
  return 0;
}
