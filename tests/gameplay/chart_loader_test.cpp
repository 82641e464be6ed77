// The chart loader: step text to notes, modifiers, finishing totals, tempo
// lists and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/log.h"
#include "gameplay/chart_loader.h"
#include "library/course_entry.h"
#include "library/song.h"
#include "library/song_format.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Feeds short step texts to the loader and compares notes, totals and tempo lists with values
// worked out by hand. Player and Options build the inputs; LoadSingle wraps bare steps in a BASIC
// chart rated 5, and Load puts the tempo tags in front and runs LoadChartText with only the first
// player joined. Everything the load produced comes back together in Loaded. Later tests call the
// loader directly where they need two players, files on disk, a song format with its own timing or
// the total of a course.
struct Loaded {
  int result = 0;
  PlayerPlay players[2];
  TempoLists tempo;
  std::vector<std::string> notes;
};

// The defaults have to agree with the chart line LoadSingle writes: difficulty 0 is BASIC and the
// rating is 5. A different rating finds no chart and the load fails.
PlayerPlay Player(const std::string& style = "SINGLE", int difficulty = 0, int feet = 5) {
  PlayerPlay p;
  p.joined = 1;
  p.styleName = style;
  p.panels = style == "DOUBLE" ? 8 : style == "SOLO" ? 6 : 4;
  p.difficulty = difficulty;
  p.footRating = static_cast<std::uint8_t>(feet);
  p.laneBaseX = 15;
  return p;
}

// Arrow sets 1 (note), 2 (solo), 3 (classic); only the note set colours by beat.
LoadChartOptions Options(int arrowSet = 2) {
  LoadChartOptions o;
  o.noteArrowSet = arrowSet == 1;
  o.comboTypeSetting = 0;
  return o;
}

Loaded Load(const std::string& chartLine, PlayerPlay p1 = Player(), LoadChartOptions o = Options(),
            const std::string& head = "#BPM:150;\n#GAP:100;\n") {
  Loaded l;
  l.players[0] = p1;
  l.players[1] = Player();
  l.players[1].joined = 0;
  l.players[1].playerNumber = 2;
  // The options are this function's own copy, so the pointer to the local notes is used for this
  // load only and does not reach the caller's options.
  o.authorNotes = &l.notes;
  l.result = LoadChartText(head + chartLine + "\n", "test.kvr", l.players, 2, l.tempo, o);
  return l;
}

Loaded LoadSingle(const std::string& steps, PlayerPlay p = Player(), LoadChartOptions o = Options()) {
  return Load("#SINGLE:BASIC:5:" + steps + ";", p, o);
}

