// The background section reader: the SCRIPT walk, the definition lines and
// their keywords, and the random background made when a song has none.
#include "backgrounds/background_script.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "common/log.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Pictures are 64 x 32, strip files 32 x 128; names with "missing" fail.
class FakeLoader final : public BackgroundImageLoader {
 public:
  // The path and the key flag are noted before the name is judged, so a load that fails still
  // leaves its trace. A failing load returns 0 with the slot untouched; the tests then expect the
  // definition to stay kBackgroundNone.
  int LoadPicture(const std::string& path, bool key, int, PictureContent&, BackgroundSlot& slot) override {
    paths.push_back(path);
    keys.push_back(key);
    if (path.find("missing") != std::string::npos) return 0;
    slot.tileWidth = 64;
    slot.tileHeight = 32;
    slot.drawWidth = 64;
    slot.drawHeight = 32;
    return 1;
  }
  // The frame count is taken from the durations, so the reader must have filled content.strip
  // before it calls this; with no durations the division below would be by zero. For 4 frames at
  // scale 2 the tile comes out as 32 * 2 = 64 wide and 128 / 4 * 2 = 64 high.
  int LoadStrip(const std::string& path, bool, int, StripContent& content, BackgroundSlot& slot) override {
    paths.push_back(path);
    const int frames = static_cast<int>(content.strip.durations.size());
    slot.tileWidth = 32 * content.strip.scale;
    slot.tileHeight = 128 / frames * content.strip.scale;
    return 1;
  }
  // Nothing is written to the slot here, so the 640 x 480 that MovieDefinitions expects has to
  // come from the reader. The quality and offset are kept even for a failing name, which lets a
  // test tell "asked and failed" from "not asked".
  int LoadMovie(const std::string& path, int quality, std::int64_t startOffset, int, MovieContent&,
                BackgroundSlot&) override {
    paths.push_back(path);
    qualities.push_back(quality);
    offsets.push_back(startOffset);
    return path.find("missing") == std::string::npos;
  }
  // With moviesByFolder empty, whatever folder is asked for gives the same list, which suits tests
  // that don't care where movies lie. Once the map has an entry, a folder outside it counts as
  // holding no movies.
  std::vector<std::string> ListMovies(const std::string& folder) override {
    if (moviesByFolder.empty()) return movies;
    const auto found = moviesByFolder.find(folder);
    return found == moviesByFolder.end() ? std::vector<std::string>{} : found->second;
  }
  std::map<std::string, std::vector<std::string>> moviesByFolder;  // when set: only these folders hold movies
  // One entry for each LoadMovie call, in step with offsets, so the same index in both describes
  // the same call.
  std::vector<int> qualities;
  std::vector<std::int64_t> offsets;
  // Shared by the picture, strip and movie loads in call order, while keys grows with pictures
  // alone; the two can't be matched by index once other kinds load.
  std::vector<std::string> paths;
  std::vector<bool> keys;
  std::vector<std::string> movies;
};

// Gives null when the content is empty or of another kind, so a non-null result also proves that
// the definition is a strip.
const StripContent* StripOf(const BackgroundSlot& d) { return dynamic_cast<const StripContent*>(d.content.get()); }

// For tests that look at the resulting script alone. The song folder is overwritten whatever the
// caller passed, and the loader dies with the call, so a test that checks the loader's records has
// to build its own.
BackgroundScript Read(const std::string& text, BackgroundOptions options = {}) {
  FakeLoader loader;
  BackgroundScript script;
  options.songFolder = "Songs/G/S";
  ReadBackgroundScript(text, options, loader, script);
  return script;
}

// The title line in front makes the reader search for the section rather than find it at the start
// of the text, and the #END line closes it.
std::string Section(const std::string& body) { return "#TITLE:x;\n#BACKGROUND:\n" + body + "\n#END;\n"; }

