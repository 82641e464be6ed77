#pragma once
// A pack song's SINGLE chart loaded through the song-format seam and the
// game's chart loader, then played on the headless stage.
#include <memory>
#include <string>

#include "gameplay/chart_loader.h"
#include "gameplay/player_play.h"
#include "library/song_format.h"
#include "stage/stage_simulation.h"

namespace kv::testing {

struct PackPlay {
  int loaded = 0;
  PlaySimulationResult result;
  PlayerPlay player;  // player 1 as played
};

// text: the file's text; path names its format (".sm", ".ssc").
inline PackPlay PlayPackSingle(const std::string& text, const std::string& path, PlaySimulationOptions options) {
  PackPlay played;
  const std::unique_ptr<SongFile> file = SongFileFromText(text, path);
  PlayerPlay players[2];
  players[0].joined = 1;
  players[0].playerNumber = 1;
  players[0].panels = 4;
  players[0].styleName = "SINGLE";
  players[0].difficulty = 0;
  players[0].footRating = 4;
  players[0].laneBaseX = 15;
  players[1].playerNumber = 2;
  TempoLists tempo;
  played.loaded = file ? LoadChartSongFile(*file, path, players, 2, tempo, LoadChartOptions{}) : 0;
  options.settings.gameOver = 0;  // END OF MUSIC
  RunPlaySimulation(players, 2, tempo, options, played.result);
  played.player = players[0];
  return played;
}

}  // namespace kv::testing
