/*
 * Keeps one record per joystick the driver reports and answers button questions from it. Open
 * fills two parallel vectors, records and SDL handles; Poll rewrites the records through the
 * handles; ButtonDown and FindButton look only at the records. A press that begins and ends
 * between two polls therefore goes unseen.
 */
#include "input/joysticks.h"

#include <SDL.h>

#include <algorithm>

#include "common/log.h"

namespace kv {
namespace {

// An axis the device lacks reads as 0. The mask is built from zero each time, so a released
// button's bit drops out: buttons 0 and 3 down give 1 + 8 = 9.
void ReadJoystick(SDL_Joystick* handle, JoystickState& state) {
  state.x = state.axisCount > 0 ? SDL_JoystickGetAxis(handle, 0) : 0;
  state.y = state.axisCount > 1 ? SDL_JoystickGetAxis(handle, 1) : 0;
  std::uint32_t mask = 0;
  for (int button = 0; button < state.buttonCount; ++button) {
    if (SDL_JoystickGetButton(handle, button)) mask |= 1u << button;
  }
  state.buttons = mask;
}

}  // namespace

Joysticks::~Joysticks() { Close(); }

int Joysticks::Open() {
  // Lets a second Open start over without leaking handles.
  Close();
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    LogPrintf("Joysticks: not available (%s)\n", SDL_GetError());
    return 0;
  }
  subsystemStarted_ = true;
  const int count = std::max(SDL_NumJoysticks(), 0);
  auto& states = states_;
  states.assign(count, JoystickState{});
  handles_.assign(count, nullptr);
  for (int i = 0; i < count; ++i) {
    SDL_Joystick* handle = SDL_JoystickOpen(i);
    // A joystick that fails to open keeps its slot with present false, so the later ones keep
    // their driver numbers.
    if (!handle) continue;
    handles_[i] = handle;
    JoystickState& state = states[i];
    state.present = true;
    state.axisCount = SDL_JoystickNumAxes(handle);
    // The cap keeps every shift of the 32-bit mask below 32, and a negative error result becomes
    // 0.
    state.buttonCount = std::clamp(SDL_JoystickNumButtons(handle), 0, kMaxJoystickButtons);
    SDL_JoystickUpdate();
    ReadJoystick(handle, state);
    LogPrintf("Joystick %d: %s, %d axes, %d buttons\n", i + 1, SDL_JoystickName(i), state.axisCount,
              state.buttonCount);
  }
  LogPrintf("Found %d joysticks\n", count);
  return count;
}

void Joysticks::Close() {
  for (SDL_Joystick* handle : handles_) {
    if (handle) SDL_JoystickClose(handle);
  }
  handles_.clear();
  states_.clear();
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    subsystemStarted_ = false;
  }
}

void Joysticks::Poll() {
  // Without handles, records written through States() stay as they are.
  if (handles_.empty()) return;
  SDL_JoystickUpdate();
  for (std::size_t i = 0; i < handles_.size() && i < states_.size(); ++i) {
    if (handles_[i] && states_[i].present) ReadJoystick(handles_[i], states_[i]);
  }
}

int Joysticks::ButtonDown(const KeyBinding& binding) const {
  const auto& states = states_;
  if (binding.joystick < 0 || binding.button < 0) return 0;
  if (static_cast<std::size_t>(binding.joystick) >= states.size()) return 0;
  const JoystickState& state = states[binding.joystick];
  if (!state.present || binding.button >= state.buttonCount) return 0;
  return (state.buttons >> binding.button) & 1u ? 1 : 0;
}

int Joysticks::FindButton(KeyBinding& binding) const {
  const auto& states = states_;
  // The binding is written only on a hit.
  for (std::size_t joystick = 0; joystick < states.size(); ++joystick) {
    const JoystickState& state = states[joystick];
    if (!state.present) continue;
    for (int button = 0; button < state.buttonCount; ++button) {
      if ((state.buttons >> button) & 1u) {
        binding.source = 1;
        binding.joystick = static_cast<std::int32_t>(joystick);
        binding.button = static_cast<std::int8_t>(button);
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace kv
