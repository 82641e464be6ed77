#include "library/sm_notes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "library/sm_text.h"

namespace kv {
namespace {

constexpr int kMaxSmColumns = 16;

// Calls rowFunction(row, index) for each row of one measure (its lines
// with blanks trimmed, empty lines skipped); returns how many there are.
template <typename RowFunction>
std::size_t ForEachRow(std::string_view measure, RowFunction&& rowFunction) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= measure.size()) {
    std::size_t end = measure.find('\n', start);
    if (end == std::string_view::npos) end = measure.size();
    std::string_view line = measure.substr(start, end - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (!line.empty()) rowFunction(line, count++);
    start = end + 1;
  }
  return count;
}

class NoteReader {
 public:
  explicit NoteReader(int columns) : columns_(std::clamp(columns, 0, kMaxSmColumns)) { open_.fill(-1); }

  SmNotes Read(std::string_view data) {
    const std::vector<std::string_view> measures = SplitSmValue(data, ',');
    for (std::size_t m = 0; m < measures.size(); ++m) ReadMeasure(static_cast<int>(m), measures[m]);
    for (int column = 0; column < columns_; ++column) CloseUnended(column);
    // Rows come in order, so this is sorted already unless beats of
    // different measures meet (they cannot) or a hold end was reopened.
    const auto before = [](const SmNote& a, const SmNote& b) {
      return a.beat != b.beat ? a.beat < b.beat : a.column < b.column;
    };
    if (!std::is_sorted(result_.notes.begin(), result_.notes.end(), before)) {
      std::stable_sort(result_.notes.begin(), result_.notes.end(), before);
    }
    return std::move(result_);
  }

 private:
  void ReadMeasure(int m, std::string_view measure) {
    // Counted first, so that an enormous measure needs no list of its rows.
    const std::size_t rows = ForEachRow(measure, [](std::string_view, std::size_t) {});
    // Measures count up to the last one holding rows: a "," at the end adds nothing.
    if (rows == 0) return;
    result_.measures = m + 1;
    const double count = static_cast<double>(rows);
    ForEachRow(measure, [&](std::string_view row, std::size_t r) {
      // 4m + 4r/N written so that whole beats stay exact.
      ReadRow(row, 4.0 * m + 4.0 * static_cast<double>(r) / count);
    });
  }

  void ReadRow(std::string_view row, double beat) {
    ++result_.rows;
    if (static_cast<int>(row.size()) != columns_) ++result_.rowsOfWrongWidth;
    const int width = std::min(static_cast<int>(row.size()), columns_);
    for (int column = 0; column < width; ++column) ReadCharacter(row[column], column, beat);
  }

  void ReadCharacter(char c, int column, double beat) {
    switch (c) {
      case '1': Add(column, beat, SmNoteKind::kTap); break;
      case 'L': case 'l':
        result_.hasLifts = true;
        Add(column, beat, SmNoteKind::kTap);
        break;
      case '2': OpenHold(column, beat, SmNoteKind::kHold); break;
      case '4':
        result_.hasRolls = true;
        OpenHold(column, beat, SmNoteKind::kRoll);
        break;
      case '3': CloseHold(column, beat); break;
      case 'M': case 'm': Add(column, beat, SmNoteKind::kMine); break;
      case 'F': case 'f': Add(column, beat, SmNoteKind::kFake); break;
      default: break;  // "0", keysounds and what this game does not play
    }
  }

  // False when the chart is full: the note is counted and left out.
  bool Add(int column, double beat, SmNoteKind kind) {
    if (result_.notes.size() >= kMaxSmNotes) {
      ++result_.notesLeftOut;
      return false;
    }
    SmNote note;
    note.beat = beat;
    note.endBeat = beat;
    note.column = static_cast<std::uint8_t>(column);
    note.kind = kind;
    result_.notes.push_back(note);
    return true;
  }

  void OpenHold(int column, double beat, SmNoteKind kind) {
    CloseUnended(column);
    const int at = static_cast<int>(result_.notes.size());
    if (Add(column, beat, kind)) open_[column] = at;
  }

  void CloseHold(int column, double beat) {
    if (open_[column] < 0) {
      ++result_.endsWithoutHold;
      return;
    }
    result_.notes[open_[column]].endBeat = beat;
    open_[column] = -1;
  }

  // A hold head whose "3" never came is played as a tap.
  void CloseUnended(int column) {
    if (open_[column] < 0) return;
    result_.notes[open_[column]].kind = SmNoteKind::kTap;
    ++result_.holdsWithoutEnd;
    open_[column] = -1;
  }

  int columns_;
  std::array<int, kMaxSmColumns> open_{};
  SmNotes result_;
};

}  // namespace

SmNotes ReadSmNotes(std::string_view noteData, int columns) { return NoteReader(columns).Read(noteData); }

}  // namespace kv
