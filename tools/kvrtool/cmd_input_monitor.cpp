// kvrtool input-monitor: opens a small window and prints the menu button set
// the game reads (the menu input's Read) as one JSON line each time it changes, until
// Escape or the given number of seconds. For checking keyboards, pads and key
// maps, and for the end-to-end input test under Xvfb.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/keymap.h"
#include "input/input_state.h"
#include "platform/clock.h"
#include "platform/window_events.h"
#include "tools/kvrtool/command.h"

namespace {

// Polls the menu input in a small SDL window and prints what it reports as JSON lines.
// ParseOptions fills a MonitorOptions, RunInputMonitor opens the devices and runs the loop, and
// ButtonNames spells out each mask. SDL and the window come up before the keyboard and joysticks
// are opened, and both devices are closed before SDL_Quit. The ready, focus, button and end lines
// are flushed one by one, so a program reading a pipe gets them as they happen.
constexpr const char* kCaption = "Kelvara input monitor";

struct MonitorOptions {
  double seconds = 0.0;  // 0 = until Escape
  int mode = kv::kMenuModeBoth;
  kv::MenuPlayers players{true, true, false};
};

bool ParseOptions(const std::vector<std::string>& args, MonitorOptions& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--seconds" && hasValue) {
      char* end = nullptr;
      options.seconds = std::strtod(args[++i].c_str(), &end);
      // The number must use up the whole argument: "2.5" is taken, "5s" leaves end at the "s" and
      // is refused.
      if (*end != '\0' || options.seconds < 0) return false;
    } else if (arg == "--mode" && hasValue) {
      const std::string& value = args[++i];
      if (value != "0" && value != "1" && value != "2") return false;
      // Only a single digit passed the test above, so its distance from '0' is the mode: '2' gives
      // 2.
      options.mode = value[0] - '0';
    } else if (arg == "--players" && hasValue) {
      // For modes 0 and 2: "1", "2", "12" or "double" (player 1 on both pads).
      const std::string& value = args[++i];
      // Drops this tool's default of both players first, so that "2" does not leave player 1
      // active.
      options.players = kv::MenuPlayers{};
      if (value == "double") {
        options.players.player1Active = options.players.player1EightPanels = true;
      } else {
        options.players.player1Active = value.find('1') != std::string::npos;
        options.players.player2Active = value.find('2') != std::string::npos;
      }
    } else {
      return false;
    }
  }
  return true;
}

std::string ButtonNames(std::uint32_t mask) {
  static const char* const kNames[] = {"left", "down", "up", "right", "upleft", "upright", "start", "select"};
  std::string names;
  auto add = [&](const std::string& name) {
    if (!names.empty()) names += ",";
    names += "\"" + name + "\"";
  };
  for (int player = 0; player < 2; ++player) {
    for (int bit = 0; bit < 8; ++bit) {
      // Each player has eight bits in the order of kNames, the second player's moved up by the
      // shift. A mask of 0x41 has bits 0 and 6 set and gives "p1.left","p1.start".
      if (mask & (1u << (bit + player * kv::kMenuPlayer2Shift))) add("p" + std::to_string(player + 1) + "." + kNames[bit]);
    }
  }
  if (mask & kv::kMenuEscape) add("escape");
  return "[" + names + "]";
}

int RunInputMonitor(const std::vector<std::string>& args) {
  MonitorOptions options;
  if (!ParseOptions(args, options)) {
    std::fprintf(stderr, "usage: kvrtool input-monitor [--seconds N] [--mode 0|1|2] [--players 1|2|12|double]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // Start-up failures are printed as JSON on standard output, where a reader of the events is
    // already looking.
    std::printf("{\"error\":\"SDL_Init failed: %s\"}\n", SDL_GetError());
    return 1;
  }
  SDL_WM_SetCaption(kCaption, kCaption);
  if (!SDL_SetVideoMode(320, 120, 0, SDL_SWSURFACE)) {
    std::printf("{\"error\":\"no window: %s\"}\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  kv::WindowEvents events;
  kv::InputState input(events);
  const int joysticks = input.joysticks.Open();
  input.keyboard.Open(kv::KeyboardCooperativeFlags(""));
  input.menu.Players() = options.players;
  std::printf("{\"event\":\"ready\",\"window\":\"%s\",\"mode\":%d,\"joysticks\":%d}\n", kCaption, options.mode,
              joysticks);
  std::fflush(stdout);

  const kv::SteadyClock clock;
  const std::uint32_t start = clock.Milliseconds();
  // Whole milliseconds, so 2.5 seconds become 2500; 0 switches the time limit off in the loop.
  const std::uint32_t limitMs = static_cast<std::uint32_t>(options.seconds * 1000.0);
  std::uint32_t previous = 0;
  bool previousFocus = events.WindowHasFocus();
  // The default key map and system bindings, as a first run has them.
  kv::KeyMap keyMap = kv::DefaultKeyMap();
  kv::SystemBindings systemBindings = kv::DefaultSystemBindings();
  long frame = 0;
  const char* reason = "timeout";
  for (;; ++frame) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const std::uint32_t ms = clock.Milliseconds() - start;
    if (limitMs && ms >= limitMs) break;
    const std::uint32_t mask = input.menu.Read(options.mode, ms, keyMap, systemBindings[kv::kSysEscape]);
    if (events.WindowHasFocus() != previousFocus) {
      previousFocus = events.WindowHasFocus();
      std::printf("{\"event\":\"focus\",\"focus\":%s,\"ms\":%u}\n", previousFocus ? "true" : "false", ms);
      std::fflush(stdout);
    }
    // A held button prints once and a full release prints nothing. The release is still stored in
    // previous, so pressing the same button again gives a new line.
    if (mask != previous && mask != 0) {
      std::printf("{\"frame\":%ld,\"ms\":%u,\"mask\":\"0x%05x\",\"buttons\":%s}\n", frame, ms, mask,
                  ButtonNames(mask).c_str());
      std::fflush(stdout);
    }
    previous = mask;
    // Tested after the printing, so the Escape press gets its own line before the end line.
    if (mask & kv::kMenuEscape) {
      reason = "escape";
      break;
    }
    if (events.WindowQuitRequested()) {
      reason = "closed";
      break;
    }
    SDL_Delay(10);
  }
  // Leaving the loop skips its increment, so this counts completed passes; an exit in the very
  // first pass reports 0.
  std::printf("{\"event\":\"end\",\"reason\":\"%s\",\"frames\":%ld}\n", reason, frame);
  std::fflush(stdout);
  input.keyboard.Close();
  input.joysticks.Close();
  SDL_Quit();
  return 0;
}

}  // namespace

// Registered by hand: the command name has a dash, which the macro's
// identifier cannot carry.
static const kvrtool::CommandRegistration kInputMonitorRegistration(
    "input-monitor", "input-monitor [--seconds N] [--mode 0|1|2] [--players 1|2|12|double]", RunInputMonitor);
