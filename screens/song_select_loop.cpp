// SelectSong: runs song select in the screen loop, hands over to the
// options screen when Start is held after the choice, and keeps the chosen
// modifiers.
#include <algorithm>

#include "audio/sound_effects.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/settings.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "render/skin_config.h"
#include "screens/menu_media.h"
#include "screens/screen_loop.h"
#include "screens/song_select.h"
#include "screens/song_select_view.h"

namespace kv {
namespace {

constexpr std::uint32_t kConfirmPauseMs = 250;

bool g_shading = true;

void SetMenuPlayersFrom(const std::array<PlayerChoice, 2>& players) {
  MenuPlayers menu;
  menu.player1Active = players[0].joined != 0;
  menu.player2Active = players[1].joined != 0;
  menu.player1EightPanels = players[0].joined && players[0].panels == 8;
  SetMenuPlayers(menu);
}

bool StartHeld(const std::array<PlayerChoice, 2>& players, const KeyMap& map) {
  const bool p1 = players[0].joined && ControlHeld(map.For(0, kStart));
  const bool p2 = (players[1].joined || players[0].panels == 8) && ControlHeld(map.For(1, kStart));
  return p1 || p2;
}

}  // namespace

void SetSongWheelShading(bool on) { g_shading = on; }

Song* SelectedSong(GameLibrary& library, const Settings& settings) {
  const CollectionList& list = library.collections;
  const int index = SongAt(list, {settings.folderIndex, list.currentItem});
  SongTable& table = library.table;
  if (index < 0 || index >= table.Count()) return nullptr;
  return &table.songs[static_cast<std::size_t>(index)];
}

int SelectSong(std::array<PlayerChoice, 2>& players, int stage, GameLibrary& library,
               const SongOptionsScreen& optionsScreen, const SettingsRecords& records, ScreenDevices& devices) {
  LogWrite("SelectSong()...\n");
  RoulettePhase phase = RoulettePhase::kSpinning;
  if (stage == 1) SoundsOf(devices).Effect(kSfxSelectSong);
  SetMenuPlayersFrom(players);
  std::unique_ptr<MenuMedia> media = MakeGameMenuMedia();
  const Settings& settings = records.settings;
  const bool extra = ExtraStageNumber(stage, settings.maxStage) > 0;
  for (;;) {
    SongSelectSetup setup;
    setup.players = &players;
    setup.stage = stage;
    setup.list = &library.collections;
    setup.context = &library.context;
    setup.profiles = &library.profiles;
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
      RunScreenLoop(screen, view, devices);
    }
    screen.Finish();
    phase = screen.Phase();
    if (screen.State() != WheelState::kChosen) return 0;
    if (devices.pause) devices.pause(kConfirmPauseMs);
    if (devices.present) devices.present();
    PollKeyboard();
    Song* song = SelectedSong(library, settings);
    if (song && !extra && optionsScreen && StartHeld(players, records.keyMap) && optionsScreen(players, *song) == 1) {
      continue;
    }
    break;
  }
  for (PlayerChoice& player : players) {
    if (!player.joined) continue;
    player.modifierText = ModifierText(player.modifiers);
    Profile* const chosen = ProfileAt(library.profiles, player.profileIndex);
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
