#include "app/game_state.h"

namespace kv {
namespace {

GameState* g_current = nullptr;

void Bind(GameState* state) {
  g_current = state;
  BindGameSettings(state != nullptr ? &state->settings : nullptr);
  BindGameRunTimeSettings(state != nullptr ? &state->runTime : nullptr);
  BindGameKeys(state != nullptr ? &state->keyMap : nullptr, state != nullptr ? &state->systemBindings : nullptr);
}

}  // namespace

GameState& CurrentGameState() {
  static GameState unbound;
  return g_current != nullptr ? *g_current : unbound;
}

RunState& GameRunState() { return CurrentGameState().run; }

GameStateBinding::GameStateBinding(GameState& state) : previous_(g_current) { Bind(&state); }

GameStateBinding::~GameStateBinding() { Bind(previous_); }

}  // namespace kv
