#pragma once
// Small builders for the results screen tests: stage results, players, a
// song with one chart's radar values and record entries.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "common/keymap.h"
#include "gameplay/player_choice.h"
#include "gameplay/stage_result.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song.h"
#include "screens/results.h"
#include "screens/screen_loop.h"

namespace kv::results_test {

// The sounds of a results run in order; the siren sounds for warningFrames
// questions.
struct RecordingSounds : ScreenSounds {
  std::vector<int> effects;
  std::vector<int> lines;
  int warningFrames = 0;
  void Effect(int id) override { effects.push_back(id); }
  bool EffectPlaying(int id) override { return id == kSfxWarning && warningFrames-- > 0; }
  void Announcer(int line) override { lines.push_back(line); }
};

// counts Perfect..Miss, OK, max combo, life, dance points of a maximum.
inline StageResult MakeResult(std::array<int, 5> counts, int ok, int maxCombo, int life, int dancePoints,
                              int maxDancePoints, double score = 1000000.0) {
  StageResult r;
  for (int k = 0; k < 5; ++k) r.Count(k) = counts[k];
  r.FreezeOk() = ok;
  r.MaxCombo() = maxCombo;
  r.LifeLeft() = life;
  r.DancePoints() = dancePoints;
  r.MaxDancePoints() = maxDancePoints;
  r.SetScore(score);
  r.SetRunningTotal(score);
  return r;
}

// A result whose dance points give exactly the percentage p of 100000.
inline StageResult ResultAtPercent(double p, int life = 500) {
  return MakeResult({100, 0, 0, 0, 0}, 0, 100, life, static_cast<int>(p * 1000.0 + 0.5), 100000);
}

inline PlayerChoice MakePlayer(int number, bool joined, int difficulty = 2, int panels = 4) {
  PlayerChoice p;
  p.playerNumber = static_cast<std::uint8_t>(number);
  p.joined = joined ? 1 : 0;
  p.difficulty = difficulty;
  p.panels = static_cast<std::uint8_t>(panels);
  p.styleName = panels == 8 ? "DOUBLE" : panels == 6 ? "SOLO" : "SINGLE";
  return p;
}

inline ResultsRules Rules(int maxStage = 3, int extraStages = 2) {
  ResultsRules r;
  r.maxStage = maxStage;
  r.extraStages = extraStages;
  r.comboTypeMax = false;
  r.timeLimit = true;
  r.timeLimitSeconds = 30;
  return r;
}

inline KeyMap KeyboardMap() { return DefaultKeyMap(); }

// A key map whose arrows are joystick buttons only.
inline KeyMap GamepadMap() {
  KeyMap map = DefaultKeyMap();
  for (KeyBinding& b : map.bindings) {
    b.key1 = 0;
    b.key2 = 0;
    b.joystick = 0;
    b.button = 1;
  }
  return map;
}

}  // namespace kv::results_test
