/*
 * Builds small song folders on disk, runs the scan over them and checks what it counted and what
 * it stored. Most tests go the same way: create files with the helpers, call Scan or RunSongScan,
 * compare the counts of added, updated and deleted songs, then read the records back with
 * LiveRecords. Paths are relative, so a TempWorkingFolder must exist before the first file is
 * written. Since the scan weighs file times against the database's time, many tests set those
 * times by hand instead of waiting for the clock. A few tests call ClassifyImage, processSongFldr
 * or the scan mark functions directly.
 */
#include "library/song_scan.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "library/song_database.h"
#include "library/records.h"
#include "library/song_table.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kv::testing::TempWorkingFolder;

// A bare file name has no parent path, and the folder step is skipped for it. The stream is a
// temporary that closes at the end of its statement, so a file time set by the caller afterwards
// is not overwritten by a late flush.
void WriteText(const fs::path& file, const std::string& text) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A plain 24-bit BMP of the given size (the scan only measures images).
void WriteBmp(const fs::path& file, int width, int height) {
  // BMP rows are padded to a multiple of four bytes: a width of 90 gives 270 bytes of pixels and a
  // row of 272.
  const int row = (width * 3 + 3) & ~3;
  // The two BMP headers take 54 bytes, so a 90 x 90 picture is 54 + 272 * 90 = 24534 bytes. The
  // grey fill is the pixel data; the header fields are written over it below.
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
  std::vector<std::uint8_t> b(size, 0x40);
  // BMP numbers are stored low byte first, so the bytes are placed one by one and the result does
  // not depend on the machine's byte order.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[27] = 0;
  b[28] = 24;
  b[29] = 0;
  put32(30, 0);
  put32(34, static_cast<std::uint32_t>(row * height));
  put32(38, 2835);
  put32(42, 2835);
  put32(46, 0);
  put32(50, 0);
  TempWorkingFolder::WriteBytes(file, b);
}

// The text ends with a newline and names no music, banner or background, so a test can append a
// tag to it and know that nothing else in the text decides that choice.
std::string SongText(const std::string& title, int basic = 3) {
  return "#TITLE:" + title + ";\n#ARTIST:Someone;\n#GAP:100;\n#BPM:120;\n#SINGLE:BASIC:" + std::to_string(basic) +
         ":2468;\n";
}

// The music is written by WriteMusic because the scan tries to open the music of a new song. The
// 90 x 90 picture qualifies as a square banner and the 128 x 96 one as a background by size as
// well as by name.
void MakeSong(const std::string& group, const std::string& song, const std::string& title, bool images = true) {
  const fs::path folder = fs::path("Songs") / group / song;
  WriteText(folder / "song.kvr", SongText(title));
  TempWorkingFolder::WriteMusic(folder / "music.ogg");
  if (images) {
    WriteBmp(folder / "banner.bmp", 90, 90);
    WriteBmp(folder / "bg.bmp", 128, 96);
  }
}

struct Counts {
  int added, updated, deleted;
  bool operator==(const Counts&) const = default;
};
// Found by GoogleTest through the argument's namespace, so a failed comparison prints as {1,0,1}
// and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "{" << c.added << "," << c.updated << "," << c.deleted << "}";
}

// Nobody draws frames here to set frameDrawn, so waiting for them is turned off. Each call also
// checks that the scan ran to its end, which covers the tests that ignore the counts.
Counts Scan() {
  ScanStatus status;
  status.waitForFrames = false;
  RunSongScan(kSongsFolder, kSongDatabaseFile, status);
  EXPECT_EQ(status.text, "(done)");
  EXPECT_DOUBLE_EQ(status.progress, 1.0);
  return {status.added, status.updated, status.deleted};
}

// The records come in database order, on which tests that index the list rely. A database that
// does not open gives an empty list, the same as one without records.
std::vector<Song> LiveRecords() {
  SongDatabase db;
  std::vector<Song> out;
  if (!db.open(kSongDatabaseFile)) return out;
  for (bool more = db.first(); more; more = db.next()) out.push_back(db.Current());
  return out;
}

// Makes every file of the Songs folder look older than the database.
void AgeDatabaseFiles() {
  // The iterator yields the group and song folders too, so their times move back with the files.
  // Three hours is more than the one hour of AgeDatabase, so these files stay older than a
  // database aged that way.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
  for (const auto& entry : fs::recursive_directory_iterator("Songs")) fs::last_write_time(entry.path(), old);
}

