#pragma once
// The Settings record: every user setting, stored whole in kvr2.cfg as an
// 832-byte little-endian image. Fields are named after the options-menu entry
// that edits them. The byte image is produced and read only by
// EncodeSettings / DecodeSettings (settings.cpp), field by field.
// Offsets 11, 32, 33 and 44 hold values that only matter while the game runs;
// those live in RunTimeSettings (run_time_settings.h), and the file's bytes
// there are written back as read.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr std::size_t kSettingsSize = 832;
inline constexpr std::uint8_t kSettingsMarker = 28;
inline constexpr std::size_t kSettingsNameWidth = 256;
// "Max Stage" value meaning an unlimited game.
inline constexpr int kUnlimitedStages = 6;
// The bytes kept for RunTimeSettings values, in unusedBytes.
inline constexpr std::size_t kStoredAssistTickOffset = 11;
inline constexpr std::size_t kStoredArrowImagesOffset = 32;
inline constexpr std::size_t kStoredArrowFramesOffset = 33;
inline constexpr std::size_t kStoredSortMethodOffset = 44;

struct Settings {
  std::uint8_t marker = kSettingsMarker;      // 0
  std::uint8_t difficulty = 4;                // 1  "Difficulty" 0..9
  std::uint8_t announcer = 1;                 // 2  "Announcer" OFF/ON
  std::uint8_t revive = 1;                    // 3  "Revive (2P Mode)"
  std::uint8_t gameOver = 1;                  // 4  "Game Over": END OF MUSIC/ARCADE
  std::uint8_t dangerDisplay = 1;             // 5  "Danger Display"
  std::uint8_t bgBrightness = 80;             // 6  "BG Brightness" percent
  std::uint8_t aviQuality = 5;                // 7  "AVI Quality" OFF,1..10
  std::uint8_t maxStage = 3;                  // 8  "Max Stage" 1..5, 6 = Unlimited
  std::uint8_t comboType = 1;                 // 9  "Combo Type": ORIGINAL/MAX
  std::uint8_t autoPlay = 1;                  // 10 "Auto Play": 0 = ON, 1 = OFF
  std::uint8_t defaultDifficulty = 0;         // 12 "Default Difficulty"
  std::uint8_t defaultSortMethod = 0;         // 13 "Default Sort Method" 0..6
  std::uint8_t svpQuality = 5;                // 14 "SVP Quality"
  std::uint8_t numberToUse = 1;               // 15 "Number to Use": SINGLE/MULTIPLE
  std::uint8_t processBgScripts = 1;          // 16 "Process BG Scripts"
  std::int32_t pluginToUse = 0;               // 20 "Plug-in to Use": 0 = (RANDOM)
  std::uint8_t breakStageAfter = 4;           // 24 "Break Stage After"
  std::uint8_t timeLimit = 1;                 // 25 "Time Limit"
  std::uint8_t userProfiles = 1;              // 26 "User Profiles"
  std::int32_t folderIndex = 0;               // 28 remembered collection index
  // 32, 33 kept as read
  std::uint8_t extraStages = 2;               // 34 "Extra Stages": OFF/RANDOM/CHOICE
  std::uint8_t channels = 1;                  // 35 "Channels": MONO/STEREO
  std::uint8_t frequency = 2;                 // 36 "Frequency": 11/22/44 KHz
  std::uint8_t resolution = 1;                // 37 "Resolution": 8-bit/16-bit
  std::uint8_t volume = 75;                   // 38 "Volume" percent
  std::uint8_t screen = 0;                    // 39 "Screen": WINDOW/FULLSCREEN
  std::uint8_t showFps = 1;                   // 40 "Show FPS": 0 = ON
  std::uint8_t showBeat = 1;                  // 41 "Show Beat": 0 = ON
  std::uint8_t displayLyrics = 1;             // 42 "Display Lyrics"
  std::uint8_t sortBy = 1;                    // 43 "Sort By": GENRE/FOLDER
  // 44 kept as read
  std::uint8_t attractDemo = 1;               // 45 "Attract/Demo"
  std::uint8_t profileCursor[2] = {0, 0};     // 46, 47
  char skinName[kSettingsNameWidth] = "Default";          // 48
  char announcerSet[kSettingsNameWidth] = "Default";      // 304
  char soundEffectSet[kSettingsNameWidth] = "Default";    // 560
  std::uint16_t editTimings[4] = {50, 90, 115, 140};      // 816 "Edit Timings"
  std::int32_t globalGap = 0;                 // 824 "Global GAP" ms
  std::uint8_t randomAnimations = 3;          // 828 "Random Animations"
  // Bytes no field uses (the run-time bytes among them), kept so that they
  // are written back as read.
  std::array<std::uint8_t, kSettingsSize> unusedBytes{};

  // The file stores these three the other way round: 0 is ON.
  bool AutoPlayOn() const { return autoPlay == 0; }
  bool ShowFpsOn() const { return showFps == 0; }
  bool ShowBeatOn() const { return showBeat == 0; }
  void SetAutoPlay(bool on) { autoPlay = on ? 0 : 1; }
  void SetShowFps(bool on) { showFps = on ? 0 : 1; }
  void SetShowBeat(bool on) { showBeat = on ? 0 : 1; }
};

// Byte image <-> record, field by field (little-endian).
std::array<std::uint8_t, kSettingsSize> EncodeSettings(const Settings& settings);
Settings DecodeSettings(const std::array<std::uint8_t, kSettingsSize>& bytes);
// Brings every field into range in table order, with the Default Sort Method
// cross rule. Skin and sound-set names are checked later, when the lists of
// skins and sound sets are made.
void BringSettingsIntoRange(Settings& settings, int pluginCount);

// The bytes the file keeps for RunTimeSettings values, as read.
struct StoredRunTimeBytes {
  std::uint8_t assistTick = 0;
  std::uint8_t arrowImagesLoaded = 0;
  std::uint8_t arrowFrameCount = 0;
  std::uint8_t currentSortMethod = 0;
};
StoredRunTimeBytes StoredRunTimeValues(const Settings& settings);
// The sort method a run starts from: the stored byte brought to 0..1 (the
// title menu and the main flow set it again before song select).
std::uint8_t StoredSortMethod(const Settings& settings);

}  // namespace kv
