// Pack song files behind the song-format seam: the header the scan stores,
// which file a folder plays, and refusals with their reasons.
#include "library/sm_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/song.h"
#include "library/song_format.h"
#include "library/song_header.h"
#include "library/song_scan.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// One song with two single charts, a double chart and one of an unsupported steps type, so that
// storing and skipping are tested together.
constexpr const char* kSong =
    "#TITLE:Caf\xc3\xa9 Run;#SUBTITLE:(Long);#ARTIST:Band;#GENRE:House;#MUSIC:music.ogg;\n"
    "#OFFSET:-0.1234;#BPMS:0=120,32=180;#SAMPLESTART:12.5;#SAMPLELENGTH:10;\n"
    "#NOTES:dance-single::Easy:3::1000\n;\n"
    "#NOTES:dance-single::Challenge:11::1000\n;\n"
    "#NOTES:dance-double::Medium:7::10000000\n;\n"
    "#NOTES:pump-single::Hard:9::10000\n;\n";

// The header is returned even when the file is refused, so a case can also check what had been
// filled in. Callers that need neither the verdict nor the notes leave the pointers null.
SongHeader Header(const std::string& text, bool* accepted = nullptr, std::vector<std::string>* notes = nullptr) {
  const SmSongFile file(text, false);
  SongHeader header;
  const bool ok = file.ReadHeader(header, "s.sm", notes);
  if (accepted) *accepted = ok;
  return header;
}

TEST(SmHeader, FillsWhatTheScanStores) {
  bool accepted = false;
  std::vector<std::string> notes;
  const SongHeader h = Header(kSong, &accepted, &notes);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(h.title, "Caf\xc3\xa9 Run");
  EXPECT_EQ(h.artist, "Band");
  EXPECT_EQ(h.genre, "House");
  EXPECT_EQ(h.musicFile, "music.ogg");
  // The offset changes sign and goes from seconds to milliseconds: -0.1234 becomes 123.4.
  EXPECT_FLOAT_EQ(h.gap, 123.4f);  // beat 0 at 123.4 ms of the music
  EXPECT_FLOAT_EQ(h.minBpm, 120.0f);
  EXPECT_FLOAT_EQ(h.maxBpm, 180.0f);
  // The sample times are also stored in milliseconds, so 12.5 seconds become 12500.
  EXPECT_EQ(h.sampleStart, 12500);
  EXPECT_EQ(h.sampleLength, 10000);
  EXPECT_EQ(h.feet[HeaderFeetSlot(0, 0)], 3);
  EXPECT_EQ(h.feet[HeaderFeetSlot(0, 3)], 11);
  EXPECT_EQ(h.feet[HeaderFeetSlot(1, 1)], 7);
  // The song has no single Hard chart, so its slot stays 0; the unsupported chart's 9 must not end
  // up there.
  EXPECT_EQ(h.feet[HeaderFeetSlot(0, 2)], 0);
  // The pump chart is named, once.
  int pump = 0;
  // Each comparison adds 0 or 1, which counts the notes that name the steps type and allows for
  // other notes beside them.
  for (const std::string& note : notes) pump += note.find("pump-single") != std::string::npos;
  EXPECT_EQ(pump, 1);
}

TEST(SmHeader, RangesRefusalsAndNamesOutsideTheFolder) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    float minBpm, maxBpm;
    const char* music;
  };
  // A display tempo wins over the real ones, so 150 and 300 shown as 150 give 150 for both ends,
  // while * falls back to the real range. Music outside the song's folder only blanks the name,
  // and the song is still accepted. A missing title or tempo refuses it.
  const Case cases[] = {
      {"display range", "#TITLE:T;#BPMS:0=150;#DISPLAYBPM:100:200;", true, 100, 200, ""},
      {"display fixed", "#TITLE:T;#BPMS:0=150,4=300;#DISPLAYBPM:150;", true, 150, 150, ""},
      {"display hidden uses the tempos", "#TITLE:T;#BPMS:0=150,4=300;#DISPLAYBPM:*;", true, 150, 300, ""},
      {"no title", "#BPMS:0=150;", false, 150, 150, ""},
      {"no tempo", "#TITLE:T;", false, 0, 0, ""},
      {"only a tempo of 0", "#TITLE:T;#BPMS:0=0;", false, 0, 0, ""},
      {"music up and out", "#TITLE:T;#BPMS:0=1;#MUSIC:../x.ogg;", true, 1, 1, ""},
      {"music absolute", "#TITLE:T;#BPMS:0=1;#MUSIC:/etc/x.ogg;", true, 1, 1, ""},
      {"music in a sub-folder", "#TITLE:T;#BPMS:0=1;#MUSIC:audio/x.ogg;", true, 1, 1, "audio/x.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool accepted = false;
    const SongHeader h = Header(c.text, &accepted);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_FLOAT_EQ(h.minBpm, c.minBpm);
    EXPECT_FLOAT_EQ(h.maxBpm, c.maxBpm);
    EXPECT_EQ(h.musicFile, c.music);
  }
}

