#pragma once
// The step text of a chart line, read one character at a time. This is the
// shared core of the chart loader and the step statistics: which panels a
// character steps on, and where on the chart (in sixteenth notes, 4.0 per
// beat) each step falls.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

// Charts with more arrows than this are not read (a real chart has a few
// thousand; the limit keeps junk files from taking all memory).
inline constexpr std::size_t kMaxChartArrows = 100000;

// Panel bits of a step character.
inline constexpr int kPanelLeft = 1;
inline constexpr int kPanelDown = 2;
inline constexpr int kPanelUp = 4;
inline constexpr int kPanelRight = 8;
inline constexpr int kPanelUpLeft = 16;
inline constexpr int kPanelUpRight = 32;
inline constexpr int kPanelCount = 6;  // Left, Down, Up, Right, Up-Left, Up-Right

// Panel bits of "0".."9", "A".."M" (0 for the empty steps "0" and "5"), or
// -1 when the character is not a step.
int StepPanels(char c);
int PanelCount(int panels);

// How many notes the loader's note array needs for a step text: one per
// arrow, the arrows of freeze markers (the character after "!") included,
// so that freezes never closed fit too. With splitAtColon (4-panel styles) a
// ":" moves the counting to the second player: the two counts are returned.
struct NoteCounts {
  std::size_t first = 0;
  std::size_t second = 0;
};
NoteCounts CountNotes(std::string_view steps, bool splitAtColon);
// The arrows the statistics count: one per arrow of a step, markers skipped;
// without twoPads a ":" ends the count.
std::size_t CountArrows(std::string_view steps, bool twoPads);

// Positions are counted in whole units of the smallest step, a twelfth of a
// sixteenth (the grave accent): every step length is a whole number of them,
// so a long run of short steps lands exactly where the file says, where
// adding up fractions would drift below it.
inline constexpr std::int64_t kUnitsPerSixteenth = 12;
inline constexpr std::int64_t kUnitsPerBeat = 4 * kUnitsPerSixteenth;
inline constexpr double UnitsToPosition(std::int64_t units) {
  return static_cast<double>(units) / static_cast<double>(kUnitsPerSixteenth);
}

struct StepEvent {
  enum Type : std::uint8_t {
    kStep,          // a step character; panels may be 0 (an empty step)
    kFreezeMarker,  // the step character after "!": its panels start freezes
    kSecondHalf,    // ":" (position and step length start again)
    kIgnored,       // any character outside the table
    kMine,          // listed charts only: mines on these panels
    kFake,          // listed charts only: arrows drawn but never judged
  };
  Type type = kStep;
  char character = 0;
  int panels = 0;
  double position = 0.0;      // where the step falls; for ":" the position reached before it
  std::int64_t units = 0;     // the same position in units of kUnitsPerSixteenth
  std::size_t offset = 0;     // offset of the character in the text
};

// Walks a step text. Step lengths (in sixteenths): "(" 1.0, "[" 2/3,
// "{" 0.25, grave accent 1/12; ")" "]" "}" "'" back to 2.0; "<" saves the length and sets 0 (the
// steps up to ">" share one position); ">" restores the saved length and
// advances by it once. A step advances the position by the current length;
// a freeze marker does not.
class StepTextReader {
 public:
  explicit StepTextReader(std::string_view steps) : text_(steps) {}
  // Next event; false at the end of the text.
  bool Next(StepEvent& event);
  double Position() const { return UnitsToPosition(position_); }
  std::int64_t PositionUnits() const { return position_; }
  double StepLength() const { return UnitsToPosition(length_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::int64_t position_ = 0;  // units
  std::int64_t length_ = 2 * kUnitsPerSixteenth;
  std::int64_t saved_ = 2 * kUnitsPerSixteenth;
  bool marker_ = false;
};

// The steps of a chart as events, whichever way its format writes them:
// step text read as it goes, or a list a format has made already (its
// positions need not fall on the step text's grid). Both give the events in
// the order the step text would: a step, then the freeze marker of the same
// position, a second half after a kSecondHalf.
class StepEvents {
 public:
  explicit StepEvents(std::string_view steps) : text_(steps) {}
  // endUnits: where the chart ends (the position after its last step).
  StepEvents(const std::vector<StepEvent>& list, std::int64_t endUnits) : list_(&list), endUnits_(endUnits) {}
  bool Next(StepEvent& event);
  // Where the reading stands: after the last step read, or the chart's end
  // once the list is read through.
  std::int64_t PositionUnits() const;

 private:
  StepTextReader text_{std::string_view()};
  const std::vector<StepEvent>* list_ = nullptr;
  std::size_t next_ = 0;
  std::int64_t endUnits_ = 0;
};

// CountNotes and CountArrows over a list of events.
NoteCounts CountNotes(const std::vector<StepEvent>& events, bool splitAtColon);
std::size_t CountArrows(const std::vector<StepEvent>& events, bool twoPads);

}  // namespace kv
