// Pack song files with bad input, each in a song folder of its own: the scan
// refuses it with its reason in the log and the list of skipped folders, or
// stores it and the stage plays its chart as far as it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/log.h"
#include "library/song.h"
#include "library/song_scan.h"
#include "tests/library/temp_folder.h"
#include "tests/stage/pack_play.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHead = "#TITLE:Bad;#ARTIST:A;#MUSIC:music.ogg;#OFFSET:0;";
// Four taps, one a beat from beat 0.
constexpr const char* kTaps = "1000\n0100\n0010\n0001\n";

std::string Chart(const std::string& data, const std::string& type = "dance-single") {
  return "#NOTES:" + type + "::Easy:3::\n" + data + ";\n";
}

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct Case {
  const char* what;
  std::string file;        // the song file's name
  std::string text;
  bool music = true;       // a music file in the folder
  bool accepted = true;
  const char* logged;      // in the log: the refusal's reason, or what was read oddly
  int played = -1;         // notes played all PERFECT; -1: the chart is not played
  double lastDueMs = -1;   // when the last of them is due (-1: not checked)
};

std::string ReadLog() {
  std::ifstream in(kLogFileName);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  testing::TempWorkingFolder folder;
  const fs::path song = fs::path("Songs/Pack/Song");
  fs::create_directories(song);
  std::ofstream(song / c.file, std::ios::binary) << c.text;
  if (c.music) testing::TempWorkingFolder::WriteMusic(song / "music.ogg");  // the scan reads its header
  LogSetFolder(folder.Path().string());
  LogStart(0);
  Song record;
  std::string whyNot;
  const int result = processSongFldr(song.string(), record, fs::file_time_type::min(), &whyNot);
  LogDisable();
  LogSetFolder(".");
  const std::string log = ReadLog();
  EXPECT_EQ(result, c.accepted ? 1 : -1) << whyNot;
  if (!c.accepted) {
    EXPECT_NE(whyNot.find(c.logged), std::string::npos) << whyNot;
  }
  if (c.logged) {
    // One line names the song file (or, for the music, its folder) and says it.
    bool named = false;
    std::size_t start = 0;
    while (start < log.size() && !named) {
      const std::size_t end = std::min(log.find('\n', start), log.size());
      const std::string_view line(log.data() + start, end - start);
      named = line.find(c.logged) != std::string_view::npos && line.find(song.string()) != std::string_view::npos;
      start = end + 1;
    }
    EXPECT_TRUE(named) << "no line names the file and \"" << c.logged << "\":\n" << log.substr(0, 4000);
  }
  if (c.played < 0) return;
  PlaySimulationOptions options;
  const testing::PackPlay played = testing::PlayPackSingle(c.text, c.file, options);
  ASSERT_EQ(played.loaded, 1);
  const StageResult& r = played.result.results[0];
  EXPECT_EQ(r.Count(kPerfect), c.played);
  EXPECT_EQ(r.Count(kMiss), 0);
  if (c.lastDueMs >= 0) {
    ASSERT_FALSE(played.result.notes.empty());
    EXPECT_NEAR(played.result.notes.back().due, c.lastDueMs, 0.01);
  }
}

