/*
 * Brings the game up, runs it and takes it down again. RunGame owns the GameState and calls
 * StartUp, which goes through core services, devices, content and library in that order; only the
 * first two can fail. The song search may start on its own before the window opens, and
 * LoadSongLibrary later collects its result. After start-up the run goes either to test play or to
 * the main flow, each with its own shutdown.
 */
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/game.h"
#include "app/game_backgrounds.h"
#include "app/game_state.h"
#include "app/players.h"
#include "app/settings_file.h"
#include "app/subsystems.h"
#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_set_list.h"
#include "common/log.h"
#include "common/text.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "library/chart_index.h"
#include "library/game_library.h"
#include "library/profile_folder.h"
#include "library/profiles.h"
#include "library/song_images.h"
#include "library/song_table.h"
#include "platform/frame_clock.h"
#include "render/arrow_set.h"
#include "render/image_loading.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/search_screen.h"
#include "stage/stage.h"

namespace kv {
namespace {

// The check refuses this value as well, so the library has to be newer than it.
constexpr std::uint32_t kRequiredAudioVersion = 0x60000;

// Returns a string of its own, because the fixed-width field has to be joined to a folder path.
std::string SettingsText(const char* field) { return std::string(FieldText(field, kSettingsNameWidth)); }

// Tries three pairs of lower and upper bounds and stops at the first one accepted. With a minimum
// of 64 MB and a maximum of 128 MB these are 128-128, 64-128 and 64-64.
void SetWorkingSet(const CommandLine& c) {
  const std::uint32_t pairs[3][2] = {{c.workingSetMaximum, c.workingSetMaximum},
                                     {c.workingSetMinimum, c.workingSetMaximum},
                                     {c.workingSetMinimum, c.workingSetMinimum}};
  for (const auto& pair : pairs) {
    if (SetWorkingSetBounds(pair[0], pair[1])) {
      LogPrintf("Set Working RAM size to (%.1fMB - %.1fMB)\n", pair[0] / double(kMegabyte), pair[1] / double(kMegabyte));
      return;
    }
  }
  // "/minRAM:" and "/maxRAM:" have no Linux counterpart that helps a game:
  // the kernel keeps what is used in memory, and a hard limit would only end
  // the program. The log says so with the bounds asked for.
  LogPrintf("Working RAM bounds (%.1fMB - %.1fMB) not applied: Linux keeps in memory what the game uses\n",
            c.workingSetMinimum / double(kMegabyte), c.workingSetMaximum / double(kMegabyte));
}

// A refusal is only logged, since the game runs at normal priority too.
void RaisePriority() {
  std::string detail;
  if (RaiseProcessPriority(detail)) {
    LogPrintf("Process priority raised (%s)\n", detail.c_str());
  } else {
    LogPrintf("Process priority left at normal: %s\n", detail.c_str());
  }
}

void ApplyThreadPriority(const CommandLine& c) {
  std::string detail;
  // 0 means that no priority was asked for, so the thread is left alone and nothing is logged.
  if (c.threadPriority != 0) {
    const bool ok = SetCurrentThreadPriority(c.threadPriority, detail);
    LogPrintf("Main thread priority %d: %s%s\n", c.threadPriority, ok ? "" : "not raised, ", detail.c_str());
  }
  if (!c.priorityBoost) {
    DisablePriorityBoost(detail);
    LogPrintf("Priority boost left as it is: %s\n", detail.c_str());
  }
}

// Closes the window itself on failure, because RunGame does not call ShutDownCommon when start-up
// fails.
int StartSound(AudioLibrary& audio, Video& video, RunState& state, const Settings& s) {
  const int device = ChooseSoundDevice(AudioDeviceNames(), state.commandLine.soundDevice);
  LogWrite("Initialising sound system (SDL audio)...\n");
  if (!audio.AudioInit(AudioConfigFromSettings(s, device))) {
    ShowMessageBox("Error", "Unable to initialise sound");
    CloseVideo(video);
    return 0;
  }
  AudioInfo info;
  // A latency of 0 stands in when the engine gives no information.
  state.soundLatencyMs = audio.AudioGetInfo(info) ? info.latencyMs : 0;
  LogPrintf("SDL audio says sound card latency at: %d\n", state.soundLatencyMs);
  return 1;
}

// Fills the song table, from a folder scan or, when scanning is switched off, from what is already
// stored. It also sets newSongsFound, which PrepareLibrary reads for the notice screen.
void LoadSongLibrary(GameState& game) {
  RunState& state = game.run;
  Settings& s = game.settings;
  GameLibrary& library = game.library;
  if (state.commandLine.folderScan) {
    // The search itself began after the window opened; its own log lines
    // come before this one.
    LogWrite("Searching for songs (Songs folder)...\n");
    // The table is loaded after the scan so that it takes in what the scan changed.
    const subsystem::SongScan scan = subsystem::SearchForSongs(game);
    LoadLibrarySongTable(library);
    // The song list is written again only when the scan changed something, so an unchanged library
    // costs no write.
    if (scan.added + scan.updated + scan.deleted > 0) subsystem::WriteSongList(game);
  } else {
    LoadLibrarySongTable(library);
  }
  state.newSongsFound = library.table.newSongCount > 0;
  const int folders = library.collections.Count();
  // The stored index may come from a larger library. With 10 folders, 12 becomes 2 and -1 becomes
  // 9; adding the count is needed because the remainder of a negative number is negative.
  if (folders > 0) s.folderIndex = ((s.folderIndex % folders) + folders) % folders;
}

void CountCourses(RunState& state, Settings& settings, GameLibrary& library) {
  LogWrite("Determining Available courses...\n");
  // The player's folder is kept over the counting and restored at the end.
  const std::int32_t folderIndex = settings.folderIndex;
  state.availableCourseTotal = 0;
  for (int i = 0; i < kPlayStyleCount; ++i) {
    state.availableCourses[i] = subsystem::CountAvailableCourses(library, kPlayStylePanels[i]);
    state.availableCourseTotal += state.availableCourses[i];
  }
  settings.folderIndex = folderIndex;
}

// The search needs only the game folder: started before the window opens,
// a warm scan runs while the window, fonts and sounds are made ready, and a
// first scan waits for its progress screen before reading its first new
// song.
void StartSongSearchEarly(const RunState& state, StartedSearch& search) {
  // Must match the conditions under which LoadSongLibrary scans: not in test play, and only with
  // folder scanning on. Otherwise a search would be started that nobody collects.
  if (state.commandLine.testPlay || !state.commandLine.folderScan) return;
  StartSearch(search);
}

// Everything before the window: the log, the process, joysticks, plug-ins,
// settings and the frame clock.
int StartCoreServices(GameState& game) {
  RunState& state = game.run;
  const CommandLine& c = state.commandLine;
  // Logging is off unless the command line gives a mode of 0 or more. This comes first because the
  // steps below write to the log.
  LogDisable();
  if (c.logMode >= 0) LogStart(c.logMode);
  state.startFolder = CurrentFolder();
  // The log stays in the game folder while plug-ins run with their own
  // folder current.
  if (!state.startFolder.empty()) LogSetFolder(state.startFolder);
  SetWorkingSet(c);
  RaisePriority();
  if (AudioLibraryVersion() <= kRequiredAudioVersion) {
    ShowMessageBox("Error", "Version of the sound engine is incorrect.\n(Require a version above 6.0)");
    return 0;
  }
  state.joystickCount = game.input.joysticks.Open();
  // The plug-in count has to be known before LoadSettings, which uses it to bring the settings
  // into range.
  state.pluginCount = game.backgrounds.plugins.Scan();
  LoadSettings(game, state.pluginCount);
  const Settings& s = game.settings;
  // Later changes to the sorting go into this copy, and ShutDownNormal writes it back. Without
  // this line the exit would overwrite the stored choice.
  game.runTimeSortBy = s.sortBy;
  game.runTime.assistTick = 0;
  game.stage.setup.musicSpeed = 5;
  // A negative command line value means it was not given, and the stored setting decides. A 0
  // there forces a window even when the settings ask for full screen.
  state.fullScreen = c.fullScreen >= 0 ? c.fullScreen == 1 : s.screen == 1;
  FrameClock& clock = GameFrameClock();
  if (!clock.CreateEvent()) {
    ShowMessageBox("ERROR", "Could not create the frame clock's wake-up event...");
    return 0;
  }
  clock.SetFramesPerSecond(c.framesPerSecond);
  clock.Start();
  // Stands last so that no failure above can leave a search running. If the devices fail later,
  // RunGame finishes it.
  StartSongSearchEarly(state, game.search);
  return 1;
}

// The window, keyboard, video, fonts and sound.
int StartDevices(GameState& game) {
  RunState& state = game.run;
  const CommandLine& c = state.commandLine;
  LogWrite("STARTING KVR...\n");
  LogWrite("Initialising Graphics...");
  // Set before any skin image or font is loaded.
  game.skin.video = &game.video;
  OpenAppWindow(game.video, true, state.fullScreen);
  const int keyboard = game.input.keyboard.Open(c.keyboardFlags);
  // A keyboard failure is reported but does not stop the start, unlike a window or sound failure.
  if (keyboard != 0) {
    ShowMessageBox("Error", Format("Error initializing SDL keyboard input... (Code %d, Flags %x)", keyboard,
                                   c.keyboardFlags));
  }
  LogWrite("Opening Window (Window_Init())...\n");
  VideoOptions video;
  video.fullScreen = state.fullScreen;
  video.colourDepth = c.colourDepth;
  video.surfaceMode = c.surfaceMode;
  video.minTextureSize = c.minTextureSize;
  video.oneLarger = c.v5hack;
  video.windowScale = c.windowScale;
  // Here 0 means success, the reverse of the start functions in this file.
  if (Window_Init(game.video, state.window, video) != 0) {
    ShowMessageBox("Error", "Could not initialize video surface");
    CloseVideo(game.video);
    return 0;
  }
  game.windowEvents.SetWindowFocus(true);  // a new window has the focus
  // Applies to the calling thread, so it has to run on the main one.
  ApplyThreadPriority(c);
  LogWrite("Loading fonts...\n");
  // The folder of the chosen skin is passed first and the default skin's second.
  subsystem::LoadMainFont(&game.video, game.skin.font, "Skins/" + SettingsText(game.settings.skinName), "Skins/Default");
  return StartSound(game.audio, game.video, state, game.settings);
}

// Records, skins, sound sets, profiles, effects, images.
void LoadContent(GameState& game) {
  RunState& state = game.run;
  Skin& skin = game.skin;
  const bool testPlay = state.commandLine.testPlay;
  subsystem::ClearCurrentProfileName(game.library);
  // Test play leaves the records unread. It also ends without the save in ShutDownNormal, so a
  // test run does not change the player's files.
  if (!testPlay) {
    LogWrite("Loading records file...\n");
    // LoadRecords returning 0 marks a first run, which makes PrepareLibrary show the notice even
    // when no new songs were found.
    state.firstRun = subsystem::LoadRecords(game.library) == 0;
    subsystem::ClearRecordRunFlags(game.library);
  }
  LogWrite("Loading skins and announcers...\n");
  game.skins = BuildSkinList(game.settings);
  UseSkin(skin, FieldText(game.settings.skinName, kSettingsNameWidth));
  game.sounds.List();
  LogWrite("Loading user profiles...\n");
  RemoveProfileLeftovers();
  LoadProfiles(game.library.profiles);
  LogWrite("Loading sound effects...\n");
  game.sounds.Load();
  LogWrite("Starting sound...\n");
  game.audio.AudioStart();
  game.audio.AudioSetVolume(game.settings.volume);
  // Has to precede LoadImages, so that the arrow set starts from a known state.
  MarkArrowSetNotLoaded(skin.arrows);
  LogWrite("About to call LoadImages();\n");
  LoadImages(skin, testPlay ? 1 : 0);
  // The movie library, made with the GameState, loads its module with the
  // first movie.
  LogWrite("Initialising movie support...\n");
  ResetPlayerChoices(game.players, game.settings.defaultDifficulty);
  subsystem::ClearProfileInUseFlags(game.library);
}

// The song library, courses, notice screen, collections.
void PrepareLibrary(GameState& game) {
  RunState& state = game.run;
  const bool testPlay = state.commandLine.testPlay;
  if (!testPlay) LoadSongLibrary(game);
  LogWrite("Loading defined courses...\n");
  subsystem::LoadCourses(game);
  CreateSongImages(game.library.images, game.library.table);
  LogWrite("Finding Available modes...\n");
  state.availableModes = FindAvailableModes(game.library.table);
  CountCourses(state, game.settings, game.library);
  subsystem::DefineBonusStages(game);
  if (!testPlay) {
    LogWrite("Warning screen...\n");
    // Both flags are set by now: firstRun in LoadContent and newSongsFound in LoadSongLibrary.
    if (state.firstRun || state.newSongsFound) subsystem::ShowNoticeScreen(game);
  }
  LogWrite("Clearing window...\n");
  ClearScreen(&game.video, 0, 0, 0);
  PresentFrame(game.video, game.windowEvents);
  if (!testPlay) {
    LogWrite("Setting up initial collections...\n");
    subsystem::BuildCollections(game);
  }
  LogWrite("Seeding random number generator...\n");
  game.random.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace

// Turns the number the player gives, counted from 1 as in the log, into an index counted from 0.
// With 3 devices a request of 2 returns 1, while 0 or 4 returns -1, meaning no particular device.
int ChooseSoundDevice(const std::vector<std::string>& devices, int requested) {
  for (std::size_t i = 0; i < devices.size(); ++i) LogPrintf("Sound Device %zu: %s\n", i + 1, devices[i].c_str());
  LogPrintf("Found %zu Sound Devices...\n", devices.size());
  if (requested >= 1 && requested <= static_cast<int>(devices.size())) {
    LogPrintf("Using Sound Device %d...\n", requested);
    return requested - 1;
  }
  return -1;
}

std::array<bool, 3> FindAvailableModes(const SongTable& table) {
  std::array<bool, 3> modes{};
  for (int style = 0; style < kPlayStyleCount; ++style) {
    const int panels = kPlayStylePanels[style];
    for (const Song& song : table.songs) {
      // One rated difficulty is enough: ratings of 0, 5 and 0 add up to 5 and make the style
      // available. The search for that style then stops at this song.
      if (song.feet[FeetIndex(panels, kBasic)] + song.feet[FeetIndex(panels, kAnother)] +
              song.feet[FeetIndex(panels, kManiac)] > 0) {
        modes[style] = true;
        break;
      }
    }
  }
  return modes;
}

// Each step uses what the one before it set up, so the order is fixed. The last two report no
// failure.
int StartUp(GameState& state) {
  if (!StartCoreServices(state)) return 0;
  if (!StartDevices(state)) return 0;
  LoadContent(state);
  PrepareLibrary(state);
  return 1;
}

int RunGame(const CommandLine& commandLine, const FlowCalls& calls) {
  // Wraps ready-made calls for the other overload. Holding them by reference is enough, since the
  // lambda is used only during this call.
  return RunGame(commandLine, [&calls](GameState&) { return calls; });
}

int RunGame(const CommandLine& commandLine, const std::function<FlowCalls(GameState&)>& makeCalls) {
  // The state stays at one address for the whole run, because its members and the stage set-up
  // refer to one another. The pointer frees it on each return.
  const auto owned = std::make_unique<GameState>();
  GameState& state = *owned;
  // Called before start-up, so makeCalls may keep a reference to the state but finds nothing
  // loaded in it yet.
  const FlowCalls calls = makeCalls(state);
  state.windowEvents.WatchQuitSignals();  // a quit signal closes the window
  state.run.commandLine = commandLine;
  state.stage.setup.settings = &state.settings;
  if (!StartUp(state)) {
    // Start-up may have failed with the song search under way, so it is finished before the state
    // it works with is destroyed.
    FinishStartedSearch(state.search);
    return 0;
  }
  if (state.run.commandLine.testPlay) {
    // A song that could not be played ends the run with a failure status.
    const bool played = RunTestPlay(state, calls);
    // Skips the saves of ShutDownNormal, because RunTestPlay has changed settings that must not
    // reach the file.
    const int shutDown = ShutDownCommon(state);
    return played ? shutDown : 0;
  }
  LogWrite("Loading song title images...\n");
  // Done only for the full game, after test play has branched off, since the song select screens
  // need these pictures.
  loadTitleImages(&state.video, state.library.images, state.library.table);
  LogWrite("Starting main loop...\n");
  subsystem::PlayAnnouncer(state, "attract/attract-00");
  RunMainFlow(state, calls);
  return ShutDownNormal(state);
}

}  // namespace kv
