/*
 * Translates between the words, panel counts and numbers that name a chart and its place among the
 * 14 ratings. FeetIndex is the game's route: the panels choose a play style, the style gives a
 * base, and the difficulty is added. Word lookups are case-sensitive; a failed chart lookup yields
 * -1 or an empty string, while an unknown play style falls back to SINGLE.
 */
#include "library/chart_index.h"

namespace kv {

std::string ChartPrefix(int chartIndex) {
  if (chartIndex < 0 || chartIndex >= kChartCount) return {};
  const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(chartIndex)];
  return std::string(kStyleWords[slot.style]) + ":" + kDifficultyWords[slot.difficulty] + ":";
}

int ChartIndex(int style, int difficulty) {
  for (int i = 0; i < kChartCount; ++i) {
    const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(i)];
    if (slot.style == style && slot.difficulty == difficulty) return i;
  }
  return -1;
}

int StyleFromWord(std::string_view word) {
  for (int i = 0; i < kStyleCount; ++i) {
    if (word == kStyleWords[i]) return i;
  }
  return -1;
}

int DifficultyFromWord(std::string_view word) {
  for (int i = 0; i < kDifficultyCount; ++i) {
    if (word == kDifficultyWords[i]) return i;
  }
  return -1;
}

int PlayStyleOfPanels(int panels) {
  if (panels == kPlayStylePanels[kPlayDouble]) return kPlayDouble;
  if (panels == kPlayStylePanels[kPlaySolo]) return kPlaySolo;
  return kPlaySingle;
}

int PlayStyleFromName(std::string_view name) {
  for (int style = 0; style < kPlayStyleCount; ++style) {
    if (name == kPlayStyleNames[style]) return style;
  }
  return kPlaySingle;
}

int StyleBase(int panels) { return kPlayStyleBases[PlayStyleOfPanels(panels)]; }

int FeetIndex(int panels, int difficulty) {
  // Battle numbers ignore the panels: difficulty 5 is battle chart 1, so index 9 on any pad.
  if (difficulty >= kFirstBattleDifficulty && difficulty <= kLastBattleDifficulty) {
    return BattleFeetIndex(difficulty - kFirstBattleDifficulty);
  }
  // SOLO with difficulty 3 stops here; 11 + 3 would be 14, one past the last rating.
  if (difficulty < 0 || difficulty >= kPlayStyleDifficulties[PlayStyleOfPanels(panels)]) return -1;
  return StyleBase(panels) + difficulty;
}

int BattleFeetIndex(int chart) { return chart >= 0 && chart < kBattleCharts ? kBattleBase + chart : -1; }

const char* DifficultyName(int difficulty) {
  if (difficulty >= kFirstBattleDifficulty && difficulty <= kLastBattleDifficulty) difficulty -= kFirstBattleDifficulty;
  return difficulty >= 0 && difficulty < kDifficultyCount ? kDifficultyWords[difficulty] : "";
}

}  // namespace kv
