#pragma once
// GameState: everything the running game holds, made by RunGame in the
// order start-up needs it and released in the reverse order at shutdown.
// Nothing below app/ keeps such state itself: each layer is handed the
// parts it uses.
#include "app/game.h"
#include "library/game_library.h"
#include "screens/profile_pictures.h"
#include "screens/results_screen.h"
#include "screens/search_screen.h"

namespace kv {

struct GameState {
  // What start-up learns: the command line, the start folder, the devices
  // found and the modes and courses available.
  RunState run;

  // Settings, run-time settings and the key map.

  // The song library: song table, collections, courses, records, profiles
  // and the song search.
  GameLibrary library{GameSettings()};
  ProfilePictures profilePictures{library.profiles};
  ResultsReport resultsReport;  // what the last results screen decided
  // Declared last of the library's part so that it goes first: letting go of
  // it joins a scan still running.
  StartedSearch search;

  // The services: skin, fonts, sound sets and effects, input and the stage's
  // and screens' own devices.
};

// The running game's state, for the hooks of app/subsystems.h, which take no
// arguments: RunGame makes its GameState the running one while it runs.
// A test that calls hooks without RunGame makes its own and holds a
// RunningGameState for as long as it calls them.
class RunningGameState {
 public:
  explicit RunningGameState(GameState& state);
  ~RunningGameState();
  RunningGameState(const RunningGameState&) = delete;
  RunningGameState& operator=(const RunningGameState&) = delete;

 private:
  GameState* previous_;
};
// The state of the RunningGameState made last and not yet gone.
GameState& RunningGame();

}  // namespace kv
