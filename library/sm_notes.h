#pragma once
// The note data of a .sm or .ssc chart: measures separated by ",", each of
// any number of rows, one character per column. Row r of N in measure m lies
// at beat 4m + 4r/N exactly; nothing is rounded to a grid.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SmNoteKind : std::uint8_t {
  kTap,    // "1", and a lift "L", and a hold whose end never comes
  kHold,   // "2" .. "3"
  kRoll,   // "4" .. "3"
  kMine,   // "M"
  kFake,   // "F": drawn, never judged or counted
};

struct SmNote {
  double beat = 0.0;
  double endBeat = 0.0;  // holds and rolls: the beat of their "3"
  std::uint8_t column = 0;
  SmNoteKind kind = SmNoteKind::kTap;
};

// A chart keeps no more notes than the game plays in one chart; the rest
// of a larger one is counted and left out.
inline constexpr std::size_t kMaxSmNotes = 100000;

struct SmNotes {
  std::vector<SmNote> notes;   // by beat, then column
  int measures = 0;
  int rows = 0;
  int rowsOfWrongWidth = 0;    // read as far as their characters go
  int holdsWithoutEnd = 0;     // played as taps
  int endsWithoutHold = 0;     // ignored
  std::int64_t notesLeftOut = 0;  // beyond kMaxSmNotes
  bool hasRolls = false;
  bool hasLifts = false;
};

// Decodes note data for a chart of `columns` columns.
SmNotes ReadSmNotes(std::string_view noteData, int columns);

}  // namespace kv
