#pragma once
// A .sm or .ssc song file read into its song tags, its timing and its
// charts, as the file says them (beats and seconds). Turning that into the
// game's song, chart and timing model is the song format's job.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One "beat=value" item of a timing list.
struct SmBeatValue {
  double beat = 0.0;
  double value = 0.0;
};

struct SmTiming {
  double offsetSeconds = 0.0;        // #OFFSET: the music time of beat 0 is -offset
  std::vector<SmBeatValue> bpms;     // beat = beats per minute
  std::vector<SmBeatValue> stops;    // beat = seconds (#STOPS or #FREEZES)
  std::vector<SmBeatValue> delays;   // beat = seconds
  std::vector<SmBeatValue> warps;    // beat = length in beats
};

struct SmChart {
  std::string stepsType;    // lower case, "dance-single"...
  std::string description;
  std::string difficulty;   // as written
  std::string credit;
  int meter = 0;
  std::string_view noteData;  // the measures, as written (in the song's text)
  bool ownTiming = false;   // a .ssc chart with timing tags of its own
  SmTiming timing;          // the song's, or the chart's own
  int line = 0;             // where the chart starts in the file
};

struct SmSongTag {
  std::string name;   // upper case
  std::string value;  // as text: escapes removed, trimmed, UTF-8
};

struct SmSong {
  std::shared_ptr<const std::string> text;  // the file's text, comments cut out: the charts' note data
  std::vector<SmSongTag> tags;      // the song's tags (not the charts'), first of each name
  SmTiming timing;
  std::vector<SmChart> charts;
  std::vector<std::string> unusedTags;  // names read but not played, once each
  std::vector<std::string> problems;    // what was read oddly or skipped, for the log

  // The value of a song tag; empty when it is missing.
  std::string_view Tag(std::string_view name) const;
  bool HasTag(std::string_view name) const;
};

// Reads the text of a .sm (ssc false) or .ssc (ssc true) file, which the
// song keeps. Never fails: what cannot be read is left out and named in
// problems.
SmSong ReadSmSong(std::string text, bool ssc);

// A decimal number as the files write it ("120", "-0.25", "1e3"); false for
// anything else, NaN and infinities included, and for values beyond limit.
bool ReadSmNumber(std::string_view text, double limit, double& value);

}  // namespace kv
