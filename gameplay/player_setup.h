#pragma once
// One record per player for the whole run: joining, style and lanes,
// difficulty, foot rating, the nine modifiers and the per-stage play state.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gameplay/chart.h"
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

struct Receptor {
  std::int32_t pressTime = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t frameBase = 0;
  std::uint8_t flash = 0;
};

struct FreezeResult {
  std::int32_t startTime = 0;
  std::int32_t state = 0;
  std::int32_t x = 0;
};

// "SLOT=VALUE" (slot name and value name in any case, or the value's
// number), as command lines give modifiers. 1 when set, 0 when unknown.
struct PlayerSetup;
int SetModifierFromText(PlayerSetup& player, std::string_view text);

struct Profile;  // the player's profile (records and profiles files)

struct PlayerSetup {
  std::uint8_t playerNumber = 1;
  std::uint8_t panels = 4;          // 4, 6 (SOLO), 8 (DOUBLE)
  std::uint8_t joined = 0;
  std::int32_t laneCentreX = 0;
  std::int32_t laneBaseX = 0;
  std::int32_t laneRightX = 0;
  char scoreText[31] = {};
  double totalScore = 0.0;
  std::int32_t life = 0;
  std::int32_t playerState = 1;     // 1 alive, 2 dead, 3 revived
  std::int32_t grooveLevel = 0;
  std::int32_t combo = 0;
  std::int32_t maxCombo = 0;
  std::uint8_t comboBreakFlash = 0;
  std::uint8_t receptorBeatFlash = 0;
  std::array<Receptor, 8> receptors{};
  std::uint8_t comboType = 1;
  std::uint8_t comboThreshold = 2;
  Chart chart;                       // notes and note count
  std::array<std::int32_t, 6> counts{};
  std::int32_t difficulty = 0;       // 0..3; 4..6 battle charts while song select runs
  std::int32_t songIndex = 0;
  std::int32_t batteryLives = 0;
  std::array<std::uint8_t, 10> held{};
  std::array<std::int32_t, 10> pressAge{};  // per column: ms from this frame's press to the frame
  std::int32_t pressCounter = 0;
  std::int32_t lastHitIndex = 0;
  std::uint16_t pressedSet = 0;
  std::array<std::uint8_t, kModifierCount> modifiers{};
  double pixelsPerMs = 0.0;
  std::int32_t pixelsPerBeat = 64;
  std::int32_t lastGradeTime = 0;
  std::uint8_t lastGradeImage = 0;
  std::int32_t lastGrade = -1;
  std::array<FreezeResult, 8> freezeResults{};
  std::string styleName = "SINGLE";  // 10 characters at most
  std::string difficultyName;        // "BASIC", "TRICK", "MANIAC", "S-MANIAC"
  std::string modifierText;          // 64 characters at most
  std::int32_t difficultyColour = 0;
  std::uint8_t footRating = 0;
  std::string collectionName;
  std::int32_t firstLiveNote = 0;
  std::int32_t lastNoteOnScreen = 0;
  std::int32_t fadeColour = 0;
  std::uint8_t fadeAlpha = 255;
  std::int32_t deathTime = 0;
  std::int32_t courseTimeSurvived = 0;
  std::uint8_t done = 0;
  std::int32_t maxDancePoints = 0;
  std::int32_t dancePoints = 0;
  std::int32_t freezeCount = 0;
  std::int32_t extraJumpArrows = 0;
  std::int32_t perfectJumpExtra = 0;
  std::int64_t scoreDivisor = 0;
  std::int32_t extraStageFlag = 0;
  std::array<StageResult, 7> stageHistory{};
  int profileIndex = -1;  // into ProfileTable() (library/profiles.h), -1 none
  // Play state kept for the judgement (not part of the stored records).
  std::uint8_t focusWasLost = 0;        // the window lost the focus: skip one more frame
  std::int32_t comboAnnouncement = 0;   // 23..33 set while scoring this frame, else 0

  std::uint8_t Mod(ModifierSlot slot) const { return modifiers[slot]; }
};

}  // namespace kv
