#pragma once
// A player as a stage plays it: the menus' choice (player_choice.h) and
// what the stage's rules keep for the player from frame to frame: the
// chart, receptors and presses, grades, combo, life, score and the fades
// of a finished player. The stage makes one from each choice when it
// starts; a course's next song goes on from the last song's.
#include <array>
#include <cstdint>
#include <string>

#include "gameplay/chart.h"
#include "gameplay/player_choice.h"
#include "gameplay/press_offsets.h"

namespace kv {

struct Receptor {
  std::int32_t pressTime = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t frameBase = 0;
  std::uint8_t flash = 0;
  std::int32_t mineTime = -1;  // stage ms of the last mine that exploded here
};

struct FreezeResult {
  std::int32_t startTime = 0;
  std::int32_t state = 0;
  std::int32_t x = 0;
};

// The choice is a private base: a PlayerPlay array never passes for an
// array of choices (their records differ in size); Choice() is the way.
struct PlayerPlay : private PlayerChoice {
  PlayerPlay() = default;
  explicit PlayerPlay(const PlayerChoice& choice) : PlayerChoice(choice) {}

  using PlayerChoice::playerNumber;
  using PlayerChoice::panels;
  using PlayerChoice::joined;
  using PlayerChoice::laneCentreX;
  using PlayerChoice::laneBaseX;
  using PlayerChoice::laneRightX;
  using PlayerChoice::difficulty;
  using PlayerChoice::songIndex;
  using PlayerChoice::modifiers;
  using PlayerChoice::styleName;
  using PlayerChoice::modifierText;
  using PlayerChoice::footRating;
  using PlayerChoice::collectionName;
  using PlayerChoice::extraStageFlag;
  using PlayerChoice::stageHistory;
  using PlayerChoice::profileIndex;
  using PlayerChoice::Mod;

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
  std::int32_t batteryLives = 0;
  std::int32_t minesHit = 0;
  PressOffsets pressOffsets;         // this stage's judged presses
  std::array<std::uint8_t, 10> held{};
  std::array<std::int32_t, 10> pressAge{};  // per column: ms from this frame's press to the frame
  std::int32_t pressCounter = 0;
  std::int32_t lastHitIndex = 0;
  std::uint16_t pressedSet = 0;
  double pixelsPerMs = 0.0;
  std::int32_t pixelsPerBeat = 64;
  std::int32_t lastGradeTime = 0;
  std::uint8_t lastGradeImage = 0;
  std::int32_t lastGrade = -1;
  std::array<FreezeResult, 8> freezeResults{};
  std::string difficultyName;        // "BASIC", "TRICK", "MANIAC", "S-MANIAC"
  std::int32_t difficultyColour = 0;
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
  // Kept for the judgement (not part of the stored records).
  std::uint8_t focusWasLost = 0;        // the window lost the focus: skip one more frame
  std::int32_t comboAnnouncement = 0;   // 23..33 set while scoring this frame, else 0

  // The choice part, as the menus may have changed it since the last stage.
  PlayerChoice& Choice() { return *this; }
  const PlayerChoice& Choice() const { return *this; }
};

}  // namespace kv
