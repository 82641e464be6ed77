/*
 * Turns a "SLOT=VALUE" text into one entry of a player's modifiers, matching the names against the
 * tables in the header and leaving the player unchanged when slot or value is unknown.
 */
#include "gameplay/player_choice.h"

#include <cctype>

namespace kv {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

int SetModifierFromText(PlayerChoice& player, std::string_view text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return 0;
  const std::string_view slot = text.substr(0, eq);
  const std::string_view value = text.substr(eq + 1);
  for (int s = 0; s < kModifierCount; ++s) {
    if (!SameIgnoringCase(slot, kModifierSlotNames[s])) continue;
    // The number is the value's index, not its speed: "speed=8x" stores 6, while "speed=8" stores
    // 8, which is 0.75x.
    for (int v = 0; v < kModifierValueCounts[s]; ++v) {
      if (SameIgnoringCase(value, kModifierValueNames[s][v]) || value == std::to_string(v)) {
        player.modifiers[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(v);
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

}  // namespace kv