// Positions count quarters of a beat. A plain step moves on by 2, one in ( ) by 1, in [ ] by 2/3,
// in { } by 1/4 and after ` by 1/12, while steps inside < > share one place. So 4(4444)4 starts at
// 0, moves to 2, takes four steps of 1 and ends at 6. Blanks, line ends and the unknown x take no
// time.
TEST(ChartLoaderTest, PositionsOfStepLengths) {
  struct Case {
    const char* steps;
    std::vector<double> positions;
    std::vector<int> columns;
  } cases[] = {
      {"4(4444)4", {0, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
      {"<24>8", {0, 0, 2}, {1, 0, 2}},
      {"0[888]8", {2, 2 + 2.0 / 3, 2 + 4.0 / 3, 4}, {2, 2, 2, 2}},
      {"{8}8`8'8", {0, 0.25, 2.25, 2.25 + 1.0 / 12}, {2, 2, 2, 2}},
      {"(8]8", {0, 1}, {2, 2}},
      {"9", {0, 0}, {2, 3}},
      {"M5E", {0, 0, 4, 4}, {4, 5, 0, 4}},
      {"2 x\n2", {0, 2}, {1, 1}},
  };
  for (const Case& c : cases) {
    Loaded l = LoadSingle(c.steps);
    ASSERT_EQ(l.result, 1) << c.steps;
    const auto& notes = l.players[0].chart.notes;
    ASSERT_EQ(notes.size(), c.positions.size()) << c.steps;
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(notes[i].position, c.positions[i], 1e-9) << c.steps;
    std::vector<int> columns;
    for (const Note& n : notes) columns.push_back(n.column);
    EXPECT_EQ(columns, c.columns) << c.steps;
  }
}

TEST(ChartLoaderTest, EveryStepCharacter) {
  const char* chars = "0123456789ABCDEFGHIJKLM";
  // Bit n stands for column n, so 7 is 4 | 1, columns 2 and 0 pressed together. The characters 0
  // and 5 give no note and only let time pass.
  const int expected[] = {0,          2 | 1,      2,       2 | 8,   1,       0,       8,       4 | 1,
                          4,          4 | 8,      4 | 2,   1 | 8,   16,      32,      16 | 1,  16 | 2,
                          16 | 4,     16 | 8,     32 | 1,  32 | 2,  32 | 4,  32 | 8,  16 | 32};
  for (int i = 0; chars[i]; ++i) {
    Loaded l = LoadSingle(std::string(1, chars[i]));
    int panels = 0;
    for (const Note& n : l.players[0].chart.notes) panels |= 1 << (n.column == 1 ? 1 : n.column == 2 ? 2 : n.column == 3 ? 3 : n.column);
    EXPECT_EQ(panels, expected[i]) << chars[i];
  }
}

TEST(ChartLoaderTest, FreezeArrows) {
  // 8!8, five empty steps, 8: an Up freeze from 0 to 12; the closer is no tap.
  Loaded l = LoadSingle("8!8000008");
  const auto& notes = l.players[0].chart.notes;
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].kind, kFreeze);  // the body took the head's slot
  EXPECT_EQ(notes[0].position, 0);
  EXPECT_EQ(notes[0].endPosition, 12);
  EXPECT_EQ(notes[0].freezeLink, -1);
  EXPECT_EQ(notes[0].holdImage, 1);
  EXPECT_EQ(notes[1].kind, kTap);
  // The link is the index of the freeze body in the same list. The body itself links to nothing,
  // hence its -1 above.
  EXPECT_EQ(notes[1].freezeLink, 0);
  EXPECT_EQ(notes[1].position, 0);
  const Chart& c = l.players[0].chart;
  // A tap is worth 2 points and a completed freeze 6.
  EXPECT_EQ(c.maxDancePoints, 2 + 6);
  EXPECT_EQ(c.freezeCount, 1);
  // The divisor is 1 + 2 + ... + n over the scoring notes: the tap and the freeze make n = 2,
  // which gives 3.
  EXPECT_EQ(c.scoreDivisor, 3);
  EXPECT_EQ(notes[0].noteNumber, 1);
  EXPECT_EQ(notes[1].noteNumber, 2);
}

TEST(ChartLoaderTest, FreezeInsideAJump) {
  // 7!8 leaves Left and Up taps at 0 and an Up body from 0; here it closes.
  Loaded l = LoadSingle("7!808");
  const auto& notes = l.players[0].chart.notes;
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].column, 0);
  EXPECT_EQ(notes[0].kind, kTap);
  EXPECT_EQ(notes[1].kind, kFreeze);
  EXPECT_EQ(notes[1].endPosition, 4);
  EXPECT_EQ(notes[2].kind, kTap);
  EXPECT_EQ(notes[2].column, 2);
  EXPECT_EQ(notes[2].freezeLink, 1);
  // Left and the Up head form a jump with a freeze.
  EXPECT_EQ(notes[0].jumpLink, 2);
  // Jump links run both ways, so either arrow leads to the other.
  EXPECT_EQ(notes[2].jumpLink, 0);
  EXPECT_EQ(notes[0].jumpWithFreeze, 1);
  EXPECT_EQ(notes[2].jumpWithFreeze, 1);
  EXPECT_EQ(notes[0].holdImage, 1);
  EXPECT_EQ(notes[0].imageIndex, 0);
  // Six images per column here, against twelve for the plain taps of the same arrow set in
  // ColoursAndImages: column 2 starts at 12.
  EXPECT_EQ(notes[2].imageIndex, 2 * 6);
  const Chart& c = l.players[0].chart;
  // Both arrows of the jump earn 2 points together, not 2 each; the freeze adds its 6.
  EXPECT_EQ(c.maxDancePoints, 2 + 6);
  EXPECT_EQ(c.extraJumpArrows, 1);
  // The divisor, unlike the points, counts both arrows of the jump: two taps and a freeze make 1 +
  // 2 + 3 = 6.
  EXPECT_EQ(c.scoreDivisor, 6);
}

