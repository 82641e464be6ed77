/*
 * Draws a weighted grade for each note, then has the machine step once the note's offset, early or
 * late, falls inside that grade's window.
 */
#include "gameplay/auto_player.h"

#include <cmath>
#include <cstdlib>

#include "common/random_source.h"
#include "gameplay/chart.h"
#include "gameplay/judge.h"

namespace kv {

int DemoGradeForRoll(int roll) {
  if (roll < 70) return kPerfect;
  if (roll < 96) return kGreat;
  if (roll <= 97) return kGood;
  return kBoo;
}

void AssignDemoGrades(std::vector<Note>& notes, RandomSource& random) {
  for (Note& n : notes) {
    const int r = random.Next();
    // Integer division rounds down: 22936 gives 69, a PERFECT, 22937 gives 70, a GREAT, and 32767
    // gives 100, a BOO.
    n.demoGrade = static_cast<std::uint8_t>(DemoGradeForRoll(r * 100 / 32767));
  }
}

bool AutoPlayerSteps(int demoGrade, double offset, const JudgeWindows& windows) {
  const double a = std::fabs(offset);
  switch (demoGrade) {
    case kBoo: return a < windows.boo;
    case kGood: return a < windows.good;
    case kGreat: return a < windows.great;
    default: return a < windows.perfect;
  }
}

}  // namespace kv
