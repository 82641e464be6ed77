#pragma once
// Every call the start-up, the main flow and the shutdown make into the
// other subsystems, in one place. Each hook is a plain function; the few
// steps that nothing reads back have empty bodies in
// app/subsystem_placeholders.cpp.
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
// Audio library version; must be above 0x60000.
std::uint32_t AudioVersion();
// Joysticks found (InitJoysticks).
int DiscoverJoysticks();
// Visualization plug-ins found in the Vis folder.
int DiscoverVisPlugins();
// The application window with the back-end choice; 1 on success.
int OpenWindow(bool sdlBackEnd, bool fullScreen);
// InitKeyboard: 0 on success, else the keyboard's failure code.
int StartKeyboard(int cooperativeFlags, bool sdlBackEnd);

struct VideoStart {
  bool fullScreen = false;
  int colourDepth = 0;
  int surfaceMode = 0;
  int minTextureSize = 0;
  bool compatibilityFlag = false;  // "/v5hack"
  double windowScale = 0.0;        // "/scale:N"
};
// Window_Init: negative on failure.
int StartVideo(const VideoStart& options);
// Shuts video down and destroys the window (failure paths and the last step
// of the shutdown).
void ShutDownVideo();

// Resets the font table and loads "font-Main" from skinFolder, falling back
// to defaultFolder. 1 when loaded.
int LoadMainFont(const std::string& skinFolder, const std::string& defaultFolder);

// Descriptions of the sound devices, in device order.
std::vector<std::string> SoundDevices();
struct AudioStart {
  int device = -1;            // -1 the system default, else 0-based
  int frequency = 44100;
  bool mono = false;
  bool eightBit = false;
  bool measureLatency = true;
};
// Starts the audio library; 1 on success.
int StartAudio(const AudioStart& options);
// The device latency in ms reported after the start.
int SoundCardLatencyMs();

void ClearCurrentProfileName();
// Loads the system records; returns how many were loaded.
int LoadRecords();
// Clears the per-run flag of every loaded record.
void ClearRecordRunFlags();
void ListSkins();
void ListSoundSets();
void ListProfiles();
void LoadSoundEffects();
// Starts audio output at the master volume 0..100.
void StartAudioOutput(int volume);
void MarkArrowImagesNotLoaded();
int LoadCommonImages(bool testPlay);
void InitMovieLibrary();
// Clears the in-use flag of every listed profile.
void ClearProfileInUseFlags();

struct SongScan {
  int added = 0;
  int updated = 0;
  int deleted = 0;
  int skipped = 0;  // song folders the scan could not read
};
// Starts the Songs folder search ahead of its progress screen, to run while
// the game loads.
void StartSongSearch();
// Lets a search started ahead and never shown run to its end (start-up failed).
void FinishStartedSongSearch();
// Runs the Songs folder search with its progress screen (taking over one
// started ahead).
SongScan SearchForSongs();
// Loads the song table from the database; returns the number of songs.
int LoadSongTable();
// Whether loading the table marked any song as new.
bool NewSongsFound();
void WriteSongList();
// Number of folders (collections by folder) of the song table.
int FolderCount();
// Reads the course files; returns how many.
int LoadCourses();
void CreateSongSprites();
// Courses available to player 1 with this many panels.
int CountAvailableCourses(int panels);
void DefineBonusStages();
void ShowNoticeScreen();
void ClearAndPresentScreen();
void BuildCollections();
void BuildSongTitleImages();
void PlayAnnouncer(const std::string& name);

// ---- Run-time values owned by other subsystems ----------------------------
void SetRunTimeSortBy(int sortBy);
int RunTimeSortBy();
void SetMusicSpeed(int speed);
void SetTestPlayMode(int mode);
// Where a test play with mode 3 starts, in ms of song time.
void SetTestPlayStart(int ms);
void SetPlayerCount(int count);
void ClearCourseLabels();
void SetNonstopCourseNumber(int course);
// Clears the stage's GAP adjustment and the nonstop state.
void ClearNonstopState();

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
// Per-song images, title and artist images, the courses' title images.
void ReleaseSongImages();
void ReleaseRecords();
void ReleaseCourseBanners();
void ReleaseMovieLibrary();
void ReleaseCommonImages();
void ReleaseKeyboard();
void ReleaseJoysticks();
// Stops output and the music channel, frees the effect and announcer samples.
void StopAudio();
void ReleaseFonts();
void FreeAudioLibrary();

}  // namespace kv::subsystem