TEST(PackBadInput, RefusedWithTheReasonOrPlayedAsFarAsItGoes) {
  const std::string head = kHead;
  const std::string tempo = "#BPMS:0=120;";
  const Case cases[] = {
      {"a tag without its \";\"", "s.sm", "#TITLE:Bad\n#ARTIST:A;#MUSIC:music.ogg;" + tempo + Chart(kTaps), true, true,
       "#TITLE has no \";\"", 4, 1500},
      {"the chart without its \";\" at the end of the file", "s.sm",
       head + tempo + "#NOTES:dance-single::Easy:3::\n" + kTaps, true, true, "#NOTES has no \";\"", 4, 1500},
      {"an unknown steps type beside a chart the game plays", "s.sm",
       head + tempo + Chart("10000\n", "pump-single") + Chart(kTaps), true, true, "\"pump-single\" is not played", 4,
       1500},
      {"only an unknown steps type", "s.ssc",
       head + tempo + "#NOTEDATA:;#STEPSTYPE:kb7-single;#DIFFICULTY:Easy;#METER:3;#NOTES:1000000\n;", true, true,
       "\"kb7-single\" is not played", -1},
      // Measures 1 and 2 are empty: the second tap is at beat 12.
      {"empty measures", "s.sm", head + tempo + Chart("1000\n,\n,\n\n,\n0100\n"), true, true, nullptr, 2, 6000},
      {"an enormous measure", "s.sm", head + tempo + Chart("1000\n" + Repeat("0000\n", 99998) + "0001\n"), true, true,
       nullptr, 2, 4.0 * 99999 / 100000 * 500},
      {"rows of the wrong width", "s.sm", head + tempo + Chart("10\n010000\n0\n0001\n"), true, true,
       "3 rows of the wrong width", 3, 1500},
      {"a tempo of 0 only", "s.sm", head + "#BPMS:0=0;" + Chart(kTaps), true, false, "no tempo above 0"},
      {"a negative tempo only", "s.sm", head + "#BPMS:0=-120;" + Chart(kTaps), true, false, "no tempo above 0"},
      {"a tempo of 0 after a good one", "s.sm", head + "#BPMS:0=120,2=0;" + Chart(kTaps), true, true,
       "a tempo of 0", 4, 1500},
      {"no tempo at all", "s.ssc", head + Chart(kTaps), true, false, "no tempo above 0"},
      {"a NaN offset", "s.sm", "#TITLE:Bad;#MUSIC:music.ogg;#OFFSET:nan;" + tempo + Chart(kTaps), true, true,
       "#OFFSET is not a number", 4, 1500},
      {"a NaN tempo", "s.sm", head + "#BPMS:0=120,2=nan;" + Chart(kTaps), true, true, "item \"2=nan\"", 4, 1500},
      {"an enormous tempo", "s.sm", head + "#BPMS:0=1e300;" + Chart(kTaps), true, false, "no tempo above 0"},
      {"an enormous stop", "s.sm", head + tempo + "#STOPS:1=1e300;" + Chart(kTaps), true, true, "item \"1=1e300\"", 4,
       1500},
      {"an enormous delay beat", "s.sm", head + tempo + "#DELAYS:1e300=1;" + Chart(kTaps), true, true,
       "item \"1e300=1\"", 4, 1500},
      {"an enormous meter", "s.sm", head + tempo + "#NOTES:dance-single::Easy:1e300::\n" + kTaps + ";", true, true,
       "meter \"1e300\"", 4, 1500},
      {"a missing music file", "s.sm", head + tempo + Chart(kTaps), false, false, "no music file"},
      {"an empty file", "s.sm", "", true, false, "it has no title"},
      {"bytes that are no text", "s.sm", std::string("\x00\xff\x01#\xfe;\x80", 7), true, false, "it has no title"},
  };
  for (const Case& c : cases) Check(c);
}

// The notes of the SINGLE BASIC chart as the game's chart loader loads them;
// -1 when it does not.
long LoadedNotes(const std::string& text) {
  const std::unique_ptr<SongFile> file = SongFileFromText(text, "s.sm");
  PlayerPlay players[2];
  players[0].joined = 1;
  players[0].panels = 4;
  players[0].styleName = "SINGLE";
  players[0].footRating = 3;
  TempoLists tempo;
  if (LoadChartSongFile(*file, "s.sm", players, 2, tempo, LoadChartOptions{}) != 1) return -1;
  return static_cast<long>(players[0].chart.notes.size());
}

// 50 MB of note data: 52,083 measures of 192 rows with a tap at the start of
// each, all loaded; one measure of ten million rows with every row a jump,
// of which the first notes up to a chart's limit are loaded.
TEST(PackBadInput, FiftyMegabyteCharts) {
  const std::string head = std::string(kHead) + "#BPMS:0=120;";
  constexpr std::size_t kMeasures = 50'000'000 / (192 * 5);
  const std::string measure = "1000\n" + Repeat("0000\n", 191) + ",\n";
  const Case many{"many measures", "s.sm", head + Chart(Repeat(measure, kMeasures)), true, true, nullptr};
  ASSERT_GE(many.text.size(), 50'000'000u);
  Check(many);
  EXPECT_EQ(LoadedNotes(many.text), static_cast<long>(kMeasures));
  const Case jumps{"one measure of jumps", "s.sm", head + Chart(Repeat("1111\n", 10'000'000)), true, true,
                   "39900000 notes beyond the chart's limit of 100000, left out"};
  ASSERT_GE(jumps.text.size(), 50'000'000u);
  Check(jumps);
  EXPECT_EQ(LoadedNotes(jumps.text), 100000);
}

}  // namespace
}  // namespace kv