TEST(ChartLoaderTest, UnclosedAndOddFreezes) {
  // A body that never closes keeps its place in the list but earns nothing, so 8!8 still has 2
  // notes and only the 2 points of its tap. In the last case two freezes overlap, column 2 from 0
  // to 8 and column 1 from 4 to 10, and each gives 2 + 6.
  struct Case {
    const char* steps;
    int notes;
    int freezes;
    int maxDancePoints;
    const char* authorNote;  // part of one of the author notes, or ""
  } cases[] = {
      {"7!8", 3, 0, 2, "never closed"},
      {"8!8", 2, 0, 2, "never closed"},
      {"!8", 0, 0, 0, "no arrow to start from"},
      {"8!8!8", 3, 0, 2, "started again"},
      {"8!880!88", 3, 1, 8, ""},  // the second marker reuses the first head: dropped
      {"8!", 1, 0, 2, ""},
      {"4!8", 1, 0, 2, "no arrow to start from"},
      {"8!802!2082", 4, 2, 2 + 6 + 2 + 6, ""},
  };
  for (const Case& c : cases) {
    Loaded l = LoadSingle(c.steps);
    ASSERT_EQ(l.result, 1) << c.steps;
    const Chart& chart = l.players[0].chart;
    EXPECT_EQ(chart.Count(), c.notes) << c.steps;
    EXPECT_EQ(chart.freezeCount, c.freezes) << c.steps;
    EXPECT_EQ(chart.maxDancePoints, c.maxDancePoints) << c.steps;
    for (const Note& n : chart.notes) {
      if (n.kind == kRemoved) {
        // Numbers start at 1 for the notes that count, so 0 marks a note left out of the
        // numbering.
        EXPECT_EQ(n.noteNumber, 0) << c.steps;
      }
      EXPECT_LT(n.freezeLink, chart.Count()) << c.steps;
    }
    // An empty text means that nothing is looked for, not that the loader must have stayed silent.
    if (*c.authorNote) {
      bool seen = false;
      for (const std::string& s : l.notes) seen = seen || s.find(c.authorNote) != std::string::npos;
      EXPECT_TRUE(seen) << c.steps;
    }
  }
}

TEST(ChartLoaderTest, ColoursAndImages) {
  // The steps lie at 0, 1, 2, 3 and 4. The frame is position x 4 - 1, wrapped into 0 to 15:
  // position 1 gives 3 and position 0 gives 15. With arrow set 2 the bank is 0 on the beat, 72 on
  // the half beat and 144 on the quarters between; with set 1 it stays 0. Flat sets both to 0
  // throughout.
  struct Case {
    int arrowSet;
    int other;
    std::vector<int> banks;
    std::vector<int> frames;
  } cases[] = {
      {2, kOtherOff, {0, 144, 72, 144, 0}, {15, 3, 7, 11, 15}},
      {1, kOtherOff, {0, 0, 0, 0, 0}, {15, 3, 7, 11, 15}},
      {2, kFlat, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PlayerPlay p = Player();
    p.modifiers[kModOther] = static_cast<std::uint8_t>(c.other);
    Loaded l = LoadSingle("(2222)2", p, Options(c.arrowSet));
    const auto& notes = l.players[0].chart.notes;
    ASSERT_EQ(notes.size(), 5u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].colourBank, c.banks[i]) << i;
      EXPECT_EQ(notes[i].colourFrame, c.frames[i]) << i;
      const int perColumn = c.arrowSet == 1 ? 16 : 12;
      // Each step is a 2, which is column 1, so the index lies one column's worth of images into
      // the bank.
      EXPECT_EQ(notes[i].imageIndex, c.banks[i] + 1 * perColumn) << i;
    }
  }
  // Just after a beat the frame wraps below 0 (a 192nd note).
  Loaded l = LoadSingle("`22");
  EXPECT_EQ(l.players[0].chart.notes[1].colourFrame, 255);
}

TEST(ChartLoaderTest, LittleKeepsWholeBeats) {
  PlayerPlay p = Player();
  p.modifiers[kModOther] = kLittle;
  Loaded l = LoadSingle("(22222222)", p);
  const Chart& c = l.players[0].chart;
  ASSERT_EQ(c.Count(), 8);
  int kept = 0;
  for (const Note& n : c.notes) kept += n.kind == kTap;
  // The eight steps lie at positions 0 to 7 and a beat is 4 long, so only those at 0 and 4 stay
  // taps. The others remain in the list, which is why Count is still 8 while the points and the
  // divisor cover two notes.
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(c.maxDancePoints, 4);
  EXPECT_EQ(c.scoreDivisor, 3);
  // A freeze whose head is off the beat goes with its head.
  Loaded freeze = LoadSingle("(02!200002)", p);
  EXPECT_EQ(freeze.players[0].chart.freezeCount, 0);
  EXPECT_EQ(freeze.players[0].chart.maxDancePoints, 0);
  Loaded normal = LoadSingle("(02!200002)");
  EXPECT_EQ(normal.players[0].chart.freezeCount, 1);
}

