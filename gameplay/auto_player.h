#pragma once
// The automatic player: Auto Play ON (every note PERFECT) and the demo
// stage, whose notes are played at grades drawn when the chart is loaded.
#include <vector>

namespace kv {

class RandomSource;
struct Note;
struct JudgeWindows;

// Demo grade for a random value r = random x 100 / 32767: PERFECT below 70,
// GREAT below 96, GOOD for 96 and 97, BOO above.
int DemoGradeForRoll(int roll);
// Gives every note a demo grade, drawing one value per note.
void AssignDemoGrades(std::vector<Note>& notes, RandomSource& random);
// Whether the machine steps on a note with this demo grade at `offset`.
bool AutoPlayerSteps(int demoGrade, double offset, const JudgeWindows& windows);

}  // namespace kv
