// The modal loops of song select and the game options screen: draw, wait
// for the FrameClock, present, read the menu buttons, run one frame.
#include <SDL.h>

#include <algorithm>

#include "audio/sound_effects.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/settings.h"
#include "gameplay/hud.h"
#include "input/controls.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "platform/window_events.h"
#include "render/skin_config.h"
#include "render/video.h"
#include "screens/game_options.h"
#include "screens/game_options_view.h"
#include "screens/song_select.h"
#include "screens/song_select_media.h"
#include "screens/song_select_view.h"

namespace kv {
namespace {

constexpr int kKeyF3 = 61;
constexpr int kKeyF4 = 62;
constexpr std::uint32_t kConfirmPauseMs = 250;

bool g_shading = true;

// Fresh presses of F3, F4 and F12 since the previous call.
class FunctionKeyEdges {
 public:
  std::uint32_t Read() {
    std::uint32_t keys = 0;
    const bool now[3] = {KeyDown(kKeyF3) != 0, KeyDown(kKeyF4) != 0, KeyDown(kKeyF12) != 0};
    const std::uint32_t bits[3] = {kFunctionF3, kFunctionF4, kFunctionF12};
    for (int k = 0; k < 3; ++k) {
      if (now[k] && !held_[k]) keys |= bits[k];
      held_[k] = now[k];
    }
    return keys;
  }

 private:
  bool held_[3] = {true, true, true};  // a key already down on entry is no press
};

void SetMenuPlayersFrom(const std::array<PlayerSetup, 2>& players) {
  MenuPlayers menu;
  menu.player1Active = players[0].joined != 0;
  menu.player2Active = players[1].joined != 0;
  menu.player1EightPanels = players[0].joined && players[0].panels == 8;
  SetMenuPlayers(menu);
}

// Runs frames until the screen is done: Frame(now, buttons, keys), Draw, wait, present, read.
template <typename Screen, typename View, typename Mode>
void RunLoop(Screen& screen, View& view, Mode inputMode) {
  const std::uint32_t start = SystemMilliseconds();
  FunctionKeyEdges functionKeys;
  std::uint32_t buttons = 0, keys = 0;
  ResetMenuInput();
  for (;;) {
    const std::uint32_t now = SystemMilliseconds() - start;
    screen.Frame(now, buttons, keys);
    if (screen.Done()) break;
    view.Draw(screen, now);
    if (GameSettings().ShowFpsOn()) DrawFrameRate(now);
    GameFrameClock().WaitForTick();
    PresentFrame();
    if (WindowQuitRequested()) {
      buttons = kMenuEscape;
      keys = 0;
      continue;
    }
    buttons = ReadMenuInput(inputMode(screen), now);
    keys = functionKeys.Read();
  }
}

bool StartHeld(const std::array<PlayerSetup, 2>& players) {
  KeyMap& map = GameKeyMap();
  const bool p1 = players[0].joined && ControlHeld(map.For(0, kStart));
  const bool p2 = (players[1].joined || players[0].panels == 8) && ControlHeld(map.For(1, kStart));
  return p1 || p2;
}

}  // namespace

int& MenuMusicSpeed() {
  static int speed = 5;
  return speed;
}

void SetSongWheelShading(bool on) { g_shading = on; }

Song* SelectedSong() {
  const CollectionList& list = GameCollections();
  const int index = SongAt(list, {GameSettings().folderIndex, list.currentItem});
  SongTable& table = GameSongTable();
  if (index < 0 || index >= table.Count()) return nullptr;
  return &table.songs[static_cast<std::size_t>(index)];
}

int GameOptions(std::array<PlayerSetup, 2>& players, const Song& song) {
  std::unique_ptr<SongSelectMedia> media = MakeGameSongSelectMedia();
  GameOptionsSetup setup;
  setup.players = &players;
  setup.song = &song;
  setup.settings = &GameSettings();
  setup.runTime = &GameRunTimeSettings();
  setup.media = media.get();
  setup.timeLimitSeconds = CurrentSkin().optionsTimeLimit;
  GameOptionsScreen screen(setup);
  {
    GameOptionsView view;
    screen.Start(0);
    RunLoop(screen, view, [](const GameOptionsScreen&) { return kMenuModeJoined; });
  }
  screen.Finish();
  return screen.Result();
}

int SelectSong(std::array<PlayerSetup, 2>& players, int stage) {
  LogWrite("SelectSong()...\n");
  RoulettePhase phase = RoulettePhase::kSpinning;
  if (stage == 1) PlaySoundEffect(kSfxSelectSong);
  SetMenuPlayersFrom(players);
  std::unique_ptr<SongSelectMedia> media = MakeGameSongSelectMedia();
  Settings& settings = GameSettings();
  const bool extra = ExtraStageNumber(stage, settings.maxStage) > 0;
  for (;;) {
    SongSelectSetup setup;
    setup.players = &players;
    setup.stage = stage;
    setup.list = &GameCollections();
    setup.context = &GameCollectionContext();
    setup.context->folderColours.assign(CurrentSkin().folderColours.begin(),
                                        CurrentSkin().folderColours.begin() + CurrentSkin().folderColourCount);
    setup.media = media.get();
    setup.timeLimitSeconds = CurrentSkin().songCourseTimeLimit;
    setup.phase = phase;
    setup.noShade = !g_shading;
    SongSelectScreen screen(setup);
    {
      SongSelectView view(media.get());
      screen.Start(0);
      RunLoop(screen, view, [](const SongSelectScreen& s) { return s.InputMode(); });
    }
    screen.Finish();
    phase = screen.Phase();
    if (screen.State() != WheelState::kChosen) return 0;
    SDL_Delay(kConfirmPauseMs);
    PresentFrame();
    PollKeyboard();
    Song* song = SelectedSong();
    if (song && !extra && StartHeld(players) && GameOptions(players, *song) == 1) continue;
    break;
  }
  for (PlayerSetup& player : players) {
    if (!player.joined) continue;
    player.modifierText = ModifierText(player.modifiers);
    Profile* const chosen = ProfileAt(player.profileIndex);
    if (extra || chosen == nullptr) continue;
    Profile& profile = *chosen;
    if (!std::equal(profile.lastModifiers.begin(), profile.lastModifiers.end(), player.modifiers.begin())) {
      std::copy(player.modifiers.begin(), player.modifiers.end(), profile.lastModifiers.begin());
      SaveProfile(profile);
    }
  }
  return 1;
}

}  // namespace kv
