#pragma once
// The program's spine: start-up (startup.cpp), the main flow and test play
// (main_flow.cpp) and the two shutdown paths (shutdown.cpp).
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/after_song.h"
#include "app/command_line.h"
#include "app/subsystems.h"
#include "render/video.h"
#include "screens/results.h"

namespace kv {

struct GameState;
struct SongTable;

// What the start-up learns and the rest of the run reads.
struct RunState {
  CommandLine commandLine;
  std::string startFolder;
  bool fullScreen = false;
  int joystickCount = 0;
  int pluginCount = 0;
  int soundLatencyMs = 0;
  bool firstRun = false;
  bool newSongsFound = false;
  std::array<bool, 3> availableModes{};     // SINGLE, DOUBLE, SOLO
  std::array<int, 3> availableCourses{};    // for 4, 8 and 6 panels
  int availableCourseTotal = 0;
  AppWindow window;
};

// The whole start-up, from the log to the collections. Returns 1, or 0 after
// a failure that has been reported (with video shut down where it had
// started).
int StartUp(GameState& state);
// The screens and loaders the main flow and test play call. The game's own
// are the subsystem hooks over its GameState (FlowCallsFor fills them in);
// tests put their own in.
struct FlowCalls {
  std::function<TitleChoice(subsystem::Players&, int cursorRow)> titleMenu;
  std::function<int(subsystem::Players&)> styleSelect;
  std::function<int(subsystem::Players&, int mode)> profileSelect;
  std::function<int(subsystem::Players&, int stage)> songSelect;
  std::function<StageEnd(subsystem::Players&, int stage)> playStage;
  std::function<int(int stage, int mode)> showResults;
  std::function<void(int failed)> showGameOver;
  std::function<void()> showCredits;
  std::function<bool(std::span<const PlayerChoice>)> extraStageEarned = AnyExtraStageEarned;
  std::function<int(subsystem::Players&)> courseSelect;
  std::function<void(subsystem::Players&, int course, const FlowCalls&)> playNonstopGame;
  std::function<int(const std::string& folder)> loadTestSong;
  std::function<int(int index)> testSongFootRating;
  std::function<void(int mode)> setTestPlayMode;
};
// The calls given, each one they leave empty filled with the game's own hook
// over game.
FlowCalls FlowCallsFor(GameState& game, FlowCalls calls);

// What follows a song, as AfterSong decides it: the results screen, the
// song's music stopped, then the game-over or credits screen. Returns the
// decision, whose stage number and end the caller follows.
NextStep FollowSong(StageEnd end, const SongPlace& place, const subsystem::Players& players, const FlowCalls& calls);
// FollowSong for a song of a nonstop course: stage becomes the next song's
// stage number; false when the course ends.
bool FollowCourseSong(StageEnd end, int& stage, int courseLength, const subsystem::Players& players,
                      const FlowCalls& calls);

// The title-menu hub; returns when the title menu answers quit.
void RunMainFlow(GameState& state, const FlowCalls& calls = FlowCalls{});
// Plays the "/test:" song folder; returns when it is done or refused. False
// when the song's stage could not start (its steps or music not loaded),
// which the run's exit status tells; a song or chart refused before the
// stage is told by its message and the run ends as usual.
bool RunTestPlay(GameState& state, const FlowCalls& calls = FlowCalls{});
// After quitting the main flow: saves kvr2.cfg and kvr2.inp, then releases
// everything. Returns 1.
int ShutDownNormal(GameState& state);
// The part both paths share (test play comes here directly). Returns 1.
int ShutDownCommon(GameState& state);

// The whole run: makes the GameState, then start-up, test play or main flow,
// shutdown. Returns 1 after an orderly exit, 0 after a start-up failure.
// Tests pass their own screens (a title menu that quits, say), or make them
// over the run's GameState once it is made.
int RunGame(const CommandLine& commandLine, const FlowCalls& calls = FlowCalls{});
int RunGame(const CommandLine& commandLine, const std::function<FlowCalls(GameState&)>& makeCalls);

// Logs the sound devices and picks the "/sdevice:" one (1-based) when it is
// in the list; returns its 0-based index, or -1 for the system default.
int ChooseSoundDevice(const std::vector<std::string>& devices, int requested);

// SINGLE, DOUBLE, SOLO: available when some song's BASIC, ANOTHER and MANIAC
// ratings for the style add up to more than 0.
std::array<bool, 3> FindAvailableModes(const SongTable& table);

}  // namespace kv
