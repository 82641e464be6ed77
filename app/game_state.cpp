#include "app/game_state.h"

namespace kv {
namespace {

GameState* g_current = nullptr;

}  // namespace

GameState& CurrentGameState() {
  static GameState unbound;
  return g_current != nullptr ? *g_current : unbound;
}

void GameState::ReleaseSongLibrary() {
  profilePictures.ReleaseAll();
  library.Release();
}

GameStateBinding::GameStateBinding(GameState& state) : previous_(g_current) { g_current = &state; }

GameStateBinding::~GameStateBinding() { g_current = previous_; }

}  // namespace kv
