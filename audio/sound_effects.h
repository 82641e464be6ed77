#pragma once
// The 35 sound effects and announcer samples of the chosen sound sets: which
// they are and where their files are looked for. The sets' own object
// (audio/sound_sets.h) finds them at start-up (and again when the sets
// change) and decodes each when first asked for.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_library.h"

namespace kv {

struct Settings;

// Which set an effect comes from.
inline constexpr int kFromAnnouncerSet = 0;
inline constexpr int kFromEffectSet = 1;

enum SoundEffectId : int {
  kSfxSelect = 0, kSfxSwitch, kSfxStart,
  kSfxTitleLoop, kSfxStyleLoop, kSfxNonstopLoop,  // tsloop, stloop, nsloop: menu music
  kSfxAttract0, kSfxAttract1, kSfxAttract2,
  kSfxCheer, kSfxBoo, kSfxLoseLife,
  kSfxTimer, kSfxWarning,
  kSfxSelectStyle, kSfxSelectSong, kSfxSelectG0Single, kSfxSelectG0Versus, kSfxSelectG0Double,
  kSfxSelectG1Single, kSfxSelectProfile, kSfxNewRecord,
  kSfxComboEnd, kSfxCombo100, kSfxCombo1000 = kSfxCombo100 + 9, kSfxComboCont,
  kSfxClap,
  kSoundEffectCount
};
static_assert(kSoundEffectCount == 35);

struct SoundEffectInfo {
  const char* name;  // file name without extension, below the set's folder
  int set;           // kFromAnnouncerSet or kFromEffectSet
  int playbacks;     // simultaneous playbacks
  bool loop;
};
const SoundEffectInfo& SoundEffectTable(int id);

// The files an effect is loaded from, tried in order: the effect set's .mp3
// and .wav in the sets' folder, then the Default set's (effects only; an
// announcer set may leave lines out).
std::vector<std::string> EffectFileCandidates(std::string_view folder, int kind, std::string_view name,
                                              std::string_view announcerSet, std::string_view effectSet);

// After the effects are loaded: starts output and sets the master volume
// from the settings' "Volume" (0..100).
int StartSoundOutput(AudioLibrary& audio, const Settings& settings);
// The options menu's volume change, at once (0..100, clamped).
int SetSoundVolume(AudioLibrary& audio, int volume);

}  // namespace kv
