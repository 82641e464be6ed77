#include "common/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text.h"

namespace kv {
namespace {

// Reads two bytes low byte first, independently of the codec and of the machine's byte order. The
// shift binds tighter than the OR, so no parentheses are needed.
std::uint16_t U16At(const std::array<std::uint8_t, kSettingsSize>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int32_t I32At(const std::array<std::uint8_t, kSettingsSize>& b, std::size_t at) {
  // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not
  // shift into a sign bit. The final cast restores negative values such as -777.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(b[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Every field gets a value of its own so that a field written to the wrong
// offset shows up. The bytes kept for run-time values are set through
// unusedBytes: the codec must write them back untouched.
Settings DistinctSettings() {
  Settings s;
  // The order of this list is the order of the stored bytes. Its 17 entries receive 100 to 116 and
  // must land at offsets 0 to 16, so a new entry in the middle shifts the values the tests expect.
  std::uint8_t* bytes[] = {&s.marker, &s.difficulty, &s.announcer, &s.revive, &s.gameOver, &s.dangerDisplay,
                           &s.bgBrightness, &s.aviQuality, &s.maxStage, &s.comboType, &s.autoPlay,
                           &s.unusedBytes[kStoredAssistTickOffset],
                           &s.defaultDifficulty, &s.defaultSortMethod, &s.svpQuality, &s.numberToUse,
                           &s.processBgScripts};
  std::uint8_t v = 100;
  for (std::uint8_t* b : bytes) *b = v++;
  s.pluginToUse = -123456;
  s.breakStageAfter = 201;
  s.timeLimit = 202;
  s.userProfiles = 203;
  s.folderIndex = 0x01020304;
  // The second run of single bytes: 16 entries receive 150 to 165 for offsets 32 to 47. The stored
  // sort method is the thirteenth entry, hence value 162 at offset 44.
  std::uint8_t* more[] = {&s.unusedBytes[kStoredArrowImagesOffset], &s.unusedBytes[kStoredArrowFramesOffset],
                          &s.extraStages, &s.channels, &s.frequency, &s.resolution, &s.volume, &s.screen,
                          &s.showFps, &s.showBeat, &s.displayLyrics, &s.sortBy,
                          &s.unusedBytes[kStoredSortMethodOffset], &s.attractDemo, &s.profileCursor[0],
                          &s.profileCursor[1]};
  v = 150;
  for (std::uint8_t* b : more) *b = v++;
  CopyToField(s.skinName, kSettingsNameWidth, "MySkin");
  CopyToField(s.announcerSet, kSettingsNameWidth, "Voice");
  CopyToField(s.soundEffectSet, kSettingsNameWidth, "Clicks");
  // High and low bytes differ in each timing, so swapped bytes or swapped windows are noticed.
  s.editTimings[0] = 0x1234;
  s.editTimings[1] = 0x2345;
  s.editTimings[2] = 0x3456;
  s.editTimings[3] = 0x4567;
  s.globalGap = -777;
  s.randomAnimations = 99;
  return s;
}

TEST(SettingsRecord, EveryFieldAtItsOffset) {
  const auto b = EncodeSettings(DistinctSettings());
  ASSERT_EQ(b.size(), 832u);
  for (std::size_t at = 0; at <= 16; ++at) EXPECT_EQ(b[at], 100 + at) << "offset " << at;
  EXPECT_EQ(I32At(b, 20), -123456);
  EXPECT_EQ(b[24], 201);
  EXPECT_EQ(b[25], 202);
  EXPECT_EQ(b[26], 203);
  EXPECT_EQ(I32At(b, 28), 0x01020304);
  for (std::size_t at = 32; at <= 47; ++at) EXPECT_EQ(b[at], 150 + (at - 32)) << "offset " << at;
  // The three names are fixed fields of 256 bytes starting at 48, 304 and 560, which puts the
  // timings at 816.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), "MySkin");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[304])), "Voice");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[560])), "Clicks");
  // Offset 303 is the last byte of the first name field, just before the second name begins.
  EXPECT_EQ(b[303], 0);
  EXPECT_EQ(U16At(b, 816), 0x1234);
  EXPECT_EQ(U16At(b, 818), 0x2345);
  EXPECT_EQ(U16At(b, 820), 0x3456);
  EXPECT_EQ(U16At(b, 822), 0x4567);
  EXPECT_EQ(I32At(b, 824), -777);
  EXPECT_EQ(b[828], 99);
  // Bytes no field uses stay zero for a fresh record.
  for (std::size_t at : {17u, 18u, 19u, 27u, 829u, 830u, 831u}) EXPECT_EQ(b[at], 0) << "offset " << at;
}

TEST(SettingsRecord, DecodeReadsBackEveryFieldAndKeepsUnusedBytes) {
  auto bytes = EncodeSettings(DistinctSettings());
  // These three offsets belong to no field. Giving them nonzero values makes the final
  // whole-record comparison fail if decoding drops them or encoding clears them.
  bytes[17] = 0xAA;
  bytes[27] = 0xBB;
  bytes[831] = 0xCC;
  const Settings s = DecodeSettings(bytes);
  EXPECT_EQ(s.difficulty, 101);
  EXPECT_EQ(s.processBgScripts, 116);
  EXPECT_EQ(s.pluginToUse, -123456);
  EXPECT_EQ(s.folderIndex, 0x01020304);
  EXPECT_EQ(s.profileCursor[1], 165);
  EXPECT_EQ(FieldText(s.soundEffectSet, kSettingsNameWidth), "Clicks");
  EXPECT_EQ(s.editTimings[3], 0x4567);
  EXPECT_EQ(s.globalGap, -777);
  EXPECT_EQ(s.randomAnimations, 99);
  EXPECT_EQ(EncodeSettings(s), bytes);
}

TEST(SettingsRecord, DefaultsMatchTheTable) {
  const auto b = EncodeSettings(Settings{});
  // Covers offsets 0 to 16; the table called later covers 32 to 47. The wider fields and the names
  // around them are checked one at a time.
  const std::uint8_t expected[] = {28, 4, 1, 1, 1, 1, 80, 5, 3, 1, 1, 0, 0, 0, 5, 1, 1};
  for (std::size_t at = 0; at < sizeof expected; ++at) EXPECT_EQ(b[at], expected[at]) << "offset " << at;
  EXPECT_EQ(b[24], 4);
  EXPECT_EQ(b[25], 1);
  EXPECT_EQ(b[26], 1);
  const std::uint8_t later[] = {0, 0, 2, 1, 2, 1, 75, 0, 1, 1, 1, 1, 0, 1, 0, 0};
  for (std::size_t i = 0; i < sizeof later; ++i) EXPECT_EQ(b[32 + i], later[i]) << "offset " << 32 + i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), "Default");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[304])), "Default");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[560])), "Default");
  EXPECT_EQ(U16At(b, 816), 50);
  EXPECT_EQ(U16At(b, 822), 140);
  EXPECT_EQ(b[828], 3);
}

