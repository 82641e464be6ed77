// kvrtool menu-shot: draws one frame of the title menu, style select, the
// notice, the game-over screen or the credits on the dummy video driver with
// a simulated clock and a script of menu buttons, and saves it as a PNG. For
// looking at these screens without a window.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/settings.h"
#include "gameplay/player_choice.h"
#include "library/game_library.h"
#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "common/keymap.h"
#include "common/run_time_settings.h"
#include "render/image_loading.h"
#include "screens/credits.h"
#include "screens/credits_view.h"
#include "screens/game_over_view.h"
#include "screens/notice.h"
#include "screens/notice_view.h"
#include "screens/options_menu.h"
#include "screens/options_menu_view.h"
#include "screens/style_select.h"
#include "screens/style_select_view.h"
#include "screens/title_menu.h"
#include "screens/title_menu_view.h"
#include "tools/kvrtool/cmd_shot_common.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"

namespace {

// Draws one menu screen at a simulated moment and saves it as a PNG. RunMenuShot finds the screen
// in a table, fills a MenuShot from the arguments, opens the shot game and calls the chosen
// function. The title, style, credits and options screens first play the button script through
// RunScript and are drawn at the time it reached; notice and game-over are drawn straight at
// shot.at. The table and skin pointers lead into the ShotGame that RunMenuShot holds, so they are
// null until it has loaded and must not outlive it.
struct MenuShot {
  kvrtool::ShotOptions common;
  std::uint32_t at = 0;             // ms of screen time to draw (at least the script's end)
  int newSongs = 0;
  bool firstRun = false;
  bool timeLimit = false;
  const kv::SongTable* table = nullptr;  // the shot game's songs
  kv::Skin* skin = nullptr;              // the shot game's skin
  // The tool's own settings and key map: the defaults.
  kv::Settings settings;
  kv::RunTimeSettings runTime;
  kv::KeyMap keyMap = kv::DefaultKeyMap();
};

// The script, then idle frames up to shot.at; stops early when done() says so.
template <typename Frame, typename Done>
bool RunScript(const MenuShot& shot, std::uint32_t& now, Frame frame, Done done) {
  // The time is passed by reference and comes back as the moment to draw; on false the callers
  // give up with exit code 2 and save nothing.
  return kvrtool::RunShotScript("menu-shot", shot.common.script, shot.at, now, frame, done);
}

std::array<kv::PlayerChoice, 2> Players(const MenuShot& shot) {
  std::array<kv::PlayerChoice, 2> players{};
  for (int p = 0; p < 2; ++p) {
    kv::PlayerChoice& setup = players[static_cast<std::size_t>(p)];
    // Player numbers count from 1 while the array and ShotPlayerJoined count from 0.
    setup.playerNumber = static_cast<std::uint8_t>(p + 1);
    setup.joined = kvrtool::ShotPlayerJoined(shot.common.players, p) ? 1 : 0;
  }
  return players;
}

// Saves what is on the skin's video surface and reports it, so it has to follow the drawing. The
// extra text is pasted in right after the saved flag and must therefore start with its own comma,
// as in ', "phase": 2'. The return value is the exit code.
int Saved(const MenuShot& shot, const std::string& extra) {
  const int saved = kvrtool::SaveScreenPng(shot.skin->video, shot.common.out);
  std::printf("{\"saved\": %s%s, \"out\": %s}\n", saved ? "true" : "false", extra.c_str(),
              kvrtool::Json::Quote(shot.common.out).c_str());
  return saved ? 0 : 1;
}

int ShotTitle(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  // Blank records instead of Players(shot), so the --players choice does not mark anyone as joined
  // on this screen.
  std::array<kv::PlayerChoice, 2> players{};
  kv::TitleMenuSetup setup = kv::MakeTitleMenuSetup(*shot.table, shot.settings);
  setup.showScanCounts = shot.firstRun;
  // Every song of the table is counted as added, which is the figure a first scan of the whole
  // folder would give.
  setup.added = shot.table->Count();
  setup.versionText = "Kelvara (menu-shot)";
  setup.coursesAvailable = false;
  kv::TitleMenuScreen screen(setup, 0, players);
  std::uint32_t now = 0;
  // The script's time and buttons go to the screen frame by frame, and the script stops early once
  // the screen is done.
  if (!RunScript(shot, now, [&](std::uint32_t t, std::uint32_t b) { screen.Frame(t, b); },
                 [&] { return screen.Done(); }))
    return 2;
  kv::TitleMenuImages images;
  kv::LoadTitleMenuImages(skin, images);
  kv::DrawTitleMenu(skin, screen, images, now);
  return Saved(shot, ", \"cursor\": " + std::to_string(screen.Cursor()) + ", \"result\": " +
                         std::to_string(static_cast<int>(screen.Result())));
}

int ShotStyle(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  std::array<kv::PlayerChoice, 2> players = Players(shot);
  kv::StyleSelectSetup setup = kv::MakeStyleSelectSetup(skin, kv::AvailableModes(*shot.table), shot.settings);
  setup.timeLimitOn = shot.timeLimit;
  kv::StyleSelectScreen screen(setup, players);
  std::uint32_t now = 0;
  if (!RunScript(shot, now, [&](std::uint32_t t, std::uint32_t b) { screen.Frame(t, b); },
                 [&] { return screen.Result() != 0; }))
    return 2;
  kv::StyleSelectImages images;
  // Loaded after the script, because the buttons can change the group whose images are needed.
  kv::LoadStyleSelectImages(skin, images, screen.Group());
  kv::DrawStyleSelect(skin, screen, images, now);
  // The exit code is kept in a variable so that the images can be released after the picture is
  // saved and before returning.
  const int result = Saved(shot, ", \"group\": " + std::to_string(screen.Group()) + ", \"cursor\": " +
                                     std::to_string(screen.Cursor()) + ", \"result\": " +
                                     std::to_string(screen.Result()));
  kv::ReleaseStyleSelectImages(images);
  return result;
}

int ShotNotice(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  kv::NoticeImages images;
  kv::LoadNoticeImages(skin, images);
  // No script runs here: the text depends on the --new count and the drawing time is --at itself,
  // so --press changes nothing.
  kv::DrawNotice(skin, kv::NoticeLines(shot.newSongs), images, shot.at);
  const int result = Saved(shot, "");
  kv::ReleaseNoticeImages(images);
  return result;
}

int ShotGameOver(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  kv::GameOverImages images;
  kv::LoadGameOverImages(skin, images);
  kv::DrawGameOver(skin, shot.at, &images);
  const int result = Saved(shot, "");
  kv::FreeGameOverImages(images);
  return result;
}

int ShotCredits(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  kv::CreditsScreen screen(kv::CreditsText());
  std::uint32_t now = 0;
  if (!RunScript(shot, now, [&](std::uint32_t t, std::uint32_t b) { screen.Frame(t, b); },
                 [&] { return screen.Done(); }))
    return 2;
  // A plain counter stands in for random draws: it yields 7919, 15838, 23757 and so on, the same
  // sequence in every run, so that shots can be compared.
  int seed = 0;
  kv::CreditsImages images;
  kv::LoadCreditsImages(skin, images, *shot.table,
                        kv::ChooseCreditsPictures(shot.table->Count(), [&] { return seed += 7919; }));
  kv::DrawCredits(skin, screen, images, "Kelvara (menu-shot)", now);
  const int result = Saved(shot, ", \"phase\": " + std::to_string(static_cast<int>(screen.Phase())));
  kv::ReleaseCreditsImages(images);
  return result;
}

int ShotOptions(MenuShot& shot) {
  kv::Skin& skin = *shot.skin;
  kv::OptionsMenuSetup setup;
  // The menu works on the shot's own settings and key map through these pointers; shot belongs to
  // the caller and outlives the screen.
  setup.settings = &shot.settings;
  setup.keyMap = &shot.keyMap;
  setup.skins = kv::BuildSkinList(shot.settings);
  kv::RandomSource random;
  kv::AudioLibrary audio;  // never opened: the menu only lists the sets
  kv::SoundSets sounds(audio, shot.settings, random);
  sounds.List();
  setup.soundSets = sounds.Names();
  kv::OptionsMenuScreen screen(setup);
  std::uint32_t now = 0;
  if (!RunScript(shot, now, [&](std::uint32_t t, std::uint32_t b) { screen.Frame(t, b); },
                 [&] { return screen.Done(); }))
    return 2;
  kv::Sprite title;
  kv::LoadPNG(skin.video, skin.Name(), "kvr2-title.png", title, 0, 1);
  title.SetAlpha(64);
  kv::OptionsMenuView view(skin, title);
  // Drawn with the time the script ended on, after the faded title sprite was handed to the view.
  view.Draw(screen, now);
  return Saved(shot, ", \"page\": " + std::to_string(static_cast<int>(screen.Page())) + ", \"cursor\": " +
                         std::to_string(screen.Cursor()));
}

// Ties the word typed as SCREEN to its function; the shared signature is what lets RunMenuShot
// call any of them and return the result as the exit code.
struct MenuShotScreen {
  const char* name;
  int (*run)(MenuShot&);
};
// A new screen needs a row here and its name in the usage text, which is written separately.
constexpr MenuShotScreen kMenuShotScreens[] = {
    {"title", ShotTitle},        {"style", ShotStyle},     {"notice", ShotNotice},
    {"game-over", ShotGameOver}, {"credits", ShotCredits}, {"options", ShotOptions},
};

int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool menu-shot SCREEN OUT.png [--data DIR | --game DIR] [--at MS] [--players 1|2|p2]\n"
               "       [--press b1,b2,...] [--new N] [--first-run] [--time-limit]\n"
               "  SCREEN: title, style, notice, game-over, credits, options\n"
               "  --data DIR: a source data folder (Songs, Skins); its songs are scanned into a fresh\n"
               "              temporary game folder. --game DIR: an existing game folder, read as it is.\n"
               "  buttons: left right up down upleft upright start select escape (p2:NAME), wait:MS\n");
  return 2;
}


