#pragma once
// The 35 sound effects and announcer samples of the chosen sound sets, found
// at start-up (and again when the sets change) and decoded when first asked
// for, played by whoever needs them.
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

// The files LoadEffect tries, in order: the effect set's .mp3 and .wav, then
// the Default set's (effects only; an announcer set may leave lines out).
std::vector<std::string> EffectFileCandidates(int kind, std::string_view name, std::string_view announcerSet,
                                              std::string_view effectSet);
// Loads the first candidate that decodes, with the sets the settings choose.
// Returns the sample, or none; loadedFrom (when given) receives the file
// used.
AudioSample LoadEffect(const Settings& settings, int kind, std::string_view name, int playbacks, std::uint32_t flags,
                       std::string* loadedFrom = nullptr);

// Reads the credits, finds the files of the 35 effects (each is decoded at
// its first SoundEffect) and gathers the announcer variant lists of the
// sets the settings choose (freeing what was loaded before). Logs "Loading
// sound details..." and "done\n". Returns the effects with a file found.
int LoadSoundSets(const Settings& settings);
// Stops the announcer stream; stops and frees the effects and the preloaded
// variant samples.
void FreeSoundSets();
// The options menu's change of sets: FreeSoundSets, then LoadSoundSets.
int ChangeSoundSets(const Settings& settings);

AudioSample SoundEffect(int id);  // none when missing or no file decodes
AudioChannel PlaySoundEffect(int id);
void StopSoundEffect(int id);

// After the effects are loaded: starts output and sets the master volume
// from the settings' "Volume" (0..100).
int StartSoundOutput(const Settings& settings);
// The options menu's volume change, at once (0..100, clamped).
int SetSoundVolume(int volume);

}  // namespace kv