// Makes the database look older than every file written after it.
void AgeDatabase() {
  // Files written earlier in the same test become newer than the database too, not just the one a
  // test changes next.
  fs::last_write_time(kSongDatabaseFile, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// The kinds are 1 for a square banner, 2 for a wide banner, 3 for a background and 0 for a picture
// that is none of them by its size.
TEST(SongScan, ImageClassification) {
  struct Case { int w, h, kind; };
  // Shape and size both count: 300 x 100 is a wide banner but 200 x 100 is not wide enough, 600 x
  // 50 is too low, and 50 x 50 is square but too small. A picture of 0 x 0 must come out as kind 0
  // too.
  for (const Case& c : {Case{90, 90, 1}, Case{300, 100, 2}, Case{640, 360, 3}, Case{640, 480, 3}, Case{600, 50, 0},
                        Case{50, 50, 0}, Case{200, 100, 0}, Case{0, 0, 0}}) {
    EXPECT_EQ(ClassifyImage(c.w, c.h), c.kind) << c.w << "x" << c.h;
  }
}

// Follows one database through a first scan, a scan with nothing to do, a file with a new time but
// the old text, and a real edit. Only a record whose contents differ counts as updated.
TEST(SongScan, ColdWarmAndTouched) {
  TempWorkingFolder folder;
  MakeSong("Demo", "One", "First");
  MakeSong("Demo", "Two", "Second");
  EXPECT_EQ(Scan(), (Counts{2, 0, 0}));
  auto records = LiveRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].title, "First");
  EXPECT_EQ(records[0].group, "Demo");
  EXPECT_EQ(records[0].folder, "One");
  EXPECT_EQ(records[0].songFile, "song.kvr");
  // The music is stored as a path from the game folder, while the song file and the pictures are
  // stored as bare names within the song's folder.
  EXPECT_EQ(records[0].musicFile, "Songs/Demo/One/music.ogg");
  EXPECT_EQ(records[0].bannerFile, "banner.bmp");
  EXPECT_EQ(records[0].backgroundFile, "bg.bmp");
  EXPECT_EQ(records[0].feet[0], 3);
  // The song text names no genre, so the group's name stands in, between bars like any genre list.
  EXPECT_EQ(records[0].genres, "|Demo|");

  EXPECT_EQ(Scan(), (Counts{0, 0, 0}));

  AgeDatabase();
  // Touched but unchanged: read again, not counted.
  fs::last_write_time("Songs/Demo/One/song.kvr", fs::file_time_type::clock::now());
  EXPECT_EQ(Scan(), (Counts{0, 0, 0}));
  // Aged again so that the edited song file is surely newer than the database, whatever time the
  // last scan left on it.
  AgeDatabase();
  WriteText("Songs/Demo/Two/song.kvr", SongText("Second (remix)"));
  EXPECT_EQ(Scan(), (Counts{0, 1, 0}));
  EXPECT_EQ(LiveRecords()[1].title, "Second (remix)");
}

// Shows the limit of the quick check: it goes by file times and by which files are there, and does
// not open the pictures.
TEST(SongScan, UnchangedFolderIsSettledByTheQuickCheck) {
  TempWorkingFolder folder;
  MakeSong("Demo", "One", "First");
  ASSERT_EQ(Scan(), (Counts{1, 0, 0}));
  // Spoil the background image but keep its old time: the quick check only
  // sees that the file is there, so the record stays as it is.
  const auto old = fs::last_write_time("Songs/Demo/One/bg.bmp");
  WriteText("Songs/Demo/One/bg.bmp", "garbage");
  fs::last_write_time("Songs/Demo/One/bg.bmp", old);
  EXPECT_EQ(Scan(), (Counts{0, 0, 0}));
  EXPECT_EQ(LiveRecords()[0].backgroundFile, "bg.bmp");
  // Once the folder is newer than the database it is examined in full.
  AgeDatabase();
  fs::last_write_time("Songs/Demo/One/bg.bmp", fs::file_time_type::clock::now());
  // Examined in full, the garbage can no longer be measured as an image. The record loses its
  // background and so differs from the stored one, which makes it an update.
  EXPECT_EQ(Scan(), (Counts{0, 1, 0}));
  EXPECT_EQ(LiveRecords()[0].backgroundFile, "");
}