int RunMenuShot(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const MenuShotScreen* chosen = nullptr;
  for (const MenuShotScreen& s : kMenuShotScreens) {
    if (args[0] == s.name) chosen = &s;
  }
  // An unknown screen name ends here, before a game folder is opened or any song is scanned.
  if (chosen == nullptr) return Usage();
  MenuShot shot;
  // Made absolute while the working folder is still the caller's, so a later change of folder
  // cannot move the output.
  shot.common.out = std::filesystem::absolute(args[1]).string();
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    // Options shared with the other shot commands are tried first; only what that reader declines
    // reaches the tests below.
    if (kvrtool::ReadShotOption(args, i, shot.common)) continue;
    // Without a following value the test fails and the chain runs on to the usage text.
    if (a == "--at" && more) shot.at = static_cast<std::uint32_t>(std::strtoul(args[++i].c_str(), nullptr, 10));
    else if (a == "--new" && more) shot.newSongs = std::atoi(args[++i].c_str());
    else if (a == "--first-run") shot.firstRun = true;
    else if (a == "--time-limit") shot.timeLimit = true;
    else return Usage();
  }
  kvrtool::ShotGame game;
  // A game that cannot be opened gives 1, apart from the 2 used for wrong arguments and failed
  // scripts.
  if (!game.Open("menu-shot", shot.common, "menu-shot", "Skins")) return 1;
  // Set before the load, which is given these settings; the style screen also takes the flag
  // directly from the shot.
  shot.settings.timeLimit = shot.timeLimit ? 1 : 0;
  game.LoadSkinAndSongs(shot.settings, shot.runTime);
  // Taken only now that the songs and skin are loaded, and needed by the screen functions, which
  // follow both pointers without a test.
  shot.table = &game.Library().table;
  shot.skin = &game.Skin();
  return chosen->run(shot);
}

}  // namespace

// The named form of the macro takes the command name as text, since the dash in it cannot be part
// of the identifier menu_shot.
KVRTOOL_NAMED_COMMAND(menu_shot, "menu-shot", "menu-shot SCREEN OUT.png [options]", RunMenuShot);
