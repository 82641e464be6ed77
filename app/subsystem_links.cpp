// The subsystem hooks of app/subsystems.h that are wired to their real
// subsystems. (Those still standing in are in subsystem_placeholders.cpp.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "app/command_line.h"
#include "app/game_backgrounds.h"
#include "app/game.h"
#include "app/game_state.h"
#include "app/options_actions.h"
#include "app/subsystems.h"
#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_set_list.h"
#include "common/log.h"
#include "common/text.h"
#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "stage/stage.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "library/chart_index.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_images.h"
#include "library/song_list_export.h"
#include "library/test_song.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/credits.h"
#include "screens/game_options.h"
#include "screens/game_over.h"
#include "screens/notice.h"
#include "screens/records_screen.h"
#include "screens/results.h"
#include "screens/results_screen.h"
#include "screens/screen_loop.h"
#include "screens/search_screen.h"
#include "screens/song_select.h"
#include "screens/style_select.h"
#include "screens/title_menu.h"

namespace kv::subsystem {
namespace {

}  // namespace

void SetRunTimeSortBy(int sortBy) { CurrentGameState().runTimeSortBy = sortBy; }
int RunTimeSortBy() { return CurrentGameState().runTimeSortBy; }

// ---- Start-up ----------------------------------------------------------------
std::uint32_t AudioVersion() { return AudioLibraryVersion(); }
int DiscoverJoysticks() { return CurrentGameState().input.joysticks.Open(); }
int DiscoverVisPlugins() { return GameBackgroundServices().plugins.Scan(); }
int OpenWindow(bool sdlBackEnd, bool fullScreen) { return OpenAppWindow(sdlBackEnd, fullScreen); }
int StartKeyboard(int cooperativeFlags, bool) { return CurrentGameState().input.keyboard.Open(cooperativeFlags); }

int StartVideo(const VideoStart& options) {
  VideoOptions video;
  video.fullScreen = options.fullScreen;
  video.colourDepth = options.colourDepth;
  video.surfaceMode = options.surfaceMode;
  video.minTextureSize = options.minTextureSize;
  video.oneLarger = options.compatibilityFlag;
  video.windowScale = options.windowScale;
  return Window_Init(CurrentGameState().window, video) == 0 ? 0 : -1;
}

void ShutDownVideo() { CloseVideo(); }

int LoadMainFont(const std::string& skinFolder, const std::string& defaultFolder) {
  ResetFont();
  if (LoadFont(skinFolder, kMainFontName)) return 1;
  return LoadFont(defaultFolder, kMainFontName);
}

std::vector<std::string> SoundDevices() { return AudioDeviceNames(); }

int StartAudio(const AudioStart& options) {
  AudioConfig config;
  config.device = options.device;
  config.frequency = options.frequency;
  config.channels = options.mono ? 1 : 2;
  config.bits = options.eightBit ? 8 : 16;
  return AudioInit(config) ? 1 : 0;
}

int SoundCardLatencyMs() {
  AudioInfo info;
  return AudioGetInfo(info) ? info.latencyMs : 0;
}

// The system set has no owner: its file is kvr2.rec, never a profile's.
void ClearCurrentProfileName() { SystemRecords().owner.clear(); }

int LoadRecords() {
  RecordsSet& records = SystemRecords();
  kv::LoadRecords(records);
  return records.Count();
}

void ClearRecordRunFlags() {
  for (RecordEntry& entry : SystemRecords().entries) entry.inUse = 0;
}

void ListSkins() {
  GameState& game = CurrentGameState();
  game.skins = BuildSkinList(game.settings);
  UseSkin(FieldText(game.settings.skinName, kSettingsNameWidth));
}
void ListSoundSets() { CurrentGameState().sounds.List(); }
void ListProfiles() { LoadProfiles(); }
void LoadSoundEffects() { CurrentGameState().sounds.Load(); }

void StartAudioOutput(int volume) {
  kv::AudioStart();  // the engine's, not this namespace's AudioStart record
  AudioSetVolume(volume);
}

void MarkArrowImagesNotLoaded() { MarkArrowSetNotLoaded(); }
int LoadCommonImages(bool testPlay) { return LoadImages(testPlay ? 1 : 0); }

void ClearProfileInUseFlags() {
  for (Profile& profile : ProfileTable()) profile.inUse = 0;
}

void StartSongSearch() { StartSearch(); }
void FinishStartedSongSearch() { FinishStartedSearch(); }

SongScan SearchForSongs() {
  ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
  const SearchCounts counts = search(devices);
  CurrentGameState().lastScan = SongScan{counts.added, counts.updated, counts.deleted, counts.skipped};
  return CurrentGameState().lastScan;
}

int LoadSongTable() { return LoadGameSongTable(); }
bool NewSongsFound() { return GameSongTable().newSongCount > 0; }
int FolderCount() { return GameCollections().Count(); }
void CreateSongSprites() { CreateSongImages(GameSongTable()); }
void BuildCollections() {
  GameCollectionContext().showSm = CurrentGameState().run.commandLine.showSm;
  RebuildCollections();
}
void BuildSongTitleImages() { loadTitleImages(GameSongTable()); }
void WriteSongList() {
  GameCollectionContext().showSm = CurrentGameState().run.commandLine.showSm;
  writeSongList(kSongListFile, GameCollections(), GameCollectionContext());
}

void ClearAndPresentScreen() {
  ClearScreen(0, 0, 0);
  PresentFrame();
}

void PlayAnnouncer(const std::string& name) {
  for (int id = 0; id < kSoundEffectCount; ++id) {
    if (name == SoundEffectTable(id).name) {
      CurrentGameState().sounds.PlayEffect(id);
      return;
    }
  }
}

// ---- Run-time values the stage owns -------------------------------------------
void SetMusicSpeed(int speed) { CurrentGameState().stage.setup.musicSpeed = speed; }
void SetTestPlayMode(int mode) { CurrentGameState().stage.setup.testPlayMode = TestPlayModeFromInt(mode); }
void SetTestPlayStart(int ms) { CurrentGameState().stage.setup.testStartMs = ms; }
void ClearNonstopState() { CurrentGameState().stage.setup.carried.ForgetGap(); }

// ---- The stage ----------------------------------------------------------------
namespace {

int RandomBelow(int n) {
  return n <= 0 ? 0 : static_cast<int>(static_cast<long long>(CurrentGameState().random.Next()) * n / 32768);
}

// The song the stage plays: the test song, or the one under song select's
// cursor (song select leaves the cursor on the chosen song).
Song* CurrentSong() {
  SongTable& table = GameSongTable();
  if (CurrentGameState().stage.setup.testPlayMode != TestPlayMode::Off) return table.songs.empty() ? nullptr : &table.songs[0];
  CollectionList& list = GameCollections();
  const int c = CurrentGameState().settings.folderIndex;
  if (c < 0 || c >= list.Count()) return nullptr;
  const Collection& collection = list.collections[static_cast<std::size_t>(c)];
  const int item = list.currentItem;
  if (item < 0 || item >= collection.Count()) return nullptr;
  const int song = collection.songs[static_cast<std::size_t>(item)];
  return song < 0 ? nullptr : &table.songs[static_cast<std::size_t>(song)];
}

// The demo: a random song of a random collection; half the time its battle
// chart when it has one, else the first of BASIC, ANOTHER, MANIAC that it has.
Song* PickDemoSong(Players& players) {
  CollectionList& list = GameCollections();
  SongTable& table = GameSongTable();
  std::vector<int> songs;
  for (const Collection& c : list.collections) {
    for (int s : c.songs) {
      if (s >= 0) songs.push_back(s);
    }
  }
  for (int attempt = 0; attempt < 64 && !songs.empty(); ++attempt) {
    const Collection& c = list.collections[static_cast<std::size_t>(RandomBelow(list.Count()))];
    if (c.songs.empty()) continue;
    const int index = c.songs[static_cast<std::size_t>(RandomBelow(c.Count()))];
    if (index < 0) continue;
    Song& song = table.songs[static_cast<std::size_t>(index)];
    int difficulty = -1, rating = 0;
    bool battle = false;
    if (RandomBelow(2) == 0) {
      for (int d = kBasic; d <= kManiac && difficulty < 0; ++d) {
        const int feet = song.feet[static_cast<std::size_t>(BattleFeetIndex(d))];
        if (feet > 0) {
          difficulty = d;
          rating = feet;
          battle = true;
        }
      }
    }
    for (int d = kBasic; d <= kManiac && difficulty < 0; ++d) {
      const int feet = song.feet[static_cast<std::size_t>(FeetIndex(4, d))];
      if (feet > 0) {
        difficulty = d;
        rating = feet;
      }
    }
    if (difficulty < 0) continue;
    for (PlayerChoice& player : players) {
      player.joined = 1;
      player.panels = 4;
      player.styleName = battle ? "BATTLE" : "SINGLE";
      player.difficulty = difficulty;
      player.footRating = static_cast<std::uint8_t>(rating);
    }
    return &song;
  }
  return nullptr;
}

// Test play with "/log2" lists every graded arrow with its offset, so that a
// song author sees how far off the steps were (positive: early), and the
// stage clock of the press that hit it (the sync tests hold it against the
// moment the key was sent).
class StepOffsetLog final : public JudgeObserver {
 public:
  void OnArrowGraded(const PlayerPlay& p, int note, double offset, int grade) override {
    // The press lit its receptor at the frame's time; its age is how long
    // before the frame it happened.
    const int column = p.chart.notes[static_cast<std::size_t>(note)].column;
    const std::int32_t frame = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(column))].pressTime;
    const std::int32_t pressed = frame - p.pressAge[static_cast<std::size_t>(column)];
    LogPrintf("LOG2 Step graded: note %d, offset %+.2f ms, grade %d, pressed at %d ms\n", note, offset, grade,
              static_cast<int>(pressed));
  }
};

}  // namespace

