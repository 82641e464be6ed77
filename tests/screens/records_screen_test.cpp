// The records screen: its chart columns and list window, choosing the system
// or a profile's records, browsing collections, songs and courses with their
// best results and the SYSTEM RECORD mark, and the menu's Reset and Reset
// All; then the whole screen in its loop on generated records files: a
// reset is written as a loadable file, only to the set shown, and a visit
// without a reset writes nothing.
#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "library/course_file.h"
#include "library/courses.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_table.h"
#include "platform/clock.h"
#include "render/skin.h"
#include "render/sprite.h"
#include "screens/profile_pictures.h"
#include "screens/records_screen.h"
#include "screens/screen_loop.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// One frame for both ways of driving the screen: Browser::Press adds it to its own time, and Run
// advances the simulated clock by it whenever the loop waits.
constexpr std::uint32_t kFrameMs = 16;

// The panel count is stored as the style: 4 is SINGLE, 8 is DOUBLE and 6 is SOLO. Difficulty
// counts from 0, BASIC, so Sub(4, 1, ...) is SINGLE ANOTHER. Style, difficulty and grade are cut
// to one byte, so they must stay within 0 to 255.
RecordSub Sub(int panels, int difficulty, double score, int grade, int combo = 10) {
  RecordSub sub;
  sub.style = static_cast<std::uint8_t>(panels);
  sub.difficulty = static_cast<std::uint8_t>(difficulty);
  sub.bestScore = score;
  sub.bestGrade = static_cast<std::uint8_t>(grade);
  sub.bestCombo = combo;
  sub.mostStages = 1;
  return sub;
}

// The key must be built as the screen builds it, group and folder joined by a backslash for a
// song, or "COURSE|" and the name for a course. An entry with no subs is one without any result,
// which is also what a reset leaves behind.
RecordEntry Entry(const std::string& key, std::vector<RecordSub> subs) {
  RecordEntry entry;
  entry.key = key;
  entry.subs = std::move(subs);
  return entry;
}

// Group and folder form the record keys, such as "Group\Song A". The title differs from the folder
// on purpose, so a test can tell which of the two the list shows.
SongTable TwoSongs() {
  SongTable table;
  table.folders = {"Group"};
  for (const char* name : {"Song A", "Song B"}) {
    Song song;
    song.group = "Group";
    song.folder = name;
    song.title = std::string("Title of ") + name;
    table.songs.push_back(song);
  }
  return table;
}

// The name must match the "COURSE|Tour" key in the records, and the three lives give the "3 lives"
// kind text.
std::vector<Course> OneCourse() {
  Course course;
  course.name = "Tour";
  course.livesCourse = true;
  course.lives = 3;
  return {course};
}

// Columns run through SINGLE 0 to 3, DOUBLE 4 to 7 and SOLO 8 to 10. SOLO has three difficulties
// where the others have four, so 10 is the last column.
TEST(RecordsColumns, ChartColumnsAndTheListWindow) {
  const std::pair<int, RecordsColumn> songs[] = {{0, {4, 0}}, {3, {4, 3}}, {4, {8, 0}}, {7, {8, 3}}, {8, {6, 0}},
                                                 {10, {6, 2}}};
  for (const auto& [column, expected] : songs) {
    EXPECT_EQ(SongColumn(column).panels, expected.panels) << column;
    EXPECT_EQ(SongColumn(column).difficulty, expected.difficulty) << column;
  }
  EXPECT_EQ(CourseColumn(0).panels, 4);
  EXPECT_EQ(CourseColumn(1).panels, 8);
  EXPECT_EQ(CourseColumn(2).panels, 6);
  struct Case {
    int cursor, count, top;
  };
  // The expected tops keep the cursor five rows below the top once it has moved that far: cursor
  // 20 gives 15. The end of the list limits this, so 29 of 30 gives 16 and not 24, and a list of
  // 10 never scrolls.
  const Case windows[] = {{0, 30, 0}, {5, 30, 0}, {6, 30, 1}, {20, 30, 15}, {29, 30, 16}, {9, 10, 0}};
  for (const Case& c : windows) EXPECT_EQ(RecordsListTop(c.cursor, c.count), c.top) << c.cursor << " of " << c.count;
}

// Drives a RecordsScreen directly, without the loop or files. The screen gets pointers to the
// members here and a callback that captures this, so a Browser must stay where it was built. The
// screen is declared after the data it points to and is therefore destroyed first.
struct Browser {
  SongTable table = TwoSongs();
  std::vector<Course> courses = OneCourse();
  RecordsSet system;
  std::vector<Profile> profiles = std::vector<Profile>(2);
  // Profile names in the order the screen asked for their records; it stays empty as long as only
  // the system's set is used.
  std::vector<std::string> attached;
  std::unique_ptr<RecordsScreen> screen;
  std::uint32_t t = 0;