TEST(ChartLoaderTest, FreezeOffKeepsHeadsAsTaps) {
  PlayerPlay p = Player();
  p.modifiers[kModFreeze] = kFreezeOff;
  Loaded off = LoadSingle("8!800824", p);
  Loaded on = LoadSingle("8!800824");
  EXPECT_EQ(off.players[0].chart.freezeCount, 0);
  EXPECT_EQ(on.players[0].chart.freezeCount, 1);
  // Three taps of 2 points. The 8 that would have closed the freeze goes too; were it kept as a
  // tap, this would be 8.
  EXPECT_EQ(off.players[0].chart.maxDancePoints, 6);
  // With the freeze there are four scoring notes, three taps and one body, so 1 + 2 + 3 + 4 = 10;
  // without it three notes give 6.
  EXPECT_EQ(on.players[0].chart.scoreDivisor, 4 * 5 / 2);
  EXPECT_EQ(off.players[0].chart.scoreDivisor, 3 * 4 / 2);
}

TEST(ChartLoaderTest, TurnModifiers) {
  // Unturned, 4286 is columns 0, 1, 2, 3, so each list shows where those four go. Left and right
  // undo each other: left sends 0 to 1, and right sends 1 back to 0. Mirror leaves columns 4 and 5
  // of a single chart where they are.
  struct Case {
    int turn;
    const char* steps;
    std::vector<int> columns;
  } cases[] = {
      {kTurnLeft, "4286", {1, 3, 0, 2}},
      {kTurnMirror, "4286", {3, 2, 1, 0}},
      {kTurnRight, "4286", {2, 0, 3, 1}},
      {kTurnMirror, "CD", {4, 5}},
      {kTurnOff, "4286", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    PlayerPlay p = Player();
    p.modifiers[kModTurn] = static_cast<std::uint8_t>(c.turn);
    Loaded l = LoadSingle(c.steps, p);
    std::vector<int> columns;
    for (const Note& n : l.players[0].chart.notes) columns.push_back(n.column);
    EXPECT_EQ(columns, c.columns) << c.turn;
  }
}

TEST(ChartLoaderTest, ShuffleIsDrawnOncePerChart) {
  // Draws map to 32768 / 4 slices; 3, 3 (repeat: drawn again), then 3 0 2 1.
  std::vector<int> draws = {3 * 8192, 3 * 8192, 0, 0, 3 * 8192, 0, 2 * 8192, 8192};
  std::size_t next = 0;
  LoadChartOptions o = Options();
  // The index wraps, so a loader that draws too often repeats values instead of reading past the
  // end, and the count checked at the end of the test shows it.
  o.random = [&]() { return draws[next++ % draws.size()]; };
  PlayerPlay p = Player();
  p.modifiers[kModTurn] = kTurnShuffle;
  Loaded l = LoadSingle("42864286", p, o);
  std::vector<int> columns;
  for (const Note& n : l.players[0].chart.notes) columns.push_back(n.column);
  EXPECT_EQ(columns, (std::vector<int>{3, 0, 2, 1, 3, 0, 2, 1}));
  // Four draws are taken (3, 0, 2, 1) and four are refused as repeats. The second 4286 uses the
  // same order without drawing again, so the count stays at 8.
  EXPECT_EQ(next, 8u);
}

TEST(ChartLoaderTest, SpeedReverseAndLanes) {
  PlayerPlay p = Player();
  p.modifiers[kModSpeed] = kSpeed2x;
  Loaded l = LoadSingle("4286", p);
  EXPECT_EQ(l.players[0].pixelsPerBeat, 128);
  // At 150 BPM a beat lasts 400 ms, and 128 pixels / 400 ms = 0.32.
  EXPECT_DOUBLE_EQ(l.players[0].pixelsPerMs, 0.32);
  const auto& notes = l.players[0].chart.notes;
  // Position 2 is half a beat, 64 pixels at this speed, so the note lies at 55 + 64 = 119.
  EXPECT_DOUBLE_EQ(notes[1].baseY, 55 + 128 * 2 / 4.0);
  EXPECT_EQ(notes[0].y, 780);
  std::vector<int> xs;
  for (const Note& n : notes) xs.push_back(n.x);
  // Lanes are 70 pixels apart, starting from the player's laneBaseX of 15.
  EXPECT_EQ(xs, (std::vector<int>{15, 85, 155, 225}));

  // The player keeps the 2x speed from above, so the same 119 is now taken from 413, giving 294.
  p.modifiers[kModScroll] = kReverse;
  Loaded r = LoadSingle("4286", p);
  EXPECT_DOUBLE_EQ(r.players[0].chart.notes[1].baseY, 413 - (55 + 128 * 2 / 4.0));
  EXPECT_EQ(r.players[0].chart.notes[1].y, 468 - 780 - 55);

  Loaded solo = Load("#SOLO:BASIC:5:4286CD;", Player("SOLO"));
  xs.clear();
  for (const Note& n : solo.players[0].chart.notes) xs.push_back(n.x - 15);
  // In solo, columns 4 and 5 take the second and fifth of six lanes (70 and 280), which moves
  // columns 1, 2 and 3 to 140, 210 and 350. The lane order is therefore not the column order.
  EXPECT_EQ(xs, (std::vector<int>{0, 140, 210, 350, 70, 280}));

  PlayerPlay bad = Player();
  bad.modifiers[kModSpeed] = 200;  // out of range: 1x
  EXPECT_EQ(LoadSingle("2", bad).players[0].pixelsPerBeat, 64);
}

TEST(ChartLoaderTest, DoublePadsAndMirror) {
  Loaded l = Load("#DOUBLE:BASIC:5:4C0:46;", Player("DOUBLE"));
  ASSERT_EQ(l.result, 1);
  const auto& notes = l.players[0].chart.notes;
  std::vector<int> columns;
  std::vector<int> xs;
  for (const Note& n : notes) {
    columns.push_back(n.column);
    xs.push_back(n.x - 15);
  }
  // Merged in time order: Left@0 (pad 1), Left@0 (pad 2), Up-Left@2, Right@2 (pad 2).
  EXPECT_EQ(columns, (std::vector<int>{0, 6, 4, 9}));
  // Columns of the second pad are numbered 6 higher, but its lanes start after four of 70 pixels.
  // Right on pad 2 is thus column 3 + 6 = 9 at x 280 + 210 = 490.
  EXPECT_EQ(xs, (std::vector<int>{0, 280, 70, 490}));

  PlayerPlay mirror = Player("DOUBLE");
  mirror.modifiers[kModTurn] = kTurnMirror;
  Loaded m = Load("#DOUBLE:BASIC:5:4:04;", mirror);
  columns.clear();
  for (const Note& n : m.players[0].chart.notes) columns.push_back(n.column);
  // Mirror works across both pads: Left on pad 1 (0) becomes Right on pad 2 (9), and Left on pad 2
  // (6) becomes Right on pad 1 (3).
  EXPECT_EQ(columns, (std::vector<int>{9, 3}));

  // Freeze links survive the merge.
  Loaded f = Load("#DOUBLE:BASIC:5:08!8008:2222;", Player("DOUBLE"));
  const auto& fn = f.players[0].chart.notes;
  ASSERT_EQ(fn.size(), 6u);
  EXPECT_EQ(f.players[0].chart.freezeCount, 1);
  for (std::size_t i = 0; i < fn.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(fn[i - 1].position, fn[i].position);
    }
    if (fn[i].freezeLink >= 0) {
      // Links are list indexes, so merging the pads has to renumber them: the second pad's note at
      // position 0 moves in front of the first pad's body and head at 2.
      EXPECT_EQ(fn[static_cast<std::size_t>(fn[i].freezeLink)].kind, kFreeze);
      EXPECT_EQ(fn[static_cast<std::size_t>(fn[i].freezeLink)].endPosition, 8);
    }
  }
}