// Times are in sixteenths. A step character advances by 2 outside brackets: in "A.B,C" A is at 0,
// the dot takes 2 to 4, B sits at 4 and moves on to 6, and the comma takes that step back so C
// shares 4 with B. Brackets change the step: 1 in ( ), 0.25 in { }, 0 in < > and 1/12 between `
// and '. Digits name ids 0 to 9 and capitals 10 to 35.
TEST(BackgroundScriptWalk, StepCharactersPlaceTheEvents) {
  struct Case {
    const char* script;
    std::vector<std::pair<double, int>> events;
  } cases[] = {
      {"A.B,C", {{0, 10}, {4, 11}, {4, 12}}},
      {"(AB)C", {{0, 10}, {1, 11}, {2, 12}}},
      {"1.2", {{0, 1}, {4, 2}}},
      {"{AB}C", {{0, 10}, {0.25, 11}, {0.5, 12}}},
      {"<AB>C", {{0, 10}, {0, 11}, {0, 12}}},
      {"A,,B", {{0, 10}, {0, 11}}},  // only right after a step
      {",A", {{0, 10}}},             // a leading comma does nothing
      {"a A", {{0, 10}}},            // lower case and blanks are ignored
      {"`AB'C", {{0, 10}, {1.0 / 12, 11}, {2.0 / 12, 12}}},
      {"..Z9", {{4, 35}, {6, 9}}},
  };
  for (const Case& c : cases) {
    const std::vector<BackgroundEvent> events = WalkBackgroundScript(c.script);
    ASSERT_EQ(events.size(), c.events.size()) << c.script;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_NEAR(events[i].time, c.events[i].first, 1e-9) << c.script << " #" << i;
      EXPECT_EQ(events[i].id, c.events[i].second) << c.script << " #" << i;
    }
  }
  // Three characters in square brackets take the room of one plain step, 2/3 each, so D lands on
  // 2. Thirds have no exact binary form, hence the tolerance.
  const std::vector<BackgroundEvent> triplets = WalkBackgroundScript("[ABC]D");
  ASSERT_EQ(triplets.size(), 4u);
  EXPECT_NEAR(triplets[3].time, 2.0, 1e-9);
}

TEST(BackgroundScriptReader, ScriptRunsToItsSemicolonOverLines) {
  // The line break inside the script takes no step: A at 0, the dot to 2 and then 4, B at 4. Had
  // the break counted as a character, B would be at 6.
  const BackgroundScript s = Read(Section("SCRIPT:A.\nB;\n1:LAYER:1 FILE:a.png"));
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[1].id, 11);
  EXPECT_NEAR(s.events[1].time, 4.0, 1e-9);
  EXPECT_EQ(KindOf(s.definitions[1]), kBackgroundPicture);  // the line after the script is read
}

// One section holds all the lines, so this also shows that a refused or ignored line doesn't
// disturb those after it. The ids are the digits and capitals of the script walk, so A to D are
// definitions 10 to 13.
TEST(BackgroundScriptReader, DefinitionLines) {
  const BackgroundScript s =
      Read(Section("0:LAYER:1 FILE:zero.png\n"
                   "1:LAYER:7 FILE:\"my pic.png\" POSITION:10,20 MULT:1,0.5,0 MOVE:0.05,-0.02 KEEPPOS\n"
                   "2:LAYER:2 FILE:b.png TILED:0 SPACING:5,7\n"
                   "3:LAYER:0 FILE:c.png TILED:0 SPACING:5,7 FADE:100,0,0\n"
                   "4:LAYER:1 FILE:d.png FADE:100,0,0\n"
                   "5:LAYER:1 FILE:missing.png\n"
                   "A:LAYER:2 FILE:s.png ANIMATE:4,100,0 SIZE:2\n"
                   "B:LAYER:1\nB:OFF\n"
                   "C:OFF\n"
                   "D:MOVIE:clip.avi\n"
                   "x:LAYER:1 FILE:e.png\n"
                   "//1:LAYER:3 FILE:comment.png\n"));
  const auto& d = s.definitions;
  EXPECT_EQ(KindOf(d[0]), kBackgroundNone);  // id 0 is the song's own background
  // The file asks for layer 7; numbers above the top layer are brought down to 3 and the line is
  // kept.
  EXPECT_EQ(d[1].layer, 3);
  EXPECT_EQ(d[1].file, "my pic.png");
  EXPECT_EQ(d[1].x, 10);
  EXPECT_EQ(d[1].y, 20);
  // Each MULT factor scales 255 and drops the fraction: 1 gives FF, 0.5 gives 127.5 and so 7F, and
  // 0 gives 00, packed as red, green, blue.
  EXPECT_EQ(d[1].tint, 0xFF7F00u);
  EXPECT_TRUE(d[1].moving);
  EXPECT_DOUBLE_EQ(d[1].velocityX, 0.05);
  EXPECT_DOUBLE_EQ(d[1].velocityY, -0.02);
  EXPECT_TRUE(d[1].keepPosition);
  // TILED:0 above layer 0 turns drawing off, yet the spacing is still added to the picture's 64 x
  // 32: 64 + 5 = 69 and 32 + 7 = 39.
  EXPECT_FALSE(d[2].drawn);
  EXPECT_EQ(d[2].tileWidth, 69);
  EXPECT_EQ(d[2].tileHeight, 39);
  EXPECT_TRUE(d[3].drawn);  // layer 0 keeps drawing, spacing and fade do not apply
  EXPECT_EQ(d[3].tileWidth, 64);
  EXPECT_EQ(d[3].alpha, 255);
  EXPECT_EQ(d[4].alpha, 100);
  EXPECT_EQ(KindOf(d[5]), kBackgroundNone);
  EXPECT_EQ(KindOf(d[10]), kBackgroundStrip);
  ASSERT_NE(StripOf(d[10]), nullptr);
  // ANIMATE:4,100,0 gives the first frame 100 ms. The 0 asks for the tempo's own length, here 500
  // ms, and it carries on to the frames after it, so the total is 100 + 3 * 500 = 1600.
  EXPECT_EQ(StripOf(d[10])->strip.durations, (std::vector<std::uint16_t>{100, 500, 500, 500}));
  EXPECT_EQ(StripOf(d[10])->strip.totalDuration, 1600);
  EXPECT_EQ(d[10].tileWidth, 64);
  EXPECT_EQ(d[10].tileHeight, 64);
  // The layer and the OFF come on two lines with the same id, so the second line has to find the
  // layer that the first one stored.
  EXPECT_EQ(KindOf(d[11]), kBackgroundLayerOff);
  EXPECT_EQ(d[11].layer, 1);
  EXPECT_EQ(KindOf(d[12]), kBackgroundNone);  // OFF without a layer above 0
  EXPECT_EQ(KindOf(d[13]), kBackgroundMovie);
  EXPECT_TRUE(s.active);
  // The line that starts with a small x must leave no trace: ids are capitals, and reading it as X
  // would have filled definition 33.
  for (int i = 14; i < kBackgroundDefinitions; ++i)
    EXPECT_EQ(KindOf(d[static_cast<std::size_t>(i)]), kBackgroundNone) << i;
}

