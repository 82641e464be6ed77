/*
 * Plays a course as a loop over its entries: EntrySong finds the song, SetUpPlayer writes
 * difficulty, modifiers and song into each joined player, and the playStage call runs the stage.
 * The shared StageCourse carries the course rules, lives and song length from one stage to the
 * next, so it is reset once before the loop and then updated in place. The loop ends when
 * playStage returns false, when an entry has no song, or when a course that does not repeat has
 * played its entry count.
 */
#include "screens/nonstop_game.h"

#include <algorithm>

#include "common/log.h"
#include "library/chart_index.h"
#include "screens/song_select.h"

namespace kv {
namespace {

int StyleFactor(int panels) { return panels == 8 ? 2 : panels == 6 ? 4 : 1; }

int ActivePanels(const std::array<PlayerChoice, 2>& players) {
  return players[0].joined ? players[0].panels : players[1].panels;
}

// The entry's song and difficulty; null when a random entry finds none.
Song* EntrySong(const NonstopGame& game, const NonstopCalls& calls, const CourseEntry& entry, int& difficulty) {
  difficulty = entry.difficulty;
  if (!entry.random) {
    if (entry.song < 0 || entry.song >= game.table->Count()) return nullptr;
    return &game.table->songs[static_cast<std::size_t>(entry.song)];
  }
  if (!calls.pickRandom || game.list == nullptr) return nullptr;
  const RandomPick pick = calls.pickRandom(entry);
  if (pick.collection < 0 || pick.collection >= game.list->Count()) return nullptr;
  const Collection& c = game.list->collections[static_cast<std::size_t>(pick.collection)];
  if (pick.songIndex < 0 || pick.songIndex >= c.Count()) return nullptr;
  // pick.songIndex is a position within the collection; the collection maps it to an index in the
  // song table.
  const int index = c.songs[static_cast<std::size_t>(pick.songIndex)];
  if (index < 0 || index >= game.table->Count()) return nullptr;
  difficulty = pick.difficulty;
  return &game.table->songs[static_cast<std::size_t>(index)];
}

void SetUpPlayer(PlayerChoice& p, const CourseEntry& entry, const Song& song, int songIndex, int difficulty,
                 bool livesCourse, const NonstopCalls& calls) {
  LogWrite("Setting up modifiers...\n");
  // Overwrites what the last stage left, so random modifiers do not pile up over a run.
  // AddRandomModifiers must come after this, as it fills only slots that are still 0.
  for (int s = 0; s < kModifierCount; ++s) p.modifiers[static_cast<std::size_t>(s)] = entry.modifiers[static_cast<std::size_t>(s)];
  AddRandomModifiers(p.modifiers, entry.randomModifiers, p.panels, calls.random);
  // Sudden death would end a lives course at the first miss.
  if (livesCourse && p.modifiers[kModPower] == kPowerDeath) p.modifiers[kModPower] = kPowerOff;
  LogWrite(entry.random ? "Setting up random song...\n" : "Setting up song...\n");
  p.difficulty = difficulty;
  const int index = FeetIndex(p.panels, difficulty);
  // The rating is stored in a byte, hence the clamp; a style and difficulty without a feet index
  // count as 0.
  p.footRating = static_cast<std::uint8_t>(index >= 0 ? std::clamp(song.feet[static_cast<std::size_t>(index)], 0, 255) : 0);
  p.songIndex = songIndex;
  p.collectionName = song.group;
}

}  // namespace

int LivesAward(std::uint8_t award, int feet) {
  // An award of 3 gives 3 lives whatever the feet; 255 with 7 feet gives 2.
  if (award < 128) return award;
  if (feet <= 6) return 1;
  if (feet <= 8) return 2;
  return 3;
}

bool BreakFollowsStage(int stage, int breakAfter, bool repeating) {
  // With breakAfter 4, stages 4 and 8 are followed by a break. The test for breakAfter > 0 also
  // keeps the modulo from dividing by zero.
  return repeating && breakAfter > 0 && stage > 0 && stage % breakAfter == 0;
}

void AddRandomModifiers(std::array<std::uint8_t, kModifierCount>& modifiers, int count, int panels,
                        const std::function<int()>& random) {
  if (!random) return;
  std::array<bool, kModifierCount> drawn{};
  // At most 7 of the slots are drawn, so an undrawn one is left for the loop below. random has to
  // vary, as the loop redraws until it meets such a slot.
  count = std::clamp(count, 0, 7);
  for (int k = 0; k < count; ++k) {
    int slot = 0;
    do {
      const int r = std::clamp(random(), 0, 32767);
      // r = 10000 gives 80000 / 32767 = 2; slot 8 comes up only for r = 32767.
      slot = r * 8 / 32767;
    } while (drawn[static_cast<std::size_t>(slot)]);
    drawn[static_cast<std::size_t>(slot)] = true;
    // The drawn mark stays on Dark, so Scroll can still be drawn too. The second of the two then
    // finds a value and adds nothing, and fewer than count modifiers result.
    if (slot == kModDark) slot = kModScroll;
    std::uint8_t& value = modifiers[static_cast<std::size_t>(slot)];
    if (value != 0) continue;
    if (slot == kModOther) {
      value = kFlat;
    } else if (slot == kModTurn && panels != 4) {
      value = kTurnMirror;
    } else if (slot == kModPower) {
      value = kPowerDrop;
    } else {
      const int highest = ModifierLimit(slot, panels);
      const int r = std::clamp(random(), 0, 32767);
      // With a limit of 8, r = 16384 gives 1 + 114688 / 32767 = 4. A limit of 0 leaves the slot
      // empty.
      value = static_cast<std::uint8_t>(std::min(highest, 1 + r * (highest - 1) / 32767));
    }
  }
}

void PrepareStageCourse(const Course& course, StageCourse& stageCourse) {
  // Clears everything, the record entries and lives included, so DoMainGame sets the entries after
  // this call.
  stageCourse = StageCourse{};
  stageCourse.livesCourse = course.livesCourse;
  stageCourse.repeating = course.repeat;
  stageCourse.batteryLives = course.lives;
  stageCourse.comboType = course.comboMode;
  // "#COMBO:PERFECT": only PERFECT keeps the combo going.
  stageCourse.comboThreshold = course.comboPerfect ? 1 : 2;
  stageCourse.dancePointTotal = course.dancePointTotal;
  stageCourse.name = course.name;
}

int DoMainGame(NonstopGame& game, const NonstopCalls& calls) {
  Course& course = *game.course;
  std::array<PlayerChoice, 2>& players = *game.players;
  if (course.entries.empty() || !calls.playStage) return 0;
  // The marks belong to one run; songs picked by an earlier course become free again.
  for (Song& song : game.table->songs) song.pickedByCourse = 0;
  const int factor = StyleFactor(ActivePanels(players));
  LogWrite("Starting Nonstop...\n");
  if (game.stageCourse) {
    PrepareStageCourse(course, *game.stageCourse);
    game.stageCourse->systemEntry = game.systemEntry;
    game.stageCourse->playerEntries = game.playerEntries;
  }
  // stage is the number shown to playStage, which moves it on; played counts the calls and decides
  // when a course without repeat is over.
  int stage = 1, entryIndex = 0, played = 0;
  bool playing = true;
  const int count = course.EntryCount();
  while (playing && (course.repeat || played < count)) {
    CourseEntry& entry = course.entries[static_cast<std::size_t>(entryIndex)];
    entry.styleFactor = static_cast<std::uint8_t>(factor);
    const int totalStages = course.repeat ? 0 : count;
    int difficulty = 0;
    Song* song = EntrySong(game, calls, entry, difficulty);
    if (song == nullptr) {
      LogWrite("No song for this course entry - stopping the course.\n");
      break;
    }
    const int songIndex = static_cast<int>(song - game.table->songs.data());
    for (PlayerChoice& p : players) {
      if (p.joined) SetUpPlayer(p, entry, *song, songIndex, difficulty, course.livesCourse, calls);
    }
    song->pickedByCourse = 1;
    // Without player 1, slot 0 still gets the difficulty and feet of the song being played, taken
    // from player 2.
    if (!players[0].joined) {
      players[0].difficulty = players[1].difficulty;
      players[0].footRating = players[1].footRating;
    }
    for (PlayerChoice& p : players) {
      if (p.joined) p.modifierText = ModifierText(p.modifiers);
    }
    LogWrite("DoMainGame()...\n");
    playing = calls.playStage(*song, stage, totalStages);
    ++played;
    if (game.stageCourse) game.stageCourse->previousSongMs = game.stageCourse->musicLengthMs;
    // The break counts the stages up to this song's (stage is the next one's).
    if (playing && BreakFollowsStage(stage - 1, game.breakStageAfter, course.repeat) && calls.showBreak) {
      calls.showBreak();
    }
    if (playing && course.livesCourse && game.stageCourse) {
      // The lives the stage left; the next song starts with them.
      std::array<std::int32_t, 2>& lives = game.stageCourse->playerLives;
      for (std::size_t i = 0; i < players.size(); ++i) {
        // A player with no lives left gets no award, so an award cannot bring one back.
        if (!players[i].joined || lives[i] <= 0) continue;
        // With 2 lives left, an award of 3 and a course maximum of 4, the player goes on with 4.
        lives[i] = std::min<int>(lives[i] + LivesAward(entry.award, players[i].footRating), course.lives);
      }
    }
    entryIndex = (entryIndex + 1) % count;
  }
  return played;
}

}  // namespace kv
