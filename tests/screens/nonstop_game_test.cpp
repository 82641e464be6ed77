/*
 * Checks the rules of a course as plain functions, then runs whole courses through DoMainGame with
 * a simulated stage. NonstopFixture holds the library, players and course, and DoMainGame reaches
 * them through pointers in the game record. For each entry it sets up the players and calls
 * playStage, which logs what it was given, takes lives and moves the stage number on. Tests add
 * entries and set the failure switches before the run, then compare the log, the breaks and the
 * state left in the shared records.
 */
#include "screens/nonstop_game.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "screens/song_select.h"

namespace kv {
namespace {

TEST(NonstopRules, LivesAwardTable) {
  struct Case {
    int award, feet, lives;
  };
  // Awards up to 127 are given as they stand, whatever the feet. From 128 up the feet decide: 1
  // life up to 6 feet, 2 for 7 and 8, 3 from 9 on. So award 200 at 9 feet gives 3, not 200.
  const Case cases[] = {
      {0, 9, 0},   {1, 1, 1},   {2, 9, 2},   {127, 3, 127}, {255, 1, 1}, {255, 6, 1}, {255, 7, 2},
      {255, 8, 2}, {255, 9, 3}, {255, 13, 3}, {128, 7, 2},  {200, 9, 3}, {254, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LivesAward(static_cast<std::uint8_t>(c.award), c.feet), c.lives) << "award " << c.award << " feet " << c.feet;
  }
}

TEST(NonstopRules, BreakFollowsEveryNthStageOfARepeatingCourseOnly) {
  std::vector<int> repeating, plain, never;
  for (int stage = 1; stage <= 10; ++stage) {
    if (BreakFollowsStage(stage, 3, true)) repeating.push_back(stage);
    if (BreakFollowsStage(stage, 3, false)) plain.push_back(stage);
    // An interval of 0 means no breaks at all, even in a repeating course.
    if (BreakFollowsStage(stage, 0, true)) never.push_back(stage);
  }
  EXPECT_EQ(repeating, (std::vector<int>{3, 6, 9}));
  EXPECT_TRUE(plain.empty());
  EXPECT_TRUE(never.empty());
}

// Gives the values in order, then 0.
std::function<int()> Script(std::vector<int> values) {
  // The queue is shared because a std::function may be copied: all copies then take from the same
  // sequence, and no value is handed out twice.
  auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
  return [queue] {
    if (queue->empty()) return 0;
    const int v = queue->front();
    queue->pop_front();
    return v;
  };
}

// r for a slot s: s x 32767 / 8 rounded up lands on s.
int SlotDraw(int slot) { return (slot * 32767 + 7) / 8; }

TEST(NonstopRules, RandomModifiersDraw) {
  using Mods = std::array<std::uint8_t, kModifierCount>;
  struct Case {
    const char* name;
    Mods before;
    int count;
    int panels;
    // The first draw chooses the slot and, where the slot has a range, a later one chooses the
    // value. For Appear, SlotDraw(2) is (65534 + 7) / 8 = 8192, and 8192 x 8 / 32767 is just over
    // 2. Rounded down, 8191 would land on slot 1. Slot 8, Power, needs the full 32767.
    std::vector<int> draws;
    Mods after;
  };
  const Case cases[] = {
      {"speed gets a value of its range", {}, 1, 4, {SlotDraw(kModSpeed), 32767}, {8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"low draw gives the first value", {}, 1, 4, {SlotDraw(kModAppear), 0}, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"Dark is read as Scroll", {}, 1, 4, {SlotDraw(kModDark), 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"Other is FLAT", {}, 1, 4, {SlotDraw(kModOther)}, {0, 0, 0, 0, kFlat, 0, 0, 0, 0}},
      {"Turn is MIRROR outside 4 panels", {}, 1, 8, {SlotDraw(kModTurn)}, {0, 0, 0, kTurnMirror, 0, 0, 0, 0, 0}},
      {"Turn draws in 4 panels", {}, 1, 4, {SlotDraw(kModTurn), 32767}, {0, 0, 0, kTurnShuffle, 0, 0, 0, 0, 0}},
      {"Power only at the top draw, P.DROP", {}, 1, 4, {32767}, {0, 0, 0, 0, 0, 0, 0, 0, kPowerDrop}},
      {"a slot with a value keeps it", {0, 0, kStealth, 0, 0, 0, 0, 0, 0}, 1, 4, {SlotDraw(kModAppear)},
       {0, 0, kStealth, 0, 0, 0, 0, 0, 0}},
      {"a slot drawn twice is drawn again", {}, 2, 4,
       {SlotDraw(kModBoost), SlotDraw(kModBoost), SlotDraw(kModBoost), SlotDraw(kModFreeze)},
       {0, 1, 0, 0, 0, 0, 0, 1, 0}},
      {"none", {}, 0, 4, {SlotDraw(kModSpeed), 32767}, {}},
  };
  for (const Case& c : cases) {
    Mods mods = c.before;
    AddRandomModifiers(mods, c.count, c.panels, Script(c.draws));
    EXPECT_EQ(mods, c.after) << c.name;
  }
  // Seven draws always land on seven different slots (Dark and Scroll may share).
  std::uint32_t seed = 99;
  // A fixed seed makes the fifty runs repeatable. The mask keeps each draw within 0 to 32767, the
  // range SlotDraw works in.
  auto lcg = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7fff);
  };
  for (int run = 0; run < 50; ++run) {
    Mods mods{};
    AddRandomModifiers(mods, 7, 4, lcg);
    int set = 0;
    for (int s = 0; s < kModifierCount; ++s) set += mods[static_cast<std::size_t>(s)] != 0;
    // Six and not seven, because a draw of Dark is stored under Scroll and can meet a draw of
    // Scroll itself. For the same reason the Dark slot has to stay 0.
    EXPECT_GE(set, 6) << "run " << run;
    EXPECT_EQ(mods[kModDark], 0) << "run " << run;
    for (int s = 0; s < kModifierCount; ++s) {
      EXPECT_LE(mods[static_cast<std::size_t>(s)], ModifierLimit(s, 4)) << "slot " << s;
    }
  }
}

// A library of three songs (SINGLE feet 3/5/7/9 and so on) and a stage that
// records what it was given and fails on request.
struct NonstopFixture {
  SongTable table;
  CollectionList list;
  std::array<PlayerChoice, 2> players{};
  StageCourse stageCourse;
  Course course;
  NonstopGame game;
  NonstopCalls calls;
  struct Played {
    std::string title;
    int stage, length, difficulty, feet, lives;
    std::array<std::uint8_t, kModifierCount> modifiers;
    std::string modifierText;
  };
  // Copies taken while the stage runs; the player record is overwritten when the next entry is set
  // up, so it could not be checked afterwards.
  std::vector<Played> played;
  std::vector<int> breaks;
  int failAtStage = -1;     // the stage that ends in failure
  int lostLives = 0;        // lives each stage takes from player 1
  int stopAfter = 12;       // ends a repeating course
  int uncountedAt = -1;     // the stage whose song does not count (once)

