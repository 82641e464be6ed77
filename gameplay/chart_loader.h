#pragma once
// The chart loader: when a stage starts it reads the song file (through the
// song-format seam, library/song_format.h), turns each joined player's chart
// into the player's Chart (modifiers applied as the steps are read) and fills
// the tempo lists the caller hands in.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/chart.h"
#include "gameplay/player_play.h"

namespace kv {

struct CourseEntry;
struct Song;

class SongFile;

// What the loader takes from outside the song file (the stage fills it from
// the settings and the loaded arrow set).
struct LoadChartOptions {
  std::int32_t globalGap = 0;          // Settings "Global GAP", ms
  std::uint8_t comboTypeSetting = 1;   // Settings "Combo Type": 0 ORIGINAL, 1 MAX
  // The loaded arrow set colours notes by their beat (16 frames per column,
  // one colour bank) rather than the other sets' 12 frames per column.
  bool noteArrowSet = true;
  int holdImagesPerColumn = 6;         // the skin's freeze-arrow pictures per column
  std::function<int()> random;         // 0..32767 for SHUFFLE (the stage's source); every draw 0 when empty
  std::vector<std::string>* authorNotes = nullptr;  // what the reader ignored or could not use
};
// ".\Songs\group\folder\file" (test play: "group\folder\file"), "/" separated.
std::string ChartFilePath(const std::string& group, const std::string& folder, const std::string& file,
                          bool testPlay);

// Loads the chart of every joined player (only the first in a BATTLE stage,
// which fills both) from the song file (read by the format its extension
// names), into the players and tempo (emptied first; the first loaded
// chart's own timing, when its format gives it one, replaces the song's).
// 1 on success, 0 on failure.
int LoadChart(const std::string& group, const std::string& folder, const std::string& file, PlayerPlay* players,
              int playerCount, TempoLists& tempo, const LoadChartOptions& options, bool testPlay = false);
// The same for a file path, into the caller's tempo lists as they stand
// (lists already filled are kept).
int LoadChartFile(const std::string& path, PlayerPlay* players, int playerCount, TempoLists& tempo,
                  const LoadChartOptions& options);
// The same for a song file read already; path only names it in the log.
int LoadChartSongFile(const SongFile& file, std::string_view path, PlayerPlay* players, int playerCount,
                      TempoLists& tempo, const LoadChartOptions& options);
// The same for text of the game's own format already in memory (CR-LF and
// comments handled here).
int LoadChartText(std::string text, std::string_view path, PlayerPlay* players, int playerCount,
                  TempoLists& tempo, const LoadChartOptions& options);

// "%s:%s:%d:" of the player's style word (COUPLE for BATTLE), difficulty word
// and foot rating; empty when the difficulty is not 0..3.
std::string ChartSearchText(const PlayerPlay& player);

// The sum of the maximum dance points of the course's charts in the style
// ("SINGLE", "DOUBLE", "SOLO"), each song's feet rating for the entry's
// difficulty; 0 when the course holds a random entry. songs is the song
// table the entries index.
int TotalCourseDancePoints(std::span<const CourseEntry> entries, std::span<const Song> songs,
                           std::string_view style, const LoadChartOptions& options);

}  // namespace kv