TEST(ChartLoaderTest, BattleFillsBothPlayers) {
  PlayerPlay p1 = Player("BATTLE", 1, 4);
  p1.modifiers[kModScroll] = kReverse;
  Loaded l;
  l.players[0] = p1;
  l.players[1] = Player("BATTLE", 1, 4);
  l.players[1].playerNumber = 2;
  l.players[1].modifiers[kModSpeed] = kSpeed3x;
  l.players[1].chart.notes.resize(50);  // left over from an earlier stage
  // The half before the colon belongs to player 1, the one after it to player 2.
  l.result = LoadChartText("#BPM:120;#GAP:0;\n#COUPLE:ANOTHER:4:2468:(88);\n", "b", l.players, 2, l.tempo, Options());
  ASSERT_EQ(l.result, 1);
  EXPECT_EQ(l.players[0].chart.Count(), 4);
  ASSERT_EQ(l.players[1].chart.Count(), 2);
  // Each half follows its own player's modifiers: player 1 in reverse at 1x has 413 - (55 + 32) =
  // 326, player 2 at 3x has 55 + 48 = 103 for position 1.
  EXPECT_DOUBLE_EQ(l.players[0].chart.notes[1].baseY, 413 - (55 + 64 * 2 / 4.0));
  EXPECT_DOUBLE_EQ(l.players[1].chart.notes[1].baseY, 55 + 192 * 1 / 4.0);
  EXPECT_EQ(l.players[1].pixelsPerBeat, 192);
  EXPECT_EQ(l.players[1].chart.maxDancePoints, 4);
  // Without a second half player 2 gets an empty chart.
  Loaded lone;
  lone.players[0] = p1;
  // The copied player still holds the two notes of the load above, so a count of 0 shows that the
  // chart was emptied and not just left alone.
  lone.players[1] = l.players[1];
  LoadChartText("#BPM:120;#GAP:0;\n#COUPLE:ANOTHER:4:2468;\n", "b", lone.players, 2, lone.tempo, Options());
  EXPECT_EQ(lone.players[1].chart.Count(), 0);
}

