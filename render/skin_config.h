#pragma once
// The skin record read from a skin's kvr2-skin.cfg: credits, colours and a
// few layout values, and the skin list.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct Settings;

inline constexpr int kMaxSkins = 64;
inline constexpr int kSkinNameWidth = 256;
inline constexpr int kSkinAuthorMax = 255;
inline constexpr int kMaxFolderColours = 256;
inline constexpr int kMaxSongColours = 256;
inline constexpr int kMaxComboColours = 32;
inline constexpr int kStageColourCount = 6;
inline constexpr const char* kSkinConfigFile = "kvr2-skin.cfg";

struct SkinRecord {
  // The folder under Skins whose files are loaded (UseSkin); no read of a
  // configuration changes it.
  std::string name = "Default";
  std::string author = "(Unknown)";
  // Kept from the previous skin when the new one does not set them.
  std::array<std::uint32_t, kMaxFolderColours> folderColours{};
  int folderColourCount = 0;
  std::uint32_t folderNameColour = 0;
  std::uint32_t freezeMin = 0;
  std::uint32_t freezeMax = 0;
  std::array<std::uint32_t, kMaxSongColours> songColours{};
  int songColourCount = 0;
  // Reset on every read.
  std::uint32_t shadowSong = 0;
  std::uint32_t shadowCourse = 0;
  std::uint32_t shadowTitle = 0;
  std::uint32_t regPerfect = 0xFEFE56;
  std::uint32_t regGreat = 0x02FB5F;
  std::array<std::uint32_t, kMaxComboColours> comboPerfect{0x0091FF};
  int comboPerfectCount = 1;
  std::array<std::uint32_t, kMaxComboColours> comboGreat{0x0091FF};
  int comboGreatCount = 1;
  std::array<std::uint32_t, kStageColourCount> stageColours{0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                            0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  std::uint32_t selectSongModifier = 0xFFFFFF;
  int panelTop = 6;       // "GamePlay_PanelTop=", at most 10
  int modLeft = 262;      // "GamePlay_ModLeft=", at least 242
  int modRight = 380;     // "GamePlay_ModRight=", at most 400
  int modWidth = 140;     // "GamePlay_ModWidth=", at least 50
  // Fixed layout values (no key).
  int stageHeaderX = 290;
  int profileStyleTimeLimit = 30;   // seconds: profile select, style select
  int songCourseTimeLimit = 60;     // seconds: course select, song select
  int optionsTimeLimit = 30;        // seconds: game options
  int resultsTimeLimit = 30;        // seconds: results
};

// Resets the fields that every read resets.
void ResetSkinRecord(SkinRecord& skin);
// One number of a value list: hexadecimal when it holds any of A-F, a-f, x
// (x counts as a 0 digit, low 24 bits kept, any other character gives 0),
// else a decimal real truncated. The number runs to the next comma.
std::uint32_t ParseSkinNumber(std::string_view text);
// The comma-separated list that starts at text; at most limit values.
std::vector<std::uint32_t> ParseSkinList(std::string_view text, std::size_t limit);
// Applies a whole kvr2-skin.cfg text to the record (after ResetSkinRecord),
// logging each line.
void ApplySkinConfigText(SkinRecord& skin, std::string_view text);
// Reads Skins/<skin.name>/kvr2-skin.cfg into the record: 1 read, 0 missing.
int ReadSkinConfig(SkinRecord& skin);

// Hold-arrow pulse tables computed from FreezeMin/FreezeMax.
inline constexpr int kHoldColourCount = 16;
struct HoldColourTables {
  std::array<std::uint32_t, kHoldColourCount> colours{};
  std::array<std::uint32_t, kHoldColourCount> greys{};
};
HoldColourTables ComputeHoldColourTables(std::uint32_t freezeMin, std::uint32_t freezeMax);

// Skin list: entry 0 "Default", then the other skins (folders under Skins
// holding kvr2-skin.cfg) sorted ignoring case. Sets the settings' skin name
// to "Default" when it names none of them. The list holds at least Default.
std::vector<std::string> BuildSkinList(Settings& settings);
// The same over a given folder and current name (for tests and tools).
std::vector<std::string> ListSkins(const std::string& skinsFolder, std::string& currentSkin);

}  // namespace kv
