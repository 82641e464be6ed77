#pragma once
// GameState: everything the running game holds, made by RunGame in the
// order start-up needs it and released in the reverse order at shutdown.
// Nothing below app/ keeps such state itself: each layer is handed the
// parts it uses.
#include <array>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_backgrounds.h"
#include "app/subsystems.h"
#include "audio/audio_library.h"
#include "audio/sound_sets.h"
#include "common/keymap.h"
#include "common/random_source.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/settings_records.h"
#include "gameplay/player_choice.h"
#include "input/input_state.h"
#include "library/game_library.h"
#include "platform/window_events.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/profile_pictures.h"
#include "screens/results_screen.h"
#include "screens/screen_loop.h"
#include "screens/search_screen.h"
#include "stage/game_stage_devices.h"
#include "stage/stage.h"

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

  // One seeded random source for everything that draws (the collections'
  // roulette, the stage, the sound sets); made before the library that
  // holds it.
  RandomSource random;  // seeded at start-up; the stage reseeds it with its start time

  // The window: opened by start-up, closed at shutdown after everything
  // that draws on it; made before the skin, whose images are drawn on it.
  Video video;

  // The skin: its record, common images, step arrows and font. Start-up
  // reads and loads it, shutdown frees its images; made before the profiles'
  // pictures, which fall back to its default picture.
  Skin skin;

  // The song library: song table, collections, courses, records, profiles
  // and the song search.
  GameLibrary library{settings, runTime, random};
  ProfilePictures profilePictures{library.profiles, skin.images.defaultProfilePicture, &video};
  ResultsReport resultsReport;  // what the last results screen decided
  // Declared last of the library's part so that it goes first: letting go of
  // it joins a scan still running.
  StartedSearch search;
  // Lets go of the profiles' pictures, then of everything the library loaded.
  void ReleaseSongLibrary();

  // The services: skin, fonts, sound sets and effects, input and the stage's
  // and screens' own devices.
  AudioLibrary audio;   // the sound engine: opened at start-up, freed at shutdown
  WindowEvents windowEvents;  // the window's event readers, focus and close request
  InputState input{windowEvents};  // the keyboard and joysticks, opened at start-up, closed at shutdown
  GameBackgrounds backgrounds;  // the plug-ins, searched at start-up, and the movie library
  SoundSets sounds{audio, settings, random};  // the chosen sets, loaded at start-up, freed at shutdown
  SoundSetScreenSounds screenSounds{sounds};
  GameStageDevices stageDevices{audio, input, random, sounds, keyMap, systemBindings, skin, video};
  GameStage stage;      // the stages' set-up and results, kept from stage to stage
  std::array<PlayerChoice, 2> players{};  // the two players' setups, one record each for the run
  subsystem::SongScan lastScan;          // the scan's counts, shown by the run's first title screen
  bool lastScanShown = false;
  // "Sort By" as the game runs; the options menu stores a change here and
  // the shutdown writes it back into the settings.
  int runTimeSortBy = 1;
  std::vector<std::string> skins;        // the skin list the options menu offers
};

// The devices every menu screen runs on.
inline ScreenDevices ScreenDevicesOf(GameState& game) {
  ScreenDevices devices =
      GameScreenDevices(game.Records(), game.input, game.random, game.audio, game.screenSounds, game.skin,
                        game.video);
  devices.songWheelShading = game.run.commandLine.shading;
  return devices;
}

}  // namespace kv