namespace {

// The game's stage set-up for the players: settings, version and the
// screens the stage hands over to.
// The game's backgrounds, with the sound sets' queue for the movie thread.
BackgroundServices GameStageBackgrounds() {
  BackgroundServices services = GameBackgroundServices().Services();
  services.sounds = &CurrentGameState().sounds.Queue();
  return services;
}

StageSetup& PrepareGameStageSetup(Players& players) {
  StageSetup& setup = CurrentGameState().stage.setup;
  setup.players = players.data();
  setup.settings = &CurrentGameState().settings;
  setup.runTime = &CurrentGameState().runTime;
  setup.versionText = kVersionText;
  SetCreditsVersionText(kVersionText);  // game over runs the credits after a clear
  // Nothing is captured: the set-up outlives this call.
  setup.screens.showResults = [](int stageNumber, int mode) {
    GameState& game = CurrentGameState();
    ScreenDevices devices = ScreenDevicesOf(game);
    return ShowGameResults(game.stage.setup, mode, stageNumber, game.keyMap, devices);
  };
  setup.screens.extraStageEarned = [](const PlayerChoice* stagePlayers) {
    return AnyExtraStageEarned(std::span<const PlayerChoice>(stagePlayers, 2));
  };
  setup.screens.showGameOver = [](int failed) {
    ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
    ShowGameOver(failed, devices, [&devices] { return ShowCredits(devices); });
  };
  setup.screens.showCredits = [] {
    SetCreditsVersionText(kVersionText);
    ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
    ShowCredits(devices);
  };
  setup.altCombo = CurrentGameState().run.commandLine.altCombo;
  return setup;
}

}  // namespace

