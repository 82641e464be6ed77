#pragma once
// GameState: everything the running game holds, made by RunGame in the
// order start-up needs it and released in the reverse order at shutdown.
// Nothing below app/ keeps such state itself: each layer is handed the
// parts it uses.
#include "app/game.h"
#include "common/keymap.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/settings_records.h"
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
  Settings settings;
  RunTimeSettings runTime;
  KeyMap keyMap = DefaultKeyMap();
  SystemBindings systemBindings = DefaultSystemBindings();
  SettingsRecords Records() { return {settings, runTime, keyMap, systemBindings}; }

  // The song library: song table, collections, courses, records, profiles
  // and the song search.
  GameLibrary library{settings, runTime};
  ProfilePictures profilePictures{library.profiles};
  ResultsReport resultsReport;  // what the last results screen decided
  // Declared last of the library's part so that it goes first: letting go of
  // it joins a scan still running.
  StartedSearch search;
  // Lets go of the profiles' pictures, then of everything the library loaded.
  void ReleaseSongLibrary();

  // The services: skin, fonts, sound sets and effects, input and the stage's
  // and screens' own devices.
};

// The subsystem hooks (app/subsystems.h) are plain functions that carry no
// state: they serve the state RunGame binds for its run. Outside a run
// they see one of defaults.
GameState& CurrentGameState();

class GameStateBinding {
 public:
  explicit GameStateBinding(GameState& state);
  ~GameStateBinding();
  GameStateBinding(const GameStateBinding&) = delete;
  GameStateBinding& operator=(const GameStateBinding&) = delete;

 private:
  GameState* previous_;
};

}  // namespace kv
