// The song-format seam: which format reads a file (by its extension), and
// what the game's own format hands the stage and the statistics.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/kvr_format.h"
#include "library/sm_format.h"
#include "library/song_format.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Song files are opened by name or made from text in memory, and the extension alone decides which
// SongFile class reads them or whether none does. The later tests use KvrSongFile directly and
// compare its views of one text: PlayTiming with HeaderTiming, and PlayChart with StatisticsChart.
// These views search the text by different rules, so they can give different answers for the same
// file, and the expected values fix those differences. KvrStatisticsStart gives the offset behind
// the tempo lists.
const std::string kSong = "#TITLE:T;\n#ARTIST:A;\n#GAP:250;\n#BPM:150;\n#SINGLE:BASIC:3:2468;\n";

// Case does not matter, and only the part after the last dot counts: "a.b.kvr" is read,
// "song.kvr.bak" is not, and a bare "kvr" has no extension.
TEST(SongFormatTest, TheExtensionChoosesTheFormat) {
  struct Case {
    std::string name;
    bool read;
    bool pack = false;  // read as a song pack's file
  } cases[] = {
      {"song.kvr", true},   {"SONG.KVR", true},      {"Song.Kvr", true},   {"a.b.kvr", true},
      {"song.kvr.bak", false}, {"song.kv", false},   {"song.kvrx", false}, {"kvr", false},
      {"song.", false},     {"song.sm", true, true}, {"song.SSC", true, true},  {"song.txt", false},
      {"song.smx", false},  {"song.sm.bak", false},
  };
  // The names below are relative, so the folder has to be in place before the first file is
  // written and last through the loop.
  testing::TempWorkingFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(IsSongFileName(c.name), c.read) << c.name;
    EXPECT_EQ(SongFileFromText(kSong, c.name) != nullptr, c.read) << c.name;
    { std::ofstream(c.name) << kSong; }
    // The file exists by now even for a refused name, so kCannotOpen comes from the extension and
    // not from a missing file.
    SongTextStatus status = SongTextStatus::kOk;
    const std::unique_ptr<SongFile> file = OpenSongFile(c.name, &status);
    EXPECT_EQ(file != nullptr, c.read) << c.name;
    EXPECT_EQ(status, c.read ? SongTextStatus::kOk : SongTextStatus::kCannotOpen) << c.name;
    if (!file) continue;
    // Tells the two formats apart by the class of the object returned, since both come back as a
    // plain SongFile.
    EXPECT_EQ(dynamic_cast<const SmSongFile*>(file.get()) != nullptr, c.pack) << c.name;
    if (c.pack) continue;  // the text is the game's own format
    SongHeader header;
    EXPECT_TRUE(file->ReadHeader(header, c.name, nullptr)) << c.name;
    EXPECT_EQ(header.title, "T") << c.name;
  }
}

// An empty file and a missing one both open as null, and only the status tells them apart.
TEST(SongFormatTest, FilesThatCannotBeRead) {
  testing::TempWorkingFolder folder;
  { std::ofstream("empty.kvr"); }
  struct Case {
    std::string path;
    SongTextStatus status;
  } cases[] = {
      {"empty.kvr", SongTextStatus::kEmpty},
      {"missing.kvr", SongTextStatus::kCannotOpen},
  };
  for (const Case& c : cases) {
    SongTextStatus status = SongTextStatus::kOk;
    EXPECT_EQ(OpenSongFile(c.path, &status), nullptr) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
    // The scan's header reading takes an empty file as one without tags.
    std::unique_ptr<SongFile> file;
    SongHeader header;
    // Filled beforehand to show that a failed read still clears the header, so a caller reusing
    // one header does not carry over the last song's title.
    header.title = "left over";
    EXPECT_FALSE(ReadSongHeader(c.path, file, header, nullptr, &status)) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
    // An empty file fails to give a header but still hands back a file object; a missing one
    // leaves the pointer null.
    EXPECT_EQ(file != nullptr, c.status == SongTextStatus::kEmpty) << c.path;
    EXPECT_EQ(header.title, "") << c.path;
  }
}

// Comments and CR-LF line ends in a text from memory must not disturb the tags: the "// 90" after
// the tempo is ignored, and #FREEZE is still found as the stop list.
TEST(SongFormatTest, TextFromMemoryIsPrepared) {
  const std::unique_ptr<SongFile> file = SongFileFromText("#BPM:120; // 90\r\n#GAP:5;\r\n#FREEZE:4=10;", "x.kvr");
  ASSERT_NE(file, nullptr);
  const SongTiming timing = file->PlayTiming();
  EXPECT_EQ(timing.startBpm, 120.0);
  EXPECT_EQ(timing.gapMs, 5.0);
  ASSERT_EQ(timing.stops.size(), 1u);
  EXPECT_EQ(timing.stops[0].value, 10.0);
}

