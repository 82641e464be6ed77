#include "library/sm_format.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "library/chart_index.h"
#include "library/sm_charts.h"
#include "library/sm_notes.h"
#include "library/sm_text.h"
#include "library/song_header.h"

namespace kv {
namespace {

constexpr double kSixteenthsPerBeat = 4.0;

std::int64_t Units(double position) {
  return static_cast<std::int64_t>(std::llround(position * static_cast<double>(kUnitsPerSixteenth)));
}

// A text cut to a header field's width without splitting a UTF-8 character.
std::string Fit(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  std::size_t cut = width;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

std::int32_t Milliseconds(std::string_view seconds) {
  double value = 0.0;
  if (!ReadSmNumber(seconds, 1e6, value) || value < 0) return 0;
  return static_cast<std::int32_t>(value * 1000.0);
}

// A music file name that stays inside the song folder; empty otherwise.
std::string FolderFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return {};
  if (name.size() > 1 && name[1] == ':') return {};
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return {};
    start = end + 1;
  }
  return std::string(name);
}

// "*", "a" or "a:b": the BPM read-out; false when the tag gives no range.
bool DisplayBpm(std::string_view value, float& low, float& high) {
  const std::size_t colon = value.find(':');
  double a = 0.0, b = 0.0;
  if (colon == std::string_view::npos) {
    if (!ReadSmNumber(value, 1e6, a) || a <= 0) return false;
    low = high = static_cast<float>(a);
    return true;
  }
  if (!ReadSmNumber(value.substr(0, colon), 1e6, a) || !ReadSmNumber(value.substr(colon + 1), 1e6, b)) return false;
  if (a <= 0 || b <= 0) return false;
  low = static_cast<float>(std::min(a, b));
  high = static_cast<float>(std::max(a, b));
  return true;
}

PackSongText PackText(const SmSong& song) {
  PackSongText pack;
  pack.subtitle = Fit(song.Tag("SUBTITLE"), kPackTextWidth);
  pack.titleTranslit = Fit(song.Tag("TITLETRANSLIT"), kPackTextWidth);
  pack.subtitleTranslit = Fit(song.Tag("SUBTITLETRANSLIT"), kPackTextWidth);
  pack.artistTranslit = Fit(song.Tag("ARTISTTRANSLIT"), kPackTextWidth);
  pack.displayBpm = Fit(song.Tag("DISPLAYBPM"), kPackTextWidth);
  pack.selectable = CompareNoCase(song.Tag("SELECTABLE"), "NO") != 0;
  return pack;
}

struct Row {
  int closes = 0;   // holds ending here
  int steps = 0;    // taps and hold heads
  int markers = 0;  // hold heads
  int mines = 0;
  int fakes = 0;
};

void AddEvent(std::vector<StepEvent>& events, StepEvent::Type type, int panels, double position) {
  StepEvent e;
  e.type = type;
  e.panels = panels;
  e.position = position;
  e.units = Units(position);
  events.push_back(e);
}

struct PlacedRow {
  double position = 0.0;
  Row row;
};

// The events of one pad (or one player) of a chart.
void AddHalf(std::vector<StepEvent>& events, const std::vector<SmNote>& notes, int style, int half) {
  std::vector<PlacedRow> placed;
  placed.reserve(notes.size() + 8);
  for (const SmNote& note : notes) {
    const int column = SmGameColumn(style, note.column);
    if (column < 0) continue;
    const bool second = column >= 6;
    if (second != (half == 1)) continue;
    const int bit = 1 << (second ? column - 6 : column);
    const double position = note.beat * kSixteenthsPerBeat;
    switch (note.kind) {
      case SmNoteKind::kTap: placed.push_back({position, {0, bit, 0, 0, 0}}); break;
      case SmNoteKind::kHold:
      case SmNoteKind::kRoll:
        placed.push_back({position, {0, bit, bit, 0, 0}});
        placed.push_back({note.endBeat * kSixteenthsPerBeat, {bit, 0, 0, 0, 0}});
        break;
      case SmNoteKind::kMine: placed.push_back({position, {0, 0, 0, bit, 0}}); break;
      case SmNoteKind::kFake: placed.push_back({position, {0, 0, 0, 0, bit}}); break;
    }
  }
  // In order already unless the chart has holds.
  const auto before = [](const PlacedRow& a, const PlacedRow& b) { return a.position < b.position; };
  if (!std::is_sorted(placed.begin(), placed.end(), before)) std::stable_sort(placed.begin(), placed.end(), before);
  for (std::size_t i = 0; i < placed.size();) {
    const double position = placed[i].position;
    Row row;
    for (; i < placed.size() && placed[i].position == position; ++i) {
      row.closes |= placed[i].row.closes;
      row.steps |= placed[i].row.steps;
      row.markers |= placed[i].row.markers;
      row.mines |= placed[i].row.mines;
      row.fakes |= placed[i].row.fakes;
    }
    // A freeze's end comes before a new arrow in its column on the same row.
    if (row.closes & row.steps) {
      AddEvent(events, StepEvent::kStep, row.closes, position);
      AddEvent(events, StepEvent::kStep, row.steps, position);
    } else if (row.closes | row.steps) {
      AddEvent(events, StepEvent::kStep, row.closes | row.steps, position);
    }
    if (row.markers) AddEvent(events, StepEvent::kFreezeMarker, row.markers, position);
    if (row.mines) AddEvent(events, StepEvent::kMine, row.mines, position);
    if (row.fakes) AddEvent(events, StepEvent::kFake, row.fakes, position);
  }
}

// What the note data of the charts offered hold that is played otherwise
// than written: per chart the rows that do not fit and the hold marks
// without a partner, once for the song the rolls and lifts.
void NoteDataNotes(const SmSong& song, const std::vector<int>& slots, std::vector<std::string>& notes) {
  bool rolls = false, lifts = false;
  for (std::size_t i = 0; i < song.charts.size(); ++i) {
    if (slots[i] < 0) continue;
    const SmChart& chart = song.charts[i];
    const SmNotes read = ReadSmNotes(chart.noteData, SmStyleColumns(SmStyle(chart.stepsType)));
    const std::string name = "line " + std::to_string(chart.line) + ": " + chart.stepsType + " " + chart.difficulty;
    if (read.rowsOfWrongWidth > 0) {
      notes.push_back(name + ": " + std::to_string(read.rowsOfWrongWidth) +
                      " rows of the wrong width, read as far as their characters go");
    }
    if (read.holdsWithoutEnd > 0) {
      notes.push_back(name + ": " + std::to_string(read.holdsWithoutEnd) + " holds without an end, played as taps");
    }
    if (read.endsWithoutHold > 0) {
      notes.push_back(name + ": " + std::to_string(read.endsWithoutHold) + " hold ends without a hold, left out");
    }
    if (read.notesLeftOut > 0) {
      notes.push_back(name + ": " + std::to_string(read.notesLeftOut) + " notes beyond the chart's limit of " +
                      std::to_string(kMaxSmNotes) + ", left out");
    }
    rolls = rolls || read.hasRolls;
    lifts = lifts || read.hasLifts;
  }
  if (rolls) notes.push_back("rolls are played as freeze arrows");
  if (lifts) notes.push_back("lifts are played as taps");
}

}  // namespace