TEST(BackgroundScriptReader, MovieDefinitions) {
  struct Case {
    const char* line;
    int aviQuality;
    int kind;
    int quality;          // asked of the loader; 0 when not asked
    std::int64_t offset;  // ms
    bool keepTime;
  } cases[] = {
      {"1:MOVIE:clip.avi", 5, kBackgroundMovie, 50, 0, false},
      {"1:MOVIE:\"my clip.mp4\" STARTAT:2.5 KEEPTIME", 10, kBackgroundMovie, 100, 2500, true},
      {"1:MOVIE:clip.avi STARTAT:-4", 1, kBackgroundMovie, 10, -4000, false},
      {"1:MOVIE:missing.avi", 5, kBackgroundNone, 50, 0, false},
      {"1:MOVIE:clip.avi", 0, kBackgroundNone, 0, 0, false},  // AVI Quality OFF
      {"1:MOVIE:../../secret.avi", 5, kBackgroundNone, 0, 0, false},
  };
  for (const Case& c : cases) {
    FakeLoader loader;
    BackgroundOptions o;
    o.aviQuality = c.aviQuality;
    o.songFolder = "Songs/G/S";
    BackgroundScript s;
    ReadBackgroundScript(Section(std::string(c.line) + "\nSCRIPT:1;"), o, loader, s);
    const BackgroundSlot& d = s.definitions[1];
    EXPECT_EQ(KindOf(d), c.kind) << c.line;
    // The script holds an event in every case, so the mark depends on a definition having loaded
    // and not on there being events.
    EXPECT_EQ(s.active, c.kind == kBackgroundMovie) << c.line;
    if (c.quality == 0) {
      EXPECT_TRUE(loader.qualities.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(loader.qualities.size(), 1u) << c.line;
    EXPECT_EQ(loader.qualities[0], c.quality) << c.line;
    EXPECT_EQ(loader.offsets[0], c.offset) << c.line;
    if (c.kind != kBackgroundMovie) continue;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(loader.paths[0].rfind("Songs/G/S/", 0), 0u) << loader.paths[0];
    EXPECT_EQ(d.keepTime, c.keepTime) << c.line;
    EXPECT_TRUE(d.firstActivationPending) << c.line;
    EXPECT_EQ(d.tileWidth, 640);
    EXPECT_EQ(d.tileHeight, 480);
    EXPECT_EQ(d.drawWidth, 640);
  }
}

// Numbers too long for an int must end at a limit and not wrap to a small or negative value. The
// malformed lines sit between good ones, so each later check also shows that reading went on after
// them.
TEST(BackgroundScriptReader, BrokenLinesAreSkippedAndOutOfRangeNumbersClamped) {
  const BackgroundScript s =
      Read("#RANDSEED:99999999999999999999;\n#RANDSTART:-99999999999;\n" +
           Section("1:LAYER:99999999999 FILE:a.png SPACING:99999999999999,5 STRETCH:99999999999,99999999999\n"
                   "2:LAYER:1 FILE:\n"
                   ":LAYER:1 FILE:b.png\n"
                   "3LAYER:2 FILE\n"
                   "A:LAYER:1 FILE:s.png ANIMATE:99999,99999999999 SIZE:999999999999\n"
                   "B:LAYER:1 FILE:a.png SPACING:1e3,0\n"
                   "SCRIPT:1.A;"));
  const auto& d = s.definitions;
  EXPECT_EQ(d[1].layer, 3);
  // The spacing saturates first and adding the picture's 64 must not overflow past the largest
  // int, which would turn the tile width negative.
  EXPECT_EQ(d[1].tileWidth, 2147483647);
  EXPECT_LE(d[1].drawWidth, 2560);
  EXPECT_EQ(KindOf(d[2]), kBackgroundNone);
  EXPECT_EQ(KindOf(d[3]), kBackgroundNone);
  // The frame count asked for was 99999 and stops at 255; the size factor below stops at 640.
  EXPECT_EQ(StripOf(d[10])->strip.durations.size(), 255u);
  EXPECT_EQ(StripOf(d[10])->strip.scale, 640);
  // The e is read as a hex digit and not as an exponent: 0x1e3 is 483, so the tile is 64 + 483 =
  // 547 wide and not 1064.
  EXPECT_EQ(d[11].tileWidth, 64 + 0x1e3);  // a letter makes the number hexadecimal
  // The start was given as a large negative number; it is held at 0 so that no random event falls
  // before the song.
  EXPECT_EQ(s.randomStart, 0);
  ASSERT_EQ(s.events.size(), 2u);
}

TEST(BackgroundScriptReader, FileNamesStayInsideTheGameFolder) {
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"pic.png", true},        {"sub/pic.png", true}, {"./Movies/p.png", true}, {"../other/p.png", false},
               {"a/../../p.png", false}, {"/etc/p.png", false}, {"..\\up\\p.png", false}, {"C:\\p.png", false}};
  for (const Case& c : cases) EXPECT_EQ(!ScriptFilePath("Songs/G/S", c.name).empty(), c.accepted) << c.name;
  EXPECT_EQ(ScriptFilePath("Songs/G/S", "sub\\pic.png"), "Songs/G/S/sub/pic.png");
}

