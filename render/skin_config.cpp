/*
 * Turns the text of a skin configuration into fields of a SkinRecord and computes the hold-arrow
 * pulse tables. ApplySkinConfigText walks the text line by line, remembers the current section and
 * hands each line to that section's reader, which tries its keys on it. Values go through ValueOf,
 * ParseValues and ParseItem; a missing key or a value without a number leaves the field as it was.
 * That is why ResetSkinRecord has to run first: otherwise values of the previous skin stay in
 * fields meant to start from defaults.
 */
#include "render/skin_config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "common/log.h"
#include "common/text.h"

namespace kv {
namespace {

enum class Section { kNone, kCredits, kColours, kPositions };

// One such letter anywhere makes the whole item hexadecimal. Only the lower-case x counts, so
// "0XFF" is hexadecimal through its F and then gives 0 at the X.
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lets a "0x" prefix pass as two leading zeros: "0xFF" runs 0, 0, 15, 15 and gives 255.
  if (c == 'x') return 0;
  return -1;
}

// One item (the text up to a comma); nothing when it holds no number.
std::optional<std::int64_t> ParseItem(std::string_view item) {
  // Without a letter the digits are decimal: "100" is 100 but "0x100" is 256. An exponent is not
  // possible, since "1e3" is read as hexadecimal 483.
  if (std::any_of(item.begin(), item.end(), IsHexLetter)) {
    std::uint32_t value = 0;
    for (char c : item) {
      const int digit = HexDigit(c);
      // A space counts too, so " 0xFF" after a comma gives 0, while the decimal branch skips
      // leading spaces.
      if (digit < 0) return 0;
      value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFFF;
    }
    return value;
  }
  // strtod needs a terminated string, which a view into the line is not.
  const std::string text(item);
  const char* begin = text.c_str();
  char* end = nullptr;
  const double real = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  // Clamped before the cast because converting a double outside the integer's range is undefined.
  // NaN cannot arrive here: its spelling holds an "a" and takes the hexadecimal branch.
  constexpr double kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int64_t>(std::clamp(real, kLow, kHigh));
}

// Stops at the first item without a number, so "1,,3" gives just 1, while a malformed hexadecimal
// item gives 0 and the list goes on.
std::vector<std::int64_t> ParseValues(std::string_view text, std::size_t limit) {
  std::vector<std::int64_t> values;
  while (values.size() < limit) {
    const std::size_t comma = text.find(',');
    const std::optional<std::int64_t> value = ParseItem(text.substr(0, comma));
    if (!value) break;
    values.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return values;
}

// The value text of key in line (after "=", or one character later with
// skip 1); nothing when the key is absent.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key, std::size_t skip = 0) {
  // The key is found anywhere in the line, not just at its start, so a new key must not be the
  // tail of another key in the same section.
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  // The clamp matters with skip 1: a line ending right after "=" would start one past its end, and
  // substr would throw.
  const std::size_t start = std::min(line.size(), at + key.size() + skip);
  return line.substr(start);
}

void ReadColour(std::string_view line, std::string_view key, std::uint32_t& field, std::size_t skip = 0) {
  const auto value = ValueOf(line, key, skip);
  if (!value) return;
  const auto values = ParseValues(*value, 1);
  // A negative decimal wraps: -1 becomes 0xFFFFFFFF.
  if (!values.empty()) field = static_cast<std::uint32_t>(values[0]);
}

template <std::size_t N>
void ReadList(std::string_view line, std::string_view key, std::array<std::uint32_t, N>& list, int* count,
              bool logValues) {
  const auto value = ValueOf(line, key);
  if (!value) return;
  // The limit N keeps the writes below inside the array.
  const auto values = ParseValues(*value, N);
  if (values.empty()) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    list[i] = static_cast<std::uint32_t>(values[i]);
    if (logValues) LogPrintf("%d=%x,", static_cast<int>(i), list[i]);
  }
  if (logValues) LogWrite("\n");
  // Entries past the count keep their older values. Without a count, as for the stage colours, a
  // list of two changes the first two and leaves the other four.
  if (count != nullptr) *count = static_cast<int>(values.size());
}

void ReadPosition(std::string_view line, std::string_view key, int& field, int low, int high) {
  const auto value = ValueOf(line, key);
  if (!value) return;
  const auto values = ParseValues(*value, 1);
  if (values.empty()) return;
  field = static_cast<int>(std::clamp<std::int64_t>(values[0], low, high));
}

// Every key is tried on every line, so the order of keys in the configuration does not matter.
void ReadColoursLine(SkinRecord& skin, std::string_view line) {
  ReadList(line, "Folders=", skin.folderColours, &skin.folderColourCount, true);
  ReadColour(line, "FolderCr=", skin.folderNameColour);
  ReadColour(line, "ShadowCr_Song=", skin.shadowSong);
  ReadColour(line, "ShadowCr_Course=", skin.shadowCourse);
  ReadColour(line, "ShadowCr_Title=", skin.shadowTitle);
  ReadColour(line, "FreezeMin=", skin.freezeMin);
  ReadColour(line, "FreezeMax=", skin.freezeMax);
  ReadList(line, "Songs=", skin.songColours, &skin.songColourCount, true);
  ReadColour(line, "RegPerfect=", skin.regPerfect);
  ReadColour(line, "RegGreat=", skin.regGreat);
  ReadList(line, "ComboPerfect=", skin.comboPerfect, &skin.comboPerfectCount, false);
  ReadList(line, "ComboGreat=", skin.comboGreat, &skin.comboGreatCount, false);
  ReadList(line, "Stages=", skin.stageColours, nullptr, false);
  // The modifier colour's value starts one character after the "=".
  ReadColour(line, "SelectSong_Modifier=", skin.selectSongModifier, 1);
}