TEST(SettingsRecord, OverlongNameStaysTerminated) {
  auto bytes = EncodeSettings(Settings{});
  // Fills the whole 256-byte field, leaving no terminator in the input. The text must then be cut
  // to 255 characters, and the re-encoded field must end in a zero.
  std::memset(&bytes[48], 'x', 256);
  const Settings s = DecodeSettings(bytes);
  EXPECT_EQ(FieldText(s.skinName, kSettingsNameWidth).size(), 255u);
  EXPECT_EQ(EncodeSettings(s)[303], 0);
}

// Auto Play, Show FPS and Show Beat are stored as 0 = ON: the accessors read
// and write the stored byte at its offset the right way round.
TEST(SettingsRecord, InvertedSwitchesThroughTheirAccessors) {
  struct Case {
    const char* what;
    std::size_t offset;
    // Pointers to member functions let one loop test the three switches; each is called on an
    // object through the .* operator.
    bool (Settings::*on)() const;
    void (Settings::*set)(bool);
  };
  const Case cases[] = {
      {"Auto Play", 10, &Settings::AutoPlayOn, &Settings::SetAutoPlay},
      {"Show FPS", 40, &Settings::ShowFpsOn, &Settings::SetShowFps},
      {"Show Beat", 41, &Settings::ShowBeatOn, &Settings::SetShowBeat},
  };
  for (const Case& c : cases) {
    // A fresh record stores 1 in these bytes, which the accessor must report as off.
    EXPECT_FALSE((Settings{}.*c.on)()) << c.what << " is OFF by default";
    // Off is already the default, so setting only that would pass even with a setter that does
    // nothing. Setting on first proves that the byte really changes.
    for (bool on : {true, false}) {
      Settings s;
      (s.*c.set)(on);
      EXPECT_EQ((s.*c.on)(), on) << c.what;
      const auto bytes = EncodeSettings(s);
      EXPECT_EQ(bytes[c.offset], on ? 0 : 1) << c.what;
      EXPECT_EQ((DecodeSettings(bytes).*c.on)(), on) << c.what;
    }
  }
}

