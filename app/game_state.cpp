#include "app/game_state.h"

#include <cstdlib>

#include "common/log.h"

namespace kv {
namespace {

GameState* g_running = nullptr;

}  // namespace

RunningGameState::RunningGameState(GameState& state) : previous_(g_running) { g_running = &state; }

RunningGameState::~RunningGameState() { g_running = previous_; }

GameState& RunningGame() {
  if (g_running == nullptr) {
    // A hook called outside RunGame without a state of its own: a fault of
    // the caller, never of the player's input.
    LogWrite("No running game state\n");
    std::abort();
  }
  return *g_running;
}

}  // namespace kv