// Times used, counted from "before": the unchanged files at -1 minute, Two's edited song file at
// +10, the database at +20. Measured against the database the edit looks old and is missed;
// measured against a mark holding "before" it is new and is found. With an unreadable mark both
// songs are read again, but only Two differs, so the count is still one update.
TEST(SongScan, AKilledScanLeavesItsOlderTimeForTheNext) {
  // A scan killed after writing to the database leaves the database newer
  // than the song changes it had not reached, and the scan mark behind.
  struct Case {
    const char* what;
    bool mark;
    std::string markText;  // empty: the time from before the killed scan
    Counts next;
  } cases[] = {
      {"mark with the old time", true, "", Counts{0, 1, 0}},
      {"unreadable mark: every song is read again", true, "garbage", Counts{0, 1, 0}},
      {"no mark: the database time is trusted", false, "", Counts{0, 0, 0}},
  };
  for (const Case& c : cases) {
    TempWorkingFolder folder;
    MakeSong("Demo", "One", "First");
    MakeSong("Demo", "Two", "Second");
    ASSERT_EQ(Scan(), (Counts{2, 0, 0})) << c.what;
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(kSongDatabaseFile, before);
    // Only the files are aged. The song folders keep the present time, which is newer than the
    // database, so the case without a mark also shows that the scan does not go by the time of a
    // folder.
    for (const char* file : {"Songs/Demo/One/song.kvr", "Songs/Demo/One/music.ogg", "Songs/Demo/One/banner.bmp",
                             "Songs/Demo/One/bg.bmp", "Songs/Demo/Two/music.ogg", "Songs/Demo/Two/banner.bmp",
                             "Songs/Demo/Two/bg.bmp"}) {
      fs::last_write_time(file, before - std::chrono::minutes(1));
    }
    WriteText("Songs/Demo/Two/song.kvr", SongText("Second (remix)"));
    fs::last_write_time("Songs/Demo/Two/song.kvr", before + std::chrono::minutes(10));
    // The mark is a text file beside the database, named after it with a suffix.
    if (c.mark) WriteText(std::string(kSongDatabaseFile) + kScanMarkSuffix, c.markText.empty() ? EncodeScanMark(before) : c.markText);
    fs::last_write_time(kSongDatabaseFile, before + std::chrono::minutes(20));

    EXPECT_EQ(Scan(), c.next) << c.what;
    // A finished scan leaves no mark behind, not even an unreadable one; otherwise the next start
    // would take this scan for a killed one.
    EXPECT_FALSE(fs::exists(std::string(kSongDatabaseFile) + kScanMarkSuffix)) << c.what;
    if (c.next.updated) {
      EXPECT_EQ(LiveRecords()[1].title, "Second (remix)") << c.what;
      // With the mark gone and the edit stored, a further scan finds nothing to do.
      EXPECT_EQ(Scan(), (Counts{0, 0, 0})) << c.what;
    }
  }
}

// Text that is no valid mark decodes to the oldest time there is. Files are newer than that, so a
// damaged mark costs a full reading but hides no change.
TEST(SongScan, ScanMarkText) {
  const auto time = fs::file_time_type::clock::now();
  EXPECT_EQ(DecodeScanMark(EncodeScanMark(time)), time);
  EXPECT_EQ(DecodeScanMark(EncodeScanMark(fs::file_time_type::min())), fs::file_time_type::min());
  // The whole text must be one number that fits: a letter before or after the digits, a value that
  // overflows, a lone sign and an empty text are all refused.
  for (const char* bad : {"", "x12", "12x", "99999999999999999999999", "-"}) {
    EXPECT_EQ(DecodeScanMark(bad), fs::file_time_type::min()) << bad;
  }
}

