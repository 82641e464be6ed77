#pragma once
// The settings, run-time settings, key map and system bindings the game
// state owns, handed together to what reads more than one of them (the
// menu screens' devices, the stage's keys).
#include "common/keymap.h"
#include "common/run_time_settings.h"
#include "common/settings.h"

namespace kv {

struct SettingsRecords {
  Settings& settings;
  RunTimeSettings& runTime;
  KeyMap& keyMap;
  SystemBindings& systemBindings;
};

}  // namespace kv
