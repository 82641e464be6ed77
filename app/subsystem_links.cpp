// The hooks of app/subsystems.h that join the screens, the stage and the
// library for the start-up and the main flow.
#include <cstdint>
#include <cstdlib>

#include "app/game.h"
#include "app/game_state.h"
#include "app/options_actions.h"
#include "app/subsystems.h"
#include "audio/sound_effects.h"
#include "common/log.h"
#include "common/text.h"
#include "common/settings.h"
#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "stage/stage.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_list_export.h"
#include "library/stage_song.h"
#include "library/test_song.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/credits.h"
#include "screens/game_options.h"
#include "screens/game_over.h"
#include "screens/notice.h"
#include "screens/records_screen.h"
#include "screens/results_screen.h"
#include "screens/screen_loop.h"
#include "screens/search_screen.h"
#include "screens/song_select.h"
#include "screens/style_select.h"
#include "screens/title_menu.h"

namespace kv::subsystem {

// ---- Start-up ----------------------------------------------------------------
int LoadMainFont(Video* video, Font& font, const std::string& skinFolder, const std::string& defaultFolder) {
  ResetFont(font);
  // The skin's own font wins: defaultFolder is tried only when this load returns 0, and the second
  // load's result then becomes the function's.
  if (LoadFont(video, font, skinFolder, kMainFontName)) return 1;
  return LoadFont(video, font, defaultFolder, kMainFontName);
}

// The system set has no owner: its file is kvr2.rec, never a profile's.
void ClearCurrentProfileName(GameLibrary& library) { library.systemRecords.owner.clear(); }

// The count is the size of the set once the load is done, not a result handed back by the loader.
int LoadRecords(GameLibrary& library) {
  RecordsSet& records = library.systemRecords;
  kv::LoadRecords(records);
  return records.Count();
}

// Only the flag changes. The entries keep their places, so indexes held elsewhere, such as a
// course's systemRecord, still point at the right record.
void ClearRecordRunFlags(GameLibrary& library) {
  for (RecordEntry& entry : library.systemRecords.entries) entry.inUse = 0;
}

// ReleaseProfileData clears the same flag for a single profile after a game; this is the sweep
// over the whole list.
void ClearProfileInUseFlags(GameLibrary& library) {
  for (Profile& profile : library.profiles) profile.inUse = 0;
}

SongScan SearchForSongs(GameState& game) {
  ScreenDevices devices = ScreenDevicesOf(game);
  const SearchCounts counts = search(game.search, devices);
  // The values are matched to SongScan's fields by position, so a change to the order of its
  // fields must be repeated here: the four counts would still compile when swapped. The copy in
  // lastScan is what TitleMenu shows later.
  game.lastScan = SongScan{counts.added, counts.updated, counts.deleted, counts.skipped, counts.firstSkipped};
  return game.lastScan;
}

void BuildCollections(GameState& game) {
  // Set ahead of the rebuild, which is handed the library with this context in it.
  game.library.context.showSm = game.run.commandLine.showSm;
  RebuildCollections(game.library);
}
// Writes the collections as they were last built. Nothing is rebuilt here, so BuildCollections has
// to come first for the list to match the song table.
void WriteSongList(GameState& game) {
  GameLibrary& library = game.library;
  library.context.showSm = game.run.commandLine.showSm;
  writeSongList(kSongListFile, library.collections, library.context);
}

// Looks the effect up by name and plays the first match. A name that is not in the table plays
// nothing and is not reported.
void PlayAnnouncer(GameState& game, const std::string& name) {
  for (int id = 0; id < kSoundEffectCount; ++id) {
    if (name == SoundEffectTable(id).name) {
      game.sounds.PlayEffect(id);
      return;
    }
  }
}

// The mode stays in the shared stage set-up, where PlayStage reads it to choose the song's source,
// so it must be set before the stage is started.
void SetTestPlayMode(GameState& game, int mode) { game.stage.setup.testPlayMode = TestPlayModeFromInt(mode); }

// ---- The stage ----------------------------------------------------------------
namespace {

Song* CurrentStageSong(GameState& game) {
  const bool testPlay = game.stage.setup.testPlayMode != TestPlayMode::Off;
  return CurrentSong(game.library.table, game.library.collections, game.settings.folderIndex, testPlay);
}

// The demo's song, with both players set to play it.
Song* PickDemoSongFor(GameState& game, Players& players) {
  RandomSource& random = game.random;
  const auto randomBelow = [&random](int n) {
    // Scales a draw from 0 to 32767 down to 0 to n - 1: with n = 10, a draw of 16384 gives 5 and
    // 32767 gives 9. The product is taken in 64 bits so that a large n cannot overflow it. An n of
    // 0 or less gives 0 without using up a draw.
    return n <= 0 ? 0 : static_cast<int>(static_cast<long long>(random.Next()) * n / 32768);
  };
  const DemoPick pick = PickDemoSong(game.library.table, game.library.collections, randomBelow);
  // Leaves before the players are touched, so without a song their choices stay as they were.
  if (pick.song == nullptr) return nullptr;
  for (PlayerChoice& player : players) {
    player.joined = 1;
    player.panels = 4;
    player.styleName = pick.battle ? "BATTLE" : "SINGLE";
    player.difficulty = pick.difficulty;
    player.footRating = static_cast<std::uint8_t>(pick.footRating);
  }
  return pick.song;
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
    // The two arrays are indexed differently: receptors through ReceptorOfColumn, press ages by
    // the column itself. With a receptor lit at 12000 ms and an age of 5 ms, the logged press is
    // at 11995 ms.
    const std::int32_t frame = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(column))].pressTime;
    const std::int32_t pressed = frame - p.pressAge[static_cast<std::size_t>(column)];
    LogPrintf("LOG2 Step graded: note %d, offset %+.2f ms, grade %d, pressed at %d ms\n", note, offset, grade,
              static_cast<int>(pressed));
  }
};