  explicit Browser(bool chooseProfile) {
    // In column numbers, Song A has results in 1 and 4, Song B in 10, and the course in its column
    // 1, DOUBLE. All other columns must read as never played.
    system.entries = {Entry("Group\\Song A", {Sub(4, 1, 900, 2), Sub(8, 0, 500, 4)}),
                      Entry("Group\\Song B", {Sub(6, 2, 300, 5)}), Entry("COURSE|Tour", {Sub(8, 0, 71.5, 3)})};
    profiles[0].name = "Alpha";
    profiles[1].name = "Beta";
    RecordsScreenSetup setup;
    setup.chooseProfile = chooseProfile;
    // The numbers are indices into the song table, or into the courses when the last value is
    // true, so they must stay within TwoSongs and OneCourse.
    setup.collections = {{"Group", {0, 1}, false}, {kCoursesCollectionName, {0}, true}};
    setup.table = &table;
    setup.courses = &courses;
    setup.systemRecords = &system;
    setup.profiles = &profiles;
    // Fills the profile only when the screen asks for it. The 900 in SINGLE ANOTHER equals the
    // system's result, while the SINGLE BASIC 100 has no counterpart there, which gives the mark
    // one case of each kind.
    setup.attachRecords = [this](Profile& profile) {
      attached.push_back(profile.name);
      profile.records.entries = {Entry("Group\\Song A", {Sub(4, 1, 900, 2), Sub(4, 0, 100, 6)}),
                                 Entry("Group\\Song B", {})};
    };
    screen = std::make_unique<RecordsScreen>(std::move(setup));
  }
  // Sends one frame with the buttons down and, 200 ms later, one with none. The release between
  // calls makes repeated calls separate presses instead of one long hold.
  void Press(std::uint32_t buttons) {
    t += kFrameMs;
    screen->Frame(t, buttons);
    t += 200;
    screen->Frame(t, 0);
  }
};

TEST(RecordsBrowsing, WithoutProfilesTheSystemRecordsAreShownAtOnce) {
  Browser b(false);
  EXPECT_EQ(b.screen->Level(), RecordsLevel::kCollections);
  // The addresses are compared, not the contents: the screen works on the caller's own set, which
  // is why a reset shows up in b.system.
  EXPECT_EQ(b.screen->Records(), &b.system);
  b.Press(kMenuStart);
  ASSERT_EQ(b.screen->Level(), RecordsLevel::kItems);
  EXPECT_EQ(b.screen->ItemName(0), "Title of Song A");
  EXPECT_EQ(b.screen->ItemBest(0, 1).bestScore, 900);   // SINGLE ANOTHER
  EXPECT_EQ(b.screen->ItemBest(0, 4).bestGrade, 4);     // DOUBLE BASIC
  EXPECT_EQ(b.screen->ItemBest(1, 10).bestGrade, 5);    // SOLO MANIAC
  EXPECT_EQ(b.screen->ItemBest(1, 0).bestGrade, 0);     // never played
  EXPECT_FALSE(b.screen->SystemHoldsSame(0, 1)) << "the system's own records carry no mark";
  EXPECT_TRUE(b.attached.empty());
}

TEST(RecordsBrowsing, ColumnsStopAtTheLastAndLeftPastTheFirstReturns) {
  Browser b(false);
  b.Press(kMenuRight);  // Right opens a collection too
  ASSERT_EQ(b.screen->Level(), RecordsLevel::kItems);
  // More presses than the ten steps from column 0 to 10, so the extra ones show that the cursor
  // stops and does not wrap.
  for (int i = 0; i < 15; ++i) b.Press(kMenuRight);
  EXPECT_EQ(b.screen->Column(), 10);
  b.Press(kMenuDown);
  EXPECT_EQ(b.screen->ItemCursor(), 1);
  // Down kept the column at 10, so ten presses reach column 0 and the eleventh leaves the list.
  for (int i = 0; i < 11; ++i) b.Press(kMenuLeft);
  EXPECT_EQ(b.screen->Level(), RecordsLevel::kCollections);

  b.Press(kMenuDown);  // [NONSTOP COURSES]
  b.Press(kMenuStart);
  ASSERT_EQ(b.screen->Level(), RecordsLevel::kItems);
  EXPECT_EQ(b.screen->ColumnCount(), 3);
  for (int i = 0; i < 5; ++i) b.Press(kMenuRight);
  EXPECT_EQ(b.screen->Column(), 2);
  EXPECT_EQ(b.screen->ItemKey(0), "COURSE|Tour");
  EXPECT_EQ(b.screen->ItemBest(0, 1).bestScore, 71.5);  // DOUBLE
  EXPECT_EQ(b.screen->ItemCourse(0)->KindText(), "3 lives");
  b.Press(kMenuEscape);
  EXPECT_EQ(b.screen->Level(), RecordsLevel::kCollections);
  // Up-left also works as a way back. No profile choice lies above the collections here, so
  // leaving them ends the screen.
  b.Press(kMenuUpLeft);
  EXPECT_TRUE(b.screen->Done());
}

