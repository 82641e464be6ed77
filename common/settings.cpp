/*
 * Converts Settings to and from a byte array of fixed size and limits loaded values to their
 * ranges. DecodeSettings first keeps the whole array in unusedBytes and EncodeSettings starts from
 * that copy, so bytes without a field survive a load and save. Decoding checks no ranges;
 * BringSettingsIntoRange is a separate step for the caller. Encoding and decoding must visit the
 * same offsets in the same order.
 */
#include "common/settings.h"

#include <algorithm>
#include <span>

#include "common/bytes.h"
#include "common/run_time_settings.h"

namespace kv {
namespace {

// Non-negative remainder: a negative stored index must not become a negative
// list position.
std::int32_t Wrap(std::int32_t value, std::int32_t count) {
  // Also keeps the remainder below from dividing by zero.
  if (count <= 0) return 0;
  // The remainder takes the sign of value: -1 % 4 is -1, which the next line turns into 3.
  std::int32_t r = value % count;
  return r < 0 ? r + count : r;
}

std::uint8_t AtMost(std::uint8_t value, std::uint8_t top) { return value > top ? top : value; }

// Upper limits of the four edit timings: a stored 200 in the first becomes 50, while smaller
// values pass the cap unchanged.
constexpr std::uint16_t kTimingDefaults[4] = {50, 90, 115, 140};

}  // namespace

std::array<std::uint8_t, kSettingsSize> EncodeSettings(const Settings& s) {
  // The writes below replace only the bytes that have a field; gaps such as byte 27 keep what was
  // read.
  std::array<std::uint8_t, kSettingsSize> bytes = s.unusedBytes;
  ByteWriter w{std::span<std::uint8_t>(bytes)};
  w.At(0);
  for (std::uint8_t v : {s.marker, s.difficulty, s.announcer, s.revive, s.gameOver, s.dangerDisplay, s.bgBrightness,
                         s.aviQuality, s.maxStage, s.comboType, s.autoPlay}) {
    w.U8(v);
  }
  // Steps over the stored assist tick, which has no field here and must keep its old value.
  w.At(kStoredAssistTickOffset + 1);
  for (std::uint8_t v : {s.defaultDifficulty, s.defaultSortMethod, s.svpQuality, s.numberToUse, s.processBgScripts}) {
    w.U8(v);
  }
  w.At(20);
  w.I32(s.pluginToUse);
  w.U8(s.breakStageAfter);
  w.U8(s.timeLimit);
  w.U8(s.userProfiles);
  w.At(28);
  w.I32(s.folderIndex);
  w.At(kStoredArrowFramesOffset + 1);
  for (std::uint8_t v : {s.extraStages, s.channels, s.frequency, s.resolution, s.volume, s.screen, s.showFps,
                         s.showBeat, s.displayLyrics, s.sortBy}) {
    w.U8(v);
  }
  w.At(kStoredSortMethodOffset + 1);
  for (std::uint8_t v : {s.attractDemo, s.profileCursor[0], s.profileCursor[1]}) w.U8(v);
  w.At(48);
  for (const char* field : {s.skinName, s.announcerSet, s.soundEffectSet}) {
    // Copies on past an early terminator, then writes a zero as the last byte of the width.
    for (std::size_t i = 0; i + 1 < kSettingsNameWidth; ++i) w.U8(static_cast<std::uint8_t>(field[i]));
    w.U8(0);
  }
  for (std::uint16_t t : s.editTimings) w.U16(t);
  w.I32(s.globalGap);
  w.U8(s.randomAnimations);
  return bytes;
}

Settings DecodeSettings(const std::array<std::uint8_t, kSettingsSize>& bytes) {
  Settings s;
  // StoredRunTimeValues and EncodeSettings both depend on this copy.
  s.unusedBytes = bytes;
  ByteReader r{std::span<const std::uint8_t>(bytes)};
  for (std::uint8_t* v : {&s.marker, &s.difficulty, &s.announcer, &s.revive, &s.gameOver, &s.dangerDisplay,
                          &s.bgBrightness, &s.aviQuality, &s.maxStage, &s.comboType, &s.autoPlay}) {
    *v = r.U8();
  }
  r.At(kStoredAssistTickOffset + 1);
  for (std::uint8_t* v : {&s.defaultDifficulty, &s.defaultSortMethod, &s.svpQuality, &s.numberToUse,
                          &s.processBgScripts}) {
    *v = r.U8();
  }
  r.At(20);
  s.pluginToUse = r.I32();
  s.breakStageAfter = r.U8();
  s.timeLimit = r.U8();
  s.userProfiles = r.U8();
  r.At(28);
  s.folderIndex = r.I32();
  r.At(kStoredArrowFramesOffset + 1);
  for (std::uint8_t* v : {&s.extraStages, &s.channels, &s.frequency, &s.resolution, &s.volume, &s.screen, &s.showFps,
                          &s.showBeat, &s.displayLyrics, &s.sortBy}) {
    *v = r.U8();
  }
  r.At(kStoredSortMethodOffset + 1);
  for (std::uint8_t* v : {&s.attractDemo, &s.profileCursor[0], &s.profileCursor[1]}) *v = r.U8();
  r.At(48);
  // Texts keep their whole stored width (bytes after the terminator
  // included) so that a load-save round trip writes the file back unchanged.
  for (char* field : {s.skinName, s.announcerSet, s.soundEffectSet}) {
    for (std::size_t i = 0; i < kSettingsNameWidth; ++i) field[i] = static_cast<char>(r.U8());
    // Ends the text even when the file fills the whole width without a terminator.
    field[kSettingsNameWidth - 1] = '\0';
  }
  for (std::uint16_t& t : s.editTimings) t = r.U16();
  s.globalGap = r.I32();
  s.randomAnimations = r.U8();
  return s;
}

// AtMost and clamp stop at the limit, while a remainder wraps round: a stored 12 becomes 9 for
// difficulty but 1 for aviQuality.
void BringSettingsIntoRange(Settings& s, int pluginCount) {
  s.difficulty = AtMost(s.difficulty, 9);
  s.announcer = AtMost(s.announcer, 1);
  s.revive = AtMost(s.revive, 1);
  s.gameOver = AtMost(s.gameOver, 1);
  s.dangerDisplay = AtMost(s.dangerDisplay, 1);
  s.bgBrightness = std::clamp<std::uint8_t>(s.bgBrightness, 50, 100);
  s.aviQuality = s.aviQuality % 11;
  s.maxStage = std::clamp<std::uint8_t>(s.maxStage, 1, 6);
  s.comboType = AtMost(s.comboType, 1);
  s.autoPlay = AtMost(s.autoPlay, 1);
  s.defaultDifficulty = s.defaultDifficulty % 3;
  // Has to come before the sortBy test further down: a stored 7 wraps to 0 here, and that test may
  // then turn the 0 into 1.
  s.defaultSortMethod = s.defaultSortMethod % 7;
  s.svpQuality = s.svpQuality % 11;
  s.numberToUse = AtMost(s.numberToUse, 1);
  s.processBgScripts = AtMost(s.processBgScripts, 1);
  // Position 0 exists even without plugins, hence the + 1: with 3 plugins the range is 0..3, so 4
  // becomes 0 and -1 becomes 3. A negative count is taken as none.
  s.pluginToUse = Wrap(s.pluginToUse, (pluginCount < 0 ? 0 : pluginCount) + 1);
  s.breakStageAfter = s.breakStageAfter % 11;
  s.timeLimit = AtMost(s.timeLimit, 1);
  s.userProfiles = AtMost(s.userProfiles, 1);
  // The folder index is reduced once the song table is loaded.
  s.extraStages = s.extraStages % 3;
  s.channels = AtMost(s.channels, 1);
  s.frequency = AtMost(s.frequency, 2);
  s.resolution = AtMost(s.resolution, 1);
  // Reduced to 0..100, then down to a multiple of 5: 73 gives 70, 100 stays, 101 gives 0 and 255
  // gives 50.
  s.volume = static_cast<std::uint8_t>(s.volume % 101 / 5 * 5);
  s.screen = AtMost(s.screen, 1);
  s.showFps = AtMost(s.showFps, 1);
  s.showBeat = AtMost(s.showBeat, 1);
  s.displayLyrics = AtMost(s.displayLyrics, 1);
  s.sortBy = AtMost(s.sortBy, 1);
  // Separated collections by genre have no plain "All Music" form.
  if (s.sortBy == 0 && s.defaultSortMethod == 0) s.defaultSortMethod = 1;
  s.attractDemo = AtMost(s.attractDemo, 1);
  // Profile cursors are reduced by profile select; names are checked against
  // the skin and sound-set lists when those are made.
  for (int i = 0; i < 4; ++i) s.editTimings[i] = std::min(s.editTimings[i], kTimingDefaults[i]);
  for (int i = 1; i < 4; ++i) {
    if (s.editTimings[i] < s.editTimings[i - 1]) ++s.editTimings[i];
  }
  s.globalGap = std::clamp(s.globalGap, -1000, 1000);
  s.randomAnimations = s.randomAnimations % 4;
}

// Reads the array copy, since these bytes have no field of their own; it holds what was loaded,
// not what RunTimeSettings has now.
StoredRunTimeBytes StoredRunTimeValues(const Settings& s) {
  const auto& b = s.unusedBytes;
  return {b[kStoredAssistTickOffset], b[kStoredArrowImagesOffset], b[kStoredArrowFramesOffset],
          b[kStoredSortMethodOffset]};
}

// Any stored value above 1 comes back as 1, so a 5 gives 1.
std::uint8_t StoredSortMethod(const Settings& s) { return AtMost(StoredRunTimeValues(s).currentSortMethod, 1); }

}  // namespace kv
