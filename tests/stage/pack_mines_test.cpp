// Mines and fakes of a pack chart on the real stage, headless: which mines
// explode and what they cost, and that the automatic player never steps on
// one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/stage/pack_play.h"

namespace kv {
namespace {

struct Mark {
  double beat;
  int column;
  char what;
};

// Note data of 192-row measures (48 rows a beat) holding the marks.
std::string NoteData(const std::vector<Mark>& marks, int measures) {
  std::map<int, std::string> rows;
  for (const Mark& m : marks) {
    const int row = static_cast<int>(m.beat * 48 + 0.5);
    std::string& line = rows.try_emplace(row, "0000").first->second;
    line[static_cast<std::size_t>(m.column)] = m.what;
  }
  std::string data;
  for (int r = 0; r < measures * 192; ++r) {
    data += rows.count(r) ? rows[r] : "0000";
    data += r % 192 == 191 && r + 1 < measures * 192 ? "\n,\n" : "\n";
  }
  return data;
}

using Played = testing::PackPlay;

Played Play(const std::vector<Mark>& marks, bool autoPlay) {
  const std::string text = "#TITLE:Mines;#OFFSET:0;#BPMS:0=120;\n#NOTES:dance-single::Easy:4::\n" +
                           NoteData(marks, 3) + ";\n";
  PlaySimulationOptions options;
  options.autoPlay = autoPlay;
  Played played = testing::PlayPackSingle(text, "mines.sm", options);
  EXPECT_EQ(played.loaded, 1);
  return played;
}

// Beat 1: a tap. Beat 2: a mine in column 1, stepped on 31 ms later by a tap
// in its column (inside the Great window). Beats 3-5: a hold in column 2 with
// a mine at beat 4 (held through). Beat 6: a mine in column 3, its tap 125 ms
// later (outside the Great window). Beat 7: a fake.
const std::vector<Mark> kMarks = {
    {1, 0, '1'}, {2, 1, 'M'}, {2.0625, 1, '1'}, {3, 2, '2'}, {4, 2, 'M'}, {5, 2, '3'},
    {6, 3, 'M'}, {6.25, 3, '1'}, {7, 0, 'F'}};

TEST(PackMines, StepsAndHoldsSetThemOff) {
  const Played played = Play(kMarks, false);
  ASSERT_EQ(played.result.mines.size(), 3u);
  const bool hit[] = {true, true, false};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(played.result.mines[i].hit, hit[i]) << "mine " << i;
  EXPECT_DOUBLE_EQ(played.result.mines[0].due, 1000.0);
  const StageResult& r = played.result.results[0];
  EXPECT_EQ(r.MinesHit(), 2);
  EXPECT_EQ(r.ChartMines(), 3);
  // Each mine that went off marks its receptor for the flash, at its time.
  const auto& receptors = played.player.receptors;
  EXPECT_EQ(receptors[0].mineTime, -1);
  EXPECT_GE(receptors[1].mineTime, 0);
  EXPECT_GT(receptors[2].mineTime, receptors[1].mineTime);
  EXPECT_EQ(receptors[3].mineTime, -1);
  // The four taps and the hold, every one PERFECT, the combo unbroken.
  EXPECT_EQ(r.Count(kPerfect), 4);
  EXPECT_EQ(r.Count(kMiss), 0);
  EXPECT_EQ(r.FreezeOk(), 1);
  EXPECT_EQ(r.MaxCombo(), 4);
  // Neither the mines nor the fake count: 4 taps x 2 + 1 hold x 6.
  EXPECT_EQ(r.MaxDancePoints(), 14);
}

TEST(PackMines, TheyCostLifeAsAMiss) {
  // The same chart without mines, against it with them: two Misses' worth.
  std::vector<Mark> clean;
  for (const Mark& m : kMarks) {
    if (m.what != 'M') clean.push_back(m);
  }
  const int withMines = Play(kMarks, false).result.results[0].LifeLeft();
  const int without = Play(clean, false).result.results[0].LifeLeft();
  EXPECT_LT(withMines, without);
  EXPECT_EQ(Play(clean, false).result.results[0].MinesHit(), 0);
  EXPECT_EQ(Play(clean, false).result.results[0].ChartMines(), 0);
}

TEST(PackMines, TheAutomaticPlayerNeverStepsOnOne) {
  const Played played = Play(kMarks, true);
  for (const MineRecord& mine : played.result.mines) EXPECT_FALSE(mine.hit);
  EXPECT_EQ(played.result.results[0].MinesHit(), 0);
  EXPECT_EQ(played.result.results[0].Count(kPerfect), 4);
}

}  // namespace
}  // namespace kv
