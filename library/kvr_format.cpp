/*
 * Reads one ".kvr" song file held in memory as prepared text and answers the song-format calls
 * from it. The header goes through KVRParser line by line, while tempo lists and chart steps are
 * cut out of the whole text with FindTag. The game's own timing and the statistics search by
 * different rules, so each has its own pair of methods. The statistics pair shares a cached search
 * start, which either of its methods can fill.
 */
#include "library/kvr_format.h"

#include <algorithm>

#include "library/chart_index.h"
#include "library/kvr_parser.h"

namespace kv {
namespace {

std::optional<double> NumberTag(std::string_view text, std::string_view tag) {
  const TagToken token = FindTag(text, tag);
  if (!token.found) return std::nullopt;
  return ReadDecimal(token.value);
}

// The terminated flag is set before the early return, so a caller that passes it also gets an
// answer for a tag that is absent.
std::vector<NumberPair> PairsTag(std::string_view text, std::string_view tag, bool* terminated = nullptr) {
  const TagToken token = FindTag(text, tag);
  if (terminated) *terminated = token.terminated;
  if (!token.found) return {};
  return ReadNumberPairs(token.value);
}

ChartSteps Steps(const TagToken& token) {
  ChartSteps chart;
  chart.found = token.found;
  chart.terminated = token.terminated;
  chart.steps = token.value;
  return chart;
}

}  // namespace

KvrSongFile::KvrSongFile(std::string preparedText) : text_(std::move(preparedText)) {}

std::unique_ptr<KvrSongFile> KvrSongFile::FromText(std::string text) {
  PrepareSongText(text);
  return std::make_unique<KvrSongFile>(std::move(text));
}

// The header is handed over even when the result is false, holding whatever tags were read. Notes
// are appended, so what the caller's list already held stays.
bool KvrSongFile::ReadHeader(SongHeader& header, std::string_view path, std::vector<std::string>* notes) const {
  KVRParser parser;
  parser.collectAuthorNotes(notes != nullptr);
  const bool accepted = parser.parsePrepared(text_, path);
  header = parser.takeHeader();
  if (notes) notes->insert(notes->end(), parser.authorNotes().begin(), parser.authorNotes().end());
  return accepted;
}

// The stage's lists: the tempo tags are matched without their "#".
SongTiming KvrSongFile::PlayTiming() const {
  SongTiming timing;
  timing.startBpm = NumberTag(text_, "#BPM:");
  timing.gapMs = NumberTag(text_, "#GAP:");
  timing.changes = PairsTag(text_, "CHANGEBPM:", &timing.changesTerminated);
  timing.stops = PairsTag(text_, "FREEZE:");
  return timing;
}

ChartSteps KvrSongFile::PlayChart(const ChartKey& key) const { return Steps(FindTag(text_, KvrChartPrefix(key, false))); }

SongTiming KvrSongFile::HeaderTiming() const {
  SongTiming timing;
  timing.startBpm = NumberTag(text_, "#BPM:");
  const TagToken changes = FindTag(text_, "#CHANGEBPM:");
  const TagToken stops = FindTag(text_, "#FREEZE:");
  if (changes.found) timing.changes = ReadNumberPairs(changes.value);
  if (stops.found) timing.stops = ReadNumberPairs(stops.value);
  timing.changesTerminated = changes.terminated;
  // The statistics' search start follows from the same two tags.
  statisticsStart_ = std::max(changes.found ? changes.end : 0, stops.found ? stops.end : 0);
  return timing;
}

// The statistics look for the chart lines only after the tempo lists, with
// their "#".
SongFilePictures KvrSongFile::Pictures() const {
  SongFilePictures pictures;
  for (std::string_view name : BackgroundSectionPictures(text_)) pictures.script.emplace_back(name);
  return pictures;
}

// Works without an earlier HeaderTiming call: the start is then computed here once and kept for
// the next charts.
ChartSteps KvrSongFile::StatisticsChart(const ChartKey& key) const {
  if (!statisticsStart_) statisticsStart_ = KvrStatisticsStart(text_);
  return Steps(FindTag(text_, KvrChartPrefix(key, true), *statisticsStart_));
}

std::string KvrChartPrefix(const ChartKey& key, bool withHash) {
  // A difficulty outside 0 to kDifficultyCount - 1 leaves its word empty instead of indexing past
  // the table, giving a prefix such as "SINGLE::5:".
  const std::string_view difficulty =
      key.difficulty >= 0 && key.difficulty < kDifficultyCount ? kDifficultyWords[key.difficulty] : "";
  const std::string feet = std::to_string(key.feet);
  std::string prefix;
  // The 4 covers the three colons and the optional "#".
  prefix.reserve(key.style.size() + difficulty.size() + feet.size() + 4);
  if (withHash) prefix += '#';
  prefix.append(key.style).append(":").append(difficulty).append(":").append(feet).append(":");
  return prefix;
}

// Must agree with the start HeaderTiming computes, since either one may fill the cache. With one
// list ending at 90 and the other at 120, the result is 120.
std::size_t KvrStatisticsStart(std::string_view text) {
  std::size_t start = 0;
  for (std::string_view tag : {std::string_view("#CHANGEBPM:"), std::string_view("#FREEZE:")}) {
    const TagToken token = FindTag(text, tag);
    if (token.found) start = std::max(start, token.end);
  }
  return start;
}

}  // namespace kv