  NonstopFixture() {
    for (int i = 0; i < 3; ++i) {
      Song s;
      s.group = "Demo";
      s.title = "Song " + std::to_string(i);
      s.folder = s.title;
      // Song i at difficulty d has 3 + 2d + i feet, so Song 1 at difficulty 2 has 8. The feet
      // expected in the tests follow from this.
      for (int d = 0; d < 4; ++d) s.feet[static_cast<std::size_t>(d)] = 3 + 2 * d + i;
      table.songs.push_back(s);
    }
    Collection c;
    c.songs = {0, 1, 2};
    c.forced.resize(3);
    list.collections.push_back(c);
    players[0].joined = 1;
    players[0].panels = 4;
    game.course = &course;
    game.players = &players;
    game.table = &table;
    game.list = &list;
    game.stageCourse = &stageCourse;
    calls.random = [] { return 0; };
    // Reads the last logged stage, so a break may only come after at least one stage has been
    // played.
    calls.showBreak = [this] { breaks.push_back(played.back().stage); };
    calls.playStage = [this](Song& song, int& stage, int length) {
      // As the stage does: a lives course starts with its lives, a later
      // song with what the last one left and the course awarded.
      PlayerChoice& p = players[0];
      // A reference, so the lives left are written back to the course record, where DoMainGame
      // adds the award and the next stage picks them up.
      std::int32_t& lives = stageCourse.playerLives[0];
      if (stageCourse.livesCourse) lives = stage == 1 ? stageCourse.batteryLives : lives;
      lives = std::max(0, lives - lostLives);
      played.push_back({song.title, stage, length, p.difficulty, p.footRating, lives, p.modifiers,
                        p.modifierText});
      // Returning false ends the course. The stopAfter check is what stops a repeating course,
      // which has no last entry. The stage number is not moved on here.
      if (stage == failAtStage || stage >= stopAfter) return false;
      if (stage == uncountedAt) {
        // Cleared at once because the next entry arrives with the same stage number and would
        // otherwise not count either.
        uncountedAt = -1;
        return true;
      }
      ++stage;  // the song counted: the next one is the next stage
      return true;
    };
  }
  // Adds an entry with a fixed song; entries are played in the order of these calls. The modifier
  // text goes through ReadCourseModifiers, so awards such as AWARD2 are given in it too.
  void Entry(int song, int difficulty, const char* modifiers = "") {
    CourseEntry e;
    e.song = song;
    e.difficulty = static_cast<std::uint8_t>(difficulty);
    ReadCourseModifiers(modifiers, e);
    e.valid = true;
    course.entries.push_back(e);
  }
};

TEST(NonstopGame, PlaysEachEntryWithItsSongDifficultyAndModifiers) {
  NonstopFixture f;
  f.course.name = "Two";
  f.Entry(1, 2, "REVERSE,2.0x");
  f.Entry(0, 0);
  EXPECT_EQ(DoMainGame(f.game, f.calls), 2);
  ASSERT_EQ(f.played.size(), 2u);
  EXPECT_EQ(f.played[0].title, "Song 1");
  EXPECT_EQ(f.played[0].stage, 1);
  EXPECT_EQ(f.played[0].length, 2);
  EXPECT_EQ(f.played[0].difficulty, 2);
  EXPECT_EQ(f.played[0].feet, 8);
  EXPECT_EQ(f.played[0].modifiers[kModScroll], kReverse);
  EXPECT_EQ(f.played[0].modifiers[kModSpeed], kSpeed2x);
  EXPECT_EQ(f.played[0].modifierText, ModifierText(f.played[0].modifiers));
  EXPECT_FALSE(f.played[0].modifierText.empty());
  EXPECT_EQ(f.played[1].title, "Song 0");
  EXPECT_EQ(f.played[1].stage, 2);
  EXPECT_EQ(f.played[1].difficulty, 0);
  EXPECT_EQ(f.played[1].feet, 3);
  // The second entry names no modifiers, so REVERSE and 2.0x from the first must not carry over.
  EXPECT_EQ(f.played[1].modifiers, (std::array<std::uint8_t, kModifierCount>{}));
  EXPECT_TRUE(f.breaks.empty());
}

TEST(NonstopGame, FailureEndsTheCourse) {
  NonstopFixture f;
  for (int i = 0; i < 3; ++i) f.Entry(i, 0);
  f.failAtStage = 2;
  EXPECT_EQ(DoMainGame(f.game, f.calls), 2);
  EXPECT_EQ(f.played.back().stage, 2);
}

TEST(NonstopGame, ASongThatDidNotCountLeavesItsStageNumberToTheNextEntry) {
  NonstopFixture f;
  for (int i = 0; i < 3; ++i) f.Entry(i, 0);
  f.uncountedAt = 2;
  // Three songs were played although the stage numbers were 1, 2 and 2: the course goes on to its
  // next entry and does not repeat the one that did not count.
  EXPECT_EQ(DoMainGame(f.game, f.calls), 3);
  ASSERT_EQ(f.played.size(), 3u);
  EXPECT_EQ(f.played[1].title, "Song 1");
  EXPECT_EQ(f.played[1].stage, 2);
  EXPECT_EQ(f.played[2].title, "Song 2");
  EXPECT_EQ(f.played[2].stage, 2);
}

TEST(NonstopGame, RepeatingCourseBreaksAfterEveryThirdStage) {
  for (bool repeat : {true, false}) {
    NonstopFixture f;
    f.course.repeat = repeat;
    f.Entry(0, 0);
    f.Entry(1, 1);
    f.game.breakStageAfter = 3;
    f.stopAfter = 10;
    DoMainGame(f.game, f.calls);
    // With two entries the fifth stage is entry (5 - 1) % 2 = 0 again, and the stage gets length 0
    // because a repeating course has no end. Without repeat the course stops after stage 2, before
    // a break could fall due.
    if (repeat) {
      ASSERT_EQ(f.played.size(), 10u);
      EXPECT_EQ(f.played[4].title, "Song 0");  // the entries come round again
      EXPECT_EQ(f.played[4].length, 0);
      EXPECT_EQ(f.breaks, (std::vector<int>{3, 6, 9}));
    } else {
      EXPECT_EQ(f.played.size(), 2u);
      EXPECT_TRUE(f.breaks.empty());
    }
  }
}

TEST(NonstopGame, LivesCourseAwardsLivesUpToItsLimit) {
  NonstopFixture f;
  f.course.livesCourse = true;
  f.course.lives = 4;
  f.Entry(0, 0, "AWARD2");   // feet 3
  f.Entry(2, 3);             // feet 14: 3 lives
  f.Entry(1, 1, "DEATH");    // sudden death is dropped in a lives course
  f.Entry(0, 0);
  f.lostLives = 1;
  DoMainGame(f.game, f.calls);
  ASSERT_EQ(f.played.size(), 4u);
  EXPECT_EQ(f.played[0].lives, 3);  // 4 - 1, then +2 = 5 capped to 4
  EXPECT_EQ(f.played[1].lives, 3);  // 4 - 1, then +3 capped to 4
  EXPECT_EQ(f.played[2].lives, 3);
  EXPECT_EQ(f.played[2].modifiers[kModPower], 0);
  // The last stage leaves no more than 3 lives, so the 4 here shows that the award is added after
  // the final stage as well.
  EXPECT_EQ(f.stageCourse.playerLives[0], 4);
  EXPECT_EQ(f.stageCourse.batteryLives, 4);
  EXPECT_TRUE(f.stageCourse.livesCourse);
}

TEST(NonstopGame, RandomEntryPlaysThePickedSongAndMarksItUsed) {
  NonstopFixture f;
  CourseEntry e;
  e.random = true;
  e.levelMin = 4;
  e.levelMax = 6;
  e.randomModifiers = 1;
  f.course.entries.push_back(e);
  std::vector<CourseEntry> asked;
  // Stands in for the library's search and keeps a copy of each entry it is asked about. Its
  // answer leads to Song 2 at difficulty 1, which has 3 + 2 + 2 = 7 feet.
  f.calls.pickRandom = [&](const CourseEntry& entry) {
    asked.push_back(entry);
    return RandomPick{0, 2, 0, 1};
  };
  // The entry asks for one random modifier: the first value picks the Appear slot, the 0 its
  // lowest setting, kHidden.
  f.calls.random = Script({SlotDraw(kModAppear), 0});
  DoMainGame(f.game, f.calls);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].styleFactor, 1);
  ASSERT_EQ(f.played.size(), 1u);
  EXPECT_EQ(f.played[0].title, "Song 2");
  EXPECT_EQ(f.played[0].difficulty, 1);
  EXPECT_EQ(f.played[0].feet, 7);
  EXPECT_EQ(f.played[0].modifiers[kModAppear], kHidden);
  EXPECT_EQ(f.table.songs[2].pickedByCourse, 1);
}

TEST(NonstopGame, PlayerTwoAloneMirrorsIntoPlayerOne) {
  NonstopFixture f;
  f.players[0].joined = 0;
  f.players[1].joined = 1;
  f.players[1].panels = 4;
  f.Entry(1, 2);
  DoMainGame(f.game, f.calls);
  // Player 1 has not joined but still gets the entry's difficulty and feet (3 + 4 + 1 = 8), and
  // the simulated stage reads that record.
  EXPECT_EQ(f.players[0].difficulty, 2);
  EXPECT_EQ(f.players[0].footRating, 8);
  EXPECT_EQ(f.players[1].footRating, 8);
}

}  // namespace
}  // namespace kv