SmSongFile::SmSongFile(std::string_view text, bool ssc)
    : song_(ReadSmSong(text, ssc)), slots_(AssignSmChartSlots(song_, slotNotes_)) {}

std::vector<std::string> SmSongFile::Notes() const {
  std::vector<std::string> notes = song_.problems;
  notes.insert(notes.end(), slotNotes_.begin(), slotNotes_.end());
  NoteDataNotes(song_, slots_, notes);
  for (const std::string& tag : song_.unusedTags) notes.push_back("tag #" + tag + " is not used");
  SmGameTiming(song_.timing, &notes);
  for (const SmChart& chart : song_.charts) {
    if (chart.ownTiming) SmGameTiming(chart.timing, &notes);
  }
  return notes;
}

bool SmSongFile::ReadHeader(SongHeader& header, std::string_view /*path*/, std::vector<std::string>* notes) const {
  header = SongHeader{};
  header.title = Fit(song_.Tag("TITLE"), kHeaderTitleWidth);
  header.artist = Fit(song_.Tag("ARTIST"), kHeaderArtistWidth);
  header.genre = Fit(song_.Tag("GENRE"), kHeaderGenreWidth);
  header.cdTitle = Fit(FolderFileName(song_.Tag("CDTITLE")), kHeaderCdTitleWidth);
  header.musicFile = Fit(FolderFileName(song_.Tag("MUSIC")), kHeaderMusicFileWidth);
  header.status = kStatusNew;
  header.gap = static_cast<float>(0.0 - song_.timing.offsetSeconds * 1000.0);  // 0.0 - keeps no offset at +0
  header.sampleStart = Milliseconds(song_.Tag("SAMPLESTART"));
  header.sampleLength = Milliseconds(song_.Tag("SAMPLELENGTH"));
  header.pack = PackText(song_);
  if (!DisplayBpm(song_.Tag("DISPLAYBPM"), header.minBpm, header.maxBpm)) {
    bool any = false;
    for (const SmBeatValue& bpm : song_.timing.bpms) {
      if (bpm.value <= 0) continue;
      const float value = static_cast<float>(bpm.value);
      header.minBpm = any ? std::min(header.minBpm, value) : value;
      header.maxBpm = any ? std::max(header.maxBpm, value) : value;
      any = true;
    }
  }
  for (std::size_t i = 0; i < song_.charts.size(); ++i) {
    if (slots_[i] < 0) continue;
    const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(slots_[i])];
    header.feet[static_cast<std::size_t>(HeaderFeetSlot(slot.style, slot.difficulty))] =
        std::max(1, song_.charts[i].meter);
  }
  if (!header.title.empty()) header.foundTags |= kFoundTitle;
  // A pack song may leave out its artist and offset: both read as empty.
  header.foundTags |= kFoundArtist | kFoundGap;
  if (header.minBpm > 0) header.foundTags |= kFoundBpm;
  if (notes) {
    const std::vector<std::string> own = Notes();
    notes->insert(notes->end(), own.begin(), own.end());
    if (header.title.empty()) notes->push_back("the song has no #TITLE");
    if (!(header.minBpm > 0)) notes->push_back("the song has no positive tempo in #BPMS");
  }
  return header.foundTags == kFoundRequired;
}

