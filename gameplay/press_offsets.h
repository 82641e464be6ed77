#pragma once
// The offsets of a player's judged presses in one stage (press time minus
// the note's time, in ms: negative is early), kept as running sums so the
// results screen, the log and kvrtool can tell the player whether they hit
// early or late and how steadily.
#include <string>

namespace kv {

struct PressOffsets {
  int count = 0;
  double sum = 0.0;
  double sumOfSquares = 0.0;

  void Add(double offsetMs);
  // Adds another stage's presses (a course's songs add up).
  void Merge(const PressOffsets& other);
  // 0 without presses.
  double Mean() const;
  // The population standard deviation; 0 with fewer than two presses.
  double StandardDeviation() const;
};

// "early 12 ms", "late 8 ms" or "on time" for the mean rounded to whole ms;
// empty without presses.
std::string MeanOffsetText(const PressOffsets& offsets);
// "spread (SD) 9 ms" (the standard deviation, rounded); empty without presses.
std::string SpreadText(const PressOffsets& offsets);

}  // namespace kv