TEST(SmHeader, TextsTheRecordHasNoFieldFor) {
  struct Case {
    const char* what;
    std::string tags;
    PackSongText pack;
  };
  // The expected texts are, in order, the subtitle, the three transliterations of title, subtitle
  // and artist, the display tempo as written, and whether the song can be selected.
  const Case cases[] = {
      {"none", "", {"", "", "", "", "", true}},
      {"subtitle and transliterations",
       "#SUBTITLE:(Long);#TITLETRANSLIT:Ai;#SUBTITLETRANSLIT:Nagai;#ARTISTTRANSLIT:Bando;",
       {"(Long)", "Ai", "Nagai", "Bando", "", true}},
      {"display range kept as written", "#DISPLAYBPM:100:200;", {"", "", "", "", "100:200", true}},
      {"display hidden", "#DISPLAYBPM:*;", {"", "", "", "", "*", true}},
      {"not selectable", "#SELECTABLE:NO;", {"", "", "", "", "", false}},
      {"not selectable, lower case", "#selectable:no;", {"", "", "", "", "", false}},
      {"selectable", "#SELECTABLE:YES;", {"", "", "", "", "", true}},
      {"unknown word stays selectable", "#SELECTABLE:ROULETTE;", {"", "", "", "", "", true}},
      {"escaped and trimmed", "#SUBTITLE:  a\\;b  ;", {"a;b", "", "", "", "", true}},
  };
  for (const Case& c : cases) {
    const SongHeader h = Header("#TITLE:T;#BPMS:0=150;" + c.tags);
    EXPECT_EQ(h.pack, c.pack) << c.what;
    Song song;
    // The texts must also survive the step from header to song, so each case is compared twice.
    FillSongFromHeader(h, "Pack", song);
    EXPECT_EQ(song.pack, c.pack) << c.what;
  }
  // A text longer than its limit is cut between characters.
  std::string longText = "x";
  // After the single x each character takes two bytes, so whole characters end at odd lengths. The
  // expected cut at kPackTextWidth - 1 is therefore a clean one only while the width is even: a
  // width of 64 would give 63 bytes, x and 31 characters.
  for (std::size_t i = 0; i < kPackTextWidth; ++i) longText += "\xc3\xa9";
  const std::string cut = Header("#TITLE:T;#BPMS:0=150;#SUBTITLE:" + longText + ";").pack.subtitle;
  EXPECT_EQ(cut, longText.substr(0, kPackTextWidth - 1));
}

TEST(SmHeader, FormatsByExtension) {
  EXPECT_TRUE(IsSongFileName("a.SM"));
  EXPECT_TRUE(IsSongFileName("a.ssc"));
  // A lower rank is preferred. An unknown extension ranks -1, below the real ones, so a caller has
  // to rule it out before comparing.
  EXPECT_LT(SongFileRank("a.kvr"), SongFileRank("a.ssc"));
  EXPECT_LT(SongFileRank("a.ssc"), SongFileRank("a.sm"));
  EXPECT_EQ(SongFileRank("a.dwi"), -1);
}

// Binary mode keeps line ends as given, and the temporary stream closes the file when the
// statement ends. The folder must exist already, since a stream does not create it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SmScan, AFolderPlaysItsPreferredSongFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    int result;
    const char* songFile;
    const char* title;
  };
  const char* kvr = "#TITLE:Own;\n#ARTIST:A;\n#GAP:0;\n#BPM:120;\n#FILE:m.ogg;\n#SINGLE:BASIC:1:8;\n";
  const char* sm = "#TITLE:Pack;#BPMS:0=120;#MUSIC:m.ogg;#NOTES:dance-single::Easy:2::1000\n;";
  const char* ssc = "#TITLE:Newer;#BPMS:0=120;#MUSIC:m.ogg;#NOTEDATA:;#STEPSTYPE:dance-single;#DIFFICULTY:Easy;"
                    "#METER:2;#NOTES:1000\n;";
  // The preferred files have names that sort later, b.ssc after a.sm and z.kvr after both, so
  // picking the first name would fail. A result of -1 covers both missing music and a header that
  // is refused.
  const Case cases[] = {
      {"sm alone", {{"a.sm", sm}, {"m.ogg", "x"}}, 1, "a.sm", "Pack"},
      {"ssc before sm", {{"a.sm", sm}, {"b.ssc", ssc}, {"m.ogg", "x"}}, 1, "b.ssc", "Newer"},
      {"kvr before both", {{"a.sm", sm}, {"b.ssc", ssc}, {"z.kvr", kvr}, {"m.ogg", "x"}}, 1, "z.kvr", "Own"},
      {"no music", {{"a.sm", "#TITLE:Pack;#BPMS:0=120;#MUSIC:gone.ogg;"}}, -1, "", ""},
      {"unreadable", {{"a.sm", "#ARTIST:x;"}, {"m.ogg", "x"}}, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary folder has to come first, because the song folder below is a relative path.
    testing::TempWorkingFolder temp;
    const std::string folder = "Songs/Pack/Song";
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : c.files) {
      if (std::string_view(name).ends_with(".ogg")) {
        testing::TempWorkingFolder::WriteMusic(folder + "/" + name);  // the scan reads the music's header
      } else {
        Write(folder + "/" + name, text);
      }
    }
    Song record;
    std::string whyNot;
    EXPECT_EQ(processSongFldr(folder, record, std::filesystem::file_time_type::min(), &whyNot), c.result) << whyNot;
    if (c.result == 1) {
      EXPECT_EQ(record.songFile, c.songFile);
      EXPECT_EQ(record.title, c.title);
    } else {
      // A refused folder must also say why, so an empty reason fails the case.
      EXPECT_FALSE(whyNot.empty());
    }
  }
}

}  // namespace
}  // namespace kv
