#include "app/game_state.h"

#include "library/game_library.h"

namespace kv {
namespace {

GameState* g_current = nullptr;

void Bind(GameState* state) {
  g_current = state;
  GameCollectionContext().settings = state != nullptr ? &state->settings : nullptr;
  GameCollectionContext().runTime = state != nullptr ? &state->runTime : nullptr;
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