// The edit falls before the end of the first scan. If the database kept the time at which that
// scan ended, the edited file would look older than it and the next scan would pass it over.
TEST(SongScan, AChangeMadeWhileTheScanRunsIsSeenByTheNext) {
  TempWorkingFolder folder;
  MakeSong("Demo", "One", "First");
  ASSERT_EQ(Scan(), (Counts{1, 0, 0}));
  // A new song is needed so that the second scan has something to show and stops at it after One
  // has been checked.
  MakeSong("Demo", "Two", "Second");
  // Act as the progress screen: while the scan shows the new song, One has
  // been checked already; its song file changes then.
  ScanStatus status;
  // Set by the scan thread as its last act and polled by this one, hence atomic.
  std::atomic<bool> finished{false};
  std::thread scan([&] {
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    finished = true;
  });
  bool edited = false;
  while (!finished) {
    if (!status.frameDrawn) {
      std::string text;
      {
        // The scan thread changes the text while it runs, so it is copied under the lock. The lock
        // is released before the file is written, so the scan is not held up by it.
        std::lock_guard lock(status.mutex);
        text = status.text;
      }
      if (text == "Demo/Two" && !edited) {
        WriteText("Songs/Demo/One/song.kvr", SongText("First (edited)"));
        edited = true;
      }
      // Set after the edit, not before: the scan waits for this flag, and letting it go on earlier
      // could let it finish before the song file has changed.
      status.frameDrawn = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joined before the first ASSERT, because an ASSERT returns from the test and destroying a
  // thread that is still joinable ends the program. After the join the counters can be read
  // without the lock.
  scan.join();
  ASSERT_TRUE(edited);
  EXPECT_EQ(status.added, 1);
  EXPECT_EQ(Scan(), (Counts{0, 1, 0}));
  EXPECT_EQ(LiveRecords()[0].title, "First (edited)");
}

// A song is known by its folder, not by its contents, so the same files under another name are a
// new song. Two's slot is left deleted and Three takes a third one.
TEST(SongScan, RenameIsADeletionAndAnAddition) {
  TempWorkingFolder folder;
  MakeSong("Demo", "One", "First");
  MakeSong("Demo", "Two", "Second");
  ASSERT_EQ(Scan(), (Counts{2, 0, 0}));
  fs::rename("Songs/Demo/Two", "Songs/Demo/Three");
  EXPECT_EQ(Scan(), (Counts{1, 0, 1}));
  // One slot of three is now slack (33 %): the next scan rebuilds and adds all again.
  EXPECT_EQ(Scan(), (Counts{2, 0, 0}));
}

// Unlike the rename to another name above, a change of letter case alone must not cost the song
// its record.
TEST(SongScan, CaseOnlyRenameKeepsTheSongAndFixesItsPaths) {
  TempWorkingFolder folder;
  for (int i = 0; i < 12; ++i) MakeSong("Demo", "S" + std::to_string(10 + i), "T" + std::to_string(i));
  ASSERT_EQ(Scan(), (Counts{12, 0, 0}));
  fs::rename("Songs/Demo", "Songs/DEMO");
  const Counts afterCase = Scan();
  // Treated as a plain rename this would be 12 additions and 12 deletions. The number of updates
  // is left open on purpose.
  EXPECT_EQ(afterCase.added, 0);
  EXPECT_EQ(afterCase.deleted, 0);
  for (const Song& s : LiveRecords()) {
    EXPECT_EQ(s.group, "DEMO");
    // Where the file system tells letter case apart, the old path Songs/Demo no longer exists, so
    // this fails if only the group's name was corrected.
    EXPECT_TRUE(fs::exists(s.musicFile)) << s.musicFile;
  }
  fs::remove("Songs/DEMO/S10/music.ogg");  // a song that loses its music is deleted
  EXPECT_EQ(Scan(), (Counts{0, 0, 1}));
  EXPECT_EQ(LiveRecords().size(), 11u);
}

// Three of the folders make a song: NoImages, TwoFiles and ByTag. NoMusic, Broken and Empty are
// refused, and the loose file directly under Songs is no group.
TEST(SongScan, FolderContents) {
  TempWorkingFolder folder;
  MakeSong("G", "NoImages", "Plain", false);
  WriteText("Songs/G/TwoFiles/a.kvr", SongText("From A"));
  WriteText("Songs/G/TwoFiles/b.kvr", SongText("From B"));
  TempWorkingFolder::WriteMusic("Songs/G/TwoFiles/tune.mp3");
  WriteText("Songs/G/NoMusic/song.kvr", SongText("Silent"));
  WriteText("Songs/G/Broken/song.kvr", "#TITLE:Only a title;\n");
  WriteText("Songs/G/Broken/tune.wav", "x");
  // The tag's path starts at the game folder and uses backslashes. The stored path must exist on
  // disk, so the scan has to turn the separators round.
  WriteText("Songs/G/ByTag/song.kvr", SongText("Tagged") + "#FILE:Songs\\G\\NoImages\\music.ogg;\n");
  fs::create_directories("Songs/G/Empty");
  WriteText("Songs/loose-file.txt", "not a group");
  WriteBmp("Songs/G/NoImages/low.bmp", 600, 50);
  EXPECT_EQ(Scan(), (Counts{3, 0, 0}));
  std::map<std::string, Song> byFolder;
  for (const Song& s : LiveRecords()) byFolder[s.folder] = s;
  // Checked before the lookups below, since operator[] on a map would quietly add an empty song
  // for a folder that is missing.
  ASSERT_EQ(byFolder.size(), 3u);
  EXPECT_EQ(byFolder["TwoFiles"].title, "From B");  // the last song file in name order
  EXPECT_EQ(byFolder["TwoFiles"].songFile, "b.kvr");
  EXPECT_EQ(byFolder["NoImages"].bannerFile, "");  // 600 x 50 is too low to be a banner
  EXPECT_TRUE(fs::exists(byFolder["ByTag"].musicFile)) << byFolder["ByTag"].musicFile;

  // A folder that gains its music file is added on the next scan.
  TempWorkingFolder::WriteMusic("Songs/G/NoMusic/tune.ogg");
  EXPECT_EQ(Scan(), (Counts{1, 0, 0}));
}

// Runs the same rule for both song formats, which differ once the folder's own music is gone: a
// .kvr tag may point into another song's folder, a pack song's may not.
TEST(SongScan, AFolderPlaysItsOwnMusicBeforeTheOneItsSongFileNames) {
  struct Case {
    const char* songFile;
    std::string text;
  } cases[] = {
      {"song.kvr", SongText("Both") + "#FILE:Songs\\G\\Other\\tune.ogg;\n"},
      {"song.sm", "#TITLE:Both;#BPMS:0=120;#MUSIC:../Other/tune.ogg;#NOTES:dance-single::Easy:2::1000\n;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songFile);
    TempWorkingFolder folder;
    TempWorkingFolder::WriteMusic("Songs/G/Other/tune.ogg");
    WriteText(fs::path("Songs/G/Both") / c.songFile, c.text);
    TempWorkingFolder::WriteMusic("Songs/G/Both/own.ogg");
    // Other holds music but no song file, so it adds nothing to the count.
    EXPECT_EQ(Scan(), (Counts{1, 0, 0}));
    const std::vector<Song> songs = LiveRecords();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(fs::path(songs[0].musicFile).filename(), "own.ogg");
    // Without a music file of its own the one named is played, if it stays
    // in reach (a pack song's names stay inside its folder).
    fs::remove("Songs/G/Both/own.ogg");
    // Put a minute into the future so that the song file is newer than the database just written,
    // even if both were written within the same tick of the file clock.
    fs::last_write_time(fs::path("Songs/G/Both") / c.songFile, fs::file_time_type::clock::now() + std::chrono::minutes(1));
    Scan();
    const std::vector<Song> again = LiveRecords();
    // The .kvr song stays with the music it names. The .sm song names ../Other/tune.ogg, which
    // leaves its folder, so it has no music and its record goes. The name is compared as a
    // std::string so that the text counts, not the pointer.
    ASSERT_EQ(again.size(), c.songFile == std::string("song.kvr") ? 1u : 0u);
    if (!again.empty()) {
      EXPECT_EQ(fs::path(again[0].musicFile).filename(), "tune.ogg");
    }
  }
}

// Which pictures become the banner and the background image, by what the
// folder holds and what its song file names.
TEST(SongScan, BannerAndBackgroundChoiceFromFolderContents) {
  struct Picture {
    const char* name;
    int width, height;
  };
  struct Case {
    const char* what;
    std::vector<Picture> pictures;
    std::string songFile;  // "song.kvr" text, or an "x.sm" name and text after a '|'
    const char* banner;
    // Expected wideBanner: 0 for a square banner, 1 for a wide one. A banner chosen by name or tag
    // need not have a banner's size: 128 x 96 counts as wide.
    int wide;
    const char* background;
  };
  // Names two pictures, the second in quotes because its name has a space, so both spellings of
  // FILE are read.
  const std::string script =
      "#BACKGROUND:\n1:LAYER:1 FILE:bg-grid.bmp MOVE:1,0\n2:LAYER:2 FILE:\"zz layer.bmp\" POSITION:0,0\n"
      "SCRIPT:1.2;\n#END;\n";
  // Starts with the bar that divides the file name from its text, so a case only puts "x.sm" in
  // front of it.
  const std::string sm = "|#TITLE:Pack;\n#ARTIST:A;\n#OFFSET:0;\n#BPMS:0=120;\n#MUSIC:music.ogg;\n";
  const std::string smNotes = "#NOTES:dance-single::Easy:3::\n0100\n0010\n0001\n1000\n;\n";
  // The order of choice for the banner is the banner tag, then a file named banner.*, then the
  // last picture of a banner's size in name order. Pictures used by the script or named as the
  // background drop out of the choice by size. In the first case a.bmp and b.bmp both qualify and
  // b.bmp wins as the later one. A tag may differ from the file in letter case: Z.bmp finds z.bmp,
  // and the record holds the name on disk.
  const Case cases[] = {
      {"by size, the later of a kind", {{"a.bmp", 300, 100}, {"b.bmp", 90, 90}, {"c.bmp", 128, 96}}, "", "b.bmp", 0, "c.bmp"},
      {"banner.* beats a later wide picture", {{"banner.bmp", 300, 100}, {"zz-layer.bmp", 300, 100}}, "", "banner.bmp", 1, ""},
      {"banner.* of any size, letter case ignored", {{"a.bmp", 90, 90}, {"Banner.BMP", 128, 96}}, "", "Banner.BMP", 1, ""},
      {"a square banner.* stays square", {{"banner.bmp", 90, 90}, {"wide.bmp", 300, 100}}, "", "banner.bmp", 0, ""},
      {"script pictures are never the banner",
       {{"bg-grid.bmp", 300, 100}, {"own.bmp", 60, 60}, {"zz layer.bmp", 90, 90}}, script, "own.bmp", 0, ""},
      {"only script pictures: no banner", {{"bg-grid.bmp", 300, 100}, {"zz layer.bmp", 90, 90}}, script, "", 0, ""},
      {"script pictures still count as a background", {{"bg-grid.bmp", 128, 96}}, script, "", 0, "bg-grid.bmp"},
      {"the banner tag beats banner.*", {{"art.bmp", 128, 96}, {"banner.bmp", 300, 100}, {"bgpic.bmp", 300, 100}},
       "x.sm" + sm + "#BANNER:art.bmp;\n#BACKGROUND:bgpic.bmp;\n" + smNotes, "art.bmp", 1, "bgpic.bmp"},
      {"a background tag's picture is not the banner", {{"a.bmp", 300, 100}, {"z.bmp", 300, 100}},
       "x.sm" + sm + "#BACKGROUND:Z.bmp;\n" + smNotes, "a.bmp", 1, "z.bmp"},
      {"a tag naming no file is passed over", {{"b.bmp", 90, 90}}, "x.sm" + sm + "#BANNER:gone.png;\n" + smNotes,
       "b.bmp", 0, ""},
  };
  for (const Case& c : cases) {
    TempWorkingFolder folder;
    const fs::path song = fs::path("Songs/G/S");
    // Without a bar the text is extra script for a .kvr song and is appended to the usual song
    // text.
    const std::size_t bar = c.songFile.find('|');
    if (bar == std::string::npos) {
      WriteText(song / "song.kvr", SongText("Song") + c.songFile);
    } else {
      WriteText(song / c.songFile.substr(0, bar), c.songFile.substr(bar + 1));
    }
    TempWorkingFolder::WriteMusic(song / "music.ogg");
    for (const Picture& p : c.pictures) WriteBmp(song / p.name, p.width, p.height);
    Song record;
    std::string whyNot;
    // Called without a database. The oldest possible time is passed, the same value an unreadable
    // scan mark decodes to, so the folder is read in full and not settled by the quick check.
    ASSERT_EQ(processSongFldr(song.string(), record, fs::file_time_type::min(), &whyNot), 1) << c.what << ": " << whyNot;
    EXPECT_EQ(record.bannerFile, c.banner) << c.what;
    EXPECT_EQ(record.wideBanner, c.wide) << c.what;
    EXPECT_EQ(record.backgroundFile, c.background) << c.what;
  }
}

// A banner.* added to a known song's folder is taken at the next scan, even
// when its song file and the picture are older than the database.
TEST(SongScan, ABannerFileAddedLaterReplacesOnePickedBySize) {
  TempWorkingFolder folder;
  WriteText("Songs/G/S/song.kvr", SongText("Song") + "#BACKGROUND:\n1:LAYER:1 FILE:grid.bmp\nSCRIPT:1;\n#END;\n");
  TempWorkingFolder::WriteMusic("Songs/G/S/music.ogg");
  WriteBmp("Songs/G/S/art.bmp", 300, 100);
  WriteBmp("Songs/G/S/bg.bmp", 128, 96);
  EXPECT_EQ(Scan(), (Counts{1, 0, 0}));
  ASSERT_EQ(LiveRecords().size(), 1u);
  EXPECT_EQ(LiveRecords()[0].bannerFile, "art.bmp");
  // All six files get the same old time, including the two added after the first scan. File times
  // then give no hint, and only the presence of banner.bmp can reveal the change.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  // Of a wide banner's size and later in name order than art.bmp, but named by the song's script,
  // so it must not become the banner.
  WriteBmp("Songs/G/S/grid.bmp", 300, 100);  // shown by the script only
  WriteBmp("Songs/G/S/banner.bmp", 90, 90);
  for (const char* name : {"song.kvr", "music.ogg", "art.bmp", "bg.bmp", "grid.bmp", "banner.bmp"}) {
    fs::last_write_time(fs::path("Songs/G/S") / name, old);
  }
  EXPECT_EQ(Scan(), (Counts{0, 1, 0}));
  ASSERT_EQ(LiveRecords().size(), 1u);
  EXPECT_EQ(LiveRecords()[0].bannerFile, "banner.bmp");
  EXPECT_EQ(LiveRecords()[0].wideBanner, 0);
  // Once banner.bmp is in the record its presence is no longer a change; the added grid.bmp must
  // not bring the folder up again either.
  EXPECT_EQ(Scan(), (Counts{0, 0, 0}));
}

TEST(SongScan, FilesASongNamesOrLinksStayInsideTheGameFolder) {
  enum Setup { kTag, kMusicLink, kSongLink, kMusicPipe };
  struct Case {
    const char* name;
    Setup setup;
    std::string target;  // "@" stands for a file outside the game folder
    // How many records the folder Named should yield. Other is a complete song and is stored in
    // each case, so it is left out of the count.
    std::size_t songs;
  } cases[] = {
      {"a tag that climbs out", kTag, "..\\Other\\tune.ogg", 0},
      {"a tag naming an outside file", kTag, "@", 0},
      {"a tag from the game folder", kTag, "Songs\\G\\Other\\tune.ogg", 1},
      {"music linked outside", kMusicLink, "@", 0},
      {"music linked inside", kMusicLink, "../Other/tune.ogg", 1},
      {"song file linked outside", kSongLink, "@", 0},
      {"music that is a pipe", kMusicPipe, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingFolder folder;
    // Lies beside the game folder, not in it, and therefore has to be removed separately at the
    // end of each round.
    const fs::path outside = folder.Path().string() + "_outside";
    fs::create_directories(outside);
    TempWorkingFolder::WriteMusic(outside / "tune.ogg");
    WriteText(outside / "song.kvr", SongText("Outside"));
    TempWorkingFolder::WriteMusic("Songs/G/Other/tune.ogg");
    WriteText("Songs/G/Other/song.kvr", SongText("Other"));
    const std::string target = c.target == "@" ? (outside / "tune.ogg").string() : c.target;
    switch (c.setup) {
      case kTag:
        WriteText("Songs/G/Named/song.kvr", SongText("Named") + "#FILE:" + target + ";\n");
        break;
      case kMusicLink:
        WriteText("Songs/G/Named/song.kvr", SongText("Named"));
        // A relative link target starts at the link's own folder: ../Other/tune.ogg from
        // Songs/G/Named is Songs/G/Other/tune.ogg, inside the game folder. The similar tag
        // "..\Other\tune.ogg" is refused, because it climbs out.
        fs::create_symlink(target, "Songs/G/Named/tune.ogg");
        break;
      case kSongLink:
        // The music is a real file of the folder's own, so the link to the song file is the only
        // thing that can refuse it.
        TempWorkingFolder::WriteMusic("Songs/G/Named/tune.ogg");
        fs::create_symlink(outside / "song.kvr", "Songs/G/Named/song.kvr");
        break;
      case kMusicPipe:
        WriteText("Songs/G/Named/song.kvr", SongText("Named"));
        // Opening a pipe for reading blocks until somebody writes to it. The scan must therefore
        // refuse it by its file type, or this test would hang.
        ASSERT_EQ(::mkfifo("Songs/G/Named/tune.ogg", 0600), 0);
        break;
    }
    Scan();
    std::size_t named = 0;
    for (const Song& song : LiveRecords()) {
      if (song.folder != "Named") continue;
      ++named;
      EXPECT_TRUE(fs::canonical(song.musicFile).string().rfind(fs::canonical(folder.Path()).string(), 0) == 0)
          << song.musicFile;
    }
    EXPECT_EQ(named, c.songs);
    fs::remove_all(outside);
  }
}

TEST(SongScan, SkippedFoldersAreListedWithTheirReason) {
  TempWorkingFolder folder;
  MakeSong("G", "Good", "Fine");
  WriteText("Songs/G/NoMusic/song.kvr", SongText("Silent"));
  WriteText("Songs/G/Broken/song.kvr", "#TITLE:Only a title;\n");
  // Here and in OnlyMusic the music is a single letter that no decoder takes, yet the expected
  // reason is about the song file: that is what gets reported.
  WriteText("Songs/G/Broken/tune.wav", "x");
  WriteText("Songs/G/OnlyMusic/tune.ogg", "x");
  fs::create_directories("Songs/G/Empty");
  WriteText("Songs/G/BadTag/song.kvr", SongText("Tagged") + "#FILE:missing.ogg;\n");
  struct Expected {
    const char* folder;
    const char* reasonPart;
  };
  // In name order, because the skipped list is compared entry by entry.
  const Expected expected[] = {
      {"G/BadTag", "no music file"},          {"G/Broken", "song.kvr cannot be read"},
      {"G/Empty", "has no files"},            {"G/NoMusic", "no music file"},
      {"G/OnlyMusic", "no song file"},
  };
  for (int run = 0; run < 2; ++run) {  // refused again on the next start: never stored
    ScanStatus status;
    status.waitForFrames = false;
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    EXPECT_EQ(status.added, run == 0 ? 1 : 0);
    ASSERT_EQ(status.skipped.size(), std::size(expected)) << "run " << run;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(status.skipped[i].folder, expected[i].folder);
      EXPECT_NE(status.skipped[i].reason.find(expected[i].reasonPart), std::string::npos)
          << expected[i].folder << ": " << status.skipped[i].reason;
    }
  }
  // A stored song whose folder turns bad is deleted and listed as skipped.
  fs::remove("Songs/G/Good/music.ogg");
  ScanStatus status;
  status.waitForFrames = false;
  RunSongScan(kSongsFolder, kSongDatabaseFile, status);
  EXPECT_EQ(status.deleted, 1);
  // The five folders from before and Good, which now has no music file.
  EXPECT_EQ(status.skipped.size(), std::size(expected) + 1);
}

// The music of a new song is tried: a file that does not decode refuses
// the folder with the decoder's reason. An unchanged song's music is not
// tried again, unless every music is asked for; a changed music file is.
TEST(SongScan, MusicThatDoesNotOpenRefusesTheFolder) {
  TempWorkingFolder folder;
  MakeSong("G", "Good", "Fine");
  MakeSong("G", "Noise", "Noisy");
  // Replaces the playable music that MakeSong wrote. The name and the song file stay good, so only
  // decoding can refuse the folder.
  WriteText("Songs/G/Noise/music.ogg", std::string(3000, '\x5a'));
  MakeSong("G", "Later", "Spoilt later");
  int deleted = 0;
  // Returns the refused folders and passes the number of deletions out through the captured
  // variable. A reason must go on after the fixed wording, which shows that the decoder's own
  // message was added.
  auto scan = [&deleted](bool everyMusic) {
    ScanStatus status;
    status.waitForFrames = false;
    status.checkEveryMusic = everyMusic;
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    deleted = status.deleted;
    std::vector<std::string> refused;
    for (const auto& skipped : status.skipped) {
      EXPECT_NE(skipped.reason.find("the music file music.ogg cannot be played: "), std::string::npos) << skipped.reason;
      EXPECT_GT(skipped.reason.size(), std::string("the music file music.ogg cannot be played: ").size());
      refused.push_back(skipped.folder);
    }
    return refused;
  };
  EXPECT_EQ(scan(false), (std::vector<std::string>{"G/Noise"}));
  EXPECT_EQ(LiveRecords().size(), 2u);
  // Spoilt without a change the scan can see: left alone, but not by a check of every music.
  const auto before = fs::last_write_time("Songs/G/Later/music.ogg");
  WriteText("Songs/G/Later/music.ogg", "spoilt");
  fs::last_write_time("Songs/G/Later/music.ogg", before);
  // Everything under Songs is now older than the database, so the spoilt file cannot be noticed by
  // its time.
  AgeDatabaseFiles();
  EXPECT_EQ(scan(false), (std::vector<std::string>{"G/Noise"}));
  EXPECT_EQ(LiveRecords().size(), 2u);
  const auto stored = fs::last_write_time(kSongDatabaseFile);
  // The check of every music runs on a copy because it drops Later from the database it works on.
  // The real one must still hold Later for the deletion expected at the end.
  fs::copy_file(kSongDatabaseFile, "copy.sng");
  // The copy may carry the time of copying; it gets the original's time so that both databases
  // stand in the same relation to the song files.
  fs::last_write_time("copy.sng", stored);
  {
    ScanStatus status;
    status.waitForFrames = false;
    status.checkEveryMusic = true;
    RunSongScan(kSongsFolder, "copy.sng", status);
    ASSERT_EQ(status.skipped.size(), 2u);
    EXPECT_EQ(status.skipped[0].folder, "G/Later");
    EXPECT_EQ(status.skipped[1].folder, "G/Noise");
  }
  // Written again after the database: tried, and refused.
  WriteText("Songs/G/Later/music.ogg", "spoilt again");
  EXPECT_EQ(scan(false), (std::vector<std::string>{"G/Later", "G/Noise"}));
  EXPECT_EQ(deleted, 1) << "the spoilt song's record goes";
}

TEST(SongScan, AChartThatRunsPastItsMusicIsTakenWithAWarning) {
  // At 120 BPM an eighth lasts 250 ms, so the last of 40 arrows falls at 39 * 250 = 9750 ms. Music
  // of 3250 ms leaves 6.5 s; a gap of 1500 moves the arrow to 11250 ms and leaves 8.0 s. Music of
  // 9000 ms leaves 0.75 s, shown as 0.8. Music that ends exactly with the last arrow gives no
  // warning.
  struct Case {
    int musicMs;
    const char* gap;
    int rests;  // eighths of rest after the last arrow
    const char* warning;
  } cases[] = {
      // 40 eighths at 120 BPM: the last arrow at 9750 ms after the first beat
      {3250, "0", 0, "the chart runs 6.5 s past the end of its music"},
      {3250, "1500", 0, "the chart runs 8.0 s past the end of its music"},
      {9750, "0", 0, ""},
      {9000, "0", 40, "the chart runs 0.8 s past the end of its music"},
      {10000, "0", 40, ""},  // rests after the last arrow run past nothing
      {12000, "1500", 0, ""},
  };
  for (const Case& c : cases) {
    TempWorkingFolder folder;
    WriteText("Songs/G/Long/song.kvr", "#TITLE:Long;\n#ARTIST:A;\n#GAP:" + std::string(c.gap) +
                                           ";\n#BPM:120;\n#SINGLE:BASIC:3:" + std::string(40, '2') +
                                           std::string(static_cast<std::size_t>(c.rests), '0') + ";\n");
    TempWorkingFolder::WriteMusic("Songs/G/Long/music.ogg", c.musicMs);
    ScanStatus status;
    status.waitForFrames = false;
    RunSongScan(kSongsFolder, kSongDatabaseFile, status);
    // The warning does not refuse the song: it is added in each case.
    EXPECT_EQ(status.added, 1) << c.musicMs;
    if (*c.warning) {
      ASSERT_EQ(status.warnings.size(), 1u) << c.musicMs;
      EXPECT_EQ(status.warnings[0].folder, "G/Long");
      EXPECT_EQ(status.warnings[0].reason, c.warning);
    } else {
      // The message reads warnings[0] only if the check fails, and then the list is not empty.
      EXPECT_TRUE(status.warnings.empty()) << c.musicMs << ": " << status.warnings[0].reason;
    }
  }
}

// A missing Songs folder, or a plain file in its place, counts as a folder without songs: the scan
// still reaches "(done)" and clears the records instead of failing.
TEST(SongScan, EmptyOrMissingSongsFolder) {
  TempWorkingFolder folder;
  MakeSong("G", "A", "A");
  ASSERT_EQ(Scan(), (Counts{1, 0, 0}));
  fs::remove_all("Songs");
  EXPECT_EQ(Scan(), (Counts{0, 0, 1}));  // every record deleted
  WriteText("Songs", "a file, not a folder");
  EXPECT_EQ(Scan(), (Counts{0, 0, 0}));
}

// Joins the scan to the table load. By byte value "Zebra" would come before "apple", so the result
// also shows that titles are sorted without regard to case.
TEST(SongScan, LoadTableAfterScan) {
  TempWorkingFolder folder;
  RecordsSet records;
  MakeSong("G", "A", "Zebra");
  MakeSong("G", "B", "apple");
  ASSERT_EQ(Scan(), (Counts{2, 0, 0}));
  SongTable table;
  ASSERT_TRUE(loadTable(table, records, nullptr));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.songs[0].title, "apple");
}

}  // namespace
}  // namespace kv
