/*
 * Builds a CommandLine from the program's arguments. They are joined into one Line, the free-text
 * values are cut out and blanked, and what is left is searched for switches, with numbers held to
 * their ranges. The cutting has to come first, or a folder such as /songs/dark would switch on
 * Dark. The start time is converted during parsing, while style and level stay text for
 * TestPlayStyle and TestPlayDifficulty to turn into indices. Unknown switches are passed over
 * without a message.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "input/keyboard.h"
#include "library/chart_index.h"

namespace kv {
namespace {

// text and original keep the same length, so a position found in one is valid in the other and can
// be compared with argumentEnds.
struct Line {
  std::string text;      // searched for switches (values blanked out)
  std::string original;  // as joined
  std::vector<std::size_t> argumentEnds;

  bool Has(std::string_view sw) const { return text.find(sw) != std::string::npos; }

  // Decimal number right behind the switch, as the C library reads it.
  long Number(std::string_view sw, long fallback = 0) const {
    const std::size_t at = text.find(sw);
    // The fallback is only for an absent switch: "/fps:" with no number behind it reads as 0.
    // strtol skips blanks, so a number given as the next argument is read too.
    if (at == std::string::npos) return fallback;
    return std::strtol(text.c_str() + at + sw.size(), nullptr, 10);
  }

  // The value of a path-like switch: up to the end of its argument, trailing
  // blanks cut. The value is blanked in the searched text.
  bool TakeValue(std::string_view sw, std::string& value) {
    const std::size_t at = text.find(sw);
    if (at == std::string::npos) return false;
    const std::size_t begin = at + sw.size();
    std::size_t end = original.size();
    // The first argument end at or after begin closes the value. For "/test:/songs/My Song"
    // followed by "/dark" the ends are 20 and 26 and begin is 6, so the value is the 14 characters
    // up to 20, inner blank included. An end equal to begin gives an empty value.
    for (std::size_t e : argumentEnds) {
      if (e >= begin) {
        end = e;
        break;
      }
    }
    value = original.substr(begin, end - begin);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // Overwriting with blanks instead of erasing keeps the later positions in step with original
    // and argumentEnds.
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(begin), text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    return true;
  }
};

Line JoinArguments(const std::vector<std::string>& args) {
  Line line;
  for (const std::string& arg : args) {
    if (!line.original.empty()) line.original += ' ';
    line.original += arg;
    line.argumentEnds.push_back(line.original.size());
  }
  line.text = line.original;
  return line;
}

int ClampedInt(long value, long low, long high) { return static_cast<int>(std::clamp(value, low, high)); }

void ReadTestPlaySwitches(Line& line, CommandLine& c) {
  // 5 is left out because it is the normal speed musicSpeed already holds.
  constexpr int kSpeeds[] = {1, 2, 3, 4, 6, 7, 8, 9};
  for (int speed : kSpeeds) {
    if (line.Has("/speed:" + std::to_string(speed))) {
      c.musicSpeed = speed;
      break;
    }
  }
  constexpr const char* kScrolls[] = {"1.5", "2", "3", "4", "5", "8", "0.5", "0.75"};
  for (int i = 0; i < 8; ++i) {
    if (line.Has(std::string("/scroll:") + kScrolls[i])) {
      // The stored value is the position in the list plus one, since 0 means no modifier:
      // "/scroll:1.5" gives 1 and "/scroll:0.75" gives 8.
      c.scrollModifier = i + 1;
      break;
    }
  }
  c.dark = line.Has("/dark");
  c.side = line.Has("/p2") ? 1 : 0;
  c.tick = line.Has("/tick:1");
}

}  // namespace

// The colon is looked for first, so a point behind it belongs to the seconds: "1:30.5" gives 60000
// + 30500 = 90500 ms. Without a colon, "2.5" gives 2500 and "1500" stays 1500.
int ParseStartTime(std::string_view value) {
  const std::string text(value);
  double ms = 0.0;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    ms = std::strtol(text.c_str(), nullptr, 10) * 60000.0 + std::strtod(text.c_str() + colon + 1, nullptr) * 1000.0;
  } else if (text.find('.') != std::string::npos) {
    ms = std::strtod(text.c_str(), nullptr) * 1000.0;
  } else {
    ms = static_cast<double>(std::strtol(text.c_str(), nullptr, 10));
  }
  // Written as a negated comparison so that a NaN, which strtod can return, also ends up as 0.
  if (!(ms > 0.0)) return 0;
  // The cap is applied before the conversion, because a larger value might not fit an int.
  return ms > 2e9 ? 2000000000 : static_cast<int>(std::lround(ms));
}

int TestPlayStyle(std::string_view text) {
  for (int style : {kPlaySingle, kPlayDouble, kPlaySolo}) {
    if (text.find(kPlayStyleNames[style]) != std::string_view::npos) return style;
  }
  return -1;
}

int TestPlayDifficulty(std::string_view text) {
  // SMANIAC before MANIAC, which it contains; TRICK is another word for ANOTHER.
  auto has = [text](int difficulty) { return text.find(DifficultyName(difficulty)) != std::string_view::npos; };
  if (has(kSManiac)) return kSManiac;
  if (has(kManiac)) return kManiac;
  if (has(kAnother) || text.find("TRICK") != std::string_view::npos) return kAnother;
  if (has(kBasic)) return kBasic;
  return -1;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (const std::string& arg : args) {
    // These two must equal a whole argument, so the same words inside a path do not count.
    if (arg == "--help") c.help = true;
    if (arg == "--version") c.version = true;
  }
  Line line = JoinArguments(args);
  c.text = line.original;
  std::string startAt;
  // These calls must precede every Has and Number below. An absent switch leaves its field alone,
  // which is how styleText and levelText keep their defaults SINGLE and BASIC.
  line.TakeValue("/game:", c.gameFolder);
  c.testPlay = line.TakeValue("/test:", c.testPath);
  line.TakeValue("/style:", c.styleText);
  line.TakeValue("/level:", c.levelText);
  c.startAtGiven = line.TakeValue("/startat:", startAt);
  if (c.startAtGiven) c.startAtMs = ParseStartTime(startAt);

  // "/log" also occurs inside "/log2", so the longer switch has to be tested first.
  if (line.Has("/log2")) {
    c.logMode = 1;
  } else if (line.Has("/log")) {
    c.logMode = 0;
  }
  // Values in MB; kept within what a 32-bit byte count holds.
  if (line.Has("/minRAM:")) c.workingSetMinimum = ClampedInt(line.Number("/minRAM:"), 0, 4095) * kMegabyte;
  if (line.Has("/maxRAM:")) c.workingSetMaximum = ClampedInt(line.Number("/maxRAM:"), 0, 4095) * kMegabyte;
  // Keeps the maximum from falling below the minimum: "/minRAM:200" alone raises the default
  // maximum of 128 MB to 200 MB.
  c.workingSetMaximum = std::max(c.workingSetMaximum, c.workingSetMinimum);
  c.sdlSwitch = line.Has("/sdl");
  c.altMovie = line.Has("/altmovie");
  c.shading = !line.Has("/noshade");
  if (line.Has("/16bpp")) c.colourDepth = 16;
  if (line.Has("/fullscreen")) c.fullScreen = 1;
  // Where opposite switches are both given, the later test wins whatever their order on the line:
  // "/window" beats "/fullscreen", and likewise "/hw" beats "/sw" and "/skipsearch" beats
  // "/search".
  if (line.Has("/window")) c.fullScreen = 0;
  if (line.Has("/sw")) c.surfaceMode = 0;
  if (line.Has("/hw")) c.surfaceMode = 1;
  c.anySize = line.Has("/anysize");
  if (line.Has("/search")) c.folderScan = true;
  if (line.Has("/skipsearch")) c.folderScan = false;
  c.altCombo = line.Has("/altcombo");
  if (line.Has("/minsize:")) c.minTextureSize = ClampedInt(line.Number("/minsize:"), 0, 128);
  c.v5hack = line.Has("/v5hack");
  // A given switch never yields 0, which stands for no pacing: "/fps:0" becomes 20.
  if (line.Has("/fps:")) c.framesPerSecond = ClampedInt(line.Number("/fps:"), 20, 200);
  c.showSm = line.Has("/showsm");
  if (line.Has("/priority:1")) c.threadPriority = 1;
  if (line.Has("/priority:2")) c.threadPriority = 2;
  c.priorityBoost = !line.Has("/boost:0");
  if (line.Has("/sdevice:")) c.soundDevice = ClampedInt(line.Number("/sdevice:"), -1, 1000000);
  if (line.Has("/scale:")) {
    const std::size_t at = line.text.find("/scale:");
    // Read apart from Number because the scale may have a fraction; 7 is the length of "/scale:".
    const double scale = std::strtod(line.text.c_str() + at + 7, nullptr);
    // A scale outside the range counts as not given instead of being clamped, so 20 becomes 0.0
    // and not 16.
    c.windowScale = scale > 0.0 && scale <= 16.0 ? scale : 0.0;
  }
  c.keyboardFlags = KeyboardCooperativeFlags(line.text);
  ReadTestPlaySwitches(line, c);
  return c;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

// The defaults and ranges printed here are plain text, so they must be changed together with the
// CommandLine defaults and the clamps in ParseCommandLine.
std::string CommandLineHelp() {
  return std::string(kVersionText) +
         "\n"
         "usage: kelvara [switches]\n"
         "The game folder: the working folder when it holds a Skins folder, else\n"
         "$XDG_DATA_HOME/kelvara (~/.local/share/kelvara), made on first start.\n"
         "  /game:FOLDER             use FOLDER as the game folder (to the end of the argument)\n"
         "  /log, /log2              write kvr2.log (normal, verbose)\n"
         "  /minRAM:N, /maxRAM:N     memory bounds in MB (default 64, 128)\n"
         "  /fullscreen, /window     screen mode (default: the Screen setting)\n"
         "  /scale:N                 window scale factor (SDL12COMPAT_WINDOW_SCALING)\n"
         "  /16bpp                   ask for 16-bit colour\n"
         "  /sw, /hw                 software surface (default) or hardware surface\n"
         "  /sdl                     SDL video back end (always used here)\n"
         "  /anysize, /minsize:N, /v5hack   3D back end options (accepted, no effect)\n"
         "  /fps:N                   pace screens at N frames per second (20..200)\n"
         "  /search, /skipsearch     scan the Songs folder at start (default) or not\n"
         "  /altmovie                alternative movie drawing\n"
         "  /noshade                 no shading of the song wheel\n"
         "  /altcombo                battery lives as text\n"
         "  /showsm                  list songs whose only chart is SMANIAC\n"
         "  /sdevice:N               sound device N (as listed in the log)\n"
         "  /priority:1, /priority:2 main thread above normal or time critical\n"
         "  /boost:0                 no dynamic priority boost\n"
         "  /key:exclusive /key:nonexclusive /key:fg /key:bg /key:nowin /key:win\n"
         "                           keyboard cooperative flags (logged only)\n"
         "Test play of one song folder:\n"
         "  /test:PATH               the folder holding the song file (to the end of the argument)\n"
         "  /style:SINGLE|DOUBLE|SOLO   /level:BASIC|ANOTHER|TRICK|MANIAC|SMANIAC\n"
         "  /p1, /p2                 player side\n"
         "  /speed:N                 music speed N/5 (1..9)\n"
         "  /scroll:X                1.5, 2, 3, 4, 5, 8, 0.5 or 0.75\n"
         "  /dark                    Dark modifier\n"
         "  /startat:T               M:S, seconds with a point, or milliseconds\n"
         "  /tick:1                  beat tick\n"
         "  --help, --version        print and exit\n";
}

}  // namespace kv
