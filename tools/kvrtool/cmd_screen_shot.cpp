// kvrtool screen-shot: runs a menu screen on the dummy video driver with a
// simulated clock, feeds it a script of menu buttons, and saves the frame
// drawn at the end as a PNG. For looking at screens without a window.
//
// Screens are rows of kShotScreens; a new screen adds one function that
// builds its state from the ShotContext, runs the script and draws.
#include <FreeImage.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/player_setup.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/records.h"
#include "library/song_images.h"
#include "library/song_scan.h"
#include "render/font.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/game_options.h"
#include "screens/game_options_view.h"
#include "screens/song_select.h"
#include "screens/menu_media.h"
#include "screens/song_select_view.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/screen_capture.h"

namespace {

namespace fs = std::filesystem;
// RunScreenShot finds the row of kShotScreens for the named screen, reads the options into a
// ShotContext and enters a game folder, either the given one or a scratch one. It then starts
// video and loads skin, records, song table and song images before calling the row's function,
// which reads the songs from the game's global tables. That function joins the players, starts its
// screen at time 0, lets RunScript step it in kFrame steps, draws once at the time reached and
// saves the picture.
constexpr std::uint32_t kFrame = 16;

struct ShotContext {
  std::string out;
  std::vector<std::string> script;   // button names, "wait:MS"
  int players = 1;                    // 1 player 1, 2 both, 3 player 2 only
  int panels = 4;
  int stage = 1;
  int sort = -1;                      // -1: the settings' default
  bool timeLimit = false;
  // The screens get a pointer to this array, so the context must outlive them.
  std::array<kv::PlayerSetup, 2> setups;
};



// Runs the script on a screen: each button is one frame of input followed
// by 30 idle frames (half a second); "wait:MS" runs idle frames.
template <typename Screen>
bool RunScript(Screen& screen, const ShotContext& shot, std::uint32_t& now) {
  // The script "down,start" makes 1 + 30 + 1 + 30 = 62 frames and leaves now 992 ms later. The
  // caller draws with that same time.
  for (const std::string& step : shot.script) {
    int idle = 30;
    if (step.rfind("wait:", 0) == 0) {
      // Whole frames only: "wait:100" runs 6 frames, 96 ms, and a wait under 16 ms runs none.
      idle = std::atoi(step.c_str() + 5) / static_cast<int>(kFrame);
    } else {
      const std::uint32_t mask = kvrtool::MenuButtonMask(step);
      // A mask of 0 marks a name that is no button. The callers turn the false answer into exit
      // code 2 without saving a picture.
      if (mask == 0) {
        std::fprintf(stderr, "kvrtool screen-shot: unknown button '%s'\n", step.c_str());
        return false;
      }
      now += kFrame;
      screen.Frame(now, mask);
    }
    // Idle frames stop as soon as the screen is done, so now can end earlier than the script adds
    // up to.
    for (int i = 0; i < idle && !screen.Done(); ++i) {
      now += kFrame;
      screen.Frame(now, 0);
    }
  }
  return true;
}

// Both setups are filled in, joined or not, and only the joined flag follows the players code: 3
// joins player 2 alone. Panel counts other than 8 and 6 get SINGLE, which here means 4, as
// RunScreenShot refuses the rest.
void JoinPlayers(ShotContext& shot) {
  for (int p = 0; p < 2; ++p) {
    kv::PlayerSetup& setup = shot.setups[static_cast<std::size_t>(p)];
    setup.playerNumber = static_cast<std::uint8_t>(p + 1);
    setup.joined = (shot.players == 2 || (p == 0 && shot.players == 1) || (p == 1 && shot.players == 3)) ? 1 : 0;
    setup.panels = static_cast<std::uint8_t>(shot.panels);
    setup.difficulty = -2;
    setup.styleName = shot.panels == 8 ? "DOUBLE" : shot.panels == 6 ? "SOLO" : "SINGLE";
  }
}

int ShotSongSelect(ShotContext& shot) {
  JoinPlayers(shot);
  // Declared before the screen and the view, which use it through a raw pointer, so it is
  // destroyed after them.
  std::unique_ptr<kv::MenuMedia> media = kv::MakeGameMenuMedia();
  kv::SongSelectSetup setup;
  setup.players = &shot.setups;
  setup.stage = shot.stage;
  setup.list = &kv::GameCollections();
  setup.context = &kv::GameCollectionContext();
  setup.media = media.get();
  // A fixed number makes random choices come out the same in each run.
  setup.random = [] { return 12345; };
  kv::SongSelectScreen screen(setup);
  std::uint32_t now = 0;
  int saved = 0;
  {
    kv::SongSelectView view(media.get());
    screen.Start(now);
    if (!RunScript(screen, shot, now)) return 2;
    view.Draw(screen, now);
    saved = kvrtool::SaveScreenPng(shot.out);
  }
  // May be null when no song is under the cursor; the title is then printed as an empty string.
  const kv::Song* song = screen.CurrentSong();
  std::printf("{\"saved\": %s, \"state\": %d, \"song\": %s, \"caption\": %s, \"out\": %s}\n",
              saved ? "true" : "false", static_cast<int>(screen.State()),
              kvrtool::Json::Quote(song ? song->title : std::string()).c_str(),
              kvrtool::Json::Quote(screen.List().caption).c_str(), kvrtool::Json::Quote(shot.out).c_str());
  screen.Finish();
  return saved ? 0 : 1;
}

// Works like ShotSongSelect, but the options screen needs a chosen song, so it takes the first in
// the table and gives up with 1 when the table is empty.
int ShotGameOptions(ShotContext& shot) {
  JoinPlayers(shot);
  const kv::SongTable& table = kv::GameSongTable();
  if (table.Count() == 0) {
    std::fprintf(stderr, "kvrtool screen-shot: no songs\n");
    return 1;
  }
  std::unique_ptr<kv::MenuMedia> media = kv::MakeGameMenuMedia();
  kv::GameOptionsSetup setup;
  setup.players = &shot.setups;
  setup.song = &table.songs.front();
  setup.settings = &kv::GameSettings();
  setup.runTime = &kv::GameRunTimeSettings();
  setup.media = media.get();
  kv::GameOptionsScreen screen(setup);
  std::uint32_t now = 0;
  int saved = 0;
  {
    kv::GameOptionsView view;
    screen.Start(now);
    if (!RunScript(screen, shot, now)) return 2;
    view.Draw(screen, now);
    saved = kvrtool::SaveScreenPng(shot.out);
  }
  screen.Finish();
  std::printf("{\"saved\": %s, \"rows\": [%d, %d], \"out\": %s}\n", saved ? "true" : "false", screen.Row(0),
              screen.Row(1), kvrtool::Json::Quote(shot.out).c_str());
  return saved ? 0 : 1;
}

// One row per screen: the name typed on the command line and the function that makes the shot and
// returns the exit code.
struct ShotScreen {
  const char* name;
  int (*run)(ShotContext&);
};
constexpr ShotScreen kShotScreens[] = {
    {"song-select", ShotSongSelect},
    {"game-options", ShotGameOptions},
};

// Returns 2 so that callers can write "return Usage()". The screen names are spelled out in the
// text, so a new row in kShotScreens needs its name added here as well.
int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool screen-shot SCREEN OUT.png [--game DIR | --data DIR] [--players 1|2|p2]\n"
               "       [--panels 4|6|8] [--stage N] [--sort 0..6] [--time-limit] [--press b1,b2,...]\n"
               "  SCREEN: song-select, game-options\n"
               "  --data DIR: a source data folder (Songs, Skins); its songs are scanned into a fresh\n"
               "              temporary game folder. --game DIR: an existing game folder, read as it is.\n"
               "  buttons: left right up down upleft upright start select escape (p2:NAME), wait:MS\n");
  return 2;
}


