#pragma once
// Step statistics: for every chart of a song its length, arrows, jumps,
// off-beat steps and freeze time, turned into the five groove-radar values
// that the song database keeps, with a report in the log.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/song_format.h"

namespace kv {

struct Song;

inline constexpr int kRadarCount = 5;  // stream, voltage, air (jumps), freeze, chaos (off-beat)

// Everything one analysis found (the log report's figures).
struct ChartStatistics {
  bool found = false;         // true when the analysis ran to its end
  std::array<double, kRadarCount> radar{};
  std::int32_t songLengthMs = 0;
  double lastArrowMs = 0.0;   // when the last arrow is due (or its freeze ends), from the first beat
  int arrows = 0;
  int jumps = 0;
  int offbeatSteps = 0;
  double offbeatWeight = 0.0;
  double freezeMs = 0.0;
};

// The tempo lists of a song file as the statistics read them (the song
// file's HeaderTiming(); without a start tempo song.bpm is used).
using StatisticsTempo = SongTiming;

// Tempos and stops of a song file are held to these limits before they are
// summed, so that no figure the database keeps can overflow: a tempo above 0
// and below the lowest is raised to it, a higher one than the highest
// lowered; a stop is held to 0..kMaxStatisticsStopMs.
inline constexpr double kMinStatisticsBpm = 1.0;
inline constexpr double kMaxStatisticsBpm = 100000.0;
inline constexpr double kMaxStatisticsStopMs = 600000.0;
// A tempo of 0 or below stays as it is (no time passes under it).
double HeldBpm(double bpm);
double HeldStopMs(double ms);
// One line per tempo or stop of the lists that the limits change, for a song
// author ("#FREEZE: stop at 2 of 1e+308 ms is held to 600000 ms").
std::vector<std::string> TempoLimitNotes(const StatisticsTempo& tempo);

// Analyses every chart of the song whose feet rating is above 0 and stores
// the radar values and the song length in song. The start tempo is the
// file's (song.bpm when the file has none); song.title names the song in
// the report. A file that cannot be opened changes nothing.
void analyseSong(const std::string& path, Song& song);
// The same for a song file read already. Each chart's figures are appended
// to results when given.
void AnalyseSongFile(const SongFile& file, Song& song, std::vector<ChartStatistics>* results = nullptr);
// The same for text of the game's own format, read and prepared already
// (comments blanked).
void analyseSongText(std::string_view text, Song& song, std::vector<ChartStatistics>* results = nullptr);

// One chart: steps as the song file found them, header the chart's name in
// the report ("#SINGLE:BASIC:5:"). False (radar untouched) when the chart is
// missing, unterminated or has no arrows. Sets song.songLength on success.
bool analyseChart(const ChartSteps& chart, const std::string& header, bool twoPads, double radar[kRadarCount],
                  Song& song, const StatisticsTempo& tempo, ChartStatistics* result = nullptr);
// The chart of index 0..13 with that feet rating.
ChartKey StatisticsKey(int chartIndex, int feet);

// The walk and the figures for one step text, without the log.
ChartStatistics AnalyseSteps(std::string_view steps, bool twoPads, double startBpm, const StatisticsTempo& tempo);
// The same for a chart's events; sizeHint is about how many there are.
// exactTiming (the charts a format lists, whose rows lie anywhere): each
// step's time as the stage plays it, with the tempo changes, stops, delays
// and warps at their own positions, and the notes a warp jumps over left
// out; otherwise the step text's walk, each tempo from the step after it.
ChartStatistics AnalyseEvents(StepEvents reader, std::size_t sizeHint, bool twoPads, double startBpm,
                              const StatisticsTempo& tempo, bool exactTiming = false);

// "#%s:%s:%d:" for chart index 0..13 and a rating.
std::string ChartHeader(int chartIndex, int feet);

}  // namespace kv