void ReadPositionsLine(SkinRecord& skin, std::string_view line) {
  // These stand for "no bound" on the open side. "GamePlay_PanelTop=25" gives 10 and
  // "GamePlay_ModLeft=100" gives 242.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  ReadPosition(line, "GamePlay_PanelTop=", skin.panelTop, kMin, 10);
  ReadPosition(line, "GamePlay_ModLeft=", skin.modLeft, 242, kMax);
  ReadPosition(line, "GamePlay_ModRight=", skin.modRight, kMin, 400);
  ReadPosition(line, "GamePlay_ModWidth=", skin.modWidth, 50, kMax);
}

}  // namespace

// Copies defaults field by field, because the name, folder and song colours and freeze colours
// must survive. A new field that should reset on each read has to be added here.
void ResetSkinRecord(SkinRecord& skin) {
  const SkinRecord defaults;
  skin.author = defaults.author;
  skin.shadowSong = defaults.shadowSong;
  skin.shadowCourse = defaults.shadowCourse;
  skin.shadowTitle = defaults.shadowTitle;
  skin.regPerfect = defaults.regPerfect;
  skin.regGreat = defaults.regGreat;
  skin.comboPerfect = defaults.comboPerfect;
  skin.comboPerfectCount = defaults.comboPerfectCount;
  skin.comboGreat = defaults.comboGreat;
  skin.comboGreatCount = defaults.comboGreatCount;
  skin.stageColours = defaults.stageColours;
  skin.selectSongModifier = defaults.selectSongModifier;
  skin.panelTop = defaults.panelTop;
  skin.modLeft = defaults.modLeft;
  skin.modRight = defaults.modRight;
  skin.modWidth = defaults.modWidth;
  skin.stageHeaderX = defaults.stageHeaderX;
  skin.profileStyleTimeLimit = defaults.profileStyleTimeLimit;
  skin.songCourseTimeLimit = defaults.songCourseTimeLimit;
  skin.optionsTimeLimit = defaults.optionsTimeLimit;
  skin.resultsTimeLimit = defaults.resultsTimeLimit;
}

std::uint32_t ParseSkinNumber(std::string_view text) {
  const auto values = ParseValues(text, 1);
  return values.empty() ? 0 : static_cast<std::uint32_t>(values[0]);
}

std::vector<std::uint32_t> ParseSkinList(std::string_view text, std::size_t limit) {
  std::vector<std::uint32_t> out;
  for (std::int64_t v : ParseValues(text, limit)) out.push_back(static_cast<std::uint32_t>(v));
  return out;
}

void ApplySkinConfigText(SkinRecord& skin, std::string_view text) {
  // Lines before the first marker are logged but set nothing.
  Section section = Section::kNone;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    if (line.empty()) continue;
    LogWrite(line);
    LogWrite("\n");
    if (line.find("[CREDITS]") != std::string_view::npos) section = Section::kCredits;
    if (line.find("[COLOURS]") != std::string_view::npos || line.find("[COLORS]") != std::string_view::npos) {
      section = Section::kColours;
    }
    // Tested last, so this marker wins when a line holds several.
    const bool positionsMarker = line.find("[POSITIONS]") != std::string_view::npos;
    if (positionsMarker) section = Section::kPositions;
    if (!positionsMarker) {
      if (section == Section::kCredits) {
        if (const auto author = ValueOf(line, "Author=")) {
          skin.author = std::string(author->substr(0, kSkinAuthorMax));
        }
      } else if (section == Section::kColours) {
        ReadColoursLine(skin, line);
      }
    }
    if (section == Section::kPositions) ReadPositionsLine(skin, line);
  }
}

HoldColourTables ComputeHoldColourTables(std::uint32_t freezeMin, std::uint32_t freezeMax) {
  HoldColourTables tables;
  for (int k = 0; k < kHoldColourCount; ++k) {
    // t climbs 0 to 7 and falls back to 0, so entries 0 and 15 are freezeMin and entries 7 and 8
    // are freezeMax.
    const int t = std::min(k, 15 - k);  // r = t / 7, computed exactly
    std::uint32_t colour = 0;
    for (int shift : {16, 8, 0}) {
      const int high = static_cast<int>((freezeMax >> shift) & 0xFF);
      const int low = static_cast<int>((freezeMin >> shift) & 0xFF);
      // Each channel is mixed apart and stays within 255, so none spills into its neighbour. From
      // 0 to 255 at k = 3: 765 / 7 gives 109.
      colour |= static_cast<std::uint32_t>((high * t + low * (7 - t)) / 7) << shift;
    }
    tables.colours[k] = colour;
    // The greys run from 64 to 112 whatever the freeze colours are; k = 3 gives 592 / 7 = 84,
    // stored as 0x545454.
    const auto grey = static_cast<std::uint32_t>((64 * (7 - t) + 112 * t) / 7);
    tables.greys[k] = grey << 16 | grey << 8 | grey;
  }
  return tables;
}

}  // namespace kv
