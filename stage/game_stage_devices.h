#pragma once
#include "common/keymap.h"
#include "gameplay/stage_devices.h"

namespace kv {

// The game's own devices: steady clock, GameFrameClock, PresentFrame, the
// keyboard and joysticks through the key map and system bindings (the
// devices keep pointing at them), the audio engine.
StageDevices GameStageDevices(KeyMap& keyMap, SystemBindings& systemBindings);

}  // namespace kv
