#pragma once
// The game's own song file (".kvr"), behind the song-format seam. Header
// tags follow the line rule of the tokenizer; the tempo tags and the chart
// lines are found anywhere in the text and end at their ";".
#include <optional>
#include <string>

#include "library/song_format.h"

namespace kv {

class KvrSongFile final : public SongFile {
 public:
  // text must be prepared already (CR-LF and comments, library/song_tokenizer.h).
  explicit KvrSongFile(std::string preparedText);
  // From text as stored in a file.
  static std::unique_ptr<KvrSongFile> FromText(std::string text);

  bool ReadHeader(SongHeader& header, std::string_view path, std::vector<std::string>* notes) const override;
  SongTiming PlayTiming() const override;
  ChartSteps PlayChart(const ChartKey& key) const override;
  SongTiming HeaderTiming() const override;
  ChartSteps StatisticsChart(const ChartKey& key) const override;
  // The background section's pictures (the format has no banner tag).
  SongFilePictures Pictures() const override;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  // Where the statistics' search starts, found with the header's tempo tags or on the
  // first chart asked for (a song file is read by one thread at a time).
  mutable std::optional<std::size_t> statisticsStart_;
};

// The chart line of a key: "SINGLE:BASIC:5:" ("#SINGLE:BASIC:5:" with the hash).
std::string KvrChartPrefix(const ChartKey& key, bool withHash);
// Where the statistics search the charts from: just after the ";" ending
// whichever of "#CHANGEBPM:" and "#FREEZE:" stands later (0 without either).
std::size_t KvrStatisticsStart(std::string_view text);

}  // namespace kv
