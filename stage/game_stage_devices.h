#pragma once
#include "gameplay/stage_devices.h"

namespace kv {

// The game's own devices: steady clock, GameFrameClock, PresentFrame, the
// keyboard and joysticks through the key map, the audio engine.
StageDevices GameStageDevices();

}  // namespace kv
