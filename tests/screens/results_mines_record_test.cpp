// Mines hit in the records: a pack chart played on the headless stage, its
// play recorded by the results, the records saved and read again as after a
// restart, and the records screen's line for them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/records.h"
#include "screens/records_screen.h"
#include "screens/results.h"
#include "tests/library/temp_folder.h"
#include "tests/screens/results_test_support.h"
#include "tests/stage/pack_play.h"

namespace kv {
namespace {

using namespace results_test;

// Beat 1: a tap. Beat 2: a mine in column 1, a tap in its column 31 ms later
// (inside the Great window: it goes off). Beats 3-5: a hold in column 2
// held through a mine at beat 4. 48 rows a beat, three measures.
std::string MinesChart() {
  std::map<int, std::string> rows = {{48, "1000"}, {96, "0M00"}, {99, "0100"}, {144, "0020"}, {192, "00M0"}, {240, "0030"}};
  std::string data;
  for (int r = 0; r < 3 * 192; ++r) {
    data += rows.count(r) ? rows[r] : "0000";
    data += r % 192 == 191 && r + 1 < 3 * 192 ? "\n,\n" : "\n";
  }
  return "#TITLE:Mines;#OFFSET:0;#BPMS:0=120;\n#NOTES:dance-single::Easy:4::\n" + data + ";\n";
}

StageResult PlayMinesChart(bool autoPlay) {
  PlaySimulationOptions options;
  options.autoPlay = autoPlay;
  const testing::PackPlay played = testing::PlayPackSingle(MinesChart(), "mines.sm", options);
  EXPECT_EQ(played.loaded, 1);
  return played.result.results[0];
}

// The play recorded as the results screen records it, into the set's entry
// for the song.
void Record(RecordsSet& records, const StageResult& play) {
  Song song;
  song.group = "Pack";
  song.folder = "Mines";
  if (FindEntry(records, "Pack\\Mines") < 0) {
    RecordEntry entry;
    entry.key = "Pack\\Mines";
    records.entries.push_back(entry);
  }
  song.systemRecord = &records.entries[static_cast<std::size_t>(FindEntry(records, "Pack\\Mines"))];
  std::array<PlayerChoice, 2> players = {MakePlayer(1, true, 0), MakePlayer(2, false, 0)};
  std::array<StageResult, 2> results = {play, StageResult{}};
  ResultsContext context;
  context.players = players.data();
  context.song = &song;
  context.stage = 1;
  context.rules = Rules(3);
  EvaluateResults(results.data(), context, KeyboardMap());
}

TEST(ResultsMinesRecord, APlayThatHitsMinesKeepsThemAfterARestart) {
  testing::TempWorkingFolder folder;
  const StageResult stepped = PlayMinesChart(false);
  ASSERT_EQ(stepped.MinesHit(), 2);
  ASSERT_EQ(stepped.ChartMines(), 2);
  {
    RecordsSet records;
    ASSERT_EQ(LoadRecords(records), 1);
    Record(records, stepped);
    ASSERT_EQ(records.Count(), 1);
    EXPECT_EQ(FindBest(records.entries[0], 4, 0).minesHit, 2);
    SaveRecords(records);
  }
  {
    RecordsSet restarted;
    ASSERT_EQ(LoadRecords(restarted), 1);
    ASSERT_EQ(restarted.Count(), 1);
    const RecordSub best = FindBest(restarted.entries[0], 4, 0);
    EXPECT_EQ(best.minesHit, 2);
    EXPECT_EQ(RecordMinesText(best), "MINES HIT: 2");
    // The same score again without touching a mine: the record now says so.
    const StageResult clean = PlayMinesChart(true);
    ASSERT_EQ(clean.MinesHit(), 0);
    ASSERT_DOUBLE_EQ(clean.Score(), stepped.Score());
    Record(restarted, clean);
    SaveRecords(restarted);
  }
  RecordsSet again;
  ASSERT_EQ(LoadRecords(again), 1);
  EXPECT_EQ(FindBest(again.entries[0], 4, 0).minesHit, 0);
  EXPECT_EQ(RecordMinesText(FindBest(again.entries[0], 4, 0)), "MINES HIT: 0");
}

TEST(ResultsMinesRecord, TheRecordsScreensLine) {
  struct Case {
    const char* what;
    int grade;
    int minesHit;
    const char* text;
  };
  const Case cases[] = {
      {"a chart with mines", 3, 4, "MINES HIT: 4"},
      {"none hit", 1, 0, "MINES HIT: 0"},
      {"a chart without mines, or not known", 3, -1, ""},
      {"not played yet", 0, -1, ""},
  };
  for (const Case& c : cases) {
    RecordSub best;
    best.bestGrade = static_cast<std::uint8_t>(c.grade);
    best.minesHit = c.minesHit;
    EXPECT_EQ(RecordMinesText(best), c.text) << c.what;
  }
}

TEST(ResultsMinesRecord, AChartWithoutMinesRecordsNone) {
  StageResult play = MakeResult({10, 0, 0, 0, 0}, 0, 10, 500, 20, 20);
  play.MinesHit() = 0;
  play.ChartMines() = 0;
  RecordsSet records;
  Record(records, play);
  ASSERT_EQ(records.Count(), 1);
  ASSERT_EQ(records.entries[0].subs.size(), 1u);
  EXPECT_EQ(records.entries[0].subs[0].minesHit, -1);
}

}  // namespace
}  // namespace kv