TEST(ChartLoaderTest, SecondHalfIgnoredInSingle) {
  Loaded l = LoadSingle("22:88");
  EXPECT_EQ(l.players[0].chart.Count(), 2);
  // The ignored half is reported to the song's author rather than dropped in silence.
  EXPECT_FALSE(l.notes.empty());
}

TEST(ChartLoaderTest, TempoListsAndGap) {
  LoadChartOptions o = Options();
  o.globalGap = 20;
  Loaded l = Load("#SINGLE:BASIC:5:2;", Player(), o,
                  "#BPM:150.5;\n#GAP:100.9;\n#CHANGEBPM:16=75.5,32=300;\n#FREEZE:8=250;\n");
  ASSERT_EQ(l.result, 1);
  EXPECT_DOUBLE_EQ(l.tempo.startBpm, 150.5);
  // The song's gap and the global gap are added and the fraction is dropped, not rounded: 100.9 +
  // 20 gives 120.
  EXPECT_EQ(l.tempo.stageGap, 120);
  ASSERT_EQ(l.tempo.changes.size(), 2u);
  EXPECT_DOUBLE_EQ(l.tempo.changes[0].position, 16);
  EXPECT_DOUBLE_EQ(l.tempo.changes[0].bpm, 75.5);
  EXPECT_DOUBLE_EQ(l.tempo.changes[1].bpm, 300);
  ASSERT_EQ(l.tempo.stops.size(), 1u);
  EXPECT_DOUBLE_EQ(l.tempo.stops[0].milliseconds, 250);

  // An empty list of changes and a negative gap are both valid and must not fail the load.
  Loaded none = Load("#SINGLE:BASIC:5:2;", Player(), Options(), "#BPM:150;\n#GAP:-5;\n#CHANGEBPM:;\n");
  EXPECT_EQ(none.result, 1);
  EXPECT_TRUE(none.tempo.changes.empty());
  EXPECT_EQ(none.tempo.stageGap, -5);
}

TEST(ChartLoaderTest, VersusPlayersShareTheTempoLists) {
  Loaded l;
  l.players[0] = Player("SINGLE", 0, 5);
  l.players[1] = Player("SINGLE", 2, 9);
  l.players[1].playerNumber = 2;
  l.result = LoadChartText("#BPM:150;#GAP:0;#CHANGEBPM:4=100;#SINGLE:BASIC:5:2;\n#SINGLE:MANIAC:9:88;\n", "v",
                           l.players, 2, l.tempo, Options());
  ASSERT_EQ(l.result, 1);
  // The song's one change appears once, although charts for two players were read from the same
  // text.
  EXPECT_EQ(l.tempo.changes.size(), 1u);
  EXPECT_EQ(l.players[0].chart.Count(), 1);
  EXPECT_EQ(l.players[1].chart.Count(), 2);
  EXPECT_EQ(l.players[0].chart.comboType, 1);
}