// The run-time values live in RunTimeSettings, apart from the record: a
// file that is read, brought into range and written back keeps their bytes
// at their offsets.
TEST(SettingsRecord, RunTimeBytesSurviveARoundTrip) {
  struct Case {
    std::size_t offset;
    std::uint8_t stored;
  };
  const Case cases[] = {{kStoredAssistTickOffset, 1},   {kStoredAssistTickOffset, 0xFE},
                        {kStoredArrowImagesOffset, 3},  {kStoredArrowFramesOffset, 16},
                        {kStoredSortMethodOffset, 6},   {kStoredSortMethodOffset, 0x80}};
  for (const Case& c : cases) {
    auto bytes = EncodeSettings(Settings{});
    bytes[c.offset] = c.stored;
    Settings s = DecodeSettings(bytes);
    BringSettingsIntoRange(s, 0);
    EXPECT_EQ(EncodeSettings(s), bytes) << "offset " << c.offset;
  }
}

TEST(SettingsRecord, StoredRunTimeValuesAndTheStartingSortMethod) {
  auto bytes = EncodeSettings(Settings{});
  // Plain offsets are used here instead of the named constants, so a constant moved by mistake is
  // caught as well.
  bytes[11] = 1;
  bytes[32] = 2;
  bytes[33] = 16;
  bytes[44] = 5;
  const Settings s = DecodeSettings(bytes);
  const StoredRunTimeBytes stored = StoredRunTimeValues(s);
  EXPECT_EQ(stored.assistTick, 1);
  EXPECT_EQ(stored.arrowImagesLoaded, 2);
  EXPECT_EQ(stored.arrowFrameCount, 16);
  // StoredRunTimeValues hands back the stored byte unchanged, so 5 stays 5, whereas
  // StoredSortMethod limits it to 0 or 1.
  EXPECT_EQ(stored.currentSortMethod, 5);
  // A run starts from All Music or All Music (Separated) at most.
  for (std::uint8_t method : {0, 1, 2, 6, 255}) {
    bytes[44] = method;
    // Zero stays 0, and the values 1, 2, 6 and 255 all give 1.
    EXPECT_EQ(StoredSortMethod(DecodeSettings(bytes)), method < 1 ? 0 : 1) << int(method);
  }
}

// One stored byte (or word) in, the loaded value out.
struct RangeCase {
  const char* what;
  std::size_t offset;
  // An int holds both single bytes and signed four-byte values such as -5000.
  int stored;
  int loaded;
};

int Loaded(const Settings& s, std::size_t offset) {
  const auto b = EncodeSettings(s);
  // The offset decides the width: 20 and 824 hold signed four-byte numbers, 816 to 823 two-byte
  // timings, and the remaining offsets are read as one byte. Going through the encoder lets a case
  // name a field by offset alone.
  if (offset == 20 || offset == 824) return I32At(b, offset);
  if (offset >= 816 && offset < 824) return U16At(b, offset);
  return b[offset];
}

