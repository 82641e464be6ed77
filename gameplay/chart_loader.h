#pragma once
// The chart loader: when a stage starts it reads the song file once per
// joined player, turns the chosen chart's step text into the player's Chart
// (modifiers applied as the text is read) and fills the stage's tempo lists.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/chart.h"
#include "gameplay/player_setup.h"

namespace kv {

struct CourseEntry;
struct Song;

// What the loader takes from outside the song file. GameLoadChartOptions()
// fills it from the settings.
struct LoadChartOptions {
  std::int32_t globalGap = 0;          // Settings "Global GAP", ms
  std::uint8_t comboTypeSetting = 1;   // Settings "Combo Type": 0 ORIGINAL, 1 MAX
  int arrowSet = 1;                    // loaded arrow set (render/arrow_set.h: 1 note, 2 solo, 3 classic)
  std::function<int()> random;         // 0..32767 for SHUFFLE; the C library's rand() when empty
  std::vector<std::string>* authorNotes = nullptr;  // what the reader ignored or could not use
};
LoadChartOptions GameLoadChartOptions();

// The stage's tempo lists and GAP, left here by LoadChart.
TempoLists& StageTempoLists();

// ".\Songs\group\folder\file" (test play: "group\folder\file"), "/" separated.
std::string ChartFilePath(const std::string& group, const std::string& folder, const std::string& file,
                          bool testPlay);

// Loads the chart of every joined player (only the first in a BATTLE stage,
// which fills both) from the song file, with the settings' options, into
// the players and StageTempoLists(). 1 on success, 0 on failure.
int LoadChart(const std::string& group, const std::string& folder, const std::string& file, PlayerSetup* players,
              int playerCount, bool testPlay = false);
// The same for a file path, tempo lists and options of the caller's.
int LoadChartFile(const std::string& path, PlayerSetup* players, int playerCount, TempoLists& tempo,
                  const LoadChartOptions& options);
// The same for song text already in memory (CR-LF and comments handled
// here); path only names the file in the log.
int LoadChartText(std::string text, std::string_view path, PlayerSetup* players, int playerCount,
                  TempoLists& tempo, const LoadChartOptions& options);

// "%s:%s:%d:" of the player's style word (COUPLE for BATTLE), difficulty word
// and foot rating; empty when the difficulty is not 0..3.
std::string ChartSearchText(const PlayerSetup& player);

// The sum of the maximum dance points of the course's charts in the style
// ("SINGLE", "DOUBLE", "SOLO"), each song's feet rating for the entry's
// difficulty; 0 when the course holds a random entry. songs is the song
// table the entries index.
int TotalCourseDancePoints(std::span<const CourseEntry> entries, std::span<const Song> songs,
                           std::string_view style);

}  // namespace kv
