/*
 * Puts changed settings into effect while the game runs. ApplySettings compares the old and new
 * records and calls a reload for each difference, SettingsReloadsOf binds those reloads to a
 * running game, and ReloadSkin does the skin's part. The comparison touches no game state itself,
 * so it also works with empty reloads.
 */
#include "app/apply_settings.h"

#include <string>

#include "app/game.h"
#include "app/game_state.h"
#include "app/subsystems.h"
#include "audio/sound_effects.h"
#include "common/run_time_settings.h"
#include "common/text.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_images.h"

namespace kv {
namespace {

// Names compare as text: bytes after the terminator are only kept for the file.
bool SameName(const char* a, const char* b) {
  return FieldText(a, kSettingsNameWidth) == FieldText(b, kSettingsNameWidth);
}

}  // namespace

void ReloadSkin(Skin& skin, const Settings& settings, bool testPlay) {
  FreeSkinImages(skin);
  FreeFont(skin.font);
  // The font folder below is built from skin.Name(), so the skin has to be switched before the
  // font is loaded.
  UseSkin(skin, FieldText(settings.skinName, kSettingsNameWidth));
  subsystem::LoadMainFont(skin.video, skin.font, "Skins/" + skin.Name(), "Skins/Default");
  MarkArrowSetNotLoaded(skin.arrows);
  LoadImages(skin, testPlay ? 1 : 0);
}

// The lambdas hold game by reference, so the returned reloads must not outlive it. Test play is
// looked up at each reload, not when the reloads are made.
SettingsReloads SettingsReloadsOf(GameState& game) {
  SettingsReloads reloads;
  reloads.reloadSkin = [&game](const Settings& settings) {
    ReloadSkin(game.skin, settings, game.run.commandLine.testPlay);
  };
  // The sets read the game state's settings, the record handed here.
  reloads.reloadSoundSets = [&game](const Settings&) { game.sounds.Change(); };
  reloads.setVolume = [&game](int volume) { SetSoundVolume(game.audio, volume); };
  return reloads;
}

AppliedSettings ApplySettings(const Settings& before, const Settings& after, const SettingsReloads& reloads) {
  AppliedSettings applied;
  applied.skin = !SameName(before.skinName, after.skinName);
  applied.soundSets =
      !SameName(before.announcerSet, after.announcerSet) || !SameName(before.soundEffectSet, after.soundEffectSet);
  applied.volume = before.volume != after.volume;
  // The flags record what differs, even when the matching reload is empty and nothing is called.
  // With equal names and the volume going from 80 to 60, only setVolume(60) runs and only
  // applied.volume is true.
  if (applied.skin && reloads.reloadSkin) reloads.reloadSkin(after);
  if (applied.soundSets && reloads.reloadSoundSets) reloads.reloadSoundSets(after);
  if (applied.volume && reloads.setVolume) reloads.setVolume(after.volume);
  return applied;
}

}  // namespace kv
