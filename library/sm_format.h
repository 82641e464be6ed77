#pragma once
// The song packs' files (".sm" and ".ssc") behind the song-format seam: the
// header the scan stores, the song's and each chart's timing, and the charts
// as step events (their rows may lie anywhere in a beat, which step text
// cannot write).
#include <string>
#include <string_view>
#include <vector>

#include "library/sm_song.h"
#include "library/song_format.h"

namespace kv {

class SmSongFile final : public SongFile {
 public:
  // text as read from the file (kept: the charts are read from it); ssc for
  // the ".ssc" form.
  SmSongFile(std::string text, bool ssc);

  bool ReadHeader(SongHeader& header, std::string_view path, std::vector<std::string>* notes) const override;
  SongTiming PlayTiming() const override;
  ChartSteps PlayChart(const ChartKey& key) const override;
  SongTiming HeaderTiming() const override { return PlayTiming(); }
  ChartSteps StatisticsChart(const ChartKey& key) const override { return PlayChart(key); }
  // "#BANNER:" and "#BACKGROUND:".
  SongFilePictures Pictures() const override;

  const SmSong& File() const { return song_; }
  // The chart slot (0..13) of each chart, -1 for one not offered.
  const std::vector<int>& Slots() const { return slots_; }
  // What the reader and the chart placing said, and the tags not used.
  std::vector<std::string> Notes() const;

 private:
  // In this order: the slots are placed from the song, noting into slotNotes_.
  SmSong song_;
  std::vector<std::string> slotNotes_;
  std::vector<int> slots_;
};

// A timing as the game's lists: positions in sixteenths, stops and delays in
// ms, warps (the old negative tempos and stops among them) in sixteenths, the
// gap (the music time of beat 0) in ms with its fraction. A tempo that cannot
// be played is left out and named in notes.
SongTiming SmGameTiming(const SmTiming& timing, std::vector<std::string>* notes = nullptr);

// A chart's note data as step events for a chart-line style (0 SINGLE ..
// 3 SOLO): DOUBLE's second pad and COUPLE's second player after a
// kSecondHalf, as in step text.
ChartSteps SmChartSteps(const SmChart& chart, int style);

}  // namespace kv
