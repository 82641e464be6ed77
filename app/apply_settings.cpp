#include "app/apply_settings.h"

#include <string>

#include "app/game.h"
#include "app/game_state.h"
#include "app/subsystems.h"
#include "audio/sound_effects.h"
#include "common/text.h"
#include "render/font.h"
#include "render/skin_images.h"

namespace kv {
namespace {

// Names compare as text: bytes after the terminator are only kept for the file.
bool SameName(const char* a, const char* b) {
  return FieldText(a, kSettingsNameWidth) == FieldText(b, kSettingsNameWidth);
}

}  // namespace

void ReloadSkin() {
  FreeSkinImages();
  FreeFont();
  subsystem::LoadMainFont("Skins/" + std::string(FieldText(GameSettings().skinName, kSettingsNameWidth)),
                          "Skins/Default");
  subsystem::MarkArrowImagesNotLoaded();
  subsystem::LoadCommonImages(RunningGame().run.commandLine.testPlay);
}

void ReloadSoundSets() { RunningGame().sounds.Change(); }

void SetOutputVolume(int volume) { SetSoundVolume(volume); }

AppliedSettings ApplySettings(const Settings& before, const Settings& after, const SettingsReloads& reloads) {
  AppliedSettings applied;
  applied.skin = !SameName(before.skinName, after.skinName);
  applied.soundSets =
      !SameName(before.announcerSet, after.announcerSet) || !SameName(before.soundEffectSet, after.soundEffectSet);
  applied.volume = before.volume != after.volume;
  if (applied.skin && reloads.reloadSkin) reloads.reloadSkin();
  if (applied.soundSets && reloads.reloadSoundSets) reloads.reloadSoundSets();
  if (applied.volume && reloads.setVolume) reloads.setVolume(after.volume);
  return applied;
}

}  // namespace kv