int PlayStage(Players& players, int& stage, int courseMode, int courseLength) {
  StageSetup& setup = PrepareGameStageSetup(players);
  if (stage == 0 && setup.testPlayMode == TestPlayMode::Off) {
    setup.song = PickDemoSong(players);
  } else if (setup.testPlayMode != TestPlayMode::Off) {
    setup.song = CurrentSong();
    static StepOffsetLog offsetLog;
    setup.hooks.judgeObserver = &offsetLog;
  } else {
    Song* selected = SelectedSong(CurrentGameState().settings);
    setup.song = selected ? selected : CurrentSong();
  }
  if (setup.song == nullptr) return stage == 0 ? 0 : 1;
  setup.collectionName = players[0].collectionName;
  return ToInt(PlayGameStage(stage, courseMode, courseLength, CurrentGameState().stage, GameStageBackgrounds(),
                             CurrentGameState().stageDevices));
}

int PlayCourseStage(Players& players, Song& song, int& stage, int courseLength) {
  StageSetup& setup = PrepareGameStageSetup(players);
  setup.song = &song;
  setup.collectionName = song.group;
  return ToInt(PlayGameStage(stage, 1, courseLength, CurrentGameState().stage, GameStageBackgrounds(),
                             CurrentGameState().stageDevices));
}

bool ExtraStageEarned(const Players& players) { return AnyExtraStageEarned(players); }

