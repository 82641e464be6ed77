// The pack side file: its byte layout, what it refuses, and how the scan
// and the song table keep it with the song database.
#include "library/pack_song_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "library/records.h"
#include "library/song_database.h"
#include "library/song_scan.h"
#include "library/song_table.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::testing::TempWorkingFolder;

// Takes ints so that character literals and computed lengths can stand in one list; each value is
// cut to its low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

// A text is stored as a four-byte length, lowest byte first, then its bytes without a closing
// zero. "Pack" becomes 4 0 0 0 P a c k. Just the lowest length byte is filled in here, so this
// helper is right for texts under 256 bytes.
void AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
  Append(out, Bytes({static_cast<int>(text.size()), 0, 0, 0}));
  out.insert(out.end(), text.begin(), text.end());
}

PackSongEntry Entry(std::string group, std::string folder, std::string file, PackSongText text) {
  return {std::move(group), std::move(folder), std::move(file), std::move(text)};
}

// The expected bytes are put together by hand, not with the encoder. A change made alike in
// encoder and decoder would still round-trip, but it would fail here, where files already on disk
// would no longer be readable.
TEST(PackSongFile, LayoutIsPinned) {
  const std::vector<PackSongEntry> entries = {
      Entry("Pack", "Song", "s.sm", {"(Sub)", "Ti", "", "Ar", "100:200", false}),
      Entry("G", "F", "f.ssc", {"", "", "", "", "", true}),
  };
  // The 12-byte header is the four-letter marker, the version (1) and the number of entries (2),
  // both numbers in four bytes with the lowest first.
  std::vector<std::uint8_t> expected = Bytes({'K', 'V', 'P', 'K', 1, 0, 0, 0, 2, 0, 0, 0});
  for (const char* text : {"Pack", "Song", "s.sm", "(Sub)", "Ti", "", "Ar", "100:200"}) AppendText(expected, text);
  // Each entry ends in one byte for selectable, after its eight texts: 0 for the first entry, 1
  // for the second.
  expected.push_back(0);
  for (const char* text : {"G", "F", "f.ssc", "", "", "", "", ""}) AppendText(expected, text);
  expected.push_back(1);
  EXPECT_EQ(EncodePackFile(entries), expected);
  EXPECT_EQ(kPackFileHeaderSize, 12u);

  std::vector<PackSongEntry> decoded;
  ASSERT_TRUE(DecodePackFile(expected, decoded));
  EXPECT_EQ(decoded, entries);
}

TEST(PackSongFile, RoundTrips) {
  // The cases cover a file with no entries, texts in multi-byte UTF-8, a text long enough to need
  // a second length byte (5000 is stored as 0x88 0x13 0 0), and an entry whose texts are all
  // empty.
  const std::vector<std::vector<PackSongEntry>> cases = {
      {},
      {Entry("\xe3\x83\x91\xe3\x83\x83\xe3\x82\xaf", "Caf\xc3\xa9", "x.SSC", {"\xe6\x84\x9b", "Ai", "Nagai", "", "*", true})},
      {Entry("a", "b", "c.sm", {std::string(5000, 'z'), "", "", "", "150", false}), Entry("", "", "", {})},
  };
  for (const auto& entries : cases) {
    std::vector<PackSongEntry> decoded;
    ASSERT_TRUE(DecodePackFile(EncodePackFile(entries), decoded)) << entries.size();
    EXPECT_EQ(decoded, entries);
  }
}

TEST(PackSongFile, RefusesWhatItDidNotWrite) {
  const std::vector<std::uint8_t> good = EncodePackFile({Entry("Pack", "Song", "s.sm", {"(Sub)", "", "", "", "", true})});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only, cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"another marker", good},
      {"another version", good},
      {"more entries than written", good},
      {"a count no file could hold", good},
      {"a length past the end", good},
      {"a selectable byte that is not 0 or 1", good},
      {"bytes after the last entry", good},
  };
  // The numbers are places in the list above, so a case added in the middle shifts them. Each
  // damage hits one field: byte 0 is the marker, 4 the version, 8 to 11 the entry count, and 12
  // the low byte of the first text's length. With 0xFF there, the group would run to 255 bytes in
  // a file of 62.
  cases[2].bytes[0] = 'X';
  cases[3].bytes[4] = 2;
  cases[4].bytes[8] = 2;
  // This is the highest byte of the count, which becomes more than two billion entries. The
  // decoder has to refuse it without first making room for that many.
  cases[5].bytes[11] = 0x7F;
  cases[6].bytes[12] = 0xFF;
  cases[7].bytes.back() = 2;
  cases[8].bytes.push_back(0);
  // Cut anywhere inside the entries.
  for (std::size_t size = kPackFileHeaderSize; size < good.size(); ++size) {
    // The cuts run from the bare header, which still promises one entry, up to 61 of the 62 bytes,
    // where just the selectable byte is missing.
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))});
  }
  for (const Case& c : cases) {
    // The output starts with an entry in it, so a decoder that refuses the file but leaves old
    // content behind fails too.
    std::vector<PackSongEntry> decoded = {Entry("left", "over", "x.sm", {})};
    EXPECT_FALSE(DecodePackFile(c.bytes, decoded)) << c.what << " (" << c.bytes.size() << " bytes)";
    EXPECT_TRUE(decoded.empty()) << c.what;
  }
}