int RunScreenShot(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const ShotScreen* chosen = nullptr;
  for (const ShotScreen& s : kShotScreens) {
    if (args[0] == s.name) chosen = &s;
  }
  if (chosen == nullptr) return Usage();
  ShotContext shot;
  // Resolved before the working folder changes below, so the picture lands where the user asked.
  shot.out = fs::absolute(args[1]).string();
  std::string game, data;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--game" && more) game = args[++i];
    else if (a == "--data" && more) data = args[++i];
    else if (a == "--players" && more) {
      const std::string v = args[++i];
      // Any value other than "2" and "p2" means player 1 alone.
      shot.players = v == "2" ? 2 : v == "p2" ? 3 : 1;
    } else if (a == "--panels" && more) shot.panels = std::atoi(args[++i].c_str());
    else if (a == "--stage" && more) shot.stage = std::atoi(args[++i].c_str());
    else if (a == "--sort" && more) shot.sort = std::atoi(args[++i].c_str());
    else if (a == "--time-limit") shot.timeLimit = true;
    else if (a == "--press" && more) {
      std::stringstream list(args[++i]);
      std::string item;
      while (std::getline(list, item, ',')) {
        // Empty items are dropped: "left,,start" gives two steps.
        if (!item.empty()) shot.script.push_back(item);
      }
    } else return Usage();
  }
  if (shot.panels != 4 && shot.panels != 6 && shot.panels != 8) return Usage();
  fs::path scratch;
  // --game wins over --data. With --game the scratch path stays empty, and that emptiness later
  // decides that nothing is scanned and no folder is deleted.
  if (game.empty()) {
    if (data.empty()) data = "data";
    if (!kvrtool::MakeScratchGame(data, "shot", "Songs", scratch)) {
      std::fprintf(stderr, "kvrtool screen-shot: no Songs folder in '%s'\n", data.c_str());
      return 1;
    }
    game = scratch.string();
  }
  std::error_code ec;
  // Kept so that the command can step back out at the end.
  const fs::path previous = fs::current_path(ec);
  fs::current_path(game, ec);
  if (ec) {
    std::fprintf(stderr, "kvrtool screen-shot: cannot enter '%s'\n", game.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  kv::OpenAppWindow(true, false);
  kv::AppWindow window;
  if (kv::Window_Init(window, kv::VideoOptions{}) != 0) {
    std::fprintf(stderr, "video start failed\n");
    return 1;
  }
  kv::Settings& settings = kv::GameSettings();
  settings.timeLimit = shot.timeLimit ? 1 : 0;
  // Without --sort the value is -1 and the current sort method is left alone.
  if (shot.sort >= 0) kv::GameRunTimeSettings().currentSortMethod = static_cast<std::uint8_t>(shot.sort);
  kv::ReadSkinConfig();
  kv::LoadMainFont();
  kv::LoadImages(0);
  kv::EnsureAllSkinSheets();  // the pictures show every image
  // A fresh scratch folder has to be scanned before its song table is loaded. A folder given with
  // --game is not scanned, as that would write to it.
  if (!scratch.empty()) {
    kv::ScanStatus status;
    status.waitForFrames = false;
    kv::RunSongScan(kv::kSongsFolder, "kvr2.sng", status);
  }
  kv::SystemRecords().owner.clear();
  kv::LoadRecordsReadOnly(kv::SystemRecords());
  // Read only: a game folder given with --game is not changed.
  kv::loadTable(kv::GameSongTable(), [] { kv::RebuildCollections(); }, kv::SystemWallClock, false);
  // Works on the loaded song table, so it must follow loadTable.
  kv::CreateSongImages(kv::GameSongTable());
  kv::loadTitleImages(kv::GameSongTable());

  const int result = chosen->run(shot);

  // Images and font are released while video is still open.
  kv::releaseSongImages(kv::GameSongTable());
  kv::FreeSkinImages();
  kv::FreeFont();
  kv::CloseVideo();
  // Leaves the scratch folder before removing it. Errors from either step go into ec and do not
  // change the result.
  fs::current_path(previous, ec);
  if (!scratch.empty()) fs::remove_all(scratch, ec);
  return result;
}

}  // namespace

KVRTOOL_NAMED_COMMAND(screen_shot, "screen-shot", "screen-shot SCREEN OUT.png [options]", RunScreenShot);