TEST(ChartLoaderTest, FailedLoads) {
  // The rating is compared as text, digit for digit. BPM and GAP must both be present; a song
  // without either one fails even when its chart line matches.
  struct Case {
    const char* text;
  } cases[] = {
      {"#BPM:150;#GAP:0;#SINGLE:BASIC:4:2;"},   // another rating
      {"#BPM:150;#GAP:0;#SINGLE:BASIC:05:2;"},  // a leading zero is another text
      {"#GAP:0;#SINGLE:BASIC:5:2;"},
      {"#BPM:150;#SINGLE:BASIC:5:2;"},
      {""},
  };
  for (const Case& c : cases) {
    PlayerPlay players[2] = {Player(), Player()};
    players[1].joined = 0;
    TempoLists tempo;
    EXPECT_EQ(LoadChartText(c.text, "f", players, 2, tempo, Options()), 0) << c.text;
  }
  PlayerPlay bad = Player();
  bad.difficulty = 5;
  TempoLists tempo;
  EXPECT_EQ(LoadChartText("#BPM:1;#GAP:0;", "f", &bad, 1, tempo, Options()), 0);
}

TEST(ChartLoaderTest, FilesFromDisk) {
  setenv("KELVARA_NO_DIALOG", "1", 1);
  testing::TempWorkingFolder folder;
  std::filesystem::create_directories("Songs/Group/Song");
  { std::ofstream("Songs/Group/Song/Steps.KVR") << "#BPM:120;\r\n#GAP:0;\r\n#SINGLE:BASIC:5:2468; // x\r\n"; }
  { std::ofstream("Songs/Group/Song/empty.kvr"); }
  PlayerPlay players[2] = {Player(), Player()};
  players[1].joined = 0;
  LogSetFolder(folder.Path().string());
  LogStart(0);
  TempoLists tempo;
  tempo.changes.push_back({4, 60});  // the last stage's lists go
  // The names differ in case from those on disk and must still be found. The log checked below has
  // them as they were asked for, not as they are stored.
  EXPECT_EQ(LoadChart("group", "SONG", "steps.kvr", players, 2, tempo, Options()), 1);
  LogDisable();
  // The log folder outlives this test, so it is set back before the temporary folder goes away.
  LogSetFolder(".");
  std::ifstream logFile(folder.Path() / kLogFileName);
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("./Songs/group/SONG/steps.kvr"), std::string::npos) << log;
  EXPECT_NE(log.find("SINGLE:BASIC:5:"), std::string::npos) << log;
  EXPECT_EQ(players[0].chart.Count(), 4);
  EXPECT_EQ(tempo.startBpm, 120);
  EXPECT_TRUE(tempo.changes.empty());
  EXPECT_EQ(LoadChart("Group", "Song", "empty.kvr", players, 2, tempo, Options()), 0);
  EXPECT_EQ(LoadChart("Group", "Song", "missing.kvr", players, 2, tempo, Options()), 0);
  // With the last argument true the group is given as a path that already includes Songs.
  EXPECT_EQ(LoadChart("Songs/Group", "Song", "Steps.KVR", players, 2, tempo, Options(), true), 1);
}

// A format whose charts carry timing of their own (as some song packs' do).
class ChartTimingFile final : public SongFile {
 public:
  bool ReadHeader(SongHeader&, std::string_view, std::vector<std::string>*) const override { return true; }
  SongTiming PlayTiming() const override {
    SongTiming t;
    t.startBpm = 120;
    t.gapMs = 0;
    t.changes = {{4, 60}};
    return t;
  }
  ChartSteps PlayChart(const ChartKey& key) const override {
    ChartSteps chart;
    chart.found = key.style == "SINGLE" && key.difficulty == 0;
    chart.terminated = true;
    chart.steps = "2468";
    // Only charts rated 5 bring their own timing. Other ratings leave it unset, so the test can
    // compare both ways through one file.
    if (key.feet == 5) {
      SongTiming own;
      own.startBpm = 90;
      own.gapMs = 30.7;
      own.stops = {{2, 500}};
      chart.ownTiming = own;
    }
    return chart;
  }
  SongTiming HeaderTiming() const override { return PlayTiming(); }
  ChartSteps StatisticsChart(const ChartKey& key) const override { return PlayChart(key); }
};

TEST(ChartLoaderTest, AChartsOwnTimingReplacesTheSongs) {
  // A chart's own timing replaces the song's as a whole: at rating 5 the song's tempo change is
  // gone and the chart's stop is there instead. The global gap of 7 is added in both cases, and
  // 30.7 + 7 is cut to 37.
  struct Case {
    int feet;
    double startBpm;
    std::int64_t stageGap;
    std::size_t changes;
    std::size_t stops;
  } cases[] = {
      {5, 90, 30 + 7, 0, 1},
      {4, 120, 0 + 7, 1, 0},
  };
  for (const Case& c : cases) {
    PlayerPlay players[2] = {Player("SINGLE", 0, c.feet), Player()};
    players[1].joined = 0;
    LoadChartOptions o = Options();
    o.globalGap = 7;
    TempoLists tempo;
    ASSERT_EQ(LoadChartSongFile(ChartTimingFile(), "own", players, 2, tempo, o), 1) << c.feet;
    EXPECT_EQ(tempo.startBpm, c.startBpm) << c.feet;
    EXPECT_EQ(tempo.stageGap, c.stageGap) << c.feet;
    EXPECT_EQ(tempo.changes.size(), c.changes) << c.feet;
    EXPECT_EQ(tempo.stops.size(), c.stops) << c.feet;
    EXPECT_EQ(players[0].chart.Count(), 4) << c.feet;
  }
}

