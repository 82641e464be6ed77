/*
 * Checks how the settings file and the key map file are read, repaired and written, each test in a
 * temporary folder of its own. The first tests call ReadSettingsFile and ReadKeyMapFile directly
 * on byte images; the later ones go through LoadSettings and SaveSettings on a GameState, with the
 * log running where its lines matter. StoredSettings is the common image: its difficulty 7 and
 * skin "Neon" differ from the defaults 4 and "Default", so the values found after a read show
 * whether the file was used.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <random>

#include "app/game_state.h"
#include "common/log.h"
#include "common/text.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, kSettingsSize>& a) { return {a.begin(), a.end()}; }

std::vector<std::uint8_t> StoredSettings() {
  Settings s;
  s.difficulty = 7;
  s.maxStage = 5;
  s.volume = 40;
  CopyToField(s.skinName, kSettingsNameWidth, "Neon");
  return Bytes(EncodeSettings(s));
}

// The result 1 means the file was accepted, not that it was complete: an empty file gives 1 and
// leaves the defaults standing, while a wrong first byte gives 0.
TEST(SettingsFile, FileTakenOrIgnoredByMarkerAndLength) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int taken;
    int difficulty;
    std::string skin;
  };
  std::vector<std::uint8_t> wrongMarker = StoredSettings();
  wrongMarker[0] = 27;
  std::vector<std::uint8_t> longer = StoredSettings();
  longer.resize(2000, 0xEE);
  // Ten bytes still hold the marker and the difficulty, but end before the skin name, so 7 is read
  // and "Default" stays.
  std::vector<std::uint8_t> shortFile = StoredSettings();
  shortFile.resize(10);
  const Case cases[] = {
      {"whole file", StoredSettings(), 1, 7, "Neon"},
      {"marker 27", wrongMarker, 0, 4, "Default"},
      {"longer file: first 832 bytes", longer, 1, 7, "Neon"},
      {"10 bytes: the rest stays at the defaults", shortFile, 1, 7, "Default"},
      {"one byte, the marker", {28}, 1, 4, "Default"},
      {"empty file", {}, 1, 4, "Default"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.Write("kvr2.cfg", c.bytes);
    Settings s;
    EXPECT_EQ(ReadSettingsFile(folder.File("kvr2.cfg"), s, 0), c.taken) << c.what;
    EXPECT_EQ(s.difficulty, c.difficulty) << c.what;
    EXPECT_EQ(FieldText(s.skinName, kSettingsNameWidth), c.skin) << c.what;
  }
}

// Each value is well formed but out of range, and the file is still taken: 0 stages becomes 1,
// volume 73 drops to the multiple of five below it, 70, brightness 30 becomes 50, and the gap
// stops at 1000.
TEST(SettingsFile, LoadBringsIntoRange) {
  TempFolder folder;
  auto bytes = StoredSettings();
  bytes[8] = 0;      // Max Stage
  bytes[38] = 73;    // Volume
  bytes[6] = 30;     // BG Brightness
  // The low byte comes first: 0x13 * 256 + 0x88 = 4864 + 136 = 5000.
  bytes[824] = 0x88;  // Global GAP 5000
  bytes[825] = 0x13;
  folder.Write("kvr2.cfg", bytes);
  Settings s;
  ASSERT_EQ(ReadSettingsFile(folder.File("kvr2.cfg"), s, 0), 1);
  EXPECT_EQ(s.maxStage, 1);
  EXPECT_EQ(s.volume, 70);
  EXPECT_EQ(s.bgBrightness, 50);
  EXPECT_EQ(s.globalGap, 1000);
}

TEST(SettingsFile, MissingOrUnreadableKeepsDefaults) {
  TempFolder folder;
  Settings s;
  EXPECT_EQ(ReadSettingsFile(folder.File("kvr2.cfg"), s, 0), 0);
  // A folder under the file's name exists but can't be read as a file, which must count the same
  // as a missing file.
  std::filesystem::create_directory(folder.Path() / "kvr2.cfg");
  EXPECT_EQ(ReadSettingsFile(folder.File("kvr2.cfg"), s, 0), 0);
  KeyMap map = DefaultKeyMap();
  std::filesystem::create_directory(folder.Path() / "kvr2.inp");
  EXPECT_EQ(ReadKeyMapFile(folder.File("kvr2.inp"), map), 0);
  // Both failed reads used the same object, so comparing the whole encoded images shows a change
  // to any stored field by either one.
  EXPECT_EQ(EncodeSettings(s), EncodeSettings(Settings{}));
  EXPECT_EQ(EncodeKeyMap(map), EncodeKeyMap(DefaultKeyMap()));
}

TEST(SettingsFile, RandomBytesNeverCrashAndStayInRange) {
  // The fixed seed gives the same files on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes(random() % 1200);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // A random first byte is 28 only about once in 256 times; setting it in the even rounds gets
    // the random body past the marker check.
    if (!bytes.empty() && round % 2 == 0) bytes[0] = 28;
    folder.Write("kvr2.cfg", bytes);
    Settings s;
    // The 3 passed here matches the upper limit expected of pluginToUse below.
    ReadSettingsFile(folder.File("kvr2.cfg"), s, 3);
    EXPECT_LE(s.difficulty, 9);
    EXPECT_GE(s.maxStage, 1);
    EXPECT_LE(s.maxStage, 6);
    EXPECT_EQ(s.volume % 5, 0);
    EXPECT_LE(s.volume, 100);
    EXPECT_GE(s.pluginToUse, 0);
    EXPECT_LE(s.pluginToUse, 3);
    EXPECT_LE(s.globalGap, 1000);
    EXPECT_GE(s.globalGap, -1000);
    EXPECT_LT(FieldText(s.skinName, kSettingsNameWidth).size(), kSettingsNameWidth);
    for (int i = 0; i < 4; ++i) EXPECT_LE(s.editTimings[i], (std::array<int, 4>{50, 90, 115, 140}[i]));
  }
}

TEST(KeyMapFile, TakenOnlyForSizes320To339) {
  KeyMap stored = DefaultKeyMap();
  stored.For(0, kUp).key1 = 72;
  stored.For(1, kStart).joystick = 2;
  stored.For(1, kStart).button = 9;
  const auto image = EncodeKeyMap(stored);
  struct Case {
    std::size_t size;
    int taken;
  };
  for (const Case& c : {Case{320, 1}, Case{330, 1}, Case{339, 1}, Case{340, 0}, Case{319, 0}, Case{0, 0},
                        Case{640, 0}}) {
    TempFolder folder;
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    // Shorter sizes cut the image and longer ones pad it with 0x5A, so the accepted sizes 330 and
    // 339 also show that the extra bytes do no harm.
    bytes.resize(c.size, 0x5A);
    folder.Write("kvr2.inp", bytes);
    KeyMap map = DefaultKeyMap();
    EXPECT_EQ(ReadKeyMapFile(folder.File("kvr2.inp"), map), c.taken) << c.size;
    // A refused file leaves the map as it was passed in, here the defaults 17 and -1.
    EXPECT_EQ(map.For(0, kUp).key1, c.taken ? 72 : 17) << c.size;
    EXPECT_EQ(map.For(1, kStart).button, c.taken ? 9 : -1) << c.size;
  }
}

// The log's state lives outside the fixture and would carry over into the next test. TearDown
// resets it even when an assertion ends a test early.
class GameSettingsFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    LogDisable();
    LogSetFolder("");
  }
  GameState game_;
};

TEST_F(GameSettingsFiles, LoadLogsAndResetsEverythingBeforeReading) {
  TempFolder folder;
  LogSetFolder(folder.Path().string());
  LogStart(0);
  // These three values differ from the defaults, and the folder holds no files, so only a reset
  // inside LoadSettings can bring the defaults back.
  game_.settings.difficulty = 0;
  game_.keyMap.For(0, kUp).key1 = 99;
  game_.systemBindings[kSysEscape].latch = 1;
  LoadSettings(game_, 0, folder.Path().string());
  EXPECT_EQ(game_.settings.difficulty, 4);
  EXPECT_EQ(game_.keyMap.For(0, kUp).key1, 17);
  EXPECT_EQ(game_.systemBindings[kSysEscape].latch, 0);
  auto log = folder.Read("kvr2.log");
  // The exact match also shows that missing files add no line to the log.
  EXPECT_EQ(std::string(log.begin(), log.end()), "Starting log...\nLoading settings...\n");
}

TEST_F(GameSettingsFiles, RefusedFilesAreKeptAsBadWithALogLine) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> settings;  // empty: no kvr2.cfg
    std::size_t keyMapSize;              // 0: no kvr2.inp
    bool settingsKept;
    bool keyMapKept;
  } cases[] = {
      {"wrong marker", [] { auto b = StoredSettings(); b[0] = 27; return b; }(), 0, true, false},
      {"key map of 340 bytes", {}, 340, false, true},
      {"key map of 10 bytes", {}, 10, false, true},
      {"both refused", [] { auto b = StoredSettings(); b[0] = 0; return b; }(), 319, true, true},
      {"both good", StoredSettings(), 320, false, false},
      {"none there", {}, 0, false, false},
  };
  // The same game_ serves every case, so each load starts from what the previous case left behind.
  for (const Case& c : cases) {
    TempFolder folder;
    LogSetFolder(folder.Path().string());
    LogStart(0);
    if (!c.settings.empty()) folder.Write("kvr2.cfg", c.settings);
    const std::vector<std::uint8_t> keys(c.keyMapSize, 0x11);
    if (c.keyMapSize) folder.Write("kvr2.inp", keys);
    LoadSettings(game_, 0, folder.Path().string());
    LogDisable();
    const auto raw = folder.Read("kvr2.log");
    const std::string log(raw.begin(), raw.end());
    EXPECT_EQ(std::filesystem::exists(folder.Path() / "kvr2.cfg.bad"), c.settingsKept) << c.what;
    EXPECT_EQ(std::filesystem::exists(folder.Path() / "kvr2.inp.bad"), c.keyMapKept) << c.what;
    if (c.settingsKept) {
      EXPECT_EQ(folder.Read("kvr2.cfg.bad"), c.settings) << c.what;
      // The refused file is moved, not copied, so its old name is free for the save below.
      EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kvr2.cfg")) << c.what;
    }
    if (c.keyMapKept) {
      EXPECT_EQ(folder.Read("kvr2.inp.bad"), keys) << c.what;
    }
    EXPECT_EQ(log.find("kvr2.cfg could not be read; kept as") != std::string::npos, c.settingsKept) << c.what << log;
    EXPECT_EQ(log.find("kvr2.inp could not be read; kept as") != std::string::npos, c.keyMapKept) << c.what << log;
    // The defaults are in use, and the save after it leaves the copies alone.
    if (c.settingsKept) {
      EXPECT_EQ(game_.settings.difficulty, 4) << c.what;
    }
    SaveSettings(game_, folder.Path().string());
    if (c.settingsKept) {
      EXPECT_EQ(folder.Read("kvr2.cfg.bad"), c.settings) << c.what;
    }
    LogSetFolder("");
  }
}

TEST_F(GameSettingsFiles, SaveThenLoadRoundTrip) {
  TempFolder folder;
  game_.settings.maxStage = 6;
  // A byte that belongs to no setting must survive the round trip too.
  game_.settings.unusedBytes[18] = 0x42;
  game_.keyMap.For(1, kLeft).key2 = 75;
  EXPECT_EQ(SaveSettings(game_, folder.Path().string()), 2);
  EXPECT_EQ(folder.Read("kvr2.cfg").size(), 832u);
  EXPECT_EQ(folder.Read("kvr2.inp").size(), 320u);
  // The new content goes through a .new file, which must not be left behind after a successful
  // save.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kvr2.cfg.new"));
  // Clearing both in memory means the values checked below can only come from the files.
  game_.settings = Settings{};
  game_.keyMap = DefaultKeyMap();
  LoadSettings(game_, 0, folder.Path().string());
  EXPECT_EQ(game_.settings.maxStage, 6);
  EXPECT_EQ(game_.settings.unusedBytes[18], 0x42);
  EXPECT_EQ(game_.keyMap.For(1, kLeft).key2, 75);
}

TEST_F(GameSettingsFiles, UnwritableFilesKeepTheOldOnes) {
  // A folder in the way of the new file stops even root from writing it.
  TempFolder folder;
  folder.Write("kvr2.cfg", StoredSettings());
  // The inner folder keeps the blocking folder from being empty, so a plain remove can't clear it
  // away.
  std::filesystem::create_directories(folder.Path() / "kvr2.cfg.new" / "x");
  std::filesystem::create_directories(folder.Path() / "kvr2.inp.new" / "x");
  game_.settings.difficulty = 1;
  EXPECT_EQ(SaveSettings(game_, folder.Path().string()), 0);
  // The old file keeps every byte; the changed difficulty 1 reaches neither it nor a new key map
  // file.
  EXPECT_EQ(folder.Read("kvr2.cfg"), StoredSettings());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kvr2.inp"));
  // A target folder that doesn't exist also gives 0.
  EXPECT_EQ(SaveSettings(game_, (folder.Path() / "no" / "such").string()), 0);
}

}  // namespace
}  // namespace kv
