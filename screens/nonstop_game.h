#pragma once
// The nonstop game (DoMainGame): a course played as one run, one stage per
// course entry, with the entry's song (fixed, or picked at random within its
// feet range), difficulty and modifiers, lives carried from song to song
// with awards, repeats and break screens. The stage, the random pick and
// the break screen come in as calls, so a test plays a course without a
// window (and without the real stage, or with it headless).
#include <array>
#include <cstdint>
#include <functional>

#include "gameplay/player_choice.h"
#include "gameplay/stage_play.h"
#include "library/collections.h"
#include "library/course_file.h"

namespace kv {

// Lives gained after a song of a lives course: the entry's award, or with
// the award 255 (128..254 count as 255) by the song's feet: 1 up to 6,
// 2 for 7 and 8, 3 from 9.
int LivesAward(std::uint8_t award, int feet);
// Whether the break screen follows this stage: only in a repeating course,
// after every breakAfter-th stage (0: never).
bool BreakFollowsStage(int stage, int breakAfter, bool repeating);
// Adds count (0..7) random modifiers to the nine slots: count different
// slots are drawn (Dark read as Scroll); a slot that already has a value
// keeps it, else it gets a random value of its range, except Other (FLAT),
// Turn outside the 4-panel style (MIRROR) and Power (P.DROP). random gives
// 0..32767.
void AddRandomModifiers(std::array<std::uint8_t, kModifierCount>& modifiers, int count, int panels,
                        const std::function<int()>& random);
// How the stage keeps the course's rules: lives, combo rule and mode.
void PrepareStageCourse(const Course& course, StageCourse& stageCourse);

struct NonstopGame {
  Course* course = nullptr;
  std::array<PlayerChoice, 2>* players = nullptr;
  SongTable* table = nullptr;
  CollectionList* list = nullptr;   // where random entries pick from
  int breakStageAfter = 0;          // the Break Stage After setting
  StageCourse* stageCourse = nullptr;
  // The course's "COURSE|name" entries the results merge into.
  RecordEntry* systemEntry = nullptr;
  std::array<RecordEntry*, 2> playerEntries{};
};

struct NonstopCalls {
  // Plays one stage of the course with the song, and what follows it; false
  // ends the course. stage: this song's stage number, set to the next
  // song's (a song whose music could not be played does not count).
  // courseLength: songs of the course, 0 for a repeating one.
  std::function<bool(Song& song, int& stage, int courseLength)> playStage;
  // A random entry's song: a collection, an item and a difficulty.
  std::function<RandomPick(const CourseEntry& entry)> pickRandom;
  std::function<void()> showBreak;
  std::function<int()> random;      // 0..32767
};

// Plays the course; returns the number of songs played.
int DoMainGame(NonstopGame& game, const NonstopCalls& calls);

}  // namespace kv