// The game's backgrounds, with the sound sets' queue for the movie thread.
BackgroundServices StageBackgroundsOf(GameState& game) {
  BackgroundServices services = game.backgrounds.Services();
  // The queue and the audio are lent by address, so the returned services must not outlive the
  // game state.
  services.sounds = &game.sounds.Queue();
  services.audio = &game.audio;
  return services;
}

// The game's stage set-up for the players: settings and version.
StageSetup& PrepareGameStageSetup(GameState& game, Players& players) {
  // This is the one set-up kept in the game state, not a fresh one: values not assigned here, such
  // as the music speed and the test-play mode, carry over from earlier calls. The caller still has
  // to fill in the song and the collection name.
  StageSetup& setup = game.stage.setup;
  setup.players = players.data();
  setup.settings = &game.settings;
  setup.runTime = &game.runTime;
  setup.versionText = kVersionText;
  setup.altCombo = game.run.commandLine.altCombo;
  return setup;
}

}  // namespace

StageEnd PlayStage(GameState& game, Players& players, int stage) {
  StageSetup& setup = PrepareGameStageSetup(game, players);
  // Test play takes precedence over the demo: stage 0 picks a demo song only while the mode is
  // Off.
  if (stage == 0 && setup.testPlayMode == TestPlayMode::Off) {
    setup.song = PickDemoSongFor(game, players);
  } else if (setup.testPlayMode != TestPlayMode::Off) {
    setup.song = CurrentStageSong(game);
    // Static because the set-up keeps the observer's address after this function returns. The
    // object holds no data, so sharing one between stages is harmless.
    static StepOffsetLog offsetLog;
    setup.hooks.judgeObserver = &offsetLog;
  } else {
    // The song chosen by the players comes first; the current song of the collections stands in
    // when there is none.
    Song* selected = SelectedSong(game.library, game.settings);
    setup.song = selected ? selected : CurrentStageSong(game);
  }
  if (setup.song == nullptr) return StageEnd{StageEndKind::kNoSong};
  setup.collectionName = players[0].collectionName;
  // The 0 and -1 stand where PlayCourseStage passes 1 and the course's length.
  return PlayGameStage(stage, 0, -1, game.stage, StageBackgroundsOf(game), game.stageDevices);
}

StageEnd PlayCourseStage(GameState& game, Players& players, Song& song, int stage, int courseLength) {
  StageSetup& setup = PrepareGameStageSetup(game, players);
  // The set-up keeps only the address, so the caller's song must stay in place while the stage and
  // its results use it.
  setup.song = &song;
  setup.collectionName = song.group;
  return PlayGameStage(stage, 1, courseLength, game.stage, StageBackgroundsOf(game), game.stageDevices);
}

// Works from the set-up the last stage left behind, including its pointer to the players, so it
// belongs after a stage and before that set-up is prepared again.
int ResultsScreen(GameState& game, int stage, int mode) {
  ScreenDevices devices = ScreenDevicesOf(game);
  return ShowGameResults(game.stage.setup, mode, stage, game.library, game.resultsReport, game.keyMap, devices);
}

namespace {

// The credits over the library's songs, closing with the build's version.
int ShowGameCredits(GameState& game, ScreenDevices& devices) {
  return ShowCredits(game.library.table, kVersionText, game.random.Draws(), devices);
}

}  // namespace

void GameOverScreen(GameState& game, int failed) {
  ScreenDevices devices = ScreenDevicesOf(game);
  // A game over without a failure runs the credits.
  ShowGameOver(failed, devices, [&game, &devices] { return ShowGameCredits(game, devices); });
}

void CreditsScreen(GameState& game) {
  ScreenDevices devices = ScreenDevicesOf(game);
  ShowGameCredits(game, devices);
}

