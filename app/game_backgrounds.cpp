/*
 * Hands out one shared GameBackgrounds, built on the first call.
 */
#include "app/game_backgrounds.h"

namespace kv {

GameBackgrounds& GameBackgroundServices() {
  static GameBackgrounds backgrounds;
  return backgrounds;
}

}  // namespace kv
