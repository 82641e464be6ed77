// The whole run in a temp game folder (headless: SDL's dummy drivers): the
// start-up's own log lines in order (the subsystems add lines of their own
// between them), the settings files written at exit, the test
// play failure path, and an exit into a folder that cannot take the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "app/game.h"
#include "app/game_state.h"
#include "app/settings_file.h"
#include "common/log.h"
#include "common/settings.h"
#include "library/game_library.h"
#include "library/records.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    LogSetFolder("");
    // Not a first run (a records file exists) and no new songs: the notice
    // screen, which waits 12 s, is not shown.
    RecordsSet records;
    records.entries.resize(1);
    records.entries[0].key = "Group\\Song";
    folder_.Write(kSystemRecordsFile, EncodeRecordsFile(records));
  }
  void TearDown() override {
    LogDisable();
    std::filesystem::current_path(previous_);
  }
  std::vector<std::string> LogLines() const {
    const auto bytes = folder_.Read(kLogFileName);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  TempFolder folder_;
  std::filesystem::path previous_;
};

// The real screens wait for a player; these runs quit at the title menu.
FlowCalls QuitAtTitle() {
  FlowCalls calls;
  calls.titleMenu = [](subsystem::Players&, int) { return TitleChoice::kQuit; };
  return calls;
}

const std::vector<std::string> kStartupLines = {
    "Starting log...",
    "Working RAM bounds (64.0MB - 128.0MB) not applied: Linux keeps in memory what the game uses",
    "Process priority *",
    "Loading settings...",
    "STARTING KVR...",
    "Initialising Graphics...*",
    "Opening Window (Window_Init())...",
    "Loading fonts...",
    "Found * Sound Devices...",
    "Initialising sound system (SDL audio)...",
    "SDL audio says sound card latency at: *",
    "Loading records file...",
    "Loading skins and announcers...",
    "Loading user profiles...",
    "Loading sound effects...",
    "Starting sound...",
    "About to call LoadImages();",
    "Initialising movie support...",
    "Searching for songs (Songs folder)...",
    "Loading defined courses...",
    "Finding Available modes...",
    "Determining Available courses...",
    "Warning screen...",
    "Clearing window...",
    "Setting up initial collections...",
    "Seeding random number generator...",
    "Loading song title images...",
    "Starting main loop...",
};

bool LineMatches(const std::string& line, const std::string& pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string::npos) return line == pattern;
  const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  return line.size() >= head.size() + tail.size() && line.rfind(head, 0) == 0 &&
         line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// Every expected line, in this order, among the log's lines.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (const std::string& e : expected) {
    while (at < actual.size() && !LineMatches(actual[at], e)) ++at;
    ASSERT_LT(at, actual.size()) << "missing or out of order: " << e;
    ++at;
  }
}

TEST_F(GameRun, VerboseLogHasEveryStartupLineInOrderAndTheFilesAreWritten) {
  EXPECT_EQ(RunGame(ParseCommandLine({"/log2"}), QuitAtTitle()), 1);
  ExpectLines(LogLines(), kStartupLines);
  auto defaults = EncodeSettings(Settings{});
  auto saved = folder_.Read(kSettingsFileName);
  ASSERT_EQ(saved.size(), defaults.size());
  // Offsets 32 and 33 are run-time values of the arrow images.
  saved[32] = defaults[32];
  saved[33] = defaults[33];
  EXPECT_EQ(saved, std::vector<std::uint8_t>(defaults.begin(), defaults.end()));
  EXPECT_EQ(folder_.Read(kKeyMapFileName).size(), 320u);
}

// What the title menu sees of the running game's library.
struct TitleLook {
  int calls = 0;
  int systemRecords = -1;
  bool contextReadsTheRecords = false;
};
TitleLook g_titleLook;

TEST_F(GameRun, TheRunsOwnStateHoldsWhatTheStartUpLoaded) {
  g_titleLook = TitleLook{};
  const auto callsOverTheRun = [](GameState& state) {
    FlowCalls calls;
    calls.titleMenu = [&state](subsystem::Players&, int) {
      GameLibrary& library = state.library;
      ++g_titleLook.calls;
      g_titleLook.systemRecords = library.systemRecords.Count();
      g_titleLook.contextReadsTheRecords = library.context.systemRecords == &library.systemRecords;
      return TitleChoice::kQuit;
    };
    return calls;
  };
  EXPECT_EQ(RunGame(ParseCommandLine({}), callsOverTheRun), 1);
  EXPECT_EQ(g_titleLook.calls, 1);
  EXPECT_EQ(g_titleLook.systemRecords, 1) << "the records file's one entry";
  EXPECT_TRUE(g_titleLook.contextReadsTheRecords);
}

