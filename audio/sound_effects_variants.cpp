#include "audio/sound_effects_variants.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

#include "audio/sound_effects_queue.h"
#include "audio/sound_set_files.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

struct LineInfo {
  const char* name;
  bool preloaded;
};

constexpr LineInfo kLines[kAnnouncerLineCount] = {
    {"danger", true},     {"warning", true},     {"good", true},        {"great", true},
    {"start/ready", true}, {"start/go", true},    {"eval/aaa", false},   {"eval/aa", false},
    {"eval/a", false},    {"eval/b", false},     {"eval/c", false},     {"eval/d", false},
    {"eval/e", false},    {"eval/extra", false}, {"eval/bonus", false}, {"over/fail", false},
    {"over/pass", false},
};

std::array<VariantList, kAnnouncerLineCount>& Lists() {
  static std::array<VariantList, kAnnouncerLineCount> lists;
  return lists;
}

AudioStream g_announcerStream;

std::minstd_rand& Random() {
  static std::minstd_rand random(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  return random;
}

int UniformBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random()); }

std::string AnnouncerSet(const Settings& settings) {
  std::string name(FieldText(settings.announcerSet, kSettingsNameWidth));
  return name.empty() ? std::string(kDefaultSoundSet) : name;
}

void FreeSamples(VariantList& list) {
  for (AudioSample sample : list.samples) {
    if (!sample) continue;
    AudioSampleStop(sample);
    AudioSampleFree(sample);
  }
  list.samples.clear();
  list.decoded = false;
}

}  // namespace

const char* AnnouncerLineName(int line) {
  return line >= 0 && line < kAnnouncerLineCount ? kLines[line].name : "";
}

bool AnnouncerLinePreloaded(int line) { return line >= 0 && line < kAnnouncerLineCount && kLines[line].preloaded; }

int SoundFX_FindFiles(std::string_view announcerSet, std::string_view name, VariantList& list, bool preload) {
  FreeSamples(list);
  list = VariantList{};
  list.set = std::string(announcerSet);
  for (VariantFile& file : ListVariantFiles(SoundSetPath(list.set, name), kMaxVariants)) {
    list.files.push_back(std::move(file.name));
    list.paths.push_back(std::move(file.path));
  }
  list.count = static_cast<int>(list.files.size());
  list.preloaded = preload;
  list.lastIndex = -1;
  LogPrintf("SoundFX_FindFiles(): %.*s - %d samples\n", static_cast<int>(name.size()), name.data(), list.count);
  return list.count;
}

void DecodeVariantSamples(VariantList& list) {
  if (!list.preloaded || list.decoded) return;
  list.samples.clear();
  for (const std::string& path : list.paths) list.samples.push_back(AudioSampleLoad(path, 1, 0));
  list.decoded = true;
}

int ChooseVariantIndex(int count, int lastIndex, const std::function<int(int)>& below) {
  if (count <= 1) return 0;
  int index = below(count);
  while (index == lastIndex) index = below(count);
  return index;
}

int PlayVariant(std::string_view name, VariantList& list, bool deferred) {
  if (list.count <= 0) return 0;
  StopAnnouncerStream();
  const int index = ChooseVariantIndex(list.count, list.lastIndex, UniformBelow);
  list.lastIndex = index;
  if (!list.preloaded) {
    // The file as found on disk (its listed name is lower-cased).
    const std::string path = index < static_cast<int>(list.paths.size())
                                 ? list.paths[index]
                                 : SoundSetPath(list.set, std::string(name) + "/" + list.files[index]);
    g_announcerStream = AudioStreamCreateFile(path, kAudioStreamAutoFree);
    return g_announcerStream && AudioStreamPlay(g_announcerStream, true) ? 1 : 0;
  }
  if (!list.decoded) {
    LogPrintf("SoundFX: %.*s played before its samples were decoded: decoding them now\n",
              static_cast<int>(name.size()), name.data());
    DecodeVariantSamples(list);
  }
  const AudioSample sample = index < static_cast<int>(list.samples.size()) ? list.samples[index] : AudioSample{};
  if (deferred) return QueueSample(sample);
  return AudioSamplePlay(sample) ? 1 : 0;
}

int PlayAnnouncerLine(int line, bool deferred) {
  if (line < 0 || line >= kAnnouncerLineCount) return 0;
  return PlayVariant(kLines[line].name, Lists()[line], deferred);
}

void StopAnnouncerStream() {
  if (!g_announcerStream) return;
  AudioChannelStop(AudioStreamChannel(g_announcerStream));
  AudioStreamFree(g_announcerStream);
  g_announcerStream = {};
}

AudioStream CurrentAnnouncerStream() { return g_announcerStream; }

VariantList& AnnouncerLineList(int line) { return Lists()[std::clamp(line, 0, kAnnouncerLineCount - 1)]; }

void GatherAnnouncerLines(const Settings& settings) {
  const std::string set = AnnouncerSet(settings);
  for (int line = 0; line < kAnnouncerLineCount; ++line) {
    SoundFX_FindFiles(set, kLines[line].name, Lists()[line], kLines[line].preloaded);
  }
}

void DecodeAnnouncerSamples() {
  for (VariantList& list : Lists()) DecodeVariantSamples(list);
}

void FreeAnnouncerLines() {
  for (VariantList& list : Lists()) {
    FreeSamples(list);
    list = VariantList{};
  }
}

void SeedVariantRandom(std::uint32_t seed) { Random().seed(seed); }

}  // namespace kv
