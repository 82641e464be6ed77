/*
 * Picks and plays one of several recordings of an announcer line. Gathering lists each line's
 * files and drops samples held before; decoding then fills the preloaded lists, and playing picks
 * an index that leads either to a sample or to a file streamed from disk. Both routes first stop
 * the one stream that all lists share, so a new line cuts off a streamed one. Gathering has to
 * come before playing, since an ungathered list is empty and plays nothing.
 */
#include "audio/sound_effects_variants.h"

#include <algorithm>
#include <array>

#include "audio/sound_effects_queue.h"
#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

struct LineInfo {
  const char* name;
  bool preloaded;
};

// Indexed by AnnouncerLine, so the rows must keep the order of that enum.
constexpr LineInfo kLines[kAnnouncerLineCount] = {
    {"danger", true},     {"warning", true},     {"good", true},        {"great", true},
    {"start/ready", true}, {"start/go", true},    {"eval/aaa", false},   {"eval/aa", false},
    {"eval/a", false},    {"eval/b", false},     {"eval/c", false},     {"eval/d", false},
    {"eval/e", false},    {"eval/extra", false}, {"eval/bonus", false}, {"over/fail", false},
    {"over/pass", false},
};

// Empty handles are skipped, and each sample is stopped before it is freed.
void FreeSamples(AudioLibrary& audio, VariantList& list) {
  for (AudioSample sample : list.samples) {
    if (!sample) continue;
    audio.AudioSampleStop(sample);
    audio.AudioSampleFree(sample);
  }
  list.samples.clear();
  list.decoded = false;
}

}  // namespace

const char* AnnouncerLineName(int line) {
  return line >= 0 && line < kAnnouncerLineCount ? kLines[line].name : "";
}

bool AnnouncerLinePreloaded(int line) { return line >= 0 && line < kAnnouncerLineCount && kLines[line].preloaded; }

int SoundSets::FindVariantFiles(std::string_view name, VariantList& list, bool preload) const {
  // Must come before the reset below, which would drop the handles without freeing their samples.
  FreeSamples(audio_, list);
  list = VariantList{};
  list.set = AnnouncerSet();
  for (VariantFile& file : ListVariantFiles(SoundSetPath(folder_, AnnouncerSet(), name), kMaxVariants)) {
    list.files.push_back(std::move(file.name));
    list.paths.push_back(std::move(file.path));
  }
  list.count = static_cast<int>(list.files.size());
  list.preloaded = preload;
  list.lastIndex = -1;
  LogPrintf("SoundFX_FindFiles(): %.*s - %d samples\n", static_cast<int>(name.size()), name.data(), list.count);
  return list.count;
}

void DecodeVariantSamples(AudioLibrary& audio, VariantList& list) {
  if (!list.preloaded || list.decoded) return;
  list.samples.clear();
  // The result is stored even if it is empty, so that samples[i] stays the recording of files[i].
  for (const std::string& path : list.paths) list.samples.push_back(audio.AudioSampleLoad(path, 1, 0));
  list.decoded = true;
}

int ChooseVariantIndex(int count, int lastIndex, const std::function<int(int)>& below) {
  // With a single file the loop below could never draw a different index.
  if (count <= 1) return 0;
  int index = below(count);
  while (index == lastIndex) index = below(count);
  return index;
}

int SoundSets::PlayVariant(std::string_view name, VariantList& list, bool deferred) {
  if (list.count <= 0) return 0;
  StopAnnouncerStream();
  // Uniform in 0..n-1, drawn from the game's random numbers.
  const auto below = [this](int n) { return static_cast<int>(static_cast<long long>(random_.Next()) * n / 32768); };
  // With three files a raw draw of 20000 gives 20000 * 3 / 32768 = 1; had index 1 played last,
  // another number is drawn. A fresh list has lastIndex -1, which matches no draw.
  const int index = ChooseVariantIndex(list.count, list.lastIndex, below);
  list.lastIndex = index;
  if (!list.preloaded) {
    // The file as found on disk (its listed name is lower-cased).
    const std::string path = index < static_cast<int>(list.paths.size())
                                 ? list.paths[index]
                                 : SoundSetPath(folder_, AnnouncerSet(), std::string(name) + "/" + list.files[index]);
    announcerStream_ = audio_.AudioStreamCreateFile(path, kAudioStreamAutoFree);
    return announcerStream_ && audio_.AudioStreamPlay(announcerStream_, true) ? 1 : 0;
  }
  if (!list.decoded) {
    LogPrintf("SoundFX: %.*s played before its samples were decoded: decoding them now\n",
              static_cast<int>(name.size()), name.data());
    DecodeVariantSamples(audio_, list);
  }
  const AudioSample sample = index < static_cast<int>(list.samples.size()) ? list.samples[index] : AudioSample{};
  // A result of 1 here means queued; the sample is heard only once the queue is played.
  if (deferred) return queue_.Push(sample);
  return audio_.AudioSamplePlay(sample) ? 1 : 0;
}

int SoundSets::PlayAnnouncerLine(int line, bool deferred) {
  if (line < 0 || line >= kAnnouncerLineCount) return 0;
  return PlayVariant(kLines[line].name, lines_[line], deferred);
}

void SoundSets::StopAnnouncerStream() {
  if (!announcerStream_) return;
  audio_.AudioChannelStop(AudioStreamChannel(announcerStream_));
  audio_.AudioStreamFree(announcerStream_);
  announcerStream_ = {};
}

// An index out of range gives the nearest list: -1 yields "danger", 99 yields "over/pass".
VariantList& SoundSets::AnnouncerLineList(int line) { return lines_[std::clamp(line, 0, kAnnouncerLineCount - 1)]; }

void SoundSets::GatherAnnouncerLines() {
  for (int line = 0; line < kAnnouncerLineCount; ++line) {
    FindVariantFiles(kLines[line].name, lines_[line], kLines[line].preloaded);
  }
}

void SoundSets::DecodeAnnouncerSamples() {
  for (VariantList& list : lines_) DecodeVariantSamples(audio_, list);
}

void SoundSets::FreeAnnouncerLines() {
  for (VariantList& list : lines_) {
    FreeSamples(audio_, list);
    // Also resets count to 0, so PlayVariant returns 0 until the lines are gathered again.
    list = VariantList{};
  }
}

}  // namespace kv
