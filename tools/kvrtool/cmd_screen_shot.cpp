// kvrtool screen-shot: runs a menu screen on the dummy video driver with a
// simulated clock, feeds it a script of menu buttons, and saves the frame
// drawn at the end as a PNG. For looking at screens without a window.
//
// Screens are rows of kShotScreens; a new screen adds one function that
// builds its state from the ShotContext, runs the script and draws.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/player_choice.h"
#include "library/game_library.h"
#include "library/song_images.h"
#include "screens/game_options.h"
#include "screens/game_options_view.h"
#include "screens/song_select.h"
#include "screens/menu_media.h"
#include "screens/song_select_view.h"
#include "tools/kvrtool/cmd_shot_common.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/screen_capture.h"

namespace {

// Turns the command line into a ShotContext, opens a ShotGame, loads its skin and songs, and
// passes the context to the function that kShotScreens pairs with the screen name. Both screen
// functions fill in the players, start the screen at time 0, run the script, then draw and save a
// single frame. The context only points at the skin and library; the ShotGame in RunScreenShot
// owns them, so it has to be alive while a screen runs. The exit code is 0 when the PNG was saved,
// 2 for bad arguments or an unknown button, and 1 for other failures.
struct ShotContext {
  kvrtool::ShotOptions common;
  kv::Skin* skin = nullptr;  // the shot game's skin
  int panels = 4;
  int stage = 1;
  int sort = -1;                      // -1: the settings' default
  bool timeLimit = false;
  std::array<kv::PlayerChoice, 2> setups;
  kv::GameLibrary* library = nullptr;  // the shot game's
  // The tool's own settings: the defaults.
  kv::Settings settings;
  kv::RunTimeSettings runTime;
};

// Runs the script on a screen (see RunShotScript).
template <typename Screen>
bool RunScript(Screen& screen, const ShotContext& shot, std::uint32_t& now) {
  // The 0 means no idle frames are added after the script. Without --press, Frame is not called
  // and now stays 0; "right,wait:160" runs 1 + 30 + 10 frames and leaves now at 656, unless Done
  // stops the idling earlier.
  return kvrtool::RunShotScript(
      "screen-shot", shot.common.script, 0, now, [&](std::uint32_t t, std::uint32_t b) { screen.Frame(t, b); },
      [&] { return screen.Done(); });
}

// Fills both setups, including that of a player who is not in: --players p2 gives joined 0 and 1.
// RunScreenShot has already limited panels to 4, 6 or 8, so the last style name stands for 4.
void JoinPlayers(ShotContext& shot) {
  for (int p = 0; p < 2; ++p) {
    kv::PlayerChoice& setup = shot.setups[static_cast<std::size_t>(p)];
    setup.playerNumber = static_cast<std::uint8_t>(p + 1);
    setup.joined = kvrtool::ShotPlayerJoined(shot.common.players, p) ? 1 : 0;
    setup.panels = static_cast<std::uint8_t>(shot.panels);
    setup.difficulty = -2;
    setup.styleName = shot.panels == 8 ? "DOUBLE" : shot.panels == 6 ? "SOLO" : "SINGLE";
  }
}

int ShotSongSelect(ShotContext& shot) {
  kv::Skin& skin = *shot.skin;
  JoinPlayers(shot);
  kv::ScreenSounds silent;
  // Declared before the screen and the view because both are given the raw pointer; it is
  // therefore destroyed after them.
  std::unique_ptr<kv::MenuMedia> media = kv::MakeGameMenuMedia(nullptr, silent, skin);
  kv::SongSelectSetup setup;
  setup.players = &shot.setups;
  setup.stage = shot.stage;
  setup.list = &shot.library->collections;
  setup.context = &shot.library->context;
  setup.profiles = &shot.library->profiles;
  setup.media = media.get();
  // A constant in place of a random draw, so that the same arguments give the same picture.
  setup.random = [] { return 12345; };
  kv::SongSelectScreen screen(setup);
  std::uint32_t now = 0;
  int saved = 0;
  {
    // The inner block destroys the view before the screen is finished.
    kv::SongSelectView view(skin, media.get());
    screen.Start(now);
    if (!RunScript(screen, shot, now)) return 2;
    view.Draw(screen, now);
    saved = kvrtool::SaveScreenPng(shot.skin->video, shot.common.out);
  }
  // Null when there is no current song; the JSON then has an empty title.
  const kv::Song* song = screen.CurrentSong();
  std::printf("{\"saved\": %s, \"state\": %d, \"song\": %s, \"caption\": %s, \"out\": %s}\n",
              saved ? "true" : "false", static_cast<int>(screen.State()),
              kvrtool::Json::Quote(song ? song->title : std::string()).c_str(),
              kvrtool::Json::Quote(screen.List().caption).c_str(), kvrtool::Json::Quote(shot.common.out).c_str());
  screen.Finish();
  return saved ? 0 : 1;
}

int ShotGameOptions(ShotContext& shot) {
  kv::Skin& skin = *shot.skin;
  JoinPlayers(shot);
  const kv::SongTable& table = shot.library->table;
  // The setup below takes the first song of the table, and front() on an empty table would be
  // undefined.
  if (table.Count() == 0) {
    std::fprintf(stderr, "kvrtool screen-shot: no songs\n");
    return 1;
  }
  kv::ScreenSounds silent;
  std::unique_ptr<kv::MenuMedia> media = kv::MakeGameMenuMedia(nullptr, silent, skin);
  kv::GameOptionsSetup setup;
  setup.players = &shot.setups;
  // A pointer into the table's own storage, so the table must not grow or be reloaded while the
  // screen runs.
  setup.song = &table.songs.front();
  setup.settings = &shot.settings;
  setup.runTime = &shot.runTime;
  setup.media = media.get();
  kv::GameOptionsScreen screen(setup);
  std::uint32_t now = 0;
  int saved = 0;
  {
    kv::GameOptionsView view(skin);
    screen.Start(now);
    if (!RunScript(screen, shot, now)) return 2;
    view.Draw(screen, now);
    saved = kvrtool::SaveScreenPng(shot.skin->video, shot.common.out);
  }
  screen.Finish();
  std::printf("{\"saved\": %s, \"rows\": [%d, %d], \"out\": %s}\n", saved ? "true" : "false", screen.Row(0),
              screen.Row(1), kvrtool::Json::Quote(shot.common.out).c_str());
  return saved ? 0 : 1;
}

// A screen name as typed on the command line, and the function that draws it and returns the
// command's exit code.
struct ShotScreen {
  const char* name;
  int (*run)(ShotContext&);
};
// The usage text names the screens separately, so a new row needs a change there too.
constexpr ShotScreen kShotScreens[] = {
    {"song-select", ShotSongSelect},
    {"game-options", ShotGameOptions},
};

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
  // Declared before the ShotGame so that it is destroyed after it: the library works with the
  // settings held in here.
  ShotContext shot;
  // Made absolute before Open changes the current folder; a relative path would otherwise end up
  // inside the game folder.
  shot.common.out = std::filesystem::absolute(args[1]).string();
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    // Moves i on to the option's value itself. A common option at the very end, with no value, is
    // not taken here and falls through to the usage message.
    if (kvrtool::ReadShotOption(args, i, shot.common)) continue;
    if (a == "--panels" && more) shot.panels = std::atoi(args[++i].c_str());
    else if (a == "--stage" && more) shot.stage = std::atoi(args[++i].c_str());
    else if (a == "--sort" && more) shot.sort = std::atoi(args[++i].c_str());
    else if (a == "--time-limit") shot.timeLimit = true;
    else return Usage();
  }
  // Also catches values that are not numbers, since atoi turns them into 0.
  if (shot.panels != 4 && shot.panels != 6 && shot.panels != 8) return Usage();
  kvrtool::ShotGame game;
  if (!game.Open("screen-shot", shot.common, "shot", "Songs")) return 1;
  // The settings and the sort method have to be set before LoadSkinAndSongs, which builds the
  // collections from them.
  shot.settings.timeLimit = shot.timeLimit ? 1 : 0;
  if (shot.sort >= 0) shot.runTime.currentSortMethod = static_cast<std::uint8_t>(shot.sort);
  game.LoadSkinAndSongs(shot.settings, shot.runTime);
  kv::GameLibrary& library = game.Library();
  shot.library = &library;
  shot.skin = &game.Skin();
  kv::CreateSongImages(library.images, library.table);
  kv::loadTitleImages(game.Skin().video, library.images, library.table);

  const int result = chosen->run(shot);
  // Has to happen before the return, because the ShotGame's destructor then closes the video.
  kv::releaseSongImages(library.images, library.table);
  return result;
}

}  // namespace

KVRTOOL_NAMED_COMMAND(screen_shot, "screen-shot", "screen-shot SCREEN OUT.png [options]", RunScreenShot);
