/*
 * Turns the words and column order of a pack song's charts into the numbers the game uses. Small
 * constant tables answer the lookups for style, width and difficulty, and an unknown word or
 * column comes back as -1, or as 0 for a width. AssignSmChartSlots builds on them: it goes over
 * the song's charts in three passes and gives a slot to one chart at most, adding a note for a
 * chart it leaves out.
 */
#include "library/sm_charts.h"

#include <array>

#include "library/chart_index.h"
#include "library/sm_song.h"

namespace kv {
namespace {

struct StepsTypeName {
  const char* name;
  int style;
};
constexpr std::array<StepsTypeName, 4> kStepsTypes = {{
    {"dance-single", 0}, {"dance-double", 1}, {"dance-couple", 2}, {"dance-solo", 3}}};
// Indexed by the style numbers of kStepsTypes, so the two tables must keep the same order.
constexpr int kColumns[kStyleCount] = {4, 8, 8, 6};

struct DifficultyWord {
  const char* word;
  int difficulty;
};
// Beginner's value must stay outside 0..kDifficultyCount - 1, or the first pass of
// AssignSmChartSlots would take it for an ordinary difficulty.
constexpr std::array<DifficultyWord, 16> kDifficultyNames = {{
    {"beginner", kSmBeginner}, {"easy", 0}, {"basic", 0}, {"light", 0},
    {"medium", 1}, {"another", 1}, {"trick", 1}, {"standard", 1},
    {"hard", 2}, {"maniac", 2}, {"heavy", 2}, {"ssr", 2},
    {"challenge", 3}, {"smaniac", 3}, {"expert", 3}, {"oni", 3}}};

// Letter case as the C locale has it: ASCII letters only.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ChartName(const SmChart& chart) { return chart.stepsType + " " + chart.difficulty; }

}  // namespace

int SmStyle(std::string_view stepsType) {
  for (const StepsTypeName& type : kStepsTypes) {
    if (SameWord(stepsType, type.name)) return type.style;
  }
  return -1;
}

int SmStyleColumns(int style) {
  return style >= 0 && style < kStyleCount ? kColumns[style] : 0;
}

int SmGameColumn(int style, int fileColumn) {
  // SOLO's file order is Left, Up-Left, Down, Up, Up-Right, Right.
  constexpr int kSolo[6] = {0, 4, 1, 2, 5, 3};
  // SOLO is handled first because the shift by 2 below would push its columns 4 and 5 onto the
  // second pad. File column 1 (Up-Left) gives 4.
  if (style == 3) return fileColumn >= 0 && fileColumn < 6 ? kSolo[fileColumn] : -1;
  // An unknown style has 0 columns, so it gives -1 here for any column. In DOUBLE, file column 5
  // passes and becomes 7.
  if (fileColumn < 0 || fileColumn >= SmStyleColumns(style)) return -1;
  // The second pad of DOUBLE and COUPLE is the game's columns 6..9.
  return fileColumn < 4 ? fileColumn : fileColumn + 2;
}

int SmDifficulty(std::string_view word) {
  if (SameWord(word, "edit")) return kSmEdit;
  for (const DifficultyWord& name : kDifficultyNames) {
    if (SameWord(word, name.word)) return name.difficulty;
  }
  return -1;
}

// The result runs parallel to song.charts: slots[i] belongs to chart i.
std::vector<int> AssignSmChartSlots(const SmSong& song, std::vector<std::string>& notes) {
  const std::size_t count = song.charts.size();
  std::vector<int> slots(count, -1);
  std::array<bool, kChartCount> taken{};
  const auto take = [&](std::size_t i, int slot) {
    // The sign is tested first, as a negative slot must not index taken.
    if (slot < 0 || taken[slot]) return false;
    taken[slot] = true;
    slots[i] = slot;
    return true;
  };
  // Named difficulties first, then Beginner and Edit into what is left.
  for (int pass = 0; pass < 3; ++pass) {
    // File order within a pass is what lets the earlier of two charts with the same word win.
    for (std::size_t i = 0; i < count; ++i) {
      const SmChart& chart = song.charts[i];
      const int style = SmStyle(chart.stepsType);
      const int difficulty = SmDifficulty(chart.difficulty);
      if (style < 0) {
        if (pass == 0) notes.push_back("steps type \"" + chart.stepsType + "\" is not played; chart left out");
        continue;
      }
      if (pass == 0 && difficulty >= 0 && difficulty < kDifficultyCount) {
        if (!take(i, ChartIndex(style, difficulty))) {
          notes.push_back(ChartName(chart) + ": its place is taken by an earlier chart, or the style has none; left out");
        }
      } else if (pass == 1 && difficulty == kSmBeginner) {
        if (!take(i, ChartIndex(style, 0))) notes.push_back(ChartName(chart) + ": the song has a BASIC chart; left out");
      } else if (pass == 2 && difficulty == kSmEdit) {
        bool placed = false;
        // Tries the hardest first and stops at the first success: with 3 taken and 2 free, the
        // edit gets 2. A difficulty without a slot is passed over like a taken one.
        for (int d = kDifficultyCount - 1; d >= 0 && !placed; --d) placed = take(i, ChartIndex(style, d));
        if (!placed) notes.push_back(ChartName(chart) + ": an edit with no free place; left out");
      } else if (pass == 0 && difficulty < 0) {
        notes.push_back(ChartName(chart) + ": unknown difficulty; chart left out");
      }
    }
  }
  return slots;
}

}  // namespace kv
