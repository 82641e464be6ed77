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

// std::llround of the position in units. Chart positions are not negative
// and far below 2^52 units, where the fraction left by truncating is exact:
// worked out inline, as llround is a library call and every row asks it.
std::int64_t Units(double position) {
  const double units = position * static_cast<double>(kUnitsPerSixteenth);
  if (units >= 0.0 && units < 4503599627370496.0) {
    const auto whole = static_cast<std::int64_t>(units);
    return whole + (units - static_cast<double>(whole) >= 0.5 ? 1 : 0);
  }
  return static_cast<std::int64_t>(std::llround(units));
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

// The notes of a row, and what a freeze ending there adds to it; returns
// the index of its freeze marker, -1 when it has none.
int AddRow(std::vector<StepEvent>& events, double position, const Row& row) {
  const std::int64_t units = Units(position);
  // Made in place: a copy of an event just written would be read back
  // before its bytes are stored.
  const auto add = [&](StepEvent::Type type, int panels) {
    StepEvent& e = events.emplace_back();
    e.type = type;
    e.panels = panels;
    e.position = position;
    e.units = units;
  };
  // A freeze's end comes before a new arrow in its column on the same row.
  if (row.closes & row.steps) {
    add(StepEvent::kStep, row.closes);
    add(StepEvent::kStep, row.steps);
  } else if (row.closes | row.steps) {
    add(StepEvent::kStep, row.closes | row.steps);
  }
  int marker = -1;
  if (row.markers) {
    marker = static_cast<int>(events.size());
    add(StepEvent::kFreezeMarker, row.markers);
  }
  if (row.mines) add(StepEvent::kMine, row.mines);
  if (row.fakes) add(StepEvent::kFake, row.fakes);
  return marker;
}

// A chart's step events made as its notes are read (see WalkSmNotes): the
// notes of one beat (a row, or rows whose beats round to one) make one row
// of events of their pad, the first pad's in one list, the second's in
// another. A freeze whose end never comes loses its marker afterwards.
class EventRows {
 public:
  EventRows(int style, std::vector<StepEvent>& first, std::vector<StepEvent>& second)
      : halves_{{{&first, {}, false}, {&second, {}, false}}} {
    markers_.fill(kNoMarker);
    for (int column = 0; column < kMaxSmColumns; ++column) {
      gameColumns_[static_cast<std::size_t>(column)] = SmGameColumn(style, column);
    }
  }

  void Note(int column, double beat, SmNoteKind kind) {
    At(beat);
    const int game = gameColumns_[static_cast<std::size_t>(column)];
    if (game < 0) return;
    Row& row = HalfOf(game).row;
    const int bit = Bit(game);
    switch (kind) {
      case SmNoteKind::kTap: row.steps |= bit; break;
      case SmNoteKind::kHold:
      case SmNoteKind::kRoll:
        row.steps |= bit;
        row.markers |= bit;
        markers_[static_cast<std::size_t>(game)] = kMarkerInRow;
        break;
      case SmNoteKind::kMine: row.mines |= bit; break;
      case SmNoteKind::kFake: row.fakes |= bit; break;
    }
  }

  void HoldEnd(int column, double beat) {
    At(beat);
    const int game = gameColumns_[static_cast<std::size_t>(column)];
    if (game < 0) return;
    HalfOf(game).row.closes |= Bit(game);
    markers_[static_cast<std::size_t>(game)] = kNoMarker;
  }

  void HoldUnended(int column) {
    const int game = gameColumns_[static_cast<std::size_t>(column)];
    if (game < 0) return;
    Half& half = HalfOf(game);
    int& marker = markers_[static_cast<std::size_t>(game)];
    if (marker == kMarkerInRow) {
      half.row.markers &= ~Bit(game);
    } else if (marker >= 0) {
      StepEvent& e = (*half.events)[static_cast<std::size_t>(marker)];
      e.panels &= ~Bit(game);
      if (e.panels == 0) {
        e.type = StepEvent::kIgnored;  // taken out by Finish
        half.emptied = true;
      }
    }
    marker = kNoMarker;
  }

  void Finish() {
    AddRows();
    for (Half& half : halves_) {
      if (!half.emptied) continue;
      std::vector<StepEvent>& events = *half.events;
      events.erase(std::remove_if(events.begin(), events.end(),
                                  [](const StepEvent& e) { return e.type == StepEvent::kIgnored; }),
                   events.end());
    }
  }

 private:
  static constexpr int kNoMarker = -1;
  static constexpr int kMarkerInRow = -2;  // in the row not added yet

  struct Half {
    std::vector<StepEvent>* events;
    Row row;
    bool emptied;
  };

  static int Bit(int game) { return 1 << (game >= 6 ? game - 6 : game); }
  Half& HalfOf(int game) { return halves_[game >= 6 ? 1 : 0]; }

  // A note at a new beat: the rows of the beat before are complete.
  void At(double beat) {
    if (beat == beat_) return;
    AddRows();
    beat_ = beat;
  }

  void AddRows() {
    const double position = beat_ * kSixteenthsPerBeat;
    for (std::size_t h = 0; h < halves_.size(); ++h) {
      Half& half = halves_[h];
      const Row& row = half.row;
      if (!(row.closes | row.steps | row.markers | row.mines | row.fakes)) continue;
      const int marker = AddRow(*half.events, position, row);
      for (int bit = 0; bit < 6 && row.markers; ++bit) {
        if (!(row.markers & (1 << bit))) continue;
        int& m = markers_[h * 6 + static_cast<std::size_t>(bit)];
        if (m == kMarkerInRow) m = marker;
      }
      half.row = Row{};
    }
  }

  std::array<int, kMaxSmColumns> gameColumns_{};  // of the file's columns
  std::array<Half, 2> halves_;
  std::array<int, 12> markers_{};  // by game column: where its open freeze's marker is
  double beat_ = 0.0;
};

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

SmSongFile::SmSongFile(std::string text, bool ssc)
    : song_(ReadSmSong(std::move(text), ssc)), slots_(AssignSmChartSlots(song_, slotNotes_)) {}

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

SongFilePictures SmSongFile::Pictures() const {
  SongFilePictures pictures;
  pictures.banner = std::string(song_.Tag("BANNER"));
  pictures.background = std::string(song_.Tag("BACKGROUND"));
  return pictures;
}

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
  // About one event a row, a row being a column's width and a line's end;
  // a chart of two pads has the second pad's appended to the first's.
  const bool twoHalves = style == 1 || style == 2;
  const std::size_t rowBytes = static_cast<std::size_t>(SmStyleColumns(style)) + 1;
  const std::size_t guess = std::min<std::size_t>(chart.noteData.size() / rowBytes + 8, std::size_t{1} << 16);
  steps.events.reserve(twoHalves ? 2 * guess + 1 : guess);
  std::vector<StepEvent> second;
  if (twoHalves) second.reserve(guess);
  EventRows rows(style, steps.events, second);
  const SmNoteTally tally = WalkSmNotes(chart.noteData, SmStyleColumns(style), rows);
  rows.Finish();
  steps.endUnits = Units(tally.measures * 4.0 * kSixteenthsPerBeat);
  if (twoHalves) {
    StepEvent half;
    half.type = StepEvent::kSecondHalf;
    half.units = steps.endUnits;
    half.position = UnitsToPosition(steps.endUnits);
    steps.events.push_back(half);
    steps.events.insert(steps.events.end(), second.begin(), second.end());
  }
  return steps;
}

}  // namespace kv
