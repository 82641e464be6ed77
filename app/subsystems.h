#pragma once
// The calls that join subsystems for the start-up, the main flow and the
// shutdown: a screen run on the game's devices and data, the stage with the
// game's set-up, a step that touches two libraries. Where a step is one
// subsystem's own call, the start-up and the main flow make it directly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/player_choice.h"
#include "screens/title_choice.h"
#include "stage/stage_end.h"

namespace kv {
struct FlowCalls;
struct Song;
}

namespace kv::subsystem {

using Players = std::array<PlayerChoice, 2>;

// ---- Start-up ----------------------------------------------------------------
// Resets the font table and loads "font-Main" from skinFolder, falling back
// to defaultFolder. 1 when loaded.
int LoadMainFont(const std::string& skinFolder, const std::string& defaultFolder);

void ClearCurrentProfileName();
// Loads the system records; returns how many were loaded.
int LoadRecords();
// Clears the per-run flag of every loaded record.
void ClearRecordRunFlags();
// Clears the in-use flag of every listed profile.
void ClearProfileInUseFlags();

struct SongScan {
  int added = 0;
  int updated = 0;
  int deleted = 0;
  int skipped = 0;  // song folders the scan could not read
};
// Runs the Songs folder search with its progress screen (taking over one
// started ahead).
SongScan SearchForSongs();
void WriteSongList();
// Reads the course files; returns how many.
int LoadCourses();
// Courses available to player 1 with this many panels.
int CountAvailableCourses(int panels);
void DefineBonusStages();
void ShowNoticeScreen();
void BuildCollections();
void PlayAnnouncer(const std::string& name);

// ---- Run-time values ---------------------------------------------------------
// "Sort By" as the game runs: the options menu changes it, the shutdown
// writes it back into the settings.
void SetRunTimeSortBy(int sortBy);
int RunTimeSortBy();
// The stage's test-play mode: 0 off, 1 from the beginning, 3 from the start time.
void SetTestPlayMode(int mode);

// ---- Main flow --------------------------------------------------------------
// Arcade, nonstop, demo or quit.
TitleChoice TitleMenu(Players& players, int cursorRow);
// Below 1 means back.
int StyleSelect(Players& players);
// mode 0 arcade, 1 nonstop; below 1 means back.
int ProfileSelect(Players& players, int mode);
// 0 or less ends the game.
int SongSelect(Players& players, int stage);
// One stage of a normal game (stage 0: the demo, whose song is picked here;
// in test play the test song).
StageEnd PlayStage(Players& players, int stage);
// One stage of a nonstop course with its song (courseLength 0: repeating).
StageEnd PlayCourseStage(Players& players, Song& song, int stage, int courseLength);
// The screens that may follow a song. ResultsScreen: 1 when everybody got
// the failing grade; mode 0 a normal game, 1 a course.
int ResultsScreen(int stage, int mode);
void GameOverScreen(int failed);
void CreditsScreen();
void SaveProfileRecords(PlayerChoice& player);
void ReleaseProfileData(PlayerChoice& player);
// Above 0: the chosen course.
int CourseSelect(Players& players);
// The nonstop game; each song is followed as calls' screens decide.
void PlayNonstopGame(Players& players, int course, const FlowCalls& calls);

// ---- Test play --------------------------------------------------------------
// Loads the song in folder into the first slot of the song table; 1 on success.
int LoadTestSong(const std::string& folder);
// The song table and the current collection hold just the test song.
void UseTestSongOnly();
// The test song's foot rating at this index of its rating list.
int TestSongFootRating(int index);

// ---- Shutdown ---------------------------------------------------------------
void ReleaseRecords();

}  // namespace kv::subsystem
