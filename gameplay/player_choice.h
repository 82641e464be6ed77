#pragma once
// What the menus choose for a player, one record each for the whole run:
// joining, style and where its lanes go, difficulty, foot rating, the nine
// modifiers, the profile, and the run's stage history and extra stage.
// What a stage plays is a PlayerPlay (player_play.h), made from this.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gameplay/stage_result.h"

namespace kv {

enum ModifierSlot : int {
  kModSpeed = 0, kModBoost, kModAppear, kModTurn, kModOther,
  kModDark, kModScroll, kModFreeze, kModPower, kModifierCount
};

// Value names per slot, in value order (value 0 is normal play).
enum SpeedMod : std::uint8_t { kSpeed1x = 0, kSpeed1_5x, kSpeed2x, kSpeed3x, kSpeed4x, kSpeed5x, kSpeed8x, kSpeed0_5x, kSpeed0_75x };
enum AppearMod : std::uint8_t { kVisible = 0, kHidden, kSudden, kStealth };
enum TurnMod : std::uint8_t { kTurnOff = 0, kTurnLeft, kTurnMirror, kTurnRight, kTurnShuffle };
enum OtherMod : std::uint8_t { kOtherOff = 0, kLittle, kFlat, kOtherSolo, kClassic };
enum ScrollMod : std::uint8_t { kStandard = 0, kReverse };
enum FreezeMod : std::uint8_t { kFreezeOn = 0, kFreezeOff };
enum PowerMod : std::uint8_t { kPowerOff = 0, kPowerDrop, kPowerDeath };

inline constexpr int kSpeedPixelsPerBeat[9] = {64, 96, 128, 192, 256, 320, 512, 32, 48};

// Slot names and the option texts of each slot's values (value order).
inline constexpr const char* kModifierSlotNames[kModifierCount] = {"Speed", "Boost",  "Appear", "Turn",  "Other",
                                                                   "Dark",  "Scroll", "Freeze", "Power"};
inline constexpr int kModifierValueCounts[kModifierCount] = {9, 2, 4, 5, 5, 2, 2, 2, 3};
inline constexpr const char* kModifierValueNames[kModifierCount][9] = {
    {"1x", "1.5x", "2x", "3x", "4x", "5x", "8x", ".5x", "0.75x"},
    {"OFF", "ON"},
    {"VISIBLE", "HIDDEN", "SUDDEN", "STEALTH"},
    {"OFF", "LEFT", "MIRROR", "RIGHT", "SHUFFLE"},
    {"OFF", "LITTLE", "FLAT", "SOLO", "CLASSIC"},
    {"OFF", "ON"},
    {"STANDARD", "REVERSE"},
    {"ON", "OFF"},
    {"OFF", "DROP", "DEATH"},
};

// "SLOT=VALUE" (slot name and value name in any case, or the value's
// number), as command lines give modifiers. 1 when set, 0 when unknown.
struct PlayerChoice;
int SetModifierFromText(PlayerChoice& player, std::string_view text);

struct Profile;  // the player's profile (records and profiles files)

struct PlayerChoice {
  std::uint8_t playerNumber = 1;
  std::uint8_t panels = 4;          // 4, 6 (SOLO), 8 (DOUBLE)
  std::uint8_t joined = 0;
  // Where the style places the lanes: centre, left and right edge.
  std::int32_t laneCentreX = 0;
  std::int32_t laneBaseX = 0;
  std::int32_t laneRightX = 0;
  std::int32_t difficulty = 0;       // 0..3; 4..6 battle charts while song select runs
  std::int32_t songIndex = 0;
  std::array<std::uint8_t, kModifierCount> modifiers{};
  std::string styleName = "SINGLE";  // 10 characters at most
  std::string modifierText;          // 64 characters at most
  std::uint8_t footRating = 0;
  std::string collectionName;
  std::int32_t extraStageFlag = 0;
  std::array<StageResult, 7> stageHistory{};
  int profileIndex = -1;  // into the game's profile table (library/profiles.h), -1 none

  std::uint8_t Mod(ModifierSlot slot) const { return modifiers[slot]; }
};

}  // namespace kv
