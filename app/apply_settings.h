#pragma once
// What a change of settings reloads at once, for the options menu: the skin,
// the sound sets and the output volume. Every other setting is read where it
// is used, so a new value needs nothing more.
#include <functional>

#include "common/settings.h"

namespace kv {

struct GameState;
struct Skin;

// Frees and loads the skin the settings name, as start-up loads it: the
// main font (falling back to the Default skin's), then the skin
// configuration, the common images and the step-arrow set (test play's
// own images in test play).
void ReloadSkin(Skin& skin, const Settings& settings, bool testPlay);
// The reloads ApplySettings calls. Left as made, they do nothing: the skin,
// the sound sets and the sound engine belong to a GameState.
struct SettingsReloads {
  std::function<void(const Settings&)> reloadSkin;
  std::function<void(const Settings&)> reloadSoundSets;
  std::function<void(int)> setVolume;  // the output's master volume (0..100)
};
// The game's own: the skin for its run (test play or not), its sound sets,
// which read its settings, and its engine's volume.
SettingsReloads SettingsReloadsOf(GameState& game);

// What ApplySettings reloaded.
struct AppliedSettings {
  bool skin = false;
  bool soundSets = false;
  bool volume = false;
  friend bool operator==(const AppliedSettings&, const AppliedSettings&) = default;
};

// Compares the record before a change with the one now in effect (the
// game state's, which the reloads are handed) and reloads what differs:
// the skin for Skin, the sound sets for Announcer set or Sound effect set,
// the volume for Volume.
AppliedSettings ApplySettings(const Settings& before, const Settings& after,
                              const SettingsReloads& reloads = SettingsReloads{});

}  // namespace kv