TEST(RecordsBrowsing, AProfilesRecordsAreAttachedAndMarkedWhereTheSystemHoldsTheSame) {
  Browser b(true);
  ASSERT_EQ(b.screen->Level(), RecordsLevel::kProfile);
  // The list starts with No User/System, so one step right lands on Alpha, profile index 0.
  b.Press(kMenuRight);
  b.Press(kMenuStart);
  ASSERT_EQ(b.screen->Level(), RecordsLevel::kCollections);
  EXPECT_EQ(b.attached, (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(b.screen->Records(), &b.profiles[0].records);
  b.Press(kMenuStart);
  EXPECT_TRUE(b.screen->SystemHoldsSame(0, 1)) << "the same 900 in SINGLE ANOTHER";
  EXPECT_FALSE(b.screen->SystemHoldsSame(0, 0)) << "the system has no SINGLE BASIC record";
  EXPECT_EQ(b.screen->ItemBest(0, 4).bestGrade, 0) << "the profile never played DOUBLE";

  Browser none(true);
  none.Press(kMenuStart);  // cursor 0: No User/System
  EXPECT_EQ(none.screen->Records(), &none.system);
  EXPECT_TRUE(none.attached.empty());
}

TEST(RecordsBrowsing, MenuResetsOneEntryOrTheWholeSet) {
  struct Case {
    const char* what;
    int entry;  // menu row
    // Each list holds one number, the subs expected after the choice. Song A starts with 2 and
    // Song B with 1.
    std::vector<std::size_t> songASubs, songBSubs;
    bool changed;
  };
  const Case cases[] = {{"Return changes nothing", 0, {2}, {1}, false},
                        {"Reset empties the selected song only", 1, {0}, {1}, true},
                        {"Reset All empties every entry of the set", 2, {0}, {0}, true}};
  for (const Case& c : cases) {
    // A new Browser for each row, because a reset changes the system set in place.
    Browser b(false);
    // The first Start opens "Group" and the second opens the menu for the item under the cursor,
    // Song A.
    b.Press(kMenuStart);
    b.Press(kMenuStart);
    ASSERT_EQ(b.screen->Level(), RecordsLevel::kMenu) << c.what;
    for (int i = 0; i < c.entry; ++i) b.Press(kMenuDown);
    EXPECT_EQ(b.screen->MenuCursor(), c.entry) << c.what;
    b.Press(kMenuStart);
    EXPECT_EQ(b.screen->Level(), RecordsLevel::kItems) << c.what;
    // The entries are still looked up by index after a reset: it empties their subs but does not
    // remove them from the set.
    EXPECT_EQ(b.system.entries[0].subs.size(), c.songASubs[0]) << c.what;
    EXPECT_EQ(b.system.entries[1].subs.size(), c.songBSubs[0]) << c.what;
    EXPECT_EQ(b.screen->Changed(), c.changed) << c.what;
  }
  Browser closed(false);
  closed.Press(kMenuStart);
  closed.Press(kMenuStart);
  closed.Press(kMenuDown);
  closed.Press(kMenuEscape);
  EXPECT_EQ(closed.screen->Level(), RecordsLevel::kItems) << "Escape closes the menu";
  EXPECT_EQ(closed.system.entries[0].subs.size(), 2u);
}

// ---- In the screen loop, on records files ---------------------------------------------

class RecordsRun : public ::testing::Test {
 protected:
  // Fills the library by hand and touches no files, because the temporary folder is only created
  // later, in the test body.
  void SetUp() override {
    settings_.userProfiles = 1;
    settings_.sortBy = 1;
    library_.table = TwoSongs();
    library_.courses.courses = OneCourse();
  }
  // Writes kvr2.rec and both profiles' records files, and loads the profiles.
  void WriteFiles() {
    // Needs a TempWorkingFolder in place, as all paths are relative. The owner picks the file:
    // none means kvr2.rec, a name means that profile's own. Alpha and Beta get the same results,
    // so only the owner decides which file a reset changes.
    RecordsSet system;
    system.entries = {Entry("Group\\Song A", {Sub(4, 0, 800, 3)}), Entry("Group\\Song B", {Sub(4, 1, 700, 3)}),
                      Entry("COURSE|Tour", {})};
    ASSERT_EQ(SaveRecords(system), 1);
    for (const char* name : {"Alpha", "Beta"}) {
      std::filesystem::create_directories(std::string("Profiles/") + name);
      RecordsSet own;
      own.owner = name;
      own.entries = {Entry("Group\\Song A", {Sub(4, 0, 800, 3)}), Entry("Group\\Song B", {Sub(4, 1, 650, 4)}),
                     Entry("COURSE|Tour", {})};
      ASSERT_EQ(SaveRecords(own), 1);
    }
    ASSERT_EQ(LoadProfiles(library_.profiles), 2);
    ASSERT_EQ(LoadRecords(library_.systemRecords), 1);
  }
  // The script maps a read number, counted from 1, to the buttons returned. Other reads return
  // none, so a gap between two numbers is the release. After 400 reads Escape is returned, to help
  // a script that has not left the screen by then.
  void Run(std::map<int, std::uint32_t> script) {
    SimulatedClock clock{50};
    int reads = 0;
    const auto devicesSkin = std::make_unique<Skin>();
    ScreenDevices devices;
    devices.skin = devicesSkin.get();
    devices.clock = &clock;
    devices.draw = false;
    // Time moves only here, so the run does not depend on the machine's speed.
    devices.waitForFrame = [&clock] { clock.Advance(kFrameMs); };
    devices.readButtons = [&](int, std::uint32_t) {
      const auto it = script.find(++reads);
      return it == script.end() ? (reads > 400 ? kMenuEscape : 0u) : it->second;
    };
    Sprite title;
    ShowRecords(title, library_, pictures_, settings_, runTime_, devices);
  }
  // Reads the file back from disk and not from library_, so it proves what was written. An empty
  // owner means the system's file. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value.
  static std::vector<std::size_t> SubCounts(const std::string& owner) {
    RecordsSet set;
    set.owner = owner;
    EXPECT_EQ(LoadRecordsReadOnly(set), 1) << "a loadable file for '" << owner << "'";
    std::vector<std::size_t> counts;
    for (const RecordEntry& entry : set.entries) counts.push_back(entry.subs.size());
    return counts;
  }
  Settings settings_;
  RunTimeSettings runTime_;
  RandomSource random_;
  // Members are built in the order they are declared: the library takes the three above it, and
  // pictures_ takes the library's profiles and the default picture. Keep this order.
  GameLibrary library_{settings_, runTime_, random_};
  Sprite defaultPicture_;
  ProfilePictures pictures_{library_.profiles, defaultPicture_, nullptr};  // no window
};

TEST_F(RecordsRun, ResetOfAProfileWritesItsFileAndLeavesTheOthersAlone) {
  testing::TempWorkingFolder folder;
  WriteFiles();
  const auto systemBefore = testing::TempWorkingFolder::ReadBytes("kvr2.rec");
  const auto betaBefore = testing::TempWorkingFolder::ReadBytes("Profiles/Beta/kvr2-user.rec");
  // Right to Alpha, choose, open "Group", the menu, Down to Reset, confirm,
  // then back out of the songs and the collections.
  Run({{2, kMenuRight}, {20, kMenuStart}, {22, kMenuStart}, {24, kMenuStart}, {26, kMenuDown}, {28, kMenuStart},
       {30, kMenuEscape}, {32, kMenuEscape}});
  // Song A is emptied and Song B keeps its one sub; the course had none from the start. All three
  // entries are still in the file.
  EXPECT_EQ(SubCounts("Alpha"), (std::vector<std::size_t>{0, 1, 0}));
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("Profiles/Beta/kvr2-user.rec"), betaBefore);
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("kvr2.rec"), systemBefore);
  EXPECT_TRUE(library_.profiles[0].records.entries.empty()) << "the shown profile's records are let go";
}

