#pragma once
// Where each chart's feet rating (and radar) sits among a Song's 14 ratings.
// Two ways name a chart: the chart lines of a song file (style word and
// difficulty word), and the game (a player's panels and difficulty number).
// Both meet here, so no other code adds bases of its own.
#include <array>
#include <string>
#include <string_view>

namespace kv {

// ---- The chart lines: "SINGLE:BASIC:" and so on ------------------------------
inline constexpr int kStyleCount = 4;       // SINGLE, DOUBLE, COUPLE, SOLO
inline constexpr int kDifficultyCount = 4;  // BASIC, ANOTHER, MANIAC, SMANIAC
inline constexpr int kChartCount = 14;      // the recognised style/difficulty pairs
inline constexpr const char* kStyleWords[kStyleCount] = {"SINGLE", "DOUBLE", "COUPLE", "SOLO"};
inline constexpr const char* kDifficultyWords[kDifficultyCount] = {"BASIC", "ANOTHER", "MANIAC", "SMANIAC"};
// The panels each chart-line style is played on (COUPLE: two 4-panel pads).
inline constexpr int kStylePanels[kStyleCount] = {4, 8, 4, 6};

// The 14 charts in the order a Song keeps their feet ratings (index 0..13).
struct ChartSlot {
  int style;       // 0 SINGLE, 1 DOUBLE, 2 COUPLE, 3 SOLO
  int difficulty;  // 0 BASIC .. 3 SMANIAC
};
inline constexpr std::array<ChartSlot, kChartCount> kChartSlots = {{
    {0, 0}, {0, 1}, {0, 2}, {0, 3},
    {1, 0}, {1, 1}, {1, 2}, {1, 3},
    {2, 0}, {2, 1}, {2, 2},
    {3, 0}, {3, 1}, {3, 2},
}};
// "SINGLE:BASIC:" and so on.
std::string ChartPrefix(int chartIndex);
// Index 0..13 of a chart-line style and difficulty, or -1 (COUPLE and SOLO
// have no SMANIAC).
int ChartIndex(int style, int difficulty);
// Style 0..3 from its word ("SINGLE" .. "SOLO"), or -1.
int StyleFromWord(std::string_view word);
int DifficultyFromWord(std::string_view word);

// ---- The game: play styles and a player's difficulty number -------------------
// The play styles style select offers (and test play's "/style:").
inline constexpr int kPlayStyleCount = 3;
inline constexpr int kPlaySingle = 0;  // 4 panels
inline constexpr int kPlayDouble = 1;  // 8 panels
inline constexpr int kPlaySolo = 2;    // 6 panels
inline constexpr int kPlayStylePanels[kPlayStyleCount] = {4, 8, 6};
inline constexpr const char* kPlayStyleNames[kPlayStyleCount] = {"SINGLE", "DOUBLE", "SOLO"};
inline constexpr int kPlayStyleBases[kPlayStyleCount] = {0, 4, 11};
// SOLO has no SMANIAC.
inline constexpr int kPlayStyleDifficulties[kPlayStyleCount] = {4, 4, 3};

// A player's difficulty number: 0..3 the chart-line difficulties; song select
// offers the battle charts (COUPLE BASIC..MANIAC, played as BATTLE) as 4..6
// and turns them back into 0..2 with the style name "BATTLE" once chosen.
inline constexpr int kBasic = 0;
inline constexpr int kAnother = 1;
inline constexpr int kManiac = 2;
inline constexpr int kSManiac = 3;
inline constexpr int kFirstBattleDifficulty = 4;
inline constexpr int kLastBattleDifficulty = 6;
inline constexpr int kBattleCharts = 3;
inline constexpr int kBattleBase = 8;

// 0 SINGLE for 4 panels (and anything unknown), 1 DOUBLE for 8, 2 SOLO for 6.
int PlayStyleOfPanels(int panels);
// Play style of a style name ("SINGLE", "DOUBLE", "SOLO"); SINGLE for any other.
int PlayStyleFromName(std::string_view name);
// The first feet-rating index of the play style with this many panels.
int StyleBase(int panels);
// Feet-rating index of a player's chart: the style's base plus 0..3, or the
// battle chart for 4..6; -1 for SOLO SMANIAC and numbers out of range.
int FeetIndex(int panels, int difficulty);
// Feet-rating index of battle chart 0..2 (BASIC..MANIAC), or -1.
int BattleFeetIndex(int chart);
// The chart-line word of a difficulty number (battle numbers 4..6 give their
// COUPLE chart's word); "" out of range.
const char* DifficultyName(int difficulty);

}  // namespace kv
