#pragma once
// The game's command line. The arguments are joined with single blanks and
// a switch counts when its text occurs anywhere in that line. The values of
// "/test:", "/style:", "/level:", "/startat:" and "/game:" run to the end of the
// argument that holds them (so paths with "/" and blanks work) and are not
// searched for other switches.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kVersionText = "Kelvara 0.1.0";
inline constexpr std::uint32_t kMegabyte = 1048576;

struct CommandLine {
  std::string text;                  // the joined line
  bool help = false;                 // "--help"
  bool version = false;              // "--version"
  int logMode = -1;                  // -1 off, 0 "/log", 1 "/log2"
  std::uint32_t workingSetMinimum = 64 * kMegabyte;
  std::uint32_t workingSetMaximum = 128 * kMegabyte;
  bool sdlSwitch = false;            // "/sdl" given (the SDL back end is used in any case)
  int fullScreen = -1;               // -1 the "Screen" setting decides, 0 "/window", 1 "/fullscreen"
  int colourDepth = 0;               // 16 with "/16bpp"
  int surfaceMode = 0;               // 1 with "/hw"
  bool anySize = false;              // "/anysize" (3D back end only; kept)
  int minTextureSize = 0;            // "/minsize:" 0..128
  bool v5hack = false;
  bool folderScan = true;            // "/skipsearch" turns it off
  bool altMovie = false;
  bool shading = true;               // "/noshade" turns it off
  bool altCombo = false;
  bool showSm = false;
  int framesPerSecond = 0;           // 0 = FrameClock off, else 20..200
  int soundDevice = -1;              // "/sdevice:" as given (1-based); checked against the device list
  int threadPriority = 0;            // 0 normal, 1 above normal, 2 time critical
  bool priorityBoost = true;         // "/boost:0" turns it off
  int keyboardFlags = 22;            // cooperative flags of the "/key:" switches
  double windowScale = 0.0;          // "/scale:N"; 0 = not given
  std::string gameFolder;            // "/game:FOLDER"; "" = not given
  // Test play.
  bool testPlay = false;             // "/test:" given
  std::string testPath;
  std::string styleText = "SINGLE";
  std::string levelText = "BASIC";
  int side = 0;                      // 0 player 1, 1 player 2
  int musicSpeed = 5;                // 1..9, 5 normal
  int scrollModifier = 0;            // 0 none, 1..8
  bool dark = false;
  bool startAtGiven = false;
  int startAtMs = 0;
  bool tick = false;                 // "/tick:1"
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
CommandLine ParseCommandLine(int argc, char** argv);  // argv[0] is the program

// "/startat:" value: "M:S" minutes and seconds (S may have a fraction), a
// value with "." seconds, else whole milliseconds. Never negative.
int ParseStartTime(std::string_view value);
// Test-play style from the "/style:" text: 0 SINGLE, 1 DOUBLE, 2 SOLO, -1 none.
int TestPlayStyle(std::string_view text);
// Test-play difficulty from the "/level:" text: 3 SMANIAC, 2 MANIAC,
// 1 ANOTHER/TRICK, 0 BASIC, -1 none.
int TestPlayDifficulty(std::string_view text);

// The text --help prints.
std::string CommandLineHelp();

}  // namespace kv