// For "#X_CHANGEBPM:8=90;#CHANGEBPM:4=100;" the stage takes the first match, 90, while the header
// insists on the "#" and takes 100. Of repeated #BPM or #GAP tags the first counts, and #CHANGEBPM
// alone gives no start tempo.
TEST(KvrFormatTest, TimingAsTheStageAndTheHeaderReadIt) {
  struct Case {
    std::string text;
    std::vector<double> playChanges;    // tempos
    std::vector<double> headerChanges;
    // False both for a list without its ";" and for a text with no list at all.
    bool terminated;
    std::optional<double> startBpm;
    std::optional<double> gapMs;
  } cases[] = {
      {"#BPM:150;#GAP:-20.5;#CHANGEBPM:4=100,8=200;", {100, 200}, {100, 200}, true, 150, -20.5},
      // The stage matches the tempo tags without their "#".
      {"#X_CHANGEBPM:8=90;#CHANGEBPM:4=100;", {90}, {100}, true, std::nullopt, std::nullopt},
      {"#CHANGEBPM:4=100", {100}, {100}, false, std::nullopt, std::nullopt},
      {"#BPM:1;#BPM:2;#GAP:3;#GAP:4;", {}, {}, false, 1, 3},
      {"", {}, {}, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const KvrSongFile file(c.text);
    const SongTiming play = file.PlayTiming();
    const SongTiming header = file.HeaderTiming();
    std::vector<double> playTempos, headerTempos;
    // Only the tempos are compared; the beats they stand at are not checked here.
    for (const NumberPair& p : play.changes) playTempos.push_back(p.value);
    for (const NumberPair& p : header.changes) headerTempos.push_back(p.value);
    EXPECT_EQ(playTempos, c.playChanges) << c.text;
    EXPECT_EQ(headerTempos, c.headerChanges) << c.text;
    EXPECT_EQ(header.changesTerminated, c.terminated) << c.text;
    EXPECT_EQ(play.startBpm, c.startBpm) << c.text;
    EXPECT_EQ(play.gapMs, c.gapMs) << c.text;
    EXPECT_EQ(header.startBpm, c.startBpm) << c.text;
  }
}

TEST(KvrFormatTest, ChartsAsTheStageAndTheStatisticsFindThem) {
  struct Case {
    std::string text;
    // The second value picks the difficulty, 0 for BASIC, 2 for MANIAC and 3 for SMANIAC. The
    // third must match the number as written, so 5 does not find "05".
    ChartKey key;
    std::string play;        // "-" when not found
    std::string statistics;
  } cases[] = {
      {"#SINGLE:BASIC:5:2468;", {"SINGLE", 0, 5}, "2468", "2468"},
      // The statistics look only after the tempo lists.
      {"#SINGLE:BASIC:5:2;\n#CHANGEBPM:0=60;\n#SINGLE:BASIC:5:4;", {"SINGLE", 0, 5}, "2", "4"},
      {"#FREEZE:4=1;#CHANGEBPM:0=60;#SINGLE:BASIC:5:2;", {"SINGLE", 0, 5}, "2", "2"},
      // The stage finds the chart line without its "#".
      {"XSINGLE:BASIC:5:8;", {"SINGLE", 0, 5}, "8", "-"},
      {"#COUPLE:MANIAC:7:8:2;", {"COUPLE", 2, 7}, "8:2", "8:2"},
      {"#SINGLE:BASIC:05:2;", {"SINGLE", 0, 5}, "-", "-"},
      {"#SINGLE:BASIC:5:2;", {"SINGLE", 1, 5}, "-", "-"},
      {"#DOUBLE:SMANIAC:9:24\n68", {"DOUBLE", 3, 9}, "24\n68", "24\n68"},
  };
  for (const Case& c : cases) {
    const KvrSongFile file(c.text);
    const ChartSteps play = file.PlayChart(c.key);
    const ChartSteps statistics = file.StatisticsChart(c.key);
    EXPECT_EQ(play.found ? std::string(play.steps) : "-", c.play) << c.text;
    EXPECT_EQ(statistics.found ? std::string(statistics.steps) : "-", c.statistics) << c.text;
    EXPECT_FALSE(play.ownTiming) << c.text;
  }
  // A chart without its ";" is still found, as the last case above shows, and this flag is what
  // marks it. It is read before the temporary file object ends with the statement.
  EXPECT_FALSE(KvrSongFile("#SINGLE:BASIC:5:2").PlayChart({"SINGLE", 0, 5}).terminated);
  EXPECT_TRUE(KvrSongFile("#SINGLE:BASIC:5:2;").PlayChart({"SINGLE", 0, 5}).terminated);
}

// The result is the offset just behind the later list, in whichever order the two stand:
// "#CHANGEBPM:4=1;" has 15 characters and "#FREEZE:2=5;" has 12, which makes 27. With no list it
// is 0, and a list left open gives the length of the text, 11.
TEST(KvrFormatTest, StatisticsStartAfterTheLaterTempoList) {
  struct Case {
    std::string text;
    std::size_t start;
  } cases[] = {
      {"#SINGLE:BASIC:1:2;", 0},
      {"#CHANGEBPM:4=1;#X", 15},
      {"#CHANGEBPM:4=1;#FREEZE:2=5;#X", 27},
      {"#FREEZE:2=5;#CHANGEBPM:4=1;#X", 27},
      {"#FREEZE:2=5", 11},
  };
  for (const Case& c : cases) EXPECT_EQ(KvrStatisticsStart(c.text), c.start) << c.text;
}

}  // namespace
}  // namespace kv
