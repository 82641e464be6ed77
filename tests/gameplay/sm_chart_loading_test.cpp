// Pack charts through the game's own chart loader: the same steps written as
// .sm note data and as the game's step text load into the same notes, and
// rows off the step text's grid keep their exact place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/chart_loader.h"
#include "library/sm_format.h"
#include "library/song_format.h"

namespace kv {
namespace {

// Builds small song files as text, loads them through LoadChartSongFile and compares the notes and
// tempo lists that come out. Player and Options give each load the same fixed setup, so a
// difference between two loads comes from the song text. LoadNotes joins these steps and hands
// back the first player's notes. Positions are in sixteenths, four to a beat and 16 to a measure.
PlayerPlay Player(const std::string& style, int difficulty = 0) {
  PlayerPlay p;
  p.joined = 1;
  p.styleName = style;
  p.panels = style == "DOUBLE" ? 8 : style == "SOLO" ? 6 : 4;
  p.difficulty = difficulty;
  p.footRating = 5;
  p.laneBaseX = 15;
  return p;
}

LoadChartOptions Options() {
  LoadChartOptions o;
  o.noteArrowSet = false;
  o.comboTypeSetting = 0;
  return o;
}

// Only the first player is joined; the second fills the loader's array of two. A failed load is
// reported with EXPECT, since ASSERT can't be used in a function that returns a value, so the
// caller still runs on.
std::vector<Note> LoadNotes(const SongFile& file, const std::string& path, const std::string& style,
                            int difficulty = 0, TempoLists* tempoOut = nullptr) {
  PlayerPlay players[2] = {Player(style, difficulty), Player("SINGLE")};
  players[1].joined = 0;
  TempoLists tempo;
  EXPECT_EQ(LoadChartSongFile(file, path, players, 2, tempo, Options()), 1);
  if (tempoOut) *tempoOut = tempo;
  return players[0].chart.notes;
}

// The offset of -0.1 seconds and tempo of 150 match the GAP of 100 ms and BPM of 150 in the step
// text below.
std::string SmFile(const std::string& type, const std::string& difficulty, const std::string& data) {
  return "#TITLE:T;#ARTIST:A;#OFFSET:-0.1;#BPMS:0=150;\n#NOTES:" + type + ":x:" + difficulty + ":5:0,0,0,0,0:\n" +
         data + ";\n";
}

TEST(SmChartLoading, SameStepsAsTheGamesOwnNotation) {
  // Left held from 0 to 8 sixteenths, Up at 2, Right at 10: eighth-note rows.
  const std::string kvr = "#BPM:150;\n#GAP:100;\n#SINGLE:BASIC:5:4!48004600;\n";
  // Eight rows fill the measure, so each is 2 sixteenths: the hold starts in row 0 and ends in row
  // 4 at 8, and the last tap in row 5 is at 10.
  const std::string sm = SmFile("dance-single", "Easy", "2000\n0010\n0000\n0000\n3000\n0001\n0000\n0000\n");
  const std::unique_ptr<SongFile> kvrFile = SongFileFromText(kvr, "song.kvr");
  const std::unique_ptr<SongFile> smFile = SongFileFromText(sm, "song.sm");
  ASSERT_TRUE(kvrFile && smFile);
  const std::vector<Note> expected = LoadNotes(*kvrFile, "song.kvr", "SINGLE");
  const std::vector<Note> loaded = LoadNotes(*smFile, "song.sm", "SINGLE");
  ASSERT_EQ(loaded.size(), expected.size());
  // Two empty lists would be equal and skip the loop, so the test would pass without comparing a
  // note.
  ASSERT_FALSE(loaded.empty());
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(loaded[i].position, expected[i].position);
    EXPECT_DOUBLE_EQ(loaded[i].endPosition, expected[i].endPosition);
    EXPECT_EQ(loaded[i].column, expected[i].column);
    EXPECT_EQ(loaded[i].kind, expected[i].kind);
    EXPECT_EQ(loaded[i].freezeLink, expected[i].freezeLink);
    EXPECT_EQ(loaded[i].x, expected[i].x);
  }
}

TEST(SmChartLoading, RowsOffTheGridKeepTheirPlace) {
  // 36 rows: row 7 is at 4 x 7 / 36 beats = 28/9 sixteenths; 192 rows: row 1 at 1/12.
  std::string data;
  // Empty rows must be written out too, because the number of rows in a measure sets their
  // spacing.
  for (int r = 0; r < 36; ++r) data += r == 7 ? "0100\n" : "0000\n";
  data += ",\n";
  for (int r = 0; r < 192; ++r) data += r == 1 ? "0001\n" : "0000\n";
  const std::unique_ptr<SongFile> file = SongFileFromText(SmFile("dance-single", "Medium", data), "s.sm");
  const std::vector<Note> notes = LoadNotes(*file, "s.sm", "SINGLE", 1);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_DOUBLE_EQ(notes[0].position, 16.0 * 7 / 36);
  EXPECT_EQ(notes[0].column, 1);
  // The second measure starts at 16, and its row 1 adds 16 / 192, about 0.083. Snapping to a
  // coarser grid would fail here.
  EXPECT_DOUBLE_EQ(notes[1].position, 16.0 + 16.0 / 192);
  EXPECT_EQ(notes[1].column, 3);
}

TEST(SmChartLoading, PadsAndPanelsOfEachStyle) {
  struct Case {
    const char* type;
    const char* style;
    const char* row;
    std::vector<int> columns;
  };
  // A character's place in the row is not its column. On DOUBLE the second pad's columns start at
  // 6, so place 7 becomes 9 and place 5 becomes 7. On SOLO places 1 and 4 become columns 4 and 5,
  // and place 5 becomes 3.
  const Case cases[] = {
      {"dance-double", "DOUBLE", "10000001", {0, 9}},
      {"dance-double", "DOUBLE", "00100100", {2, 7}},
      {"dance-solo", "SOLO", "010010", {4, 5}},
      {"dance-solo", "SOLO", "100001", {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.row);
    const std::unique_ptr<SongFile> file = SongFileFromText(SmFile(c.type, "Hard", std::string(c.row) + "\n"), "s.sm");
    const std::vector<Note> notes = LoadNotes(*file, "s.sm", c.style, 2);
    std::vector<int> columns;
    for (const Note& n : notes) columns.push_back(n.column);
    // Both notes share one row and so one position; sorting keeps the test free of the order in
    // which they were loaded.
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, c.columns);
  }
}

TEST(SmChartLoading, TheSongsTimingReachesTheStage) {
  const std::string sm =
      "#TITLE:T;#OFFSET:-0.25;#BPMS:0=120,8=240;#STOPS:4=0.5;\n"
      "#NOTES:dance-single::Easy:3::1000\n0100\n0010\n0001\n;\n";
  const std::unique_ptr<SongFile> file = SongFileFromText(sm, "s.sm");
  TempoLists tempo;
  LoadNotes(*file, "s.sm", "SINGLE", 0, &tempo);
  EXPECT_DOUBLE_EQ(tempo.startBpm, 120.0);
  // The tempo at beat 0 becomes the start tempo, so only the one at beat 8 counts as a change.
  ASSERT_EQ(tempo.changes.size(), 1u);
  EXPECT_DOUBLE_EQ(tempo.changes[0].position, 32.0);  // beat 8
  EXPECT_DOUBLE_EQ(tempo.changes[0].bpm, 240.0);
  ASSERT_EQ(tempo.stops.size(), 1u);
  // Beat 4 is 4 * 4 = 16 sixteenths, and the stop's 0.5 seconds become 500 ms.
  EXPECT_DOUBLE_EQ(tempo.stops[0].position, 16.0);
  EXPECT_DOUBLE_EQ(tempo.stops[0].milliseconds, 500.0);
}

}  // namespace
}  // namespace kv