// ---- Screens of the main flow ---------------------------------------------------
TitleChoice TitleMenu(GameState& game, Players& players, int cursorRow) {
  RunState& state = game.run;
  TitleMenuSetup setup = MakeTitleMenuSetup(game.library.table, game.settings);
  setup.runTime = &game.runTime;
  // The scan's counts are handed to the menu only once; later visits leave these fields at their
  // defaults.
  if (!game.lastScanShown) {
    setup.showScanCounts = true;
    setup.added = game.lastScan.added;
    setup.updated = game.lastScan.updated;
    setup.deleted = game.lastScan.deleted;
    setup.skippedFolders = game.lastScan.skipped;
    setup.firstSkipped = game.lastScan.firstSkipped;
    setup.logOn = LogEnabled();
    game.lastScanShown = true;
  }
  setup.modes = state.availableModes;
  setup.coursesAvailable = state.availableCourseTotal > 0;
  setup.versionText = kVersionText;
  ScreenDevices devices = ScreenDevicesOf(game);
  // The first frame shown marks the end of the start-up in the log (the
  // start-up benchmark waits for it).
  devices.present = [present = devices.present, shown = false]() mutable {
    // The closure took its copy of the earlier callback before the assignment replaced it, so this
    // call does not come back to itself. The flag belongs to the closure, made anew for each visit
    // to the menu, so the line is logged once per visit, after the first frame is presented.
    if (present) present();
    if (!shown) LogWrite("Title frame shown\n");
    shown = true;
  };
  TitleMenuHooks hooks;
  // Both hooks hold references to this function's locals, which works because the menu runs to its
  // end before they go. They also share the wrapped present callback through devices.
  hooks.recordsScreen = [&game, &players, &devices](Sprite& titlePicture) {
    for (PlayerChoice& player : players) {
      player.songIndex = 0;
      player.collectionName.clear();
    }
    ShowRecords(titlePicture, game.library, game.profilePictures, game.settings, game.runTime, devices);
  };
  hooks.optionsMenu = [&game, &players, &devices](Sprite& titlePicture) {
    return RunGameOptionsMenu(game, titlePicture, players, devices);
  };
  return kv::TitleMenu(players, cursorRow, setup, hooks, devices);
}

int StyleSelect(GameState& game, Players& players) {
  ScreenDevices devices = ScreenDevicesOf(game);
  // The players' joined flags say who plays: the count is not kept.
  return kv::StyleSelect(players, MakeStyleSelectSetup(game.skin, game.run.availableModes, game.settings), nullptr,
                         devices);
}

int SongSelect(GameState& game, Players& players, int stage) {
  const CommandLine& commandLine = game.run.commandLine;
  game.library.context.showSm = commandLine.showSm;
  ScreenDevices devices = ScreenDevicesOf(game);
  // A reference into the stage set-up: song select and the options screen work on the same value
  // that the next stage is played with.
  int& musicSpeed = game.stage.setup.musicSpeed;
  const SongOptionsScreen options = [&game, &devices, &musicSpeed](Players& joined, const Song& song) {
    return GameOptions(joined, song, game.settings, game.runTime, musicSpeed, devices);
  };
  return SelectSong(players, stage, game.library, options, musicSpeed, game.Records(), devices);
}

void ShowNoticeScreen(GameState& game) {
  ScreenDevices devices = ScreenDevicesOf(game);
  ShowNotice(game.library.table.newSongCount, devices);
}

// ---- Test play --------------------------------------------------------------
int LoadTestSong(GameLibrary& library, const std::string& folder) {
  SongTable& table = library.table;
  // The whole table is replaced by one blank song for the loader to fill, so pointers to earlier
  // songs are no longer valid. A failed load empties the table again, which is the state that
  // UseTestSongOnly and TestSongFootRating check for.
  table.songs.assign(1, Song{});
  if (!loadTestSong(folder, table.songs[0])) {
    table.songs.clear();
    return 0;
  }
  return 1;
}

void UseTestSongOnly(GameLibrary& library) {
  SongTable& table = library.table;
  // Keeps the first slot, the one LoadTestSong fills, so the load has to come before this call.
  if (table.songs.size() > 1) table.songs.resize(1);
  CollectionList& list = library.collections;
  list.collections.clear();
  Collection only;
  only.name = table.songs.empty() ? "" : table.songs[0].group;
  if (!table.songs.empty()) {
    only.songs.push_back(0);
    // One forced choice is added for the one song, keeping the two lists the same length.
    only.forced.push_back(ForcedChoice{});
  }
  // Added even when the table is empty: the list then holds a single nameless collection without
  // songs, and totalEntries is 0.
  list.collections.push_back(std::move(only));
  list.totalEntries = static_cast<int>(table.songs.size());
  list.currentItem = 0;
}

int TestSongFootRating(const GameLibrary& library, int index) {
  const SongTable& table = library.table;
  // Valid indexes run from 0 to kFeetRatings - 1. Anything else, or an empty table, gives 0, so a
  // caller cannot tell these cases from a stored rating of 0.
  if (table.songs.empty() || index < 0 || index >= kFeetRatings) return 0;
  return table.songs[0].feet[static_cast<std::size_t>(index)];
}

// ---- Shutdown ---------------------------------------------------------------
void ReleaseRecords(GameLibrary& library) { library.systemRecords.entries.clear(); }

}  // namespace kv::subsystem
