/*
 * Turns step characters into panel bits, and gives callers step text or a ready list of events in
 * one form. The tables are built at compile time, so a character's panels and its number of arrows
 * are single lookups. Next gives out one event per call and moves the reading state past it; the
 * counting functions go over the same input on their own and leave any reader untouched.
 */
#include "library/step_text.h"

namespace kv {
namespace {

constexpr int L = kPanelLeft, D = kPanelDown, U = kPanelUp, R = kPanelRight, UL = kPanelUpLeft,
              UR = kPanelUpRight;

// The digits lie as on a numeric keypad: 7 is Up and Left, 2 is Down, and 5 in the middle steps on
// nothing.
constexpr int kDigitPanels[10] = {0, D | L, D, D | R, L, 0, R, U | L, U, U | R};
constexpr int kLetterPanels[13] = {
    U | D,  L | R,  UL,     UR,     UL | L, UL | D, UL | U,  // A..G
    UL | R, UR | L, UR | D, UR | U, UR | R, UL | UR,         // H..M
};

struct StepTables {
  signed char panels[256];
  unsigned char arrows[256];
  unsigned char panelCounts[1 << kPanelCount];  // the panels set in each combination
};

constexpr StepTables MakeTables() {
  StepTables t{};
  for (int c = 0; c < 256; ++c) {
    int p = -1;
    if (c >= '0' && c <= '9') p = kDigitPanels[c - '0'];
    if (c >= 'A' && c <= 'M') p = kLetterPanels[c - 'A'];
    t.panels[c] = static_cast<signed char>(p);
    int n = 0;
    // Testing p > 0 leaves out -1, whose bits are all set and would count as six arrows.
    for (int bit = 0; p > 0 && bit < kPanelCount; ++bit) n += (p >> bit) & 1;
    t.arrows[c] = static_cast<unsigned char>(n);
  }
  for (int p = 0; p < (1 << kPanelCount); ++p) {
    int n = 0;
    for (int bit = 0; bit < kPanelCount; ++bit) n += (p >> bit) & 1;
    t.panelCounts[p] = static_cast<unsigned char>(n);
  }
  return t;
}

constexpr StepTables kTables = MakeTables();

}  // namespace

// The cast matters where char is signed: a byte above 127 would give a negative index.
int StepPanels(char c) { return kTables.panels[static_cast<unsigned char>(c)]; }

int PanelCount(int panels) { return kTables.panelCounts[static_cast<unsigned>(panels) & ((1u << kPanelCount) - 1u)]; }

NoteCounts CountNotes(std::string_view steps, bool splitAtColon) {
  NoteCounts counts;
  std::size_t* target = &counts.first;
  for (char c : steps) {
    if (c == ':' && splitAtColon) {
      target = &counts.second;
      continue;
    }
    *target += kTables.arrows[static_cast<unsigned char>(c)];
  }
  return counts;
}

std::size_t CountArrows(std::string_view steps, bool twoPads) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    char c = steps[i];
    if (c == '!') {
      // Skips the character after the "!", so "7!8" counts 2 arrows here, where CountNotes counts
      // 3.
      ++i;
      continue;
    }
    if (c == ':' && !twoPads) break;
    count += kTables.arrows[static_cast<unsigned char>(c)];
  }
  return count;
}

bool StepTextReader::Next(StepEvent& event) {
  constexpr std::int64_t kEighth = 2 * kUnitsPerSixteenth;
  while (at_ < text_.size()) {
    const std::size_t offset = at_;
    const char c = text_[at_++];
    const bool marker = marker_;
    // A "!" holds for the next character only, whatever it is.
    marker_ = false;
    const int panels = StepPanels(c);
    if (panels >= 0) {
      event = StepEvent{marker ? StepEvent::kFreezeMarker : StepEvent::kStep, c, panels, Position(), position_, offset};
      // The event holds the position before this advance: in "4(66" the steps fall at 0, 24 and 36
      // units.
      if (!marker && length_ > 0) position_ += length_;
      return true;
    }
    switch (c) {
      case '(': length_ = kUnitsPerSixteenth; break;
      // Multiplying first keeps this whole: 12 * 2 / 3 is 8 units.
      case '[': length_ = kUnitsPerSixteenth * 2 / 3; break;
      case '{': length_ = kUnitsPerSixteenth / 4; break;
      case '`': length_ = 1; break;
      case ')': case ']': case '}': case '\'': length_ = kEighth; break;
      case '<':
        saved_ = length_;
        length_ = 0;
        break;
      case '>':
        length_ = saved_;
        position_ += length_;
        break;
      case '!': marker_ = true; break;
      case ':':
        // The event is made before the reset, so it tells where the first half ended.
        event = StepEvent{StepEvent::kSecondHalf, c, 0, Position(), position_, offset};
        position_ = 0;
        length_ = kEighth;
        return true;
      default:
        event = StepEvent{StepEvent::kIgnored, c, 0, Position(), position_, offset};
        return true;
    }
  }
  return false;
}

bool StepEvents::Next(StepEvent& event) {
  if (!list_) return text_.Next(event);
  if (next_ >= list_->size()) return false;
  event = (*list_)[next_++];
  return true;
}

std::int64_t StepEvents::PositionUnits() const {
  if (!list_) return text_.PositionUnits();
  // An empty list stands at its end from the start.
  if (next_ >= list_->size()) return endUnits_;
  return next_ == 0 ? 0 : (*list_)[next_ - 1].units;
}

NoteCounts CountNotes(const std::vector<StepEvent>& events, bool splitAtColon) {
  NoteCounts counts;
  std::size_t* target = &counts.first;
  for (const StepEvent& e : events) {
    if (e.type == StepEvent::kSecondHalf && splitAtColon) target = &counts.second;
    if (e.type != StepEvent::kSecondHalf && e.type != StepEvent::kIgnored) *target += PanelCount(e.panels);
  }
  return counts;
}

std::size_t CountArrows(const std::vector<StepEvent>& events, bool twoPads) {
  std::size_t count = 0;
  for (const StepEvent& e : events) {
    if (e.type == StepEvent::kSecondHalf && !twoPads) break;
    // Mines, fakes and freeze markers are left out here, though CountNotes counts them.
    if (e.type == StepEvent::kStep) count += static_cast<std::size_t>(PanelCount(e.panels));
  }
  return count;
}

}  // namespace kv