// ---- Screens of the main flow ---------------------------------------------------
TitleChoice TitleMenu(Players& players, int cursorRow) {
  GameState& game = CurrentGameState();
  RunState& state = game.run;
  TitleMenuSetup setup = MakeTitleMenuSetup(GameSongTable(), game.settings);
  setup.runTime = &game.runTime;
  if (!game.lastScanShown) {
    setup.showScanCounts = true;
    setup.added = CurrentGameState().lastScan.added;
    setup.updated = CurrentGameState().lastScan.updated;
    setup.deleted = CurrentGameState().lastScan.deleted;
    setup.skippedFolders = CurrentGameState().lastScan.skipped;
    CurrentGameState().lastScanShown = true;
  }
  setup.modes = state.availableModes;
  setup.coursesAvailable = state.availableCourseTotal > 0;
  setup.versionText = kVersionText;
  ScreenDevices devices = ScreenDevicesOf(game);
  // The first frame shown marks the end of the start-up in the log (the
  // start-up benchmark waits for it).
  devices.present = [present = devices.present, shown = false]() mutable {
    if (present) present();
    if (!shown) LogWrite("Title frame shown\n");
    shown = true;
  };
  TitleMenuHooks hooks;
  hooks.recordsScreen = [&game, &players, &devices](Sprite& titlePicture) {
    for (PlayerChoice& player : players) {
      player.songIndex = 0;
      player.collectionName.clear();
    }
    ShowRecords(titlePicture, game.settings, game.runTime, devices);
  };
  hooks.optionsMenu = [&game, &players, &devices](Sprite& titlePicture) {
    return RunGameOptionsMenu(game, titlePicture, players, devices);
  };
  return kv::TitleMenu(players, cursorRow, setup, hooks, devices);
}

int StyleSelect(Players& players) {
  int playerCount = 0;
  GameState& game = CurrentGameState();
  ScreenDevices devices = ScreenDevicesOf(game);
  const int result =
      kv::StyleSelect(players, MakeStyleSelectSetup(game.run.availableModes, game.settings), &playerCount, devices);
  if (result >= 1) SetPlayerCount(playerCount);
  return result;
}

int SongSelect(Players& players, int stage) {
  const CommandLine& commandLine = CurrentGameState().run.commandLine;
  GameCollectionContext().showSm = commandLine.showSm;
  SetSongWheelShading(commandLine.shading);
  GameState& game = CurrentGameState();
  ScreenDevices devices = ScreenDevicesOf(game);
  int& musicSpeed = game.stage.setup.musicSpeed;
  const SongOptionsScreen options = [&game, &devices, &musicSpeed](Players& joined, const Song& song) {
    return GameOptions(joined, song, game.settings, game.runTime, musicSpeed, devices);
  };
  return SelectSong(players, stage, options, musicSpeed, game.Records(), devices);
}

void ShowNoticeScreen() {
  ScreenDevices devices = ScreenDevicesOf(CurrentGameState());
  ShowNotice(GameSongTable().newSongCount, devices);
}

// ---- Test play --------------------------------------------------------------
int LoadTestSong(const std::string& folder) {
  SongTable& table = GameSongTable();
  table.songs.assign(1, Song{});
  if (!loadTestSong(folder, table.songs[0])) {
    table.songs.clear();
    return 0;
  }
  return 1;
}

void UseTestSongOnly() {
  SongTable& table = GameSongTable();
  if (table.songs.size() > 1) table.songs.resize(1);
  CollectionList& list = GameCollections();
  list.collections.clear();
  Collection only;
  only.name = table.songs.empty() ? "" : table.songs[0].group;
  if (!table.songs.empty()) {
    only.songs.push_back(0);
    only.forced.push_back(ForcedChoice{});
  }
  list.collections.push_back(std::move(only));
  list.totalEntries = static_cast<int>(table.songs.size());
  list.currentItem = 0;
}

int TestSongFootRating(int index) {
  const SongTable& table = GameSongTable();
  if (table.songs.empty() || index < 0 || index >= kFeetRatings) return 0;
  return table.songs[0].feet[static_cast<std::size_t>(index)];
}

// ---- Shutdown ---------------------------------------------------------------
void ReleaseSongImages() { releaseSongImages(GameSongTable()); }
void ReleaseRecords() { SystemRecords().entries.clear(); }
void ReleaseCommonImages() { FreeSkinImages(); }
void ReleaseKeyboard() { CurrentGameState().input.keyboard.Close(); }
void ReleaseJoysticks() { CurrentGameState().input.joysticks.Close(); }

void StopAudio() {
  AudioStop();
  CurrentGameState().sounds.Free();
}

void ReleaseFonts() { FreeFont(); }
void FreeAudioLibrary() { AudioFree(); }

}  // namespace kv::subsystem