TEST(PackSongFile, NamesAndKeys) {
  EXPECT_EQ(PackFileFor("kvr2.sng"), "kvr2-pack.dat");
  // The folder part of the path stays, so the side file lies next to its database.
  EXPECT_EQ(PackFileFor("data/kvr2.sng"), "data/kvr2-pack.dat");
  struct Case {
    const char* name;
    bool pack;
  };
  // The ending counts in either case, and it needs its dot: a file named just "sm" is no pack
  // song.
  for (const Case& c : {Case{"a.sm", true}, Case{"a.SSC", true}, Case{"a.kvr", false}, Case{"sm", false}, Case{"", false}}) {
    EXPECT_EQ(IsPackSongFile(c.name), c.pack) << c.name;
  }
  EXPECT_EQ(PackSongKey("Pack", "Song", "s.sm"), PackSongKey("PACK", "song", "S.SM"));
  EXPECT_NE(PackSongKey("Pack", "Song", "s.sm"), PackSongKey("Pack", "Song", "s.ssc"));
  // Run together, both sides would read PackSongs.sm. The key has to keep the borders between its
  // parts, or two different songs would share one entry.
  EXPECT_NE(PackSongKey("Pack", "Song", "s.sm"), PackSongKey("Pack", "Songs", ".sm"));
}

// --- The side file kept by the scan and read with the song table. ---

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The extra tags go in as they are, so each must bring its own closing semicolon. The chart is one
// measure of four rows with a single step in each.
std::string PackSong(const std::string& title, const std::string& extraTags) {
  return "#TITLE:" + title + ";#ARTIST:Band;#MUSIC:music.ogg;#BPMS:0=140;" + extraTags +
         "\n#NOTES:dance-single::Easy:3::1000\n0100\n0010\n0001\n;\n";
}

void MakePackSong(const std::string& folder, const std::string& file, const std::string& text) {
  WriteText(fs::path("Songs/Pack") / folder / file, text);
  TempWorkingFolder::WriteMusic(fs::path("Songs/Pack") / folder / "music.ogg");
}

void Scan() {
  ScanStatus status;
  // A test draws no frames, so the scan must not wait for them.
  status.waitForFrames = false;
  RunSongScan(kSongsFolder, kSongDatabaseFile, status);
  ASSERT_EQ(status.text, "(done)");
}

std::map<std::string, PackSongText> SideFile() {
  std::vector<PackSongEntry> entries;
  // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal form.
  // After a failed read the map is simply empty.
  EXPECT_TRUE(ReadPackFile(kPackFile, entries));
  std::map<std::string, PackSongText> byFolder;
  for (const PackSongEntry& e : entries) byFolder[e.group + "/" + e.folder + "/" + e.songFile] = e.text;
  return byFolder;
}

// Sets a file's time back, so that the next scan's quick check passes over
// its folder as unchanged.
void Backdate(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2)); }

// Each test starts from a library that has already been scanned: two pack songs and one in the
// game's own format. A Scan() in a test body is therefore a second scan, which can pass over what
// it already knows.
class PackSideFileScan : public ::testing::Test {
 protected:
  void SetUp() override {
    MakePackSong("Love", "love.sm", PackSong("\xe6\x84\x9b", "#SUBTITLE:(Long);#TITLETRANSLIT:Ai;#DISPLAYBPM:*;"));
    MakePackSong("Hidden", "hidden.ssc", PackSong("Hidden", "#SELECTABLE:NO;"));
    WriteText("Songs/Own/Kvr/song.kvr", "#TITLE:Own;\n#ARTIST:Me;\n#GAP:0;\n#BPM:120;\n#SINGLE:BASIC:3:2468;\n");
    TempWorkingFolder::WriteMusic("Songs/Own/Kvr/music.ogg");
    Scan();
  }
  // Changes a pack song's file without the scan seeing a newer time.
  static void RewriteUnseen(const std::string& subtitle) {
    const fs::path file = "Songs/Pack/Love/love.sm";
    WriteText(file, PackSong("\xe6\x84\x9b", "#SUBTITLE:" + subtitle + ";#TITLETRANSLIT:Ai;#DISPLAYBPM:*;"));
    // The song file, its music and the folder itself are all set back, since each was made moments
    // ago and a new time on one of them could get the folder read.
    for (const fs::path& f : {file, fs::path("Songs/Pack/Love/music.ogg"), fs::path("Songs/Pack/Love")}) Backdate(f);
  }

