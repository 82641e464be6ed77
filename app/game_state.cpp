#include "app/game_state.h"

#include <functional>

#include "library/game_library.h"

namespace kv {
namespace {

GameState* g_current = nullptr;

void Bind(GameState* state) {
  g_current = state;
  GameCollectionContext().settings = state != nullptr ? &state->settings : nullptr;
  GameCollectionContext().runTime = state != nullptr ? &state->runTime : nullptr;
  GameCollectionContext().random = state != nullptr ? state->random.Draws() : std::function<int()>{};
}

}  // namespace

GameState& CurrentGameState() {
  static GameState unbound;
  return g_current != nullptr ? *g_current : unbound;
}

GameStateBinding::GameStateBinding(GameState& state) : previous_(g_current) { Bind(&state); }

GameStateBinding::~GameStateBinding() { Bind(previous_); }

}  // namespace kv
