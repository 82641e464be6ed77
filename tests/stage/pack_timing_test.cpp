// A pack chart's tempo change, stop, delay and warp played on the real stage:
// every note's due time against the times worked out by hand, and the three
// ways a file may write a warp playing the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage/pack_play.h"

namespace kv {
namespace {

// Beats 0-3, 4-7 and 8-11 one row a beat; beats 12-15.5 two rows a beat.
// Notes at beats 1, 2, 3, 4, 5, 10, 12.5, 13 (both jumped over), 14 and 15.
constexpr const char* kNotes =
    "0000\n1000\n0100\n0010\n,\n0001\n1000\n0000\n0000\n,\n0000\n0000\n0100\n0000\n,\n"
    "0000\n0010\n0001\n0000\n1000\n0000\n0100\n0000\n";

std::string Song(const std::string& timing) {
  return "#TITLE:Timing;#OFFSET:-0.1;" + timing + "\n#NOTES:dance-single::Easy:4::\n" + kNotes + ";\n";
}

using Played = testing::PackPlay;

Played Play(const std::string& text, int fps) {
  PlaySimulationOptions options;
  options.fps = fps;
  return testing::PlayPackSingle(text, "timing.sm", options);
}

TEST(PackTiming, DueTimesWorkedByHand) {
  // 100 ms to beat 0; 500 ms a beat to beat 8, 250 after it; the stop at
  // beat 2 holds 500 ms after its note, the delay at beat 4 holds 250 ms
  // before its note; beats 12 to 14 take no time.
  const double due[] = {
      100 + 500,                          // beat 1
      100 + 1000,                         // beat 2, before its stop
      100 + 1500 + 500,                   // beat 3
      100 + 2000 + 500 + 250,             // beat 4, after its delay
      100 + 2500 + 500 + 250,             // beat 5
      100 + 4000 + 500 + 750,             // beat 10
      100 + 4000 + 1500 - 500 + 750,      // beat 14: 6 beats at 250, less the 2 jumped over
      100 + 4000 + 1750 - 500 + 750,      // beat 15
  };
  const std::string timing = "#BPMS:0=120,8=240;#STOPS:2=0.5;#DELAYS:4=0.25;#WARPS:12=2;";
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    const Played played = Play(Song(timing), fps);
    ASSERT_EQ(played.loaded, 1);
    ASSERT_EQ(played.result.notes.size(), std::size(due));
    for (std::size_t i = 0; i < std::size(due); ++i) {
      EXPECT_NEAR(played.result.notes[i].due, due[i], 0.01) << "note " << i;
    }
    const StageResult& r = played.result.results[0];
    EXPECT_EQ(r.Count(kPerfect), 8);
    EXPECT_EQ(r.MaxDancePoints(), 16);  // the two jumped-over notes are not counted
  }
}

TEST(PackTiming, OldStyleWarpsPlayAsWarps) {
  const Played warp = Play(Song("#BPMS:0=120,8=240;#WARPS:12=2;"), 60);
  struct Case {
    const char* what;
    std::string timing;
  };
  const Case cases[] = {
      // 0.5 s at 240 BPM is 2 beats.
      {"a negative stop", "#BPMS:0=120,8=240;#STOPS:12=-0.5;"},
      // One beat back at 240, then 240 forward through the same time: 2 beats.
      {"a negative tempo", "#BPMS:0=120,8=240,12=-240,13=240;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Played played = Play(Song(c.timing), 60);
    ASSERT_EQ(played.result.notes.size(), warp.result.notes.size());
    for (std::size_t i = 0; i < warp.result.notes.size(); ++i) {
      EXPECT_NEAR(played.result.notes[i].due, warp.result.notes[i].due, 0.01) << "note " << i;
    }
    EXPECT_EQ(played.result.results[0].Count(kPerfect), static_cast<int>(warp.result.notes.size()));
  }
}

TEST(PackTiming, TheOffsetKeepsItsFractionOfAMillisecond) {
  const Played played = Play("#TITLE:T;#OFFSET:-0.1234;#BPMS:0=120;\n#NOTES:dance-single::Easy:4::\n0000\n1000\n0000\n0000\n;", 60);
  ASSERT_EQ(played.result.notes.size(), 1u);
  EXPECT_NEAR(played.result.notes[0].due, 123.4 + 500, 0.001);
}

}  // namespace
}  // namespace kv
