/*
 * Finds the sound files for a fixed table of effects in the chosen announcer and effect sets, and
 * decodes each one the first time it is wanted. Load records which candidate files exist, Effect
 * turns a slot's list into a sample on first use, and PlayEffect and StopEffect go through Effect.
 * Free empties the slots again, so a changed set choice takes effect through Change or another
 * Load. The slots are shared state and are accessed under effectsMutex_.
 */
#include "audio/sound_effects.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "audio/sound_effects_variants.h"
#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "platform/path_resolve.h"
#include "audio/sound_set_list.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

constexpr int A = kFromAnnouncerSet;
constexpr int E = kFromEffectSet;

// Indexed directly by effect id, so the order of the rows must match the ids. Each row gives the
// file name without extension, the set it comes from, the number of playbacks and whether it
// loops.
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

// An empty setting means the default set, so callers get a usable set name even when nothing was
// chosen.
std::string ChosenSet(const char* field) {
  std::string name(FieldText(field, kSettingsNameWidth));
  return name.empty() ? std::string(kDefaultSoundSet) : name;
}

void AddCandidates(std::vector<std::string>& paths, std::string_view folder, std::string_view set,
                   std::string_view name) {
  // The order is a preference: when both files exist, the .mp3 is tried before the .wav.
  for (const char* extension : {".mp3", ".wav"}) {
    paths.push_back(ResolvePath(SoundSetPath(folder, set, std::string(name) + extension)));
  }
}

// The first of files that decodes.
AudioSample LoadFirstThatDecodes(AudioLibrary& audio, const std::vector<std::string>& files, int playbacks, std::uint32_t flags,
                                 std::string* loadedFrom) {
  // A file that exists but does not decode is logged and the next one is tried. If none works, the
  // result is an empty sample and loadedFrom is cleared, so no stale path remains.
  for (const std::string& path : files) {
    const AudioSample sample = audio.AudioSampleLoad(path, playbacks, flags);
    if (sample) {
      if (loadedFrom) *loadedFrom = path;
      return sample;
    }
    LogPrintf("Could not load sound '%s'\n", path.c_str());
  }
  if (loadedFrom) loadedFrom->clear();
  return {};
}

}  // namespace

// An id out of range gives the nearest end of the table instead of reading outside it; Effect, in
// contrast, answers such an id with an empty sample.
const SoundEffectInfo& SoundEffectTable(int id) { return kEffects[std::clamp(id, 0, kSoundEffectCount - 1)]; }

// Lists paths in order of preference without checking that they exist. An effect "boo" with set
// "x" gives x's .mp3 and .wav, then the default set's two. Announcer sounds have no such fallback,
// so a line missing from the chosen set stays silent.
std::vector<std::string> EffectFileCandidates(std::string_view folder, int kind, std::string_view name,
                                              std::string_view announcerSet, std::string_view effectSet) {
  std::vector<std::string> paths;
  if (kind == kFromEffectSet) {
    AddCandidates(paths, folder, effectSet, name);
    AddCandidates(paths, folder, kDefaultSoundSet, name);
  } else {
    AddCandidates(paths, folder, announcerSet, name);
  }
  return paths;
}

SoundSets::SoundSets(AudioLibrary& audio, Settings& settings, RandomSource& random, std::string folder)
    : audio_(audio), settings_(settings), random_(random), folder_(std::move(folder)), names_{kDefaultSoundSet} {}

SoundSets::~SoundSets() { Free(); }

std::string SoundSets::AnnouncerSet() const { return ChosenSet(settings_.announcerSet); }
std::string SoundSets::EffectSet() const { return ChosenSet(settings_.soundEffectSet); }

std::vector<std::string> SoundSets::ExistingCandidates(int kind, std::string_view name) const {
  std::vector<std::string> files;
  for (std::string& path : EffectFileCandidates(folder_, kind, name, AnnouncerSet(), EffectSet())) {
    std::error_code error;
    // The error_code overload does not throw on file system errors; a path that cannot be examined
    // simply counts as absent.
    if (std::filesystem::is_regular_file(path, error)) files.push_back(std::move(path));
  }
  return files;
}

// Loads outside the slot table: the sample is not recorded in effects_, so the slot loop in Free
// does not release it.
AudioSample SoundSets::LoadEffect(int kind, std::string_view name, int playbacks, std::uint32_t flags,
                                  std::string* loadedFrom) const {
  return LoadFirstThatDecodes(audio_, ExistingCandidates(kind, name), playbacks, flags, loadedFrom);
}

// Starts from a clean state and returns how many effects have at least one existing file. Nothing
// in the slot loop is decoded, so a counted effect may still fail to load later.
int SoundSets::Load() {
  Free();
  LogWrite("Loading sound details...");
  credits_ = ReadSoundCredits(folder_, AnnouncerSet(), EffectSet());
  int found = 0;
  {
    std::lock_guard lock(effectsMutex_);
    auto& effects = effects_;
    for (int id = 0; id < kSoundEffectCount; ++id) {
      // The `false` resets `tried`, which makes the next Effect call for this id decode from the
      // new list.
      effects[id] = EffectSlot{ExistingCandidates(kEffects[id].set, kEffects[id].name), false, {}};
      if (!effects[id].files.empty()) ++found;
    }
  }
  GatherAnnouncerLines();
  LogWrite("done\n");
  return found;
}

void SoundSets::Free() {
  StopAnnouncerStream();
  {
    std::lock_guard lock(effectsMutex_);
    for (EffectSlot& effect : effects_) {
      if (effect.sample) {
        audio_.AudioSampleStop(effect.sample);
        audio_.AudioSampleFree(effect.sample);
      }
      // Clears the file list and `tried` too, not just the sample, so no path of the old set
      // survives. Until the next Load, Effect returns an empty sample.
      effect = EffectSlot{};
    }
  }
  FreeAnnouncerLines();
}

int SoundSets::Change() {
  Free();
  return Load();
}

AudioSample SoundSets::Effect(int id) {
  if (id < 0 || id >= kSoundEffectCount) return {};
  // Held while decoding as well, so two threads asking for the same effect decode it once and the
  // second waits for the result.
  std::lock_guard lock(effectsMutex_);
  EffectSlot& effect = effects_[id];
  if (!effect.tried) {
    // Set before loading and whatever the outcome, so a missing or broken file is not tried again
    // at each play, but only after the slot is reset.
    effect.tried = true;
    const SoundEffectInfo& info = kEffects[id];
    effect.sample = LoadFirstThatDecodes(audio_, effect.files, info.playbacks, info.loop ? kAudioSampleLoop : 0, nullptr);
  }
  return effect.sample;
}

AudioChannel SoundSets::PlayEffect(int id) { return audio_.AudioSamplePlay(Effect(id)); }

void SoundSets::StopEffect(int id) { audio_.AudioSampleStop(Effect(id)); }

int StartSoundOutput(AudioLibrary& audio, const Settings& settings) {
  const int started = audio.AudioStart();
  // The volume is applied even when starting fails, and its result is dropped: the caller gets the
  // outcome of AudioStart.
  SetSoundVolume(audio, settings.volume);
  return started;
}

// Settings outside 0 to 100 are pulled to the nearest end, so 130 becomes 100 and -5 becomes 0.
int SetSoundVolume(AudioLibrary& audio, int volume) { return audio.AudioSetVolume(std::clamp(volume, 0, 100)); }

}  // namespace kv