// Links and special files in a song folder: a link may point anywhere inside
// the game folder, nothing outside it is read, and a pipe is never opened.
TEST(BackgroundScriptReader, LinksOutOfTheGameFolderAndSpecialFilesAreRefused) {
  namespace fs = std::filesystem;
  kv::testing::TempWorkingFolder folder;
  // This folder lies beside the temporary one and not in it, so the test has to remove it itself
  // at the end.
  const fs::path outside = folder.Path().string() + "_outside";
  fs::create_directories(outside / "clips");
  std::ofstream(outside / "m.avi") << "x";
  fs::create_directories("Songs/G/S");
  fs::create_directories("Songs/G/T/clips");
  std::ofstream("Songs/G/T/m.avi") << "x";
  std::ofstream("Songs/G/S/plain.avi") << "x";
  fs::create_symlink(outside / "m.avi", "Songs/G/S/out.avi");
  fs::create_symlink(outside / "clips", "Songs/G/S/outclips");
  // A relative link target is resolved from the folder that holds the link, so this one leads to
  // Songs/G/T/m.avi. It climbs out of the song folder but stays in the game folder, which a link
  // may do and a written name may not.
  fs::create_symlink("../T/m.avi", "Songs/G/S/in.avi");
  fs::create_symlink("../T/clips", "Songs/G/S/inclips");
  // Opening a pipe for reading waits for a writer, and here there is none, so a reader that opened
  // the file to find out its type would hang.
  ASSERT_EQ(::mkfifo("Songs/G/S/pipe.avi", 0600), 0);
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"plain.avi", true},  {"in.avi", true},    {"inclips", true},   {"out.avi", false},
               {"outclips", false},  {"pipe.avi", false}, {"missing.avi", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(!ScriptFilePath("Songs/G/S", c.name).empty(), c.accepted) << c.name;
    // ScriptFilePath takes folders as well, which FileInFolder must turn down; hence the extra
    // condition on the two names with "clips". A missing file passes both, so that the failure is
    // left to the loader.
    EXPECT_EQ(!FileInFolder("Songs/G/S", c.name).empty(), c.accepted && std::string(c.name).find("clips") == std::string::npos)
        << c.name;
  }
  fs::remove_all(outside);
}

