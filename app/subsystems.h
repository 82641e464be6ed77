#pragma once
// The calls that join subsystems for the start-up, the main flow and the
// shutdown: a screen run on the game's devices and data, the stage with the
// game's set-up, a step that touches two libraries. Where a step is one
// subsystem's own call, the start-up and the main flow make it directly.
// Each is handed the GameState (or the library) RunGame made for its run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/player_choice.h"
#include "screens/title_choice.h"
#include "stage/stage_end.h"

namespace kv {
struct FlowCalls;
struct Font;
struct GameLibrary;
struct GameState;
struct Song;
class Video;
}

namespace kv::subsystem {

using Players = std::array<PlayerChoice, 2>;

// ---- Start-up ----------------------------------------------------------------
// Resets the font table and loads "font-Main" from skinFolder, falling back
// to defaultFolder. 1 when loaded.
int LoadMainFont(Video* video, Font& font, const std::string& skinFolder, const std::string& defaultFolder);

void ClearCurrentProfileName(GameLibrary& library);
// Loads the system records; returns how many were loaded.
int LoadRecords(GameLibrary& library);
// Clears the per-run flag of every loaded record.
void ClearRecordRunFlags(GameLibrary& library);
// Clears the in-use flag of every listed profile.
void ClearProfileInUseFlags(GameLibrary& library);

struct SongScan {
  int added = 0;
  int updated = 0;
  int deleted = 0;
  int skipped = 0;  // song folders the scan could not read
  std::string firstSkipped;  // "group/song" of the first of them
};
// Runs the Songs folder search with its progress screen (taking over one
// started ahead).
SongScan SearchForSongs(GameState& game);
void WriteSongList(GameState& game);
// Reads the course files; returns how many.
int LoadCourses(GameState& game);
// Courses available to player 1 with this many panels.
int CountAvailableCourses(GameLibrary& library, int panels);
void DefineBonusStages(GameState& game);
void ShowNoticeScreen(GameState& game);
void BuildCollections(GameState& game);
void PlayAnnouncer(GameState& game, const std::string& name);

// ---- Run-time values ---------------------------------------------------------
// The stage's test-play mode: 0 off, 1 from the beginning, 3 from the start time.
void SetTestPlayMode(GameState& game, int mode);

// ---- Main flow --------------------------------------------------------------
// Arcade, nonstop, demo or quit.
TitleChoice TitleMenu(GameState& game, Players& players, int cursorRow);
// Below 1 means back.
int StyleSelect(GameState& game, Players& players);
// mode 0 arcade, 1 nonstop; below 1 means back.
int ProfileSelect(GameState& game, Players& players, int mode);
// 0 or less ends the game.
int SongSelect(GameState& game, Players& players, int stage);
// One stage of a normal game (stage 0: the demo, whose song is picked here;
// in test play the test song).
StageEnd PlayStage(GameState& game, Players& players, int stage);
// One stage of a nonstop course with its song (courseLength 0: repeating).
StageEnd PlayCourseStage(GameState& game, Players& players, Song& song, int stage, int courseLength);
// The screens that may follow a song. ResultsScreen: 1 when everybody got
// the failing grade; mode 0 a normal game, 1 a course.
int ResultsScreen(GameState& game, int stage, int mode);
void GameOverScreen(GameState& game, int failed);
void CreditsScreen(GameState& game);
void SaveProfileRecords(GameLibrary& library, PlayerChoice& player);
void ReleaseProfileData(GameState& game, PlayerChoice& player);
// Above 0: the chosen course.
int CourseSelect(GameState& game, Players& players);
// The nonstop game; each song is followed as calls' screens decide.
void PlayNonstopGame(GameState& game, Players& players, int course, const FlowCalls& calls);

// ---- Test play --------------------------------------------------------------
// Loads the song in folder into the first slot of the song table; 1 on success.
int LoadTestSong(GameLibrary& library, const std::string& folder);
// The song table and the current collection hold just the test song.
void UseTestSongOnly(GameLibrary& library);
// The test song's foot rating at this index of its rating list.
int TestSongFootRating(const GameLibrary& library, int index);

// ---- Shutdown ---------------------------------------------------------------
void ReleaseRecords(GameLibrary& library);

}  // namespace kv::subsystem
