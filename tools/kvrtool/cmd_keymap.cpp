// kvrtool keymap [kvr2.inp]: loads the key map with the game's own load
// rules (missing or wrongly sized file: the defaults) and prints every
// player's controls as JSON: keys (the codes and the names the options menu
// shows), joystick and button (-1 = none).
#include <cstdio>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "common/keymap.h"
#include "input/key_codes.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"

namespace {

// Starts from the default key map, lets the file replace it, and prints both players' bindings as
// nested JSON objects. RunKeyMap walks players and controls and hands each binding to
// PrintBinding. The names are looked up by the control number that is cast to kv::Control, so
// their order must follow that enumeration.
constexpr const char* kControlNames[kv::kControlsPerPlayer] = {"Up",       "Down",   "Left",  "Right",
                                                               "Up Left", "Up Right", "Select", "Start"};

std::string JsonText(const std::string& text) {
  return kvrtool::Json::Quote(text);
}

// A key's name as the key configuration page writes it; "" for no key.
std::string KeyNameText(int code) {
  if (code < 1) return "";
  std::string name;
  kv::KeyName(code, name);
  return name;
}

void PrintBinding(const char* name, const kv::KeyBinding& b, bool last) {
  std::printf("    \"%s\": {\"key1\": %d, \"key1Name\": %s, \"key2\": %d, \"key2Name\": %s, \"joystick\": %d, "
              "\"button\": %d, \"source\": %d}%s\n",
              name, b.key1, JsonText(KeyNameText(b.key1)).c_str(), b.key2, JsonText(KeyNameText(b.key2)).c_str(),
              b.joystick, b.button, b.source, last ? "" : ",");
}

int RunKeyMap(const std::vector<std::string>& args) {
  // A word that starts with a dash is taken for an option and refused, not tried as a file name.
  if (args.size() > 1 || (args.size() == 1 && !args[0].empty() && args[0][0] == '-')) {
    std::fprintf(stderr, "usage: kvrtool keymap [kvr2.inp]\n");
    return 2;
  }
  const std::string path = args.empty() ? kv::kKeyMapFileName : args[0];
  kv::KeyMap map = kv::DefaultKeyMap();
  // The result only feeds the "loaded" field; the exit code is 0 with or without a file.
  const int taken = kv::ReadKeyMapFile(path, map);
  std::printf("{\n  \"file\": %s,\n  \"loaded\": %s,\n", JsonText(path).c_str(), taken ? "true" : "false");
  for (int player = 0; player < 2; ++player) {
    std::printf("  \"Player %d\": {\n", player + 1);
    for (int c = 0; c < kv::kControlsPerPlayer; ++c) {
      // JSON allows no comma after the last member, so the final control is flagged.
      PrintBinding(kControlNames[c], map.For(player, static_cast<kv::Control>(c)), c + 1 == kv::kControlsPerPlayer);
    }
    std::printf("  }%s\n", player == 0 ? "," : "");
  }
  std::printf("}\n");
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(keymap, "keymap [kvr2.inp]", RunKeyMap);