// What the log says about each definition line: a refused name says why, a
// line that only sets a layer says nothing.
TEST(BackgroundScriptReader, RefusedNamesAreLoggedWithTheirReasonAndLayerLinesLogNothing) {
  namespace fs = std::filesystem;
  kv::testing::TempWorkingFolder folder;
  fs::create_directories("Songs/G/S");
  ASSERT_EQ(::mkfifo("Songs/G/S/pipe.avi", 0600), 0);
  // The first two names are refused as written in the song, so the log shows them unchanged. The
  // pipe has an acceptable name and fails only once the file is looked at, so its message carries
  // the joined path.
  const struct Case {
    const char* line;
    const char* logged;  // "" when the line must log nothing
  } cases[] = {
      {"1:LAYER:1 FILE:../up.png", "Refused background file '../up.png': outside the game folder"},
      {"1:LAYER:1 FILE:/etc/p.png", "Refused background file '/etc/p.png': outside the game folder"},
      {"1:MOVIE:pipe.avi", "Refused background file 'Songs/G/S/pipe.avi': not a regular file"},
      {"1:LAYER:2", ""},
      {"1:LAYER:2\n1:OFF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The folder is set before the log starts so that the file lands in the temporary folder, and
    // it is put back afterwards so that later tests don't log there.
    LogSetFolder(folder.Path().string());
    LogStart(0);
    Read(Section(c.line));
    LogDisable();
    LogSetFolder("");
    std::ifstream in(folder.Path() / kLogFileName);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the log has no line break, find gives npos, adding 1 wraps to 0 and the whole text is
    // kept, so a log without the opening line is still searched.
    log = log.substr(log.find('\n') + 1);  // after "Starting log..."
    if (*c.logged == '\0') {
      // The log need not be empty here: other messages are allowed, and only those two words would
      // mean a complaint about the line.
      EXPECT_EQ(log.find("Refused"), std::string::npos) << log;
      EXPECT_EQ(log.find("cannot"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
  }
}

// The lists are filled even with random animations off. An explicit RANDLIST replaces what the
// folder listing gave but leaves the folder itself in place, and blanks after its commas are
// dropped. A refused folder leaves both the list and the folder name empty. The last case has no
// semicolon, so the line end closes the list.
TEST(BackgroundScriptReader, RandomMovieListsFromFoldersAndNames) {
  FakeLoader loader;
  loader.movies = {"x.avi", "y.avi"};
  BackgroundOptions o;
  o.songFolder = "Songs/G/S";
  o.randomAnimations = kRandomOff;
  struct Case {
    const char* text;
    std::vector<std::string> movies;
    const char* folder;
  } cases[] = {
      {"#RANDFOLDER:clips;\n", {"x.avi", "y.avi"}, "Songs/G/S/clips"},
      {"#RANDFOLDER:../up;\n", {}, ""},
      {"#RANDFOLDER:clips;\n#RANDLIST:a.avi, b.avi,c.avi;\n", {"a.avi", "b.avi", "c.avi"}, "Songs/G/S/clips"},
      {"#RANDLIST:one.avi\n", {"one.avi"}, ""},
  };
  for (const Case& c : cases) {
    // A new script for each case, because lists left from the case before would be taken as
    // already set.
    BackgroundScript s;
    ReadBackgroundScript(c.text, o, loader, s);
    EXPECT_EQ(s.randomMovies, c.movies) << c.text;
    EXPECT_EQ(s.randomFolder, c.folder) << c.text;
  }
}

// The stage reads the song file itself: a missing one sets nothing up, an
// empty one is a song without a section (a random background).
TEST(BackgroundScriptReader, SetUpFromTheSongFile) {
  testing::TempWorkingFolder folder;
  {
    // The braces around each stream close it before the set-up opens the file; without them the
    // text could still sit in the buffer. Binary mode keeps the carriage returns, which the reader
    // has to cope with, along with the comment after the file name.
    std::ofstream("section.kvr", std::ios::binary)
        << "#TITLE:x;\r\n#BACKGROUND:\r\n1:LAYER:1 FILE:a.png // pic\r\nSCRIPT:1.;\r\n#END;\r\n";
  }
  { std::ofstream("none.kvr", std::ios::binary) << "#TITLE:x;\r\n#RANDSEED:3;\r\n"; }
  { std::ofstream("empty.kvr", std::ios::binary); }
  struct Case {
    const char* path;
    int result;
    bool sectionRead;
    bool generated;
    std::size_t events;
  } cases[] = {
      {"section.kvr", 1, true, false, 1},
      {"none.kvr", 1, false, true, 4},
      {"empty.kvr", 1, false, true, 4},
      {"missing.kvr", 0, false, false, 0},
  };
  BackgroundOptions o;
  o.songFolder = "Songs/G/S";
  o.lastNotePosition = 160;  // from the random start 32: four effects, three changes and the end
  o.randomAnimations = kRandomAvi;
  for (const Case& c : cases) {
    FakeLoader loader;
    loader.movies = {"a.avi", "b.avi"};
    BackgroundScript s;
    EXPECT_EQ(SetUpBackground(c.path, o, loader, s), c.result) << c.path;
    EXPECT_EQ(s.sectionRead, c.sectionRead) << c.path;
    EXPECT_EQ(s.random.generated, c.generated) << c.path;
    EXPECT_EQ(s.events.size(), c.events) << c.path;
    if (c.sectionRead) {
      EXPECT_EQ(KindOf(s.definitions[1]), kBackgroundPicture) << c.path;
      EXPECT_EQ(s.definitions[1].file, "a.png") << c.path;
    }
  }
}

// A folder is the song's own when it holds movies there, else the one of
// that name in the game folder.
TEST(BackgroundScriptReader, RandomFolderFromTheSongFolderOrTheGameFolder) {
  FakeLoader loader;
  // Movies/Mine exists in both places with different movies, so the result tells which one was
  // searched first.
  loader.moviesByFolder = {{"Songs/G/S/clips", {"c.avi"}}, {"./Movies/Other", {"o1.avi", "o2.avi"}},
                           {"Songs/G/S/Movies/Mine", {"m.avi"}}, {"./Movies/Mine", {"not-this.avi"}}};
  BackgroundOptions o;
  o.songFolder = "Songs/G/S";
  o.randomAnimations = kRandomOff;
  struct Case {
    const char* text;
    std::vector<std::string> movies;
    const char* folder;
  } cases[] = {
      {"#RANDFOLDER:clips;\n", {"c.avi"}, "Songs/G/S/clips"},
      {"#RANDFOLDER:Movies\\Other;\n", {"o1.avi", "o2.avi"}, "./Movies/Other"},
      {"#RANDFOLDER:Movies/Other;\n", {"o1.avi", "o2.avi"}, "./Movies/Other"},
      {"#RANDFOLDER:.\\Movies\\Other;\n", {"o1.avi", "o2.avi"}, "./Movies/Other"},
      {"#RANDFOLDER:Movies\\Mine;\n", {"m.avi"}, "Songs/G/S/Movies/Mine"},
      {"#RANDFOLDER:Movies\\None;\n", {}, "Songs/G/S/Movies/None"},
      {"#RANDFOLDER:..\\Movies\\Other;\n", {}, ""},
  };
  for (const Case& c : cases) {
    BackgroundScript s;
    ReadBackgroundScript(c.text, o, loader, s);
    EXPECT_EQ(s.randomMovies, c.movies) << c.text;
    EXPECT_EQ(s.randomFolder, c.folder) << c.text;
  }
}

TEST(BackgroundScriptReader, StripDurationsFromTheStartTempo) {
  BackgroundOptions o;
  o.startBpm = 150;  // 400 ms a beat: 800 ms over 3 frames
  const BackgroundScript s = Read(Section("1:LAYER:1 FILE:s.png ANIMATE:3\n2:LAYER:1 FILE:s.png ANIMATE:2,40"), o);
  // 800 / 3 gives 266 with 2 left over, and the last frame takes the rest, so the strip still
  // lasts exactly two beats. In the second line the single given time serves both frames.
  EXPECT_EQ(StripOf(s.definitions[1])->strip.durations, (std::vector<std::uint16_t>{266, 266, 268}));
  EXPECT_EQ(StripOf(s.definitions[2])->strip.durations, (std::vector<std::uint16_t>{40, 40}));
}

// The second argument caps how many numbers are read, so "FF,1" with 1 stops after 255. An
// unreadable entry still counts as a 0 and keeps its place, whereas an empty text gives no entry
// at all.
TEST(BackgroundScriptReader, NumbersReadDecimalsAndHex) {
  EXPECT_EQ(ReadScriptNumbers("0.5,-2,0x10", 5), (std::vector<double>{0.5, -2, 16}));
  EXPECT_EQ(ReadScriptNumbers("FF,1", 1), (std::vector<double>{255}));
  EXPECT_TRUE(ReadScriptNumbers("", 3).empty());
  EXPECT_EQ(ReadScriptNumbers("abc?", 3), (std::vector<double>{0}));
}

TEST(RandomBackground, ProcessBgScriptsOffIgnoresTheSection) {
  BackgroundOptions o;
  o.lastNotePosition = 200;
  const std::string text = Section("1:LAYER:1 FILE:a.png\nSCRIPT:1;");
  FakeLoader loader;
  loader.movies = {"a.avi", "b.avi", "c.avi"};
  for (bool process : {true, false}) {
    o.processScripts = process;
    o.songFolder = "Songs/G/S";
    BackgroundScript s;
    // The song text names no random movies, so they are put in beforehand; with the section
    // ignored they are what fills definition 1.
    s.randomFolder = "Movies/Random";
    s.randomMovies = loader.movies;
    ReadBackgroundScript(text, o, loader, s);
    EXPECT_EQ(s.sectionRead, process);
    EXPECT_EQ(s.random.generated, !process);
    EXPECT_EQ(KindOf(s.definitions[1]), process ? kBackgroundPicture : kBackgroundMovie);  // a random movie
  }
}

// The random start is 32 and a change comes every 32: (200 - 32) / 32 = 5.25, rounded up to 6
// effects. Five of them are changes from 32 to 160, and the sixth sits on the last note with id 0,
// which hands the screen back to the song's own background.
TEST(RandomBackground, EventTimesForALastNoteAt200) {
  BackgroundOptions o;
  o.lastNotePosition = 200;
  o.randomAnimations = kRandomAvi;
  BackgroundScript s;
  s.randomMovies = {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"};
  FakeLoader loader;
  MersenneTwister mt(7);
  GenerateRandomBackground(o, mt, loader, s);
  EXPECT_EQ(s.random.effects, 6);
  EXPECT_EQ(s.random.slots, 4);
  std::vector<double> times;
  for (const BackgroundEvent& e : s.events) times.push_back(e.time);
  EXPECT_EQ(times, (std::vector<double>{32, 64, 96, 128, 160, 200}));
  EXPECT_EQ(s.events.back().id, 0);
  // A set drops repeats, so its size equals the slot count only if no movie was picked twice.
  std::set<int> picks;
  for (const RandomPick& p : s.random.picks) picks.insert(p.index);
  EXPECT_EQ(picks.size(), 4u);  // distinct sources
}

// With both kinds on, movies and plug-ins take turns until one runs out, as in "mpppp" for one
// movie and four plug-ins. Six effects use four of the five sources, 18 effects use all five. A
// numberToUse of 0 means one plug-in for the whole song, so the effects stay at 2 however late the
// last note is.
TEST(RandomBackground, ModesCountTheirSources) {
  struct Case {
    int mode, movies, plugins, numberToUse, pluginToUse;
    double lastNote;
    int effects, slots;
    const char* kinds;  // m movie, p plug-in, slot by slot
  } cases[] = {
      {kRandomAvi, 3, 2, 1, 0, 200, 6, 3, "mmm"},
      {kRandomVis, 3, 2, 1, 0, 200, 6, 2, "pp"},
      {kRandomVis, 3, 2, 0, 0, 200, 2, 1, "p"},
      {kRandomVis, 3, 5, 0, 4, 2000, 2, 1, "p"},
      {kRandomBoth, 3, 2, 1, 0, 200, 6, 4, "mpmp"},
      {kRandomBoth, 1, 4, 1, 0, 600, 18, 5, "mpppp"},
      {kRandomAvi, 0, 2, 1, 0, 200, 0, 1, ""},
      {kRandomBoth, 2, 0, 1, 0, 20, 0, 2, ""},  // the last note before the random start
  };
  for (const Case& c : cases) {
    BackgroundOptions o;
    o.randomAnimations = c.mode;
    o.pluginCount = c.plugins;
    o.numberToUse = c.numberToUse;
    o.pluginToUse = c.pluginToUse;
    o.lastNotePosition = c.lastNote;
    BackgroundScript s;
    for (int i = 0; i < c.movies; ++i) s.randomMovies.push_back(std::to_string(i) + ".avi");
    FakeLoader loader;
    MersenneTwister mt(3);
    GenerateRandomBackground(o, mt, loader, s);
    const std::string label = std::to_string(c.mode) + "/" + std::to_string(c.movies) + "/" + std::to_string(c.plugins);
    EXPECT_EQ(s.random.effects, c.effects) << label;
    EXPECT_EQ(s.random.slots, c.slots) << label;
    std::string kinds;
    for (const RandomPick& p : s.random.picks) kinds += p.plugin ? 'p' : 'm';
    EXPECT_EQ(kinds, c.kinds) << label;
    if (c.pluginToUse > 0 && !s.random.picks.empty()) {
      // pluginToUse counts from 1 and leaves 0 for no fixed choice, while picks count from 0: a
      // setting of 4 must give index 3.
      EXPECT_EQ(s.random.picks[0].index, c.pluginToUse - 1) << label;
    }
    EXPECT_EQ(s.events.size(), static_cast<std::size_t>(c.effects)) << label;
  }
}

// A last note at 500 leaves room for effects, so the zero comes from the lack of movies and
// plug-ins and not from a short song.
TEST(RandomBackground, NoSourcesNoEffects) {
  BackgroundOptions o;
  o.lastNotePosition = 500;
  BackgroundScript s;
  FakeLoader loader;
  MersenneTwister mt(1);
  GenerateRandomBackground(o, mt, loader, s);
  EXPECT_EQ(s.random.effects, 0);
  EXPECT_TRUE(s.events.empty());
}

TEST(RandomBackground, ConsecutiveEventsNameDifferentSlots) {
  for (int movies : {1, 2, 7}) {
    // A repeat would show up only for some random sequences, so many seeds are tried. A single
    // movie leaves one slot, and there repeating is the only choice.
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
      BackgroundOptions o;
      o.lastNotePosition = 2000;
      o.randomAnimations = kRandomAvi;
      BackgroundScript s;
      for (int i = 0; i < movies; ++i) s.randomMovies.push_back(std::to_string(i) + ".avi");
      FakeLoader loader;
      MersenneTwister mt(seed);
      GenerateRandomBackground(o, mt, loader, s);
      ASSERT_GT(s.events.size(), 2u);
      // The first event has none before it to compare with, and the last is the end event with id
      // 0, outside the slot range checked below; both are left out.
      for (std::size_t i = 1; i + 1 < s.events.size(); ++i) {
        if (movies == 1)
          EXPECT_EQ(s.events[i].id, 1);
        else
          EXPECT_NE(s.events[i].id, s.events[i - 1].id) << movies << " " << seed << " " << i;
        EXPECT_GE(s.events[i].id, 1);
        EXPECT_LE(s.events[i].id, s.random.slots);
      }
    }
  }
}

TEST(RandomBackground, ListedMoviesLoadFromTheirFolderOnly) {
  BackgroundOptions o;
  o.lastNotePosition = 2000;
  o.randomAnimations = kRandomAvi;
  o.songFolder = "Songs/G/S";
  FakeLoader loader;
  BackgroundScript s;
  s.randomFolder = "Movies/Random";
  // There is no RANDFOLDER line, so the names are joined to the folder set beforehand and not to
  // the song folder.
  ReadBackgroundScript("#RANDLIST:good.avi,../../up.avi,/abs.avi,sub/ok.mp4;\n#SINGLE:BASIC:1:8;\n", o, loader, s);
  // Slots are counted from the listed names before they are checked, so the two refused names
  // still take up a slot each and those slots stay without a movie.
  ASSERT_EQ(s.random.slots, 4);
  std::vector<std::string> loaded;
  for (int k = 1; k <= 4; ++k) {
    const BackgroundSlot& d = s.definitions[static_cast<std::size_t>(k)];
    EXPECT_TRUE(d.keepPosition);
    if (KindOf(d) == kBackgroundMovie) loaded.push_back(d.file);
  }
  // The order of the slots depends on the random choice, so the names are sorted before they are
  // compared.
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"Movies/Random/good.avi", "Movies/Random/sub/ok.mp4"}));
  EXPECT_EQ(loader.paths.size(), 2u);  // the others never reach the decoder
  for (const std::string& p : loader.paths) EXPECT_EQ(p.rfind("Movies/Random/", 0), 0u) << p;
}

TEST(RandomBackground, SeedLinesMakeTheSameChoices) {
  BackgroundOptions o;
  o.lastNotePosition = 1000;
  o.randomAnimations = kRandomAvi;
  FakeLoader loader;
  loader.movies = {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi", "f.avi"};
  // Writes the seed into the shared options, so each call sets its own. The script is new each
  // time and the result depends only on the text, the seed and the movie list.
  auto ids = [&](const std::string& text, std::uint32_t seed) {
    o.seed = seed;
    BackgroundScript s;
    s.randomMovies = loader.movies;
    ReadBackgroundScript(text, o, loader, s);
    std::vector<int> out;
    for (const BackgroundEvent& e : s.events) out.push_back(e.id);
    return out;
  };
  // The RANDSEED line takes the place of the seed from the options; otherwise seeds 1 and 2 could
  // give different orders.
  EXPECT_EQ(ids("#RANDSEED:5;\n", 1), ids("#RANDSEED:5;\n", 2));
  EXPECT_EQ(ids("#RANDSTART:64;\n", 3).size(), 30u);  // (1000 - 64) / 32 -> 29, +1
}

TEST(MersenneTwister, SeedLowBitIsSetAndChoicesSpread) {
  MersenneTwister a(4357);
  MersenneTwister b(4356);  // 4356 | 1 == 4357
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Next(), b.Next());
  MersenneTwister c(1);
  std::map<int, int> counts;
  for (int i = 0; i < 3000; ++i) ++counts[c.Choose(3)];
  EXPECT_EQ(counts.size(), 3u);
  // An even spread would be 1000 for each value. The seed is fixed, so the counts are the same on
  // every run and the margin down to 800 can't make the test fail now and then.
  for (const auto& [value, count] : counts) EXPECT_GT(count, 800) << value;
}

}  // namespace
}  // namespace kv
