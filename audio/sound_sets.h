#pragma once
// The game's sound sets in one object: the folder they live in, the names
// found there, the credits and the 35 effects of the chosen sets, the
// announcer lines and their variants, and the deferred-play queue the stage
// hands samples to. The chosen sets are read from the settings record it is
// given; variants are picked with the random source it is given; samples
// and streams live on the engine it is given. app/ owns one; tests make
// their own.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "audio/sound_effects_queue.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_set_list.h"

namespace kv {

class RandomSource;
struct Settings;

class SoundSets {
 public:
  SoundSets(AudioLibrary& audio, Settings& settings, RandomSource& random, std::string folder = "Sounds");
  SoundSets(const SoundSets&) = delete;
  SoundSets& operator=(const SoundSets&) = delete;
  ~SoundSets();

  // The folder that holds the sets ("Sounds" in the game folder unless a
  // test or tool points elsewhere).
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  // The engine the effects and lines play on.
  AudioLibrary& Audio() const { return audio_; }

  // Builds the list: entry 0 "Default", then the other folders of the
  // folder sorted ignoring case (at most 64 names in all). A chosen
  // announcer or effect set that is not among them becomes "Default" in the
  // settings. Returns the count.
  int List();
  // The list built by the last List.
  const std::vector<std::string>& Names() const { return names_; }

  // Reads the credits, finds the files of the 35 effects (each is decoded
  // at its first Effect) and gathers the announcer variant lists of the
  // chosen sets (freeing what was loaded before). Logs "Loading sound
  // details..." and "done\n". Returns the effects with a file found.
  int Load();
  // Stops the announcer stream; stops and frees the effects and the
  // preloaded variant samples.
  void Free();
  // The options menu's change of sets: Free, then Load.
  int Change();
  // The credits read by the last Load.
  const SoundCredits& Credits() const { return credits_; }

  // Loads the first candidate that decodes, with the chosen sets. Returns
  // the sample, or none; loadedFrom (when given) receives the file used.
  AudioSample LoadEffect(int kind, std::string_view name, int playbacks, std::uint32_t flags,
                         std::string* loadedFrom = nullptr) const;
  AudioSample Effect(int id);  // none when missing or no file decodes
  AudioChannel PlayEffect(int id);
  void StopEffect(int id);

  // Fills list from the announcer set's folder `name`: the .mp3/.wav files
  // (names lower-cased, at most 64); with preload the list is played from
  // samples, decoded by DecodeVariantSamples. Logs
  // "SoundFX_FindFiles(): %s - %d samples\n". Returns the count.
  int FindVariantFiles(std::string_view name, VariantList& list, bool preload) const;
  // Plays one variant: stops the announcer stream, then streams the file
  // (not preloaded), queues the sample for the movie thread (deferred) or
  // plays it; a preloaded list not decoded yet is decoded first. Returns 1
  // when something was started or queued, 0 for an empty list.
  int PlayVariant(std::string_view name, VariantList& list, bool deferred);
  // PlayVariant on one of the gathered lists.
  int PlayAnnouncerLine(int line, bool deferred);
  // Stops (and frees) the one announcer stream.
  void StopAnnouncerStream();
  AudioStream AnnouncerStream() const { return announcerStream_; }

  // The gathered lists (Load fills them).
  VariantList& AnnouncerLineList(int line);
  void GatherAnnouncerLines();
  // Decodes the samples of every preloaded line not decoded yet (the
  // stage's load step, before its music starts).
  void DecodeAnnouncerSamples();
  // Frees the preloaded samples and empties every list.
  void FreeAnnouncerLines();

  // The deferred-play queue the stage fills and the movie thread plays.
  SampleQueue& Queue() { return queue_; }

 private:
  // Each effect is decoded when it is first asked for (the title plays a
  // few of the 35); Load only finds the files, from the sets chosen then.
  struct EffectSlot {
    std::vector<std::string> files;  // the candidates that exist, in order
    bool tried = false;
    AudioSample sample;
  };
  std::vector<std::string> ExistingCandidates(int kind, std::string_view name) const;
  std::string AnnouncerSet() const;
  std::string EffectSet() const;

  AudioLibrary& audio_;
  Settings& settings_;
  RandomSource& random_;
  std::string folder_;
  std::vector<std::string> names_;
  SoundCredits credits_;
  std::array<EffectSlot, kSoundEffectCount> effects_{};
  std::mutex effectsMutex_;  // the stage and the menus may ask from different threads
  std::array<VariantList, kAnnouncerLineCount> lines_{};
  AudioStream announcerStream_{};
  SampleQueue queue_{audio_};
};

}  // namespace kv
