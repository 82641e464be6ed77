// SelectSong: runs song select in the screen loop, hands over to the
// options screen when Start is held after the choice, and keeps the chosen
// modifiers.
#include <algorithm>

#include "audio/sound_effects.h"
#include "common/log.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "screens/menu_media.h"
#include "screens/screen_loop.h"
#include "screens/song_select.h"
#include "screens/song_select_view.h"

namespace kv {
namespace {

// Pause between the choice and the fresh read of the devices: a Start still down 250 ms later
// counts as held, while a short tap has been let go by then.
constexpr std::uint32_t kConfirmPauseMs = 250;

// Whether a playing player holds Start now (read afresh from the devices).
bool StartHeld(const std::array<PlayerChoice, 2>& players, ScreenDevices& devices) {
  // Without a reader nothing counts as held, so the options screen stays closed.
  const std::uint32_t held = devices.readHeld ? devices.readHeld() : 0;
  const bool p1 = players[0].joined && (held & kMenuStart);
  // Player 2's Start also counts when player 1 plays 8 panels without a partner, since that style
  // takes in both sides.
  const bool p2 = (players[1].joined || players[0].panels == 8) && (held & (kMenuStart << kMenuPlayer2Shift));
  return p1 || p2;
}

}  // namespace

// Returns a pointer into the library's table, not a copy. It is null when the cursor stands on a
// plate or the index lies outside the table.
Song* SelectedSong(GameLibrary& library, const Settings& settings) {
  const CollectionList& list = library.collections;
  const int index = SongAt(list, {settings.folderIndex, list.currentItem});
  SongTable& table = library.table;
  if (index < 0 || index >= table.Count()) return nullptr;
  return &table.songs[static_cast<std::size_t>(index)];
}

int SelectSong(std::array<PlayerChoice, 2>& players, int stage, GameLibrary& library,
               const SongOptionsScreen& optionsScreen, int& musicSpeed, const SettingsRecords& records,
               ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  LogWrite("SelectSong()...\n");
  // Kept outside the loop so that a roulette that had stopped still locks the wheel when the
  // players come back from the options screen.
  RoulettePhase phase = RoulettePhase::kSpinning;
  if (stage == 1) SoundsOf(devices).Effect(kSfxSelectSong);
  ReadMenuButtonsFor(devices, players[0], players[1]);
  std::unique_ptr<MenuMedia> media = MakeGameMenuMedia(devices.audio, SoundsOf(devices), skin);
  const Settings& settings = records.settings;
  const bool extra = ExtraStageNumber(stage, settings.maxStage) > 0;
  for (;;) {
    SongSelectSetup setup;
    setup.players = &players;
    setup.stage = stage;
    setup.list = &library.collections;
    setup.context = &library.context;
    setup.profiles = &library.profiles;
    // Has to be filled before Start, which builds the list. assign replaces the old colours, so
    // another pass of the loop does not pile them up.
    setup.context->folderColours.assign(skin.record.folderColours.begin(),
                                        skin.record.folderColours.begin() + skin.record.folderColourCount);
    setup.media = media.get();
    setup.timeLimitSeconds = skin.record.songCourseTimeLimit;
    setup.phase = phase;
    setup.noShade = !devices.songWheelShading;
    setup.musicSpeed = &musicSpeed;
    if (devices.random) setup.random = devices.random->Draws();
    SongSelectScreen screen(setup);
    {
      // The inner scope destroys the view, and with it frees its images, before Finish runs. The
      // media outlives both.
      SongSelectView view(skin, media.get());
      screen.Start(0);
      RunScreenLoop(screen, view, devices);
    }
    screen.Finish();
    phase = screen.Phase();
    if (screen.State() != WheelState::kChosen) return 0;
    if (devices.pause) devices.pause(kConfirmPauseMs);
    if (devices.present) devices.present();
    Song* song = SelectedSong(library, settings);
    // The tests run left to right, so the options screen opens only for a real song outside an
    // extra stage with Start held. Its result 1 starts a new pass with a fresh SongSelectScreen.
    if (song && !extra && optionsScreen && StartHeld(players, devices) && optionsScreen(players, *song) == 1) continue;
    break;
  }
  for (PlayerChoice& player : players) {
    if (!player.joined) continue;
    player.modifierText = ModifierText(player.modifiers);
    Profile* const chosen = ProfileAt(library.profiles, player.profileIndex);
    // On an extra stage the modifiers still get their text, but the profile keeps the ones it had.
    if (extra || chosen == nullptr) continue;
    Profile& profile = *chosen;
    // The profile is saved only when the modifiers differ from the stored ones.
    if (!std::equal(profile.lastModifiers.begin(), profile.lastModifiers.end(), player.modifiers.begin())) {
      std::copy(player.modifiers.begin(), player.modifiers.end(), profile.lastModifiers.begin());
      SaveProfile(profile);
    }
  }
  return 1;
}

}  // namespace kv
