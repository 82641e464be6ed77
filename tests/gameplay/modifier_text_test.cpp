// Modifiers given as "SLOT=VALUE" text, as kvrtool's command lines give
// them: slot and value names in any case, or the value's number.
#include <gtest/gtest.h>

#include "gameplay/player_choice.h"

namespace kv {
namespace {

TEST(ModifierText, SlotAndValueByNameOrNumber) {
  struct Case {
    const char* text;
    int set;
    int slot;
    int value;
  };
  const Case cases[] = {
      {"turn=MIRROR", 1, kModTurn, kTurnMirror},
      {"SPEED=2x", 1, kModSpeed, kSpeed2x},
      {"speed=0.75x", 1, kModSpeed, kSpeed0_75x},
      {"Scroll=reverse", 1, kModScroll, kReverse},
      {"freeze=OFF", 1, kModFreeze, kFreezeOff},
      {"other=1", 1, kModOther, kLittle},
      {"power=2", 1, kModPower, kPowerDeath},
      {"appear=STEALTH", 1, kModAppear, kStealth},
      // Refused: the modifier keeps its value.
      {"turn=UPSIDE", 0, kModTurn, kTurnLeft},
      {"power=3", 0, kModPower, kPowerOff},
      {"tempo=1", 0, kModTurn, kTurnLeft},
      {"mirror", 0, kModTurn, kTurnLeft},
      {"turn:MIRROR", 0, kModTurn, kTurnLeft},
  };
  for (const Case& c : cases) {
    PlayerChoice player;
    player.modifiers[kModTurn] = kTurnLeft;
    EXPECT_EQ(SetModifierFromText(player, c.text), c.set) << c.text;
    EXPECT_EQ(player.modifiers[static_cast<std::size_t>(c.slot)], c.value) << c.text;
  }
}

}  // namespace
}  // namespace kv
