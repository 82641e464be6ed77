#pragma once
// The note data of a .sm or .ssc chart: measures separated by ",", each of
// any number of rows, one character per column. Row r of N in measure m lies
// at beat 4m + 4r/N exactly; nothing is rounded to a grid.
#include <algorithm>
#include <array>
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

inline constexpr int kMaxSmColumns = 16;

// A chart keeps no more notes than the game plays in one chart; the rest
// of a larger one is counted and left out.
inline constexpr std::size_t kMaxSmNotes = 100000;

// The rows of note data in order, each with its beat: a measure's lines with
// blanks removed, empty lines dropped.
class SmRows {
 public:
  explicit SmRows(std::string_view noteData);
  bool Next(std::string_view& row, double& beat) {
    while (row_ >= count_) {
      if (!NextMeasure()) return false;
    }
    if (listed_) {
      row = rows_[row_];
    } else {
      NextLine(measure_, lineStart_, row);
    }
    // 4m + 4r/N written so that whole beats stay exact; for the usual N of a
    // power of two, 1/N is exact and the product the same as the quotient.
    const double quarters = 4.0 * static_cast<double>(row_);
    beat = 4.0 * measureIndex_ + (inverse_ > 0.0 ? quarters * inverse_ : quarters / static_cast<double>(count_));
    ++row_;
    return true;
  }
  // Measures up to the last one holding rows: a "," at the end adds nothing.
  int Measures() const { return measuresWithRows_; }

 private:
  // A measure this long or longer is not listed but counted, then walked a
  // second time: an enormous one needs no list of its rows.
  static constexpr std::size_t kListedMeasureBytes = 16384;

  bool NextMeasure();
  // The blanks of the C locale, the one the game runs in.
  static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  // The next line of measure from start that holds more than blanks, trimmed;
  // false when there is none. start moves past it. Rows are a few characters
  // long: looked at one by one.
  static bool NextLine(std::string_view measure, std::size_t& start, std::string_view& line) {
    while (start <= measure.size()) {
      std::size_t end = start;
      while (end < measure.size() && measure[end] != '\n') ++end;
      std::size_t first = start, last = end;
      start = end + 1;
      while (first < last && IsSpace(measure[first])) ++first;
      while (last > first && IsSpace(measure[last - 1])) --last;
      if (last > first) {
        line = measure.substr(first, last - first);
        return true;
      }
    }
    return false;
  }

  std::string_view data_;
  bool escapes_ = false;
  std::size_t next_ = 0;  // where the next measure starts
  bool atEnd_ = false;
  std::string_view measure_;
  int measureIndex_ = -1;
  int measuresWithRows_ = 0;
  bool listed_ = true;
  std::vector<std::string_view> rows_;  // a listed measure's, kept from measure to measure
  std::size_t lineStart_ = 0;           // where a measure not listed is read on
  std::size_t count_ = 0;               // the measure's rows
  std::size_t row_ = 0;
  double inverse_ = 0.0;  // 1/N when N, the measure's rows, is a power of two; 0 otherwise
};

// What a walk over note data found besides the notes.
struct SmNoteTally {
  int measures = 0;
  int rows = 0;
  int rowsOfWrongWidth = 0;    // read as far as their characters go
  int holdsWithoutEnd = 0;     // played as taps
  int endsWithoutHold = 0;     // ignored
  std::int64_t notesLeftOut = 0;  // beyond kMaxSmNotes
  bool hasRolls = false;
  bool hasLifts = false;
};

// Walks note data for a chart of `columns` columns row by row, telling sink
// what each character means, with beats that never go down:
//   sink.Note(column, beat, kind)  a tap (lifts too), mine, fake, or the head
//                                  of a hold or roll;
//   sink.HoldEnd(column, beat)     the "3" that ends the hold open in column;
//   sink.HoldUnended(column)       the hold open in column never ends (a new
//                                  head in its column, or the chart's end
//                                  came first): it is a tap.
// After kMaxSmNotes notes the rest are only counted (a head left out opens
// no hold). The one reader of note characters: the note list below and the
// chart's step events are both made by it.
template <typename Sink>
SmNoteTally WalkSmNotes(std::string_view noteData, int columns, Sink& sink) {
  columns = std::clamp(columns, 0, kMaxSmColumns);
  SmNoteTally tally;
  std::size_t kept = 0;
  std::array<bool, kMaxSmColumns> open{};
  const auto keep = [&] {
    if (kept >= kMaxSmNotes) {
      ++tally.notesLeftOut;
      return false;
    }
    ++kept;
    return true;
  };
  const auto note = [&](int column, double beat, SmNoteKind kind) {
    if (keep()) sink.Note(column, beat, kind);
  };
  const auto unend = [&](int column) {
    if (!open[static_cast<std::size_t>(column)]) return;
    open[static_cast<std::size_t>(column)] = false;
    ++tally.holdsWithoutEnd;
    sink.HoldUnended(column);
  };
  const auto head = [&](int column, double beat, SmNoteKind kind) {
    unend(column);
    if (!keep()) return;
    open[static_cast<std::size_t>(column)] = true;
    sink.Note(column, beat, kind);
  };
  SmRows rows(noteData);
  std::string_view row;
  double beat = 0.0;
  while (rows.Next(row, beat)) {
    ++tally.rows;
    if (static_cast<int>(row.size()) != columns) ++tally.rowsOfWrongWidth;
    const int width = std::min(static_cast<int>(row.size()), columns);
    for (int column = 0; column < width; ++column) {
      const char c = row[static_cast<std::size_t>(column)];
      if (c == '0') continue;  // most of a chart
      switch (c) {
        case '1': note(column, beat, SmNoteKind::kTap); break;
        case 'L': case 'l':
          tally.hasLifts = true;
          note(column, beat, SmNoteKind::kTap);
          break;
        case '2': head(column, beat, SmNoteKind::kHold); break;
        case '4':
          tally.hasRolls = true;
          head(column, beat, SmNoteKind::kRoll);
          break;
        case '3':
          if (!open[static_cast<std::size_t>(column)]) {
            ++tally.endsWithoutHold;
          } else {
            open[static_cast<std::size_t>(column)] = false;
            sink.HoldEnd(column, beat);
          }
          break;
        case 'M': case 'm': note(column, beat, SmNoteKind::kMine); break;
        case 'F': case 'f': note(column, beat, SmNoteKind::kFake); break;
        default: break;  // keysounds and what this game does not play
      }
    }
  }
  tally.measures = rows.Measures();
  for (int column = 0; column < columns; ++column) unend(column);
  return tally;
}

struct SmNote {
  double beat = 0.0;
  double endBeat = 0.0;  // holds and rolls: the beat of their "3"
  std::uint8_t column = 0;
  SmNoteKind kind = SmNoteKind::kTap;
};

// The notes of a chart with what the walk over them found.
struct SmNotes : SmNoteTally {
  std::vector<SmNote> notes;   // by beat, then column
};

// Decodes note data for a chart of `columns` columns.
SmNotes ReadSmNotes(std::string_view noteData, int columns);

}  // namespace kv
