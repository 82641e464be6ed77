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

// Loads each file of a preloaded list as a sample with one playback, once.
void DecodeVariantSamples(AudioLibrary& audio, VariantList& list);

// Index to play from count files when lastIndex played last: 0 with one
// file; otherwise draws with below(count) (uniform in 0..count-1) until the
// draw differs from lastIndex.
int ChooseVariantIndex(int count, int lastIndex, const std::function<int(int)>& below);

}  // namespace kv
