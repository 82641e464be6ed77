#include "audio/sound_effects.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "audio/sound_effects_variants.h"
#include "audio/sound_set_files.h"
#include "platform/path_resolve.h"
#include "audio/sound_set_list.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

constexpr int A = kFromAnnouncerSet;
constexpr int E = kFromEffectSet;

constexpr SoundEffectInfo kEffects[kSoundEffectCount] = {
    {"select", E, 3, false},
    {"switch", E, 3, false},
    {"start", E, 3, false},
    {"tsloop", E, 1, true},
    {"stloop", E, 1, true},
    {"nsloop", E, 1, true},
    {"attract/attract-00", A, 3, false},
    {"attract/attract-01", A, 3, false},
    {"attract/attract-02", A, 3, false},
    {"cheer", E, 2, false},
    {"boo", E, 1, false},
    {"loselife", E, 1, false},
    {"timer", A, 1, false},
    {"warning", A, 1, false},
    {"select/style", A, 1, false},
    {"select/song", A, 1, false},
    {"select/kvr2-g0-single", A, 1, false},
    {"select/kvr2-g0-versus", A, 1, false},
    {"select/kvr2-g0-double", A, 1, false},
    {"select/kvr2-g1-single", A, 1, false},
    {"select/profile", A, 1, false},
    {"newrecord", A, 1, false},
    {"combo/combo-end", A, 1, false},
    {"combo/combo-0100", A, 1, false},
    {"combo/combo-0200", A, 1, false},
    {"combo/combo-0300", A, 1, false},
    {"combo/combo-0400", A, 1, false},
    {"combo/combo-0500", A, 1, false},
    {"combo/combo-0600", A, 1, false},
    {"combo/combo-0700", A, 1, false},
    {"combo/combo-0800", A, 1, false},
    {"combo/combo-0900", A, 1, false},
    {"combo/combo-1000", A, 1, false},
    {"combo/combo-cont", A, 1, false},
    {"clap", E, 4, false},
};

// Each effect is decoded when it is first asked for (the title plays a few of
// the 35); LoadSoundSets only finds the files, from the sets chosen then.
struct EffectSlot {
  std::vector<std::string> files;  // the candidates that exist, in order
  bool tried = false;
  AudioSample sample;
};

std::array<EffectSlot, kSoundEffectCount>& Effects() {
  static std::array<EffectSlot, kSoundEffectCount> effects{};
  return effects;
}

// The stage and the menus may ask from different threads.
std::mutex& EffectsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string ChosenSet(const char* field) {
  std::string name(FieldText(field, kSettingsNameWidth));
  return name.empty() ? std::string(kDefaultSoundSet) : name;
}

void AddCandidates(std::vector<std::string>& paths, std::string_view set, std::string_view name) {
  for (const char* extension : {".mp3", ".wav"}) {
    paths.push_back(ResolvePath(SoundSetPath(set, std::string(name) + extension)));
  }
}

}  // namespace

const SoundEffectInfo& SoundEffectTable(int id) { return kEffects[std::clamp(id, 0, kSoundEffectCount - 1)]; }

std::vector<std::string> EffectFileCandidates(int kind, std::string_view name, std::string_view announcerSet,
                                              std::string_view effectSet) {
  std::vector<std::string> paths;
  if (kind == kFromEffectSet) {
    AddCandidates(paths, effectSet, name);
    AddCandidates(paths, kDefaultSoundSet, name);
  } else {
    AddCandidates(paths, announcerSet, name);
  }
  return paths;
}

// The first of files that decodes.
AudioSample LoadFirstThatDecodes(const std::vector<std::string>& files, int playbacks, std::uint32_t flags,
                                 std::string* loadedFrom) {
  for (const std::string& path : files) {
    const AudioSample sample = AudioSampleLoad(path, playbacks, flags);
    if (sample) {
      if (loadedFrom) *loadedFrom = path;
      return sample;
    }
    LogPrintf("Could not load sound '%s'\n", path.c_str());
  }
  if (loadedFrom) loadedFrom->clear();
  return {};
}

std::vector<std::string> ExistingCandidates(const Settings& settings, int kind, std::string_view name) {
  std::vector<std::string> files;
  for (std::string& path : EffectFileCandidates(kind, name, ChosenSet(settings.announcerSet),
                                                ChosenSet(settings.soundEffectSet))) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) files.push_back(std::move(path));
  }
  return files;
}

AudioSample LoadEffect(const Settings& settings, int kind, std::string_view name, int playbacks, std::uint32_t flags,
                       std::string* loadedFrom) {
  return LoadFirstThatDecodes(ExistingCandidates(settings, kind, name), playbacks, flags, loadedFrom);
}

int LoadSoundSets(const Settings& settings) {
  FreeSoundSets();
  LogWrite("Loading sound details...");
  SetCurrentSoundCredits(ReadSoundCredits(ChosenSet(settings.announcerSet), ChosenSet(settings.soundEffectSet)));
  int found = 0;
  {
    std::lock_guard lock(EffectsMutex());
    auto& effects = Effects();
    for (int id = 0; id < kSoundEffectCount; ++id) {
      effects[id] = EffectSlot{ExistingCandidates(settings, kEffects[id].set, kEffects[id].name), false, {}};
      if (!effects[id].files.empty()) ++found;
    }
  }
  GatherAnnouncerLines(settings);
  LogWrite("done\n");
  return found;
}

void FreeSoundSets() {
  StopAnnouncerStream();
  {
    std::lock_guard lock(EffectsMutex());
    for (EffectSlot& effect : Effects()) {
      if (effect.sample) {
        AudioSampleStop(effect.sample);
        AudioSampleFree(effect.sample);
      }
      effect = EffectSlot{};
    }
  }
  FreeAnnouncerLines();
}

int ChangeSoundSets(const Settings& settings) {
  FreeSoundSets();
  return LoadSoundSets(settings);
}

AudioSample SoundEffect(int id) {
  if (id < 0 || id >= kSoundEffectCount) return {};
  std::lock_guard lock(EffectsMutex());
  EffectSlot& effect = Effects()[id];
  if (!effect.tried) {
    effect.tried = true;
    const SoundEffectInfo& info = kEffects[id];
    effect.sample = LoadFirstThatDecodes(effect.files, info.playbacks, info.loop ? kAudioSampleLoop : 0, nullptr);
  }
  return effect.sample;
}

AudioChannel PlaySoundEffect(int id) { return AudioSamplePlay(SoundEffect(id)); }

void StopSoundEffect(int id) { AudioSampleStop(SoundEffect(id)); }

int StartSoundOutput(const Settings& settings) {
  const int started = AudioStart();
  SetSoundVolume(settings.volume);
  return started;
}

int SetSoundVolume(int volume) { return AudioSetVolume(std::clamp(volume, 0, 100)); }

}  // namespace kv
