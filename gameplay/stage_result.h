#pragma once
// A player's result of one stage: 36 32-bit words, filled by the stage and
// completed by the results screen.
#include <array>
#include <cstdint>
#include <cstring>

#include "gameplay/press_offsets.h"

namespace kv {

inline constexpr int kStageResultWords = 36;

struct StageResult {
  std::array<std::int32_t, kStageResultWords> words{};
  // Not one of the words: the judged presses' offsets, for the read-out.
  PressOffsets pressOffsets;

  // Words 0..4: judgement counts (Perfect first).
  std::int32_t& Count(int grade) { return words[grade]; }
  std::int32_t& FreezeOk() { return words[5]; }
  std::int32_t& GradeWord() { return words[6]; }
  std::int32_t& TotalSteps() { return words[7]; }
  std::int32_t& MaxCombo() { return words[8]; }
  std::int32_t& LifeLeft() { return words[9]; }
  std::int32_t& JumpsCompleted() { return words[10]; }
  double Score() const { return ReadDouble(12); }
  void SetScore(double v) { WriteDouble(12, v); }
  double RunningTotal() const { return ReadDouble(14); }
  void SetRunningTotal(double v) { WriteDouble(14, v); }
  std::int32_t& CourseTimeSurvived() { return words[16]; }
  // Mines in the chart (the charts' sum in a course); 0 for a chart without
  // any, whose results show no mine count.
  std::int32_t& ChartMines() { return words[17]; }
  double CoursePercentage() const { return ReadDouble(18); }
  void SetCoursePercentage(double v) { WriteDouble(18, v); }
  std::int32_t& MaxDancePoints() { return words[20]; }
  std::int32_t& DancePoints() { return words[21]; }
  std::int32_t& ChartFreezes() { return words[22]; }
  std::int32_t& ChartJumps() { return words[23]; }
  std::int32_t& AchievedRadar(int i) { return words[24 + i]; }
  std::int32_t& ChartRadar(int i) { return words[29 + i]; }
  // Word 34 refers to the stage's Song: kept as a song table index here.
  std::int32_t& SongIndex() { return words[34]; }
  // Mines stepped on or held through (charts from song packs).
  std::int32_t& MinesHit() { return words[35]; }

  // Read-only views of the same words.
  std::int32_t Count(int grade) const { return words[grade]; }
  std::int32_t FreezeOk() const { return words[5]; }
  std::int32_t GradeWord() const { return words[6]; }
  std::int32_t TotalSteps() const { return words[7]; }
  std::int32_t MaxCombo() const { return words[8]; }
  std::int32_t LifeLeft() const { return words[9]; }
  std::int32_t JumpsCompleted() const { return words[10]; }
  std::int32_t CourseTimeSurvived() const { return words[16]; }
  std::int32_t ChartMines() const { return words[17]; }
  std::int32_t MaxDancePoints() const { return words[20]; }
  std::int32_t DancePoints() const { return words[21]; }
  std::int32_t ChartFreezes() const { return words[22]; }
  std::int32_t ChartJumps() const { return words[23]; }
  std::int32_t AchievedRadar(int i) const { return words[24 + i]; }
  std::int32_t ChartRadar(int i) const { return words[29 + i]; }
  std::int32_t SongIndex() const { return words[34]; }
  std::int32_t MinesHit() const { return words[35]; }

 private:
  double ReadDouble(int word) const {
    // The casts to unsigned stop sign extension. The low word of 0.1 is 0x9999999A, negative as an
    // int32_t; widened with its sign it would fill the upper half with ones and spoil the value.
    std::uint64_t bits = static_cast<std::uint32_t>(words[word]) |
                         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(words[word + 1])) << 32);
    double v;
    // Copied as bytes because the array is aligned only for 32-bit integers and may not be read
    // through a double pointer.
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void WriteDouble(int word, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Low half first: 1.5 has the bits 0x3FF8000000000000, so SetScore(1.5) stores 0 in word 12
    // and 0x3FF80000 in word 13.
    words[word] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    words[word + 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  }
};

}  // namespace kv