SongTiming SmSongFile::PlayTiming() const { return SmGameTiming(song_.timing); }

ChartSteps SmSongFile::PlayChart(const ChartKey& key) const {
  const int style = StyleFromWord(key.style);
  const int slot = ChartIndex(style, key.difficulty);
  for (std::size_t i = 0; i < song_.charts.size(); ++i) {
    if (slot < 0 || slots_[i] != slot) continue;
    ChartSteps steps = SmChartSteps(song_.charts[i], style);
    if (song_.charts[i].ownTiming) steps.ownTiming = SmGameTiming(song_.charts[i].timing);
    return steps;
  }
  return ChartSteps{};
}

SongTiming SmGameTiming(const SmTiming& timing, std::vector<std::string>* notes) {
  SongTiming game;
  game.gapMs = 0.0 - timing.offsetSeconds * 1000.0;
  game.gapFractionKept = true;
  game.changesTerminated = true;
  std::vector<SmBeatValue> warps = timing.warps;
  // A tempo of 0 or below is the old way to write a warp: time runs back by
  // the segment's length and the next tempo takes the chart forward through
  // the same time again, so the whole stretch takes none.
  const std::vector<SmBeatValue>& bpms = timing.bpms;
  for (std::size_t i = 0; i < bpms.size(); ++i) {
    const SmBeatValue& bpm = bpms[i];
    if (bpm.value > 0) {
      if (!game.startBpm) {
        // The first tempo stands from the start, even when written at a later beat.
        game.startBpm = bpm.value;
      } else {
        game.changes.push_back({bpm.beat * kSixteenthsPerBeat, bpm.value});
      }
      continue;
    }
    const SmBeatValue* next = nullptr;
    for (std::size_t j = i + 1; j < bpms.size() && !next; ++j) {
      if (bpms[j].value > 0) next = &bpms[j];
    }
    if (bpm.value == 0 || !next) {
      if (notes) notes->push_back("a tempo of " + std::to_string(bpm.value) + " with no tempo after it; left out");
      continue;
    }
    const double back = next->beat - bpm.beat;  // beats run backwards
    warps.push_back({bpm.beat, back + back * next->value / -bpm.value});
    // The tempo after the warp is the next positive one, from the warp's start.
  }
  const auto bpmAt = [&](double beat) {
    double tempo = game.startBpm.value_or(60.0);
    for (const SmBeatValue& b : bpms) {
      if (b.value > 0 && b.beat <= beat) tempo = b.value;
    }
    return tempo;
  };
  for (const SmBeatValue& stop : timing.stops) {
    if (stop.value < 0) {
      // A negative stop: the chart jumps over the beats that many seconds play.
      warps.push_back({stop.beat, -stop.value * bpmAt(stop.beat) / 60.0});
      continue;
    }
    game.stops.push_back({stop.beat * kSixteenthsPerBeat, stop.value * 1000.0});
  }
  for (const SmBeatValue& delay : timing.delays) {
    if (delay.value > 0) game.delays.push_back({delay.beat * kSixteenthsPerBeat, delay.value * 1000.0});
  }
  std::sort(warps.begin(), warps.end(), [](const SmBeatValue& a, const SmBeatValue& b) { return a.beat < b.beat; });
  for (const SmBeatValue& warp : warps) {
    if (warp.value > 0) game.warps.push_back({warp.beat * kSixteenthsPerBeat, warp.value * kSixteenthsPerBeat});
  }
  return game;
}

ChartSteps SmChartSteps(const SmChart& chart, int style) {
  ChartSteps steps;
  steps.found = true;
  steps.terminated = true;
  steps.listed = true;
  const SmNotes notes = ReadSmNotes(chart.noteData, SmStyleColumns(style));
  steps.endUnits = Units(notes.measures * 4.0 * kSixteenthsPerBeat);
  AddHalf(steps.events, notes.notes, style, 0);
  if (style == 1 || style == 2) {
    StepEvent half;
    half.type = StepEvent::kSecondHalf;
    half.units = steps.endUnits;
    half.position = UnitsToPosition(steps.endUnits);
    steps.events.push_back(half);
    AddHalf(steps.events, notes.notes, style, 1);
  }
  return steps;
}

}  // namespace kv
