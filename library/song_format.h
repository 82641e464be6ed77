#pragma once
// The song-format seam: a song folder's song file read into what the game
// takes from it (the header, each chart's step text and the tempo lists it
// plays with), by the format that the file name's extension names. The
// folder scan, the chart loader, the step statistics, test play and kvrtool
// all read song files through it; a new format is one SongFile
// implementation and a row in the extension table (song_format.cpp).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/song_header.h"
#include "library/song_text.h"
#include "library/song_tokenizer.h"
#include "library/step_text.h"

namespace kv {

// Tempo lists and start values of a song or of one chart.
struct SongTiming {
  std::vector<NumberPair> changes;   // position (sixteenths), tempo in BPM
  std::vector<NumberPair> stops;     // position (sixteenths), ms
  std::optional<double> startBpm;
  std::optional<double> gapMs;       // from the start of the music to the first beat (PlayTiming only)
  bool changesTerminated = false;    // the tempo-change list was closed (as written)
  std::vector<NumberPair> delays;    // position (sixteenths), ms
  std::vector<NumberPair> warps;     // position, length (sixteenths)
  bool gapFractionKept = false;      // the gap's fraction of a ms is played (whole ms otherwise)
};

// A chart as the game names it: a chart-line style word ("SINGLE",
// "DOUBLE", "COUPLE", "SOLO"), a difficulty 0..3 and the feet rating.
struct ChartKey {
  std::string style;
  int difficulty = 0;
  int feet = 0;
};

// One chart's step text, in the game's step notation (library/step_text.h),
// and the timing of its own when its format gives charts one.
struct ChartSteps {
  bool found = false;
  bool terminated = false;  // the step text was closed (the game plays an open one to the end of the file)
  std::string_view steps;   // held by the SongFile
  std::optional<SongTiming> ownTiming;
  // A format whose charts are not step text hands over their events instead.
  bool listed = false;
  std::vector<StepEvent> events;
  std::int64_t endUnits = 0;  // the listed chart's end

  StepEvents Reader() const { return listed ? StepEvents(events, endUnits) : StepEvents(steps); }
  NoteCounts Counts(bool splitAtColon) const { return listed ? CountNotes(events, splitAtColon) : CountNotes(steps, splitAtColon); }
  std::size_t Arrows(bool twoPads) const { return listed ? CountArrows(events, twoPads) : CountArrows(steps, twoPads); }
};

// The pictures a song file names: its banner and background tags (where the
// format has them) and the pictures its background script shows, as written.
struct SongFilePictures {
  std::string banner;
  std::string background;
  std::vector<std::string> script;
};

class SongFile {
 public:
  virtual ~SongFile() = default;
  // The header; false when a tag the game cannot do without is missing
  // (the header is filled as far as it was read). Notes for song authors on
  // what was read oddly are appended to notes when given; path names the
  // file in the log.
  virtual bool ReadHeader(SongHeader& header, std::string_view path, std::vector<std::string>* notes) const = 0;
  // The song's tempo lists as the stage plays them, and a chart's steps.
  virtual SongTiming PlayTiming() const = 0;
  virtual ChartSteps PlayChart(const ChartKey& key) const = 0;
  // The tempo lists as test play's header fill and the step statistics
  // read them, and a chart's steps as the statistics count them.
  virtual SongTiming HeaderTiming() const = 0;
  virtual ChartSteps StatisticsChart(const ChartKey& key) const = 0;
  virtual SongFilePictures Pictures() const { return {}; }
};

// True when a format reads files with this name's extension (letter case
// ignored).
bool IsSongFileName(std::string_view name);
// Which song file a folder plays when it holds several: the lowest rank
// (".kvr", then ".ssc", then ".sm"); -1 for a name no format reads.
int SongFileRank(std::string_view name);
// Reads the song file at path with the format its extension names; empty
// when none does (status kCannotOpen) or the file cannot be read (status
// says why).
std::unique_ptr<SongFile> OpenSongFile(const std::string& path, SongTextStatus* status = nullptr);
// The same for a file's text as stored, already in memory (it is prepared
// here); path names the file and its extension the format.
std::unique_ptr<SongFile> SongFileFromText(std::string text, std::string_view path);

// The header of the song file at path as the folder scan reads it, with its
// log lines; file keeps the file read (for the statistics), empty when it
// cannot be read; status tells how the reading went (an empty file is read
// as one without tags). False when it cannot be read or lacks a required tag.
bool ReadSongHeader(const std::string& path, std::unique_ptr<SongFile>& file, SongHeader& header,
                    std::vector<std::string>* notes = nullptr, SongTextStatus* status = nullptr);

}  // namespace kv
