#pragma once
// Announcer lines with several variants (a folder of files per line in the
// announcer set), one of which plays at random, never the same file twice in
// a row. Short comments are played from samples, decoded ahead of the stage
// (or at their first play); longer lines are streamed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_library.h"

namespace kv {

inline constexpr std::size_t kMaxVariants = 64;

struct VariantList {
  std::string set;                   // the announcer set listed
  std::vector<std::string> files;    // lower-cased names, as listed
  std::vector<std::string> paths;    // the files on disk
  std::vector<AudioSample> samples;  // when decoded, one per file
  int count = 0;
  bool preloaded = false;            // played from samples
  bool decoded = false;              // the samples are decoded
  int lastIndex = -1;
};

enum AnnouncerLine : int {
  kLineDanger = 0, kLineWarning, kLineGood, kLineGreat, kLineReady, kLineGo,  // preloaded
  kLineEvalAAA, kLineEvalAA, kLineEvalA, kLineEvalB, kLineEvalC, kLineEvalD, kLineEvalE,
  kLineEvalExtra, kLineEvalBonus, kLineOverFail, kLineOverPass,  // streamed
  kAnnouncerLineCount
};
// "danger", ..., "start/ready", "start/go", "eval/aaa", ..., "over/pass".
const char* AnnouncerLineName(int line);
bool AnnouncerLinePreloaded(int line);

// Fills list from the announcer set's folder `name`: the .mp3/.wav files
// (names lower-cased, at most 64); with preload the list is played from
// samples, decoded by DecodeVariantSamples. Logs
// "SoundFX_FindFiles(): %s - %d samples\n". Returns the count.
int SoundFX_FindFiles(std::string_view announcerSet, std::string_view name, VariantList& list, bool preload);
// Loads each file of a preloaded list as a sample with one playback, once.
void DecodeVariantSamples(VariantList& list);

// Index to play from count files when lastIndex played last: 0 with one
// file; otherwise draws with below(count) (uniform in 0..count-1) until the
// draw differs from lastIndex.
int ChooseVariantIndex(int count, int lastIndex, const std::function<int(int)>& below);

// Plays one variant: stops the announcer stream, then streams the file (not
// preloaded), queues the sample for the movie thread (deferred) or plays it;
// a preloaded list not decoded yet is decoded first.
// Returns 1 when something was started or queued, 0 for an empty list.
int PlayVariant(std::string_view name, VariantList& list, bool deferred);
// PlayVariant on one of the gathered lists.
int PlayAnnouncerLine(int line, bool deferred);

// Stops (and frees) the one announcer stream.
void StopAnnouncerStream();
AudioStream CurrentAnnouncerStream();

// The gathered lists (LoadSoundSets fills them).
VariantList& AnnouncerLineList(int line);
// Lists every line of the settings' announcer set (Default when empty).
void GatherAnnouncerLines(const Settings& settings);
// Decodes the samples of every preloaded line not decoded yet (the stage's
// load step, before its music starts).
void DecodeAnnouncerSamples();
// Frees the preloaded samples and empties every list.
void FreeAnnouncerLines();

// Seeds the generator that picks variants (seeded from the clock otherwise).
void SeedVariantRandom(std::uint32_t seed);

}  // namespace kv
