/*
 * These tests run ParseCommandLine on short argument lists and compare single fields of the
 * CommandLine it returns. A table covers most switches with their ranges and precedence, one parse
 * per row, while separate tests cover values that hold paths and the helpers that turn start
 * times, styles and levels into numbers. The parser looks for switch texts anywhere in the line
 * except inside path values, so both sides of that rule are tested.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The list holds switches alone, with no program name in front, so an empty list is a start
// without switches.
CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, Defaults) {
  const CommandLine c = Parse({});
  // -1 means no switch was given. 0 cannot mean that, because /log sets the log mode to 0, just as
  // /window and /sdevice:0 set their fields to 0.
  EXPECT_EQ(c.logMode, -1);
  EXPECT_EQ(c.workingSetMinimum, 64u * kMegabyte);
  EXPECT_EQ(c.workingSetMaximum, 128u * kMegabyte);
  EXPECT_EQ(c.fullScreen, -1);
  // 0 lies outside the 20 to 200 that /fps can give, so it marks a rate that was not asked for.
  EXPECT_EQ(c.framesPerSecond, 0);
  EXPECT_EQ(c.soundDevice, -1);
  EXPECT_EQ(c.keyboardFlags, 22);
  EXPECT_TRUE(c.folderScan);
  EXPECT_TRUE(c.shading);
  EXPECT_TRUE(c.priorityBoost);
  EXPECT_FALSE(c.testPlay);
  EXPECT_EQ(c.styleText, "SINGLE");
  EXPECT_EQ(c.levelText, "BASIC");
  EXPECT_EQ(c.musicSpeed, 5);
  EXPECT_EQ(c.scrollModifier, 0);
  EXPECT_EQ(c.startAtMs, 0);
  EXPECT_EQ(c.windowScale, 0.0);
}

// Rows with two switches fix which one wins. /window beats /fullscreen and /skipsearch beats
// /search in either position tested, while a second /priority replaces the first.
TEST(CommandLine, SwitchTable) {
  struct Case {
    std::vector<std::string> args;
    // A lambda without captures converts to this plain function pointer, so one table can read
    // fields of different types. Flags become 0 or 1, and the window scale is multiplied by ten so
    // that 1.5 is compared as the integer 15.
    int (*read)(const CommandLine&);
    int expected;
  };
  // Numbers out of range are clamped, not refused: /fps:10 gives 20, /fps:500 gives 200 and
  // /minsize:300 gives 128. The memory maximum never ends below the minimum in these rows:
  // /maxRAM:32 is raised to the default minimum of 64, and /minRAM:200 lifts the default maximum
  // of 128 to 200. /scroll maps listed factors to codes, such as 0.5 to 7, and an unlisted factor
  // such as 7 gives 0.
  const Case cases[] = {
      {{"/log"}, [](const CommandLine& c) { return c.logMode; }, 0},
      {{"/log2"}, [](const CommandLine& c) { return c.logMode; }, 1},
      {{"/log", "/log2"}, [](const CommandLine& c) { return c.logMode; }, 1},
      {{"/fps:60"}, [](const CommandLine& c) { return c.framesPerSecond; }, 60},
      {{"/fps:10"}, [](const CommandLine& c) { return c.framesPerSecond; }, 20},
      {{"/fps:500"}, [](const CommandLine& c) { return c.framesPerSecond; }, 200},
      {{"/fps:0"}, [](const CommandLine& c) { return c.framesPerSecond; }, 20},
      {{"/fps:75x"}, [](const CommandLine& c) { return c.framesPerSecond; }, 75},
      {{"/maxRAM:32"}, [](const CommandLine& c) { return int(c.workingSetMaximum / kMegabyte); }, 64},
      {{"/maxRAM:32"}, [](const CommandLine& c) { return int(c.workingSetMinimum / kMegabyte); }, 64},
      {{"/minRAM:100", "/maxRAM:300"}, [](const CommandLine& c) { return int(c.workingSetMaximum / kMegabyte); }, 300},
      {{"/minRAM:200"}, [](const CommandLine& c) { return int(c.workingSetMaximum / kMegabyte); }, 200},
      {{"/minRAM:-5"}, [](const CommandLine& c) { return int(c.workingSetMinimum / kMegabyte); }, 0},
      {{"/fullscreen"}, [](const CommandLine& c) { return c.fullScreen; }, 1},
      {{"/window"}, [](const CommandLine& c) { return c.fullScreen; }, 0},
      {{"/fullscreen", "/window"}, [](const CommandLine& c) { return c.fullScreen; }, 0},
      {{"/window", "/fullscreen"}, [](const CommandLine& c) { return c.fullScreen; }, 0},
      {{"/16bpp"}, [](const CommandLine& c) { return c.colourDepth; }, 16},
      {{"/sw", "/hw"}, [](const CommandLine& c) { return c.surfaceMode; }, 1},
      {{"/sw"}, [](const CommandLine& c) { return c.surfaceMode; }, 0},
      {{"/skipsearch", "/search"}, [](const CommandLine& c) { return int(c.folderScan); }, 0},
      {{"/search"}, [](const CommandLine& c) { return int(c.folderScan); }, 1},
      {{"/noshade"}, [](const CommandLine& c) { return int(c.shading); }, 0},
      {{"/minsize:300"}, [](const CommandLine& c) { return c.minTextureSize; }, 128},
      {{"/minsize:2"}, [](const CommandLine& c) { return c.minTextureSize; }, 2},
      {{"/sdevice:2"}, [](const CommandLine& c) { return c.soundDevice; }, 2},
      {{"/sdevice:0"}, [](const CommandLine& c) { return c.soundDevice; }, 0},
      {{"/priority:1"}, [](const CommandLine& c) { return c.threadPriority; }, 1},
      {{"/priority:1", "/priority:2"}, [](const CommandLine& c) { return c.threadPriority; }, 2},
      {{"/boost:0"}, [](const CommandLine& c) { return int(c.priorityBoost); }, 0},
      {{"/key:exclusive", "/key:bg"}, [](const CommandLine& c) { return c.keyboardFlags; }, 0},
      {{"/key:win"}, [](const CommandLine& c) { return c.keyboardFlags; }, 6},
      {{"/key:nonexclusive", "/key:bg"}, [](const CommandLine& c) { return c.keyboardFlags; }, 10},
      {{"/key:exclusive", "/key:fg"}, [](const CommandLine& c) { return c.keyboardFlags; }, 5},
      {{"/speed:1"}, [](const CommandLine& c) { return c.musicSpeed; }, 1},
      {{"/speed:9"}, [](const CommandLine& c) { return c.musicSpeed; }, 9},
      {{"/speed:5"}, [](const CommandLine& c) { return c.musicSpeed; }, 5},
      {{"/speed:0"}, [](const CommandLine& c) { return c.musicSpeed; }, 5},
      {{"/scroll:1.5"}, [](const CommandLine& c) { return c.scrollModifier; }, 1},
      {{"/scroll:8"}, [](const CommandLine& c) { return c.scrollModifier; }, 6},
      {{"/scroll:0.5"}, [](const CommandLine& c) { return c.scrollModifier; }, 7},
      {{"/scroll:0.75"}, [](const CommandLine& c) { return c.scrollModifier; }, 8},
      {{"/scroll:7"}, [](const CommandLine& c) { return c.scrollModifier; }, 0},
      {{"/p2"}, [](const CommandLine& c) { return c.side; }, 1},
      {{"/p1", "/p2"}, [](const CommandLine& c) { return c.side; }, 1},
      {{"/dark"}, [](const CommandLine& c) { return int(c.dark); }, 1},
      {{"/tick:1"}, [](const CommandLine& c) { return int(c.tick); }, 1},
      {{"/tick:0"}, [](const CommandLine& c) { return int(c.tick); }, 0},
      {{"/showsm"}, [](const CommandLine& c) { return int(c.showSm); }, 1},
      {{"/altcombo"}, [](const CommandLine& c) { return int(c.altCombo); }, 1},
      {{"/altmovie"}, [](const CommandLine& c) { return int(c.altMovie); }, 1},
      {{"/v5hack"}, [](const CommandLine& c) { return int(c.v5hack); }, 1},
      {{"/sdl"}, [](const CommandLine& c) { return int(c.sdlSwitch); }, 1},
      {{"/scale:2"}, [](const CommandLine& c) { return int(c.windowScale * 10); }, 20},
      {{"/scale:1.5"}, [](const CommandLine& c) { return int(c.windowScale * 10); }, 15},
      {{"/scale:-3"}, [](const CommandLine& c) { return int(c.windowScale * 10); }, 0},
      {{"--help"}, [](const CommandLine& c) { return int(c.help); }, 1},
      {{"--version"}, [](const CommandLine& c) { return int(c.version); }, 1},
      // Substring search over the joined line: a switch may sit inside a word.
      {{"x/log2y"}, [](const CommandLine& c) { return c.logMode; }, 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The joined arguments label a failure, since many rows read the same field.
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(c.read(Parse(c.args)), c.expected) << shown;
  }
}

// A path value ends with its argument and not at the first space, because song folders may have
// spaces in their names.
TEST(CommandLine, PathValuesRunToTheEndOfTheirArgument) {
  const CommandLine c =
      Parse({"/test:Songs/Demo/First Steps  ", "/style:DOUBLE", "/level:MANIAC", "/startat:1:30", "/log"});
  EXPECT_TRUE(c.testPlay);
  // The space inside the name is kept and the two at the end are dropped.
  EXPECT_EQ(c.testPath, "Songs/Demo/First Steps");
  EXPECT_EQ(c.styleText, "DOUBLE");
  EXPECT_EQ(c.levelText, "MANIAC");
  // The flag is needed beside the time, since 0 ms is both the default and what a text such as
  // "-5" parses to.
  EXPECT_TRUE(c.startAtGiven);
  // 1:30 is 1 * 60000 + 30 * 1000 = 90000 ms.
  EXPECT_EQ(c.startAtMs, 90000);
  // A switch in an argument of its own still counts after a path value.
  EXPECT_EQ(c.logMode, 0);
}

// Each piece of this path would be a switch if the search saw it, so the value must be kept out of
// the search. Otherwise a song's folder name could change the game's options.
TEST(CommandLine, SwitchTextsInsideAPathDoNotCount) {
  const CommandLine c = Parse({"/test:Songs/dark/p2/log2/fps:90/skipsearch"});
  EXPECT_EQ(c.testPath, "Songs/dark/p2/log2/fps:90/skipsearch");
  EXPECT_FALSE(c.dark);
  EXPECT_EQ(c.side, 0);
  EXPECT_EQ(c.logMode, -1);
  EXPECT_EQ(c.framesPerSecond, 0);
  EXPECT_TRUE(c.folderScan);
}

// The folder value follows the same rule as the test path, and both can be given together without
// one running into the other. The /p2 after them is still found.
TEST(CommandLine, GameFolderRunsToTheEndOfItsArgument) {
  const CommandLine c = Parse({"/game:/home/a b/log/fps:90 ", "/test:Songs/Demo/First Steps", "/p2"});
  EXPECT_EQ(c.gameFolder, "/home/a b/log/fps:90");
  EXPECT_EQ(c.testPath, "Songs/Demo/First Steps");
  EXPECT_EQ(c.side, 1);
  EXPECT_EQ(c.logMode, -1);
  EXPECT_EQ(c.framesPerSecond, 0);
  EXPECT_EQ(Parse({"/log"}).gameFolder, "");
}

// The form of the text decides the unit: a colon splits minutes from seconds, a decimal point
// means seconds, and a bare whole number is milliseconds. So "90.5" gives 90500 but "90" gives 90.
// Negative, unreadable and empty texts give 0.
TEST(CommandLine, StartTimeForms) {
  struct Case {
    const char* text;
    int ms;
  };
  for (const Case& c : {Case{"1:30", 90000}, Case{"90.5", 90500}, Case{"90", 90}, Case{"0:02.25", 2250},
                        Case{"2:", 120000}, Case{"-5", 0}, Case{"abc", 0}, Case{"", 0}}) {
    EXPECT_EQ(ParseStartTime(c.text), c.ms) << c.text;
  }
}

TEST(CommandLine, TestPlayStyleAndLevelTexts) {
  EXPECT_EQ(TestPlayStyle("SINGLE"), 0);
  EXPECT_EQ(TestPlayStyle("DOUBLE"), 1);
  EXPECT_EQ(TestPlayStyle("SOLO"), 2);
  // A style that test play does not know gives -1, which is distinct from the valid index 0.
  EXPECT_EQ(TestPlayStyle("COUPLE"), -1);
  // SMANIAC contains MANIAC, so a search for the shorter text first would wrongly give 2.
  EXPECT_EQ(TestPlayDifficulty("SMANIAC"), 3);
  EXPECT_EQ(TestPlayDifficulty("MANIAC"), 2);
  EXPECT_EQ(TestPlayDifficulty("TRICK"), 1);
  EXPECT_EQ(TestPlayDifficulty("ANOTHER"), 1);
  EXPECT_EQ(TestPlayDifficulty("BASIC"), 0);
  // The match is case-sensitive.
  EXPECT_EQ(TestPlayDifficulty("basic"), -1);
}

}  // namespace
}  // namespace kv