TEST_F(GameRun, NoLogSwitchNoLogFile) {
  EXPECT_EQ(RunGame(ParseCommandLine({"/fps:60"}), QuitAtTitle()), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kLogFileName));
  EXPECT_EQ(folder_.Read(kSettingsFileName).size(), 832u);
}

TEST_F(GameRun, SkipSearchLeavesOutTheSearchLine) {
  EXPECT_EQ(RunGame(ParseCommandLine({"/log", "/skipsearch"}), QuitAtTitle()), 1);
  std::vector<std::string> expected = kStartupLines;
  std::erase(expected, "Searching for songs (Songs folder)...");
  const auto lines = LogLines();
  ExpectLines(lines, expected);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Searching for songs (Songs folder)..."), 0);
}

TEST_F(GameRun, StoredSettingsAreBroughtIntoRangeAndSavedBack) {
  auto bytes = EncodeSettings(Settings{});
  bytes[8] = 9;    // Max Stage
  bytes[38] = 73;  // Volume
  bytes[11] = 1;   // the assist tick is off at every start, and its byte is kept
  folder_.Write(kSettingsFileName, {bytes.begin(), bytes.end()});
  // The title menu sees the run's own state: what start-up left in it, the
  // game's collections built over its settings.
  static int tickAtTitle = -1;
  static int maxStageAtTitle = -1;
  static bool collectionsOverTheState = false;
  static int madeOverStates = 0;
  tickAtTitle = maxStageAtTitle = -1;
  collectionsOverTheState = false;
  madeOverStates = 0;
  const auto callsOverTheRun = [](GameState& state) {
    ++madeOverStates;
    FlowCalls calls;
    calls.titleMenu = [&state](subsystem::Players&, int) {
      tickAtTitle = state.runTime.assistTick;
      maxStageAtTitle = state.settings.maxStage;
      collectionsOverTheState =
          state.library.context.settings == &state.settings && state.library.context.runTime == &state.runTime;
      return TitleChoice::kQuit;
    };
    return calls;
  };
  EXPECT_EQ(RunGame(ParseCommandLine({}), callsOverTheRun), 1);
  EXPECT_EQ(madeOverStates, 1) << "one state for the run";
  EXPECT_EQ(maxStageAtTitle, 6);
  EXPECT_TRUE(collectionsOverTheState);
  const auto saved = folder_.Read(kSettingsFileName);
  ASSERT_EQ(saved.size(), 832u);
  EXPECT_EQ(saved[8], 6);
  EXPECT_EQ(saved[38], 70);
  EXPECT_EQ(saved[11], 1);
  EXPECT_EQ(tickAtTitle, 0);
}

TEST_F(GameRun, TestSongThatCannotBeLoadedIsReportedAndNothingIsSaved) {
  EXPECT_EQ(RunGame(ParseCommandLine({"/log", "/test:Songs/No Such/Song"}), QuitAtTitle()), 1);
  const auto lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "'Songs/No Such/Song': File not found/Syntax incorrect...");
  // Test play skips the records, the search, the notice and the collections.
  for (const char* skipped : {"Loading records file...", "Searching for songs (Songs folder)...", "Warning screen...",
                              "Setting up initial collections...", "Starting main loop..."}) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), skipped), 0) << skipped;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kSettingsFileName));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kKeyMapFileName));
}

TEST_F(GameRun, UnwritableSettingsFilesStillExitNormally) {
  std::filesystem::create_directories(folder_.Path() / "kvr2.cfg.new" / "x");
  std::filesystem::create_directories(folder_.Path() / "kvr2.inp.new" / "x");
  EXPECT_EQ(RunGame(ParseCommandLine({}), QuitAtTitle()), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kSettingsFileName));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kKeyMapFileName));
}

}  // namespace
}  // namespace kv