  TempWorkingFolder folder_;
  RecordsSet records_;  // the system records the table load fills
};

TEST_F(PackSideFileScan, HoldsEveryPackSongAndNoOwnSong) {
  const auto side = SideFile();
  ASSERT_EQ(side.size(), 2u);
  const PackSongText love = side.at("Pack/Love/love.sm");
  EXPECT_EQ(love.subtitle, "(Long)");
  EXPECT_EQ(love.titleTranslit, "Ai");
  EXPECT_EQ(love.displayBpm, "*");
  EXPECT_TRUE(love.selectable);
  EXPECT_FALSE(side.at("Pack/Hidden/hidden.ssc").selectable);
}

TEST_F(PackSideFileScan, TheSongTableReadsIt) {
  SongTable table;
  // The null callback means that no collections are built, and the clock is fixed.
  ASSERT_TRUE(loadTable(table, records_, nullptr, [] { return std::int64_t{1700000000}; }, false));
  std::map<std::string, const Song*> byTitle;
  for (const Song& song : table.songs) byTitle[song.title] = &song;
  ASSERT_EQ(byTitle.size(), 3u);
  EXPECT_EQ(byTitle.at("\xe6\x84\x9b")->pack.subtitle, "(Long)");
  EXPECT_EQ(byTitle.at("\xe6\x84\x9b")->pack.titleTranslit, "Ai");
  EXPECT_FALSE(byTitle.at("Hidden")->pack.selectable);
  // A song in the game's own format has no entry in the side file, so its pack texts stay at their
  // defaults.
  EXPECT_EQ(byTitle.at("Own")->pack, PackSongText{});
}

TEST_F(PackSideFileScan, AnUnchangedSongKeepsItsEntryWithoutBeingRead) {
  RewriteUnseen("(Changed)");
  // With its time two hours back, a rewrite of the side file shows clearly. Right after SetUp, a
  // new write could carry nearly the same time as the old one.
  Backdate(kPackFile);
  // Read back from the disk rather than computed, as the file system may round the time it was
  // given.
  const auto written = fs::last_write_time(kPackFile);
  Scan();
  // The quick check passed the folder over: the old texts stay, and the
  // file is not written again.
  EXPECT_EQ(SideFile().at("Pack/Love/love.sm").subtitle, "(Long)");
  EXPECT_EQ(fs::last_write_time(kPackFile), written);
}

TEST_F(PackSideFileScan, IsRebuiltFromTheSongFilesWhenMissingOrOfAnotherVersion) {
  struct Case {
    const char* what;
    void (*spoil)();
  };
  const Case cases[] = {
      {"missing", [] { fs::remove(kPackFile); }},
      {"another version",
       [] {
         // The stale entry would decode well but for the version byte, so finding "(Stale)" after
         // the scan would mean that the version was not checked.
         std::vector<std::uint8_t> bytes = EncodePackFile({Entry("Pack", "Love", "love.sm", {"(Stale)", "", "", "", "", true})});
         bytes[4] = static_cast<std::uint8_t>(kPackFileVersion + 1);
         TempWorkingFolder::WriteBytes(kPackFile, bytes);
       }},
      {"lacking the song", [] { ASSERT_TRUE(WritePackFile(kPackFile, {})); }},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Every round has its own subtitle, "(Round 1)" and so on, so a text left from the round
    // before cannot pass. As the song file looks old, the new subtitle can arrive only if the scan
    // reads the file because its entry is missing.
    const std::string subtitle = "(Round " + std::to_string(++round) + ")";
    RewriteUnseen(subtitle);
    c.spoil();
    Scan();
    const auto side = SideFile();
    ASSERT_EQ(side.size(), 2u) << c.what;
    EXPECT_EQ(side.at("Pack/Love/love.sm").subtitle, subtitle) << c.what;
    // This song was not rewritten, yet its entry was lost as well and has to come back.
    EXPECT_FALSE(side.at("Pack/Hidden/hidden.ssc").selectable) << c.what;
    EXPECT_FALSE(fs::exists(std::string(kPackFile) + ".new")) << c.what;
  }
}

TEST_F(PackSideFileScan, ARemovedPackSongLeavesIt) {
  fs::remove_all("Songs/Pack/Hidden");
  Scan();
  const auto side = SideFile();
  ASSERT_EQ(side.size(), 1u);
  // The remaining song was not changed, so its entry has to be carried over while the other is
  // dropped.
  EXPECT_EQ(side.count("Pack/Love/love.sm"), 1u);
}

}  // namespace
}  // namespace kv
