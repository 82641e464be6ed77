/*
 * Turns the tags of a song file into an SmSong: song texts, timing lists, charts and a log of what
 * was skipped. Read takes the tags in file order and sends each to the .sm or .ssc path; a .sm
 * chart arrives whole in one tag, while a .ssc chart is gathered in chart_ over several. Charts
 * without timing of their own get the song's timing at the end. Note data is never copied, so the
 * charts depend on the text the song holds.
 */
#include "library/sm_song.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "library/sm_text.h"

namespace kv {
namespace {

// Numbers beyond these are damage, not timing: the item is left out.
constexpr double kBeatLimit = 1e7;
constexpr double kValueLimit = 1e9;
// Small enough that ReadMeter's cast to int cannot overflow.
constexpr double kMeterLimit = 1e6;

constexpr std::array kSongTags = {
    "TITLE", "SUBTITLE", "ARTIST", "TITLETRANSLIT", "SUBTITLETRANSLIT", "ARTISTTRANSLIT",
    "GENRE", "CREDIT", "MUSIC", "BANNER", "BACKGROUND", "CDTITLE", "SAMPLESTART",
    "SAMPLELENGTH", "DISPLAYBPM", "SELECTABLE", "VERSION"};
constexpr std::array kTimingTags = {"OFFSET", "BPMS", "STOPS", "FREEZES", "DELAYS", "WARPS"};
// A listed tag that no branch of ReadSscChartTag stores, such as RADARVALUES, is dropped without
// being named in unusedTags.
constexpr std::array kChartTags = {"STEPSTYPE", "DESCRIPTION", "CHARTNAME", "DIFFICULTY", "METER",
                                   "RADARVALUES", "CREDIT", "NOTES", "NOTEDATA"};

template <std::size_t N>
bool OneOf(const std::array<const char*, N>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Letter case as the C locale has it: ASCII letters only.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

class SongReader {
 public:
  explicit SongReader(bool ssc) : ssc_(ssc) {}

  // One call per reader, since the result is moved out of song_. The text must outlive the charts,
  // whose noteData points into it.
  SmSong Read(std::string& text) {
    for (SmTag& tag : ReadSmTags(text)) {
      if (tag.unterminated) Problem(tag, "has no \";\" and ends at the next tag");
      if (ssc_) {
        ReadSscTag(tag);
      } else {
        ReadSmTag(tag);
      }
    }
    // No tag follows the last .ssc chart to close it; for a .sm file this does nothing.
    FinishSscChart();
    // Done after all tags, so that in a .sm file timing tags written after a chart still reach it.
    for (SmChart& chart : song_.charts) {
      if (!chart.ownTiming) chart.timing = song_.timing;
    }
    return std::move(song_);
  }

 private:
  void Problem(const SmTag& tag, const std::string& what) {
    song_.problems.push_back("line " + std::to_string(tag.line) + ": #" + tag.name + " " + what);
  }

  void Unused(const std::string& name) {
    if (std::find(song_.unusedTags.begin(), song_.unusedTags.end(), name) == song_.unusedTags.end()) {
      song_.unusedTags.push_back(name);
    }
  }

  void ReadSmTag(const SmTag& tag) {
    if (tag.name == "NOTES") {
      ReadSmChart(tag);
    } else {
      ReadSongLevelTag(tag);
    }
  }

  void ReadSscTag(const SmTag& tag) {
    if (tag.name == "NOTEDATA") {
      // The previous chart must be stored before chart_ is reset for the new one.
      FinishSscChart();
      chart_ = SmChart{};
      chart_.line = tag.line;
      inChart_ = true;
    } else if (inChart_) {
      ReadSscChartTag(tag);
    } else {
      ReadSongLevelTag(tag);
    }
  }

  void ReadSongLevelTag(const SmTag& tag) {
    // Timing tags stop here and never enter song_.tags, so Tag("BPMS") finds nothing.
    if (ReadTimingTag(tag, song_.timing)) return;
    if (!OneOf(kSongTags, tag.name)) Unused(tag.name);
    // The first tag of a name wins here, whereas a repeated timing tag replaces the earlier one.
    const bool seen = std::any_of(song_.tags.begin(), song_.tags.end(),
                                  [&](const SmSongTag& t) { return t.name == tag.name; });
    if (!seen) song_.tags.push_back({tag.name, SmTextAsUtf8(SmText(tag.value))});
  }

  // The timing tags, song-wide or a .ssc chart's own; false for other tags.
  bool ReadTimingTag(const SmTag& tag, SmTiming& timing) {
    if (!OneOf(kTimingTags, tag.name)) return false;
    if (tag.name == "OFFSET") {
      double offset = 0.0;
      if (ReadSmNumber(SmText(tag.value), kValueLimit, offset)) {
        timing.offsetSeconds = offset;
      } else {
        Problem(tag, "is not a number: \"" + SmText(tag.value) + "\"");
      }
    } else {
      // STOPS and FREEZES both land in stops; the later of the two replaces the whole list.
      auto& list = tag.name == "BPMS"     ? timing.bpms
                   : tag.name == "DELAYS" ? timing.delays
                   : tag.name == "WARPS"  ? timing.warps
                                          : timing.stops;
      list = ReadBeatValues(tag);
    }
    return true;
  }

  std::vector<SmBeatValue> ReadBeatValues(const SmTag& tag) {
    std::vector<SmBeatValue> items;
    for (const std::string_view item : SplitSmValue(tag.value, ',')) {
      const std::string whole = SmText(item);
      // Empty items, as after a trailing comma, are skipped without a problem entry.
      if (whole.empty()) continue;
      const std::vector<std::string_view> parts = SplitSmValue(item, '=');
      SmBeatValue value;
      if (parts.size() < 2 || !ReadSmNumber(SmText(parts[0]), kBeatLimit, value.beat) ||
          !ReadSmNumber(SmText(parts[1]), kValueLimit, value.value)) {
        Problem(tag, "item \"" + whole + "\" is not beat=number; left out");
        continue;
      }
      items.push_back(value);
    }
    // Sorts by beat whatever the file's order; items on the same beat keep their file order.
    std::stable_sort(items.begin(), items.end(),
                     [](const SmBeatValue& a, const SmBeatValue& b) { return a.beat < b.beat; });
    return items;
  }

  void ReadSmChart(const SmTag& tag) {
    // The limit of 6 leaves later colons alone: "a:b:c:d:e:f:g" ends with the field "f:g". The
    // fifth field is not read.
    const std::vector<std::string_view> fields = SplitSmValue(tag.value, ':', 6);
    if (fields.size() < 6) {
      Problem(tag, "has " + std::to_string(fields.size()) + " fields, not 6; chart left out");
      return;
    }
    SmChart chart;
    chart.line = tag.line;
    chart.stepsType = Lower(SmText(fields[0]));
    chart.description = SmTextAsUtf8(SmText(fields[1]));
    chart.difficulty = SmText(fields[2]);
    chart.meter = ReadMeter(tag, SmText(fields[3]));
    // Note data holds no ':'; a ':' in it stays in the last field.
    chart.noteData = fields[5];
    song_.charts.push_back(std::move(chart));
  }

  void ReadSscChartTag(const SmTag& tag) {
    const std::string text = SmText(tag.value);
    if (tag.name == "STEPSTYPE") {
      chart_.stepsType = Lower(text);
    } else if (tag.name == "DESCRIPTION" || tag.name == "CHARTNAME") {
      // The first non-empty text of the two tags wins, whichever tag it comes from.
      if (chart_.description.empty()) chart_.description = SmTextAsUtf8(text);
    } else if (tag.name == "DIFFICULTY") {
      chart_.difficulty = text;
    } else if (tag.name == "METER") {
      chart_.meter = ReadMeter(tag, text);
    } else if (tag.name == "CREDIT") {
      chart_.credit = SmTextAsUtf8(text);
    } else if (tag.name == "NOTES") {
      chart_.noteData = tag.value;
      hasNotes_ = true;
    } else if (OneOf(kTimingTags, tag.name)) {
      // A chart's timing replaces the song's; lists it leaves out keep the song's.
      if (!chart_.ownTiming) {
        // The song's timing is complete by now: after the first NOTEDATA every tag goes to a
        // chart, so this copy cannot miss a later song tag.
        chart_.timing = song_.timing;
        chart_.ownTiming = true;
      }
      ReadTimingTag(tag, chart_.timing);
    } else if (!OneOf(kChartTags, tag.name)) {
      Unused(tag.name);
    }
  }

  // Stores the open chart if it had a NOTES tag, even an empty one, and otherwise logs it. Leaves
  // chart_ moved from, which is fine because the next NOTEDATA assigns a new one.
  void FinishSscChart() {
    if (!inChart_) return;
    if (hasNotes_) {
      song_.charts.push_back(std::move(chart_));
    } else {
      song_.problems.push_back("line " + std::to_string(chart_.line) + ": #NOTEDATA without #NOTES; chart left out");
    }
    inChart_ = false;
    hasNotes_ = false;
  }

  int ReadMeter(const SmTag& tag, const std::string& text) {
    double meter = 0.0;
    if (!ReadSmNumber(text, kMeterLimit, meter) || meter < 0) {
      Problem(tag, "meter \"" + text + "\" is not a number; read as 0");
      return 0;
    }
    // Drops the fraction: "9.7" becomes 9.
    return static_cast<int>(meter);
  }

  bool ssc_;
  SmSong song_;
  SmChart chart_;
  bool inChart_ = false;
  bool hasNotes_ = false;
};

}  // namespace

// The view points into this song's tags and lasts only as long as they do. HasTag tells a missing
// tag from an empty one.
std::string_view SmSong::Tag(std::string_view name) const {
  for (const SmSongTag& tag : tags) {
    if (tag.name == name) return tag.value;
  }
  return {};
}

bool SmSong::HasTag(std::string_view name) const {
  return std::any_of(tags.begin(), tags.end(), [&](const SmSongTag& t) { return t.name == name; });
}

SmSong ReadSmSong(std::string text, bool ssc) {
  // The string gets its final place before reading, because moving a short string afterwards could
  // invalidate the noteData views. Copies of the song share it.
  auto kept = std::make_shared<std::string>(std::move(text));
  SmSong song = SongReader(ssc).Read(*kept);
  song.text = std::move(kept);
  return song;
}

bool ReadSmNumber(std::string_view text, double limit, double& value) {
  // std::from_chars accepts a minus sign but no leading plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be used up, so "120x" fails although 120 was parsed.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // from_chars also accepts "inf" and "nan", and a NaN would pass the limit comparison.
  if (!std::isfinite(parsed) || std::fabs(parsed) > limit) return false;
  // Written only on success, so a failed read leaves the caller's value as it was.
  value = parsed;
  return true;
}

}  // namespace kv