TEST(SettingsRange, SingleFieldRules) {
  // Out-of-range values are not treated alike. Max Stage is clamped, 0 to 1 and 9 to 6, while
  // Break Stage After falls back to 4. Volume fits a remainder by 101 rounded down to tens: 255
  // leaves 53 and loads as 50, and 101 leaves 0. The cases marked as kept are run-time bytes,
  // which pass through even when unusual, such as 77.
  const RangeCase cases[] = {
      {"Difficulty 9 stays", 1, 9, 9},           {"Difficulty 12", 1, 12, 9},
      {"Announcer 1", 2, 1, 1},                  {"Announcer 7", 2, 7, 1},
      {"BG Brightness 30", 6, 30, 50},           {"BG Brightness 120", 6, 120, 100},
      {"BG Brightness 70", 6, 70, 70},           {"AVI Quality 11", 7, 11, 0},
      {"AVI Quality 25", 7, 25, 3},              {"Max Stage 0", 8, 0, 1},
      {"Max Stage 9", 8, 9, 6},                  {"Max Stage 6", 8, 6, 6},
      {"Auto Play 2", 10, 2, 1},                 {"assist tick 1", 11, 1, 1},
      {"Default Difficulty 4", 12, 4, 1},        {"Default Sort Method 9", 13, 9, 2},
      {"SVP Quality 12", 14, 12, 1},             {"Plug-in 5 of 2", 20, 5, 2},
      {"Plug-in -1 of 2", 20, -1, 2},            {"Break Stage After 15", 24, 15, 4},
      {"arrow images loaded kept", 32, 1, 1},    {"arrow frame count kept", 33, 77, 77},
      {"assist tick 7 kept", 11, 7, 7},          {"current sort method 5 kept", 44, 5, 5},
      {"Extra Stages 4", 34, 4, 1},              {"Frequency 5", 36, 5, 2},
      {"Volume 73", 38, 73, 70},                 {"Volume 101", 38, 101, 0},
      {"Volume 100", 38, 100, 100},              {"Volume 255", 38, 255, 50},
      {"Screen 3", 39, 3, 1},                    {"Sort By 2", 43, 2, 1},
      {"Global GAP 5000", 824, 5000, 1000},      {"Global GAP -5000", 824, -5000, -1000},
      {"Global GAP -300", 824, -300, -300},      {"Random Animations 6", 828, 6, 2},
      {"profile cursor untouched", 46, 9, 9},
  };
  for (const RangeCase& c : cases) {
    Settings s;
    auto b = EncodeSettings(s);
    if (c.offset == 20 || c.offset == 824) {
      // Writes the number low byte first. The unsigned cast makes the shift well defined for
      // negative input: -1 becomes four 0xFF bytes.
      for (int i = 0; i < 4; ++i) b[c.offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.stored) >> (8 * i));
    } else {
      b[c.offset] = static_cast<std::uint8_t>(c.stored);
    }
    s = DecodeSettings(b);
    // With two plug-ins the choices 5 and -1 both load as 2. The count affects the plug-in cases
    // only.
    BringSettingsIntoRange(s, 2);
    EXPECT_EQ(Loaded(s, c.offset), c.loaded) << c.what;
  }
}

TEST(SettingsRange, EditTimings) {
  struct Case {
    std::array<std::uint16_t, 4> stored, loaded;
  };
  // Each window is capped at 50, 90, 115 and 140 in turn, so 60, 95, 120, 150 loads as exactly
  // those limits. A window smaller than the one before it grows by one: 40 after 50 gives 41, and
  // 10, 5, 1 gives 11, 6, 2. Equal windows, such as four zeros, stay as they are.
  const Case cases[] = {
      {{50, 40, 115, 140}, {50, 41, 115, 140}},
      {{60, 95, 120, 150}, {50, 90, 115, 140}},
      {{50, 90, 115, 140}, {50, 90, 115, 140}},
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{50, 10, 5, 1}, {50, 11, 6, 2}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{65535, 65535, 65535, 65535}, {50, 90, 115, 140}},
  };
  for (const Case& c : cases) {
    Settings s;
    for (int i = 0; i < 4; ++i) s.editTimings[i] = c.stored[i];
    BringSettingsIntoRange(s, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.editTimings[i], c.loaded[i]) << "window " << i << " of " << c.stored[0];
  }
}

TEST(SettingsRange, DefaultSortMethodCrossRule) {
  struct Case {
    int sortMethod, sortBy, loadedMethod, loadedSortBy;
  };
  // The last row is the counterpart of the first: sorting by GENRE is left alone when the method
  // is 3, so the rule depends on both fields together.
  const Case cases[] = {
      {0, 0, 1, 0},  // All Music by GENRE becomes All Music (Separated)
      {0, 1, 0, 1},  // by FOLDER it stays
      {7, 0, 1, 0},  // 7 wraps to 0 first, then the rule applies
      {0, 5, 0, 1},  // Sort By is brought to FOLDER before the rule
      {3, 0, 3, 0},
  };
  for (const Case& c : cases) {
    Settings s;
    s.defaultSortMethod = static_cast<std::uint8_t>(c.sortMethod);
    s.sortBy = static_cast<std::uint8_t>(c.sortBy);
    BringSettingsIntoRange(s, 0);
    EXPECT_EQ(s.defaultSortMethod, c.loadedMethod) << c.sortMethod << "/" << c.sortBy;
    EXPECT_EQ(s.sortBy, c.loadedSortBy) << c.sortMethod << "/" << c.sortBy;
  }
}

TEST(SettingsRange, PluginChoiceWithoutPluginsIsRandom) {
  Settings s;
  // A choice of 3 needs plug-ins to refer to. With a count of 0 it loads as 0, while a count of 2
  // turns excessive choices into 2.
  s.pluginToUse = 3;
  BringSettingsIntoRange(s, 0);
  EXPECT_EQ(s.pluginToUse, 0);
}

}  // namespace
}  // namespace kv