TEST_F(RecordsRun, ResetAllOfTheSystemRecordsLeavesTheProfilesAlone) {
  testing::TempWorkingFolder folder;
  WriteFiles();
  const auto alphaBefore = testing::TempWorkingFolder::ReadBytes("Profiles/Alpha/kvr2-user.rec");
  // Choose No User/System, open "Group", open the menu, go down twice to Reset All and confirm,
  // then back out of the songs and the collections.
  Run({{2, kMenuStart}, {4, kMenuStart}, {6, kMenuStart}, {8, kMenuDown}, {10, kMenuDown}, {12, kMenuStart},
       {14, kMenuEscape}, {16, kMenuEscape}});
  EXPECT_EQ(SubCounts(""), (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("Profiles/Alpha/kvr2-user.rec"), alphaBefore);
}

TEST_F(RecordsRun, BrowsingWithoutAResetWritesNothing) {
  testing::TempWorkingFolder folder;
  WriteFiles();
  const auto systemBefore = testing::TempWorkingFolder::ReadBytes("kvr2.rec");
  // Chooses the system, opens "Group" and moves one column before backing out, so the visit gets
  // as far as the records without opening the menu.
  Run({{2, kMenuStart}, {4, kMenuStart}, {6, kMenuRight}, {8, kMenuEscape}, {10, kMenuEscape}});
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("kvr2.rec"), systemBefore);
}

}  // namespace
}  // namespace kv