TEST(ChartLoaderTest, CourseDancePoints) {
  testing::TempWorkingFolder folder;
  std::filesystem::create_directories("Songs/G/A");
  { std::ofstream("Songs/G/A/a.kvr") << "#BPM:120;#GAP:0;#SINGLE:MANIAC:7:8!80081;\n"; }
  std::vector<Song> songs(1);
  songs[0].group = "G";
  songs[0].folder = "A";
  songs[0].songFile = "a.kvr";
  // The rating has to equal the 7 in the chart line, since charts are looked up by style,
  // difficulty and rating.
  songs[0].feet[2] = 7;
  std::vector<CourseEntry> entries(2);
  entries[0].song = 0;
  entries[0].difficulty = 2;
  entries[1] = entries[0];
  // Each entry has a tap (2), a closed freeze (6) and the jump written as 1 (2), which makes 10,
  // or 20 for the two.
  EXPECT_EQ(TotalCourseDancePoints(entries, songs, "SINGLE", Options()), 2 * (2 + 6 + 2));
  entries[1].random = true;
  // One random entry makes the whole total 0, not merely its own share.
  EXPECT_EQ(TotalCourseDancePoints(entries, songs, "SINGLE", Options()), 0);
}

TEST(ChartLoaderTest, MalformedTextNeverCrashes) {
  std::string junk;
  // The unsigned product wraps, and its top byte gives scattered values that are the same on each
  // run, so a failure can be repeated.
  for (int i = 0; i < 30000; ++i) junk += static_cast<char>((i * 2654435761u) >> 24);
  // The text with embedded zeros needs its length of 6 spelled out, because a plain C string would
  // end at the first zero.
  const std::string bodies[] = {
      junk, std::string(100000, '!'), std::string(5000, ':'), std::string(3000, '<') + "1111",
      "8!8!8!8!", "!", ":", std::string("8\0!8\0" "8", 6), std::string(90000, '8') + "!8",
      "M!M!M!M!MMMM", "((((((1", "1e999", "-",
  };
  const char* styles[] = {"SINGLE", "DOUBLE", "SOLO", "BATTLE"};
  for (const std::string& body : bodies) {
    for (const char* style : styles) {
      PlayerPlay players[2] = {Player(style), Player(style)};
      players[0].modifiers[kModTurn] = kTurnMirror;
      players[1].playerNumber = 2;
      // Battle charts are stored under the word COUPLE, so the style name alone would find no
      // chart.
      std::string word = std::string(style) == "BATTLE" ? "COUPLE" : style;
      std::string text = "#BPM:1e999;#GAP:-;#CHANGEBPM:" + body + ";#" + word + ":BASIC:5:" + body + ";";
      TempoLists tempo;
      // The same body serves as the list of tempo changes and as the steps. All of it must load:
      // neither a number out of range nor a gap that is no number may turn the result into a
      // failure.
      ASSERT_EQ(LoadChartText(text, "junk", players, 2, tempo, Options()), 1) << style << " " << body.substr(0, 20);
      for (const PlayerPlay& p : players) {
        const int count = p.chart.Count();
        for (const Note& n : p.chart.notes) {
          EXPECT_LT(n.freezeLink, count);
          EXPECT_LT(n.jumpLink, count);
          EXPECT_LT(n.column, kMaxColumns);
        }
      }
    }
  }
  // Far too many arrows: refused, not allocated.
  PlayerPlay p = Player();
  TempoLists tempo;
  // Each 1 is two arrows, so this text asks for 400000. The 90000 arrows of one body above are
  // still accepted, so the limit lies between the two.
  EXPECT_EQ(LoadChartText("#BPM:1;#GAP:0;#SINGLE:BASIC:5:" + std::string(200000, '1') + ";", "big", &p, 1, tempo,
                          Options()),
            0);
}

}  // namespace
}  // namespace kv
