#pragma once
// Which of a .sm or .ssc song's charts the game offers, and where: steps
// types to the game's chart styles, difficulty words to its difficulties,
// and the file's columns to the game's.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct SmSong;

// The chart-line style (0 SINGLE, 1 DOUBLE, 2 COUPLE, 3 SOLO) of a steps
// type, or -1 for one the game does not play.
int SmStyle(std::string_view stepsType);
// The columns a steps type's rows have (4, 8, 8, 6); 0 for -1.
int SmStyleColumns(int style);
// The game's column (0 Left .. 9, see chart.h) of the file's column.
int SmGameColumn(int style, int fileColumn);

// The difficulty 0..3 of a word (BASIC .. SMANIAC, with the old names),
// kSmBeginner, kSmEdit, or -1 for an unknown word.
inline constexpr int kSmBeginner = 10;
inline constexpr int kSmEdit = 11;
int SmDifficulty(std::string_view word);

// The chart slot (0..13, as chart_index.h counts them) each chart of the
// song takes, -1 for one not offered; notes says why a chart is not offered,
// once each. A word's own slot goes to the first chart naming it; a Beginner
// chart takes BASIC when no chart of its style names BASIC; an Edit chart
// takes the hardest slot of its style still free.
std::vector<int> AssignSmChartSlots(const SmSong& song, std::vector<std::string>& notes);

}  // namespace kv
