// Note data: exact beats for any rows per measure, holds, rolls, mines,
// lifts, fakes, and rows that do not fit.
#include "library/sm_notes.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

std::string Measure(int rows, int noteRow, const char* row = "1000") {
  std::string text;
  for (int r = 0; r < rows; ++r) text += (r == noteRow ? std::string(row) : std::string("0000")) + "\n";
  return text;
}

TEST(SmNoteData, RowsLieAtTheirExactBeat) {
  struct Case {
    int rows, row, measure;
    double beat;
  };
  // beat = 4 x measure + 4 x row / rows
  const Case cases[] = {{4, 1, 0, 1.0},   {8, 3, 0, 1.5},       {12, 1, 0, 1.0 / 3},     {16, 5, 1, 5.25},
                        {192, 1, 0, 4.0 / 192}, {192, 191, 2, 8 + 4.0 * 191 / 192}, {36, 7, 0, 28.0 / 36},
                        {36, 35, 1, 4 + 140.0 / 36}, {1, 0, 3, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, row " + std::to_string(c.row));
    std::string data;
    for (int m = 0; m < c.measure; ++m) data += Measure(4, -1) + ",";
    data += Measure(c.rows, c.row);
    const SmNotes notes = ReadSmNotes(data, 4);
    ASSERT_EQ(notes.notes.size(), 1u);
    EXPECT_DOUBLE_EQ(notes.notes[0].beat, c.beat);
    EXPECT_EQ(notes.measures, c.measure + 1);
  }
}

TEST(SmNoteData, CharactersAndTheirKinds) {
  // One row of eight columns, every character once.
  const SmNotes notes = ReadSmNotes("1LMF0K2x\n0000003a\n", 8);
  ASSERT_EQ(notes.notes.size(), 5u);
  const SmNoteKind kinds[] = {SmNoteKind::kTap, SmNoteKind::kTap, SmNoteKind::kMine, SmNoteKind::kFake,
                              SmNoteKind::kHold};
  const int columns[] = {0, 1, 2, 3, 6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(notes.notes[i].kind, kinds[i]) << i;
    EXPECT_EQ(notes.notes[i].column, columns[i]) << i;
  }
  EXPECT_DOUBLE_EQ(notes.notes[4].endBeat, 2.0);  // its "3" one row (of two) later
  EXPECT_TRUE(notes.hasLifts);
  EXPECT_FALSE(notes.hasRolls);
}

TEST(SmNoteData, HoldsRollsAndTheirEnds) {
  const char* data =
      "2400\n0000\n3000\n0000\n,\n"   // hold 0..2 in column 0; roll from 0 in column 1
      "0300\n0020\n0000\n0000\n";      // roll ends at 4; hold in column 2 never ends
  const SmNotes notes = ReadSmNotes(data, 4);
  ASSERT_EQ(notes.notes.size(), 3u);
  EXPECT_EQ(notes.notes[0].kind, SmNoteKind::kHold);
  EXPECT_DOUBLE_EQ(notes.notes[0].endBeat, 2.0);
  EXPECT_EQ(notes.notes[1].kind, SmNoteKind::kRoll);
  EXPECT_DOUBLE_EQ(notes.notes[1].endBeat, 4.0);
  EXPECT_EQ(notes.notes[2].kind, SmNoteKind::kTap);  // no end: a tap
  EXPECT_DOUBLE_EQ(notes.notes[2].beat, 5.0);
  EXPECT_EQ(notes.holdsWithoutEnd, 1);
  EXPECT_TRUE(notes.hasRolls);
}

TEST(SmNoteData, OddShapesAreReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    const char* data;
    std::size_t notes;
    int wrongWidth, endsWithoutHold, measures;
  };
  const Case cases[] = {
      {"short row", "10\n0001\n", 2, 1, 0, 1},
      {"long row", "100011\n", 1, 1, 0, 1},
      {"empty measure", "1000\n,\n,\n0100\n", 2, 0, 0, 3},
      {"trailing comma", "1000\n,\n", 1, 0, 0, 1},
      {"blank lines and spaces", "\n  1000  \n\n\t0100\n", 2, 0, 0, 1},
      {"end with no hold", "3000\n", 0, 0, 1, 1},
      {"nothing at all", "", 0, 0, 0, 0},
      {"CR-LF", "1000\r\n0100\r\n", 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SmNotes notes = ReadSmNotes(c.data, 4);
    EXPECT_EQ(notes.notes.size(), c.notes);
    EXPECT_EQ(notes.rowsOfWrongWidth, c.wrongWidth);
    EXPECT_EQ(notes.endsWithoutHold, c.endsWithoutHold);
    EXPECT_EQ(notes.measures, c.measures);
  }
}

TEST(SmNoteData, AnEnormousMeasureStaysExact) {
  std::string data;
  const int rows = 100000;
  for (int r = 0; r < rows; ++r) data += r == 99999 ? "0001\n" : "0000\n";
  const SmNotes notes = ReadSmNotes(data, 4);
  ASSERT_EQ(notes.notes.size(), 1u);
  EXPECT_DOUBLE_EQ(notes.notes[0].beat, 4.0 * 99999 / rows);
  EXPECT_EQ(notes.rows, rows);
}

TEST(SmNoteData, ALongMeasureReadsAsAShortOne) {
  // The same rows, once in a short measure and once padded with blank lines
  // and blanks to many kilobytes, give the same notes at the same beats.
  const char* rows[] = {"1000", "0200", "0030", "M00F", "0003", "4000", "3000", "00L0", "0000", "1111", "0001", "2000"};
  std::string shortMeasure, longMeasure;
  for (const char* row : rows) {
    shortMeasure += std::string(row) + "\n";
    longMeasure += std::string(3000, ' ') + "\n\t" + row + "  \r\n" + std::string(2000, '\n');
  }
  ASSERT_GT(longMeasure.size(), 60000u);
  for (const std::string& tail : {std::string(), std::string(",\n1000\n")}) {
    SCOPED_TRACE(tail);
    const SmNotes a = ReadSmNotes(shortMeasure + tail, 4);
    const SmNotes b = ReadSmNotes(longMeasure + tail, 4);
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
      EXPECT_EQ(a.notes[i].beat, b.notes[i].beat) << i;
      EXPECT_EQ(a.notes[i].endBeat, b.notes[i].endBeat) << i;
      EXPECT_EQ(a.notes[i].column, b.notes[i].column) << i;
      EXPECT_EQ(a.notes[i].kind, b.notes[i].kind) << i;
    }
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.measures, b.measures);
    EXPECT_EQ(a.holdsWithoutEnd, b.holdsWithoutEnd);
    EXPECT_EQ(a.endsWithoutHold, b.endsWithoutHold);
    // Twelve rows: beats in twelfths of a measure (3 is not a power of two).
    EXPECT_EQ(a.notes[1].beat, 4.0 / 12.0);
  }
}

TEST(SmNoteData, AChartKeepsNoMoreNotesThanItsLimit) {
  struct Case {
    const char* what;
    std::string data;
    std::size_t notes;
    std::int64_t leftOut;
    int endsWithoutHold;
  };
  std::string full;
  for (std::size_t r = 0; r < kMaxSmNotes; ++r) full += "1000\n";
  const Case cases[] = {
      {"exactly the limit", full, kMaxSmNotes, 0, 0},
      {"a jump past it", full + "1100\n", kMaxSmNotes, 2, 0},
      // The hold that does not fit leaves its end without a hold.
      {"a hold past it", full + "2000\n3000\n", kMaxSmNotes, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SmNotes notes = ReadSmNotes(c.data, 4);
    EXPECT_EQ(notes.notes.size(), c.notes);
    EXPECT_EQ(notes.notesLeftOut, c.leftOut);
    EXPECT_EQ(notes.endsWithoutHold, c.endsWithoutHold);
    // What was kept is the start of the chart.
    EXPECT_DOUBLE_EQ(notes.notes.back().beat, 4.0 * static_cast<double>(kMaxSmNotes - 1) / static_cast<double>(notes.rows));
  }
}

}  // namespace
}  // namespace kv
