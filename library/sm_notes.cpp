#include "library/sm_notes.h"

#include <algorithm>

namespace kv {
namespace {

// The notes as a list: a hold's end and a head turned tap change the note
// already listed.
class NoteList {
 public:
  explicit NoteList(std::vector<SmNote>& notes) : notes_(notes) { open_.fill(-1); }

  void Note(int column, double beat, SmNoteKind kind) {
    if (kind == SmNoteKind::kHold || kind == SmNoteKind::kRoll) {
      open_[static_cast<std::size_t>(column)] = static_cast<int>(notes_.size());
    }
    SmNote note;
    note.beat = beat;
    note.endBeat = beat;
    note.column = static_cast<std::uint8_t>(column);
    note.kind = kind;
    notes_.push_back(note);
  }
  void HoldEnd(int column, double beat) { Open(column).endBeat = beat; }
  void HoldUnended(int column) { Open(column).kind = SmNoteKind::kTap; }

 private:
  SmNote& Open(int column) { return notes_[static_cast<std::size_t>(open_[static_cast<std::size_t>(column)])]; }

  std::vector<SmNote>& notes_;
  std::array<int, kMaxSmColumns> open_{};
};

}  // namespace

SmRows::SmRows(std::string_view noteData)
    : data_(noteData), escapes_(noteData.find('\\') != std::string_view::npos) {}

bool SmRows::NextMeasure() {
  if (atEnd_) return false;
  // The measure ends at its unescaped ',' or at the end of the data.
  std::size_t end = data_.size();
  if (!escapes_) {
    end = std::min(data_.find(',', next_), data_.size());
  } else {
    for (std::size_t i = next_; i < data_.size(); ++i) {
      if (data_[i] == '\\') {
        ++i;
      } else if (data_[i] == ',') {
        end = i;
        break;
      }
    }
  }
  measure_ = data_.substr(next_, end - next_);
  atEnd_ = end >= data_.size();
  next_ = end + 1;
  ++measureIndex_;
  listed_ = measure_.size() < kListedMeasureBytes;
  rows_.clear();
  count_ = 0;
  row_ = 0;
  lineStart_ = 0;
  std::string_view line;
  for (std::size_t start = 0; NextLine(measure_, start, line); ++count_) {
    if (listed_) rows_.push_back(line);
  }
  if (count_ > 0) measuresWithRows_ = measureIndex_ + 1;
  inverse_ = count_ > 0 && (count_ & (count_ - 1)) == 0 ? 1.0 / static_cast<double>(count_) : 0.0;
  return true;
}

SmNotes ReadSmNotes(std::string_view noteData, int columns) {
  SmNotes result;
  // About one note a row, a row being a column's width and a line's end; a
  // huge chart grows the list as it goes.
  const std::size_t rowBytes = static_cast<std::size_t>(std::clamp(columns, 0, kMaxSmColumns)) + 1;
  result.notes.reserve(std::min<std::size_t>(noteData.size() / rowBytes + 1, std::size_t{1} << 16));
  NoteList list(result.notes);
  const SmNoteTally tally = WalkSmNotes(noteData, columns, list);
  // Rows come in order, so this is sorted already unless rows of one beat
  // list their columns out of order.
  const auto before = [](const SmNote& a, const SmNote& b) {
    return a.beat != b.beat ? a.beat < b.beat : a.column < b.column;
  };
  if (!std::is_sorted(result.notes.begin(), result.notes.end(), before)) {
    std::stable_sort(result.notes.begin(), result.notes.end(), before);
  }
  static_cast<SmNoteTally&>(result) = tally;
  return result;
}

}  // namespace kv
