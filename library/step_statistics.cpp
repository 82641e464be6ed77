/*
 * Walks a chart's steps against the song clock and turns them into counts, times and radar values.
 * Control runs from the song file to each rated chart, through the checks in analyseChart, to
 * AnalyseEvents, where StepWalk fills a list of arrow events that Tally counts and Radar scales.
 * StepWalk keeps time itself for step text and asks ExactClock for listed charts. The walk must
 * finish before the events are sorted, and Radar needs both the tally and the song length.
 */
#include "library/step_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "common/log.h"
#include "common/text.h"
#include "library/song.h"
#include "library/kvr_format.h"
#include "library/song_header.h"
#include "library/step_text.h"

namespace kv {
namespace {

constexpr int kColumns = 10;

// A freeze gets its own entry beside its arrow's, and its durationMs stays 0 unless a later step
// closes it.
struct ArrowEvent {
  std::int64_t units = 0;  // position in units of kUnitsPerSixteenth
  bool freeze = false;
  double durationMs = 0.0;
};

// The time of every position of a chart whose rows may lie anywhere (a
// listed chart), as the stage plays it: each tempo from its own position, a
// stop after the notes of its row, a delay before them, and a warp's span in
// no time at all (the stops and delays inside it are skipped).
class ExactClock {
 public:
  ExactClock(double startBpm, const StatisticsTempo& tempo) {
    for (const NumberPair& warp : tempo.warps) {
      if (warp.value > 0 && std::isfinite(warp.value)) warps_.push_back({warp.position, warp.position + warp.value});
    }
    // Sorted and overlaps joined, so that a position is looked up in one search.
    std::sort(warps_.begin(), warps_.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::vector<Span> joined;
    for (const Span& warp : warps_) {
      if (!joined.empty() && warp.from <= joined.back().to) {
        joined.back().to = std::max(joined.back().to, warp.to);
      } else {
        joined.push_back(warp);
      }
    }
    // Warped searches this list, so the joined spans must be in place before the pieces and pauses
    // below are built.
    warps_ = std::move(joined);
    std::vector<NumberPair> changes = tempo.changes;
    std::stable_sort(changes.begin(), changes.end(),
                     [](const NumberPair& a, const NumberPair& b) { return a.position < b.position; });
    // The clock's speed changes only at these marks. The one at 0 makes sure there is a first
    // piece for TimeAt to step back to.
    std::vector<double> marks = {0.0};
    for (const NumberPair& change : changes) marks.push_back(change.position);
    for (const Span& warp : warps_) {
      marks.push_back(warp.from);
      marks.push_back(warp.to);
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    std::size_t change = 0;
    double bpm = HeldBpm(startBpm);
    double time = 0.0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      // Marks before 0 make no piece, but a tempo change there still counts, since the next loop
      // takes every change up to the mark at 0.
      if (marks[i] < 0.0) continue;
      while (change < changes.size() && changes[change].position <= marks[i]) bpm = HeldBpm(changes[change++].value);
      // The stretch since the last mark is added at the old tempo: at 150 BPM a sixteenth is 60000
      // / 150 / 4 = 100 ms, so 8 sixteenths add 800 ms.
      if (!pieces_.empty()) time += (marks[i] - pieces_.back().from) * pieces_.back().msPerSixteenth;
      const bool still = Warped(marks[i]) || !(bpm > 0.0);
      pieces_.push_back({marks[i], time, still ? 0.0 : 60000.0 / bpm / 4.0});
    }
    AddPauses(tempo.stops, stops_);
    AddPauses(tempo.delays, delays_);
  }

  // True from a warp's start up to but not including its end, so the row a warp lands on is
  // played. As the spans do not overlap, only the last one starting at or before position can hold
  // it.
  bool Warped(double position) const {
    auto after = std::upper_bound(warps_.begin(), warps_.end(), position,
                                  [](double p, const Span& w) { return p < w.from; });
    return after != warps_.begin() && position < (--after)->to;
  }

  double TimeAt(double position) const {
    if (position <= 0.0) return SumOfPauses(delays_, position, true);
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                                  [](double p, const Piece& x) { return p < x.from; });
    --piece;  // the first piece starts at 0
    // A stop at position itself is left out and a delay there is counted, since the notes come
    // before the one and after the other.
    const double ms = piece->time + (position - piece->from) * piece->msPerSixteenth + SumOfPauses(stops_, position, false) +
                      SumOfPauses(delays_, position, true);
    return std::isfinite(ms) ? ms : 0.0;
  }

 private:
  struct Span {
    double from, to;
  };
  struct Piece {
    double from, time, msPerSixteenth;
  };
  struct Pause {
    double position, before;  // the sum of the pauses before this one
  };

  void AddPauses(const std::vector<NumberPair>& list, std::vector<Pause>& out) const {
    std::vector<NumberPair> kept;
    for (const NumberPair& pause : list) {
      if (!Warped(pause.position)) kept.push_back(pause);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const NumberPair& a, const NumberPair& b) { return a.position < b.position; });
    double sum = 0.0;
    for (const NumberPair& pause : kept) {
      out.push_back({pause.position, sum});
      sum += HeldStopMs(pause.value);
    }
    // This end entry lets the search in SumOfPauses find an entry for every finite position, so
    // its result can be read unchecked.
    out.push_back({std::numeric_limits<double>::infinity(), sum});
  }

  // The pauses before position, or up to it (atOrBefore).
  static double SumOfPauses(const std::vector<Pause>& pauses, double position, bool atOrBefore) {
    // Pauses of 500 ms at 4 and 250 ms at 8 are stored as {4, 0}, {8, 500} and {infinity, 750}, so
    // position 8 gives 500 without the pause there and 750 with it.
    const auto after = atOrBefore ? std::upper_bound(pauses.begin(), pauses.end(), position,
                                                     [](double p, const Pause& x) { return p < x.position; })
                                  : std::lower_bound(pauses.begin(), pauses.end(), position,
                                                     [](const Pause& x, double p) { return x.position < p; });
    return after->before;
  }

  std::vector<Span> warps_;
  std::vector<Piece> pieces_;
  std::vector<Pause> stops_;
  std::vector<Pause> delays_;
};

// Walks the steps keeping the song clock: time advances lazily to the
// position of each step, so that a stop counts for every freeze that is held
// while the chart passes it.
class StepWalk {
 public:
  // exact: the clock of a listed chart (its time from ExactClock, the
  // notes a warp jumps over left out).
  StepWalk(double startBpm, const StatisticsTempo& tempo, const ExactClock* exact)
      : startBpm_(HeldBpm(startBpm)), tempo_(tempo), exact_(exact), bpm_(startBpm_) {}

  void Run(StepEvents reader, bool twoPads, std::vector<ArrowEvent>& events) {
    events_ = &events;
    StepEvent e;
    bool ended = false;
    while (!ended && reader.Next(e)) {
      switch (e.type) {
        case StepEvent::kStep: Step(e); break;
        case StepEvent::kFreezeMarker: Marker(e); break;
        case StepEvent::kSecondHalf:
          AdvanceTo(e.units);
          if (!twoPads || secondPad_) {
            ended = true;
          } else {
            StartSecondPad();
          }
          break;
        case StepEvent::kIgnored:
        case StepEvent::kMine:
        case StepEvent::kFake: break;
      }
    }
    // Steps carry the clock only to their own position; this adds the stretch from the last one to
    // the chart's end, which the song length includes.
    if (!ended) AdvanceTo(reader.PositionUnits());
  }

  double SongLengthMs() const { return secondPad_ ? songLength_ : Time(); }
  double LastArrowMs() const { return lastArrowMs_; }

 private:
  // The time at the clock: whole stretches at one tempo are converted at
  // once, so that many short steps add no rounding of their own.
  double Time() const {
    if (exact_) return exact_->TimeAt(UnitsToPosition(clock_));
    return base_ + Span(clock_ - baseUnits_);
  }

  bool Warped(std::int64_t units) const { return exact_ && exact_->Warped(UnitsToPosition(units)); }

  double Span(std::int64_t units) const {
    if (!(bpm_ > 0) || !std::isfinite(bpm_)) return 0.0;
    const double ms = UnitsToPosition(units) * (60000.0 / bpm_) / 4.0;
    return std::isfinite(ms) ? ms : 0.0;
  }

  // Moves the clock forward only. Outside exact timing it reads the changes and stops in list
  // order, so they must be sorted by position.
  void AdvanceTo(std::int64_t units) {
    if (units <= clock_) return;
    if (exact_) {
      clock_ = units;
      return;
    }
    const double from = UnitsToPosition(clock_);
    // A change takes hold at the first step at or after it. With steps at 4, 6 and 8, a change at
    // 5 is passed over when moving from 4 to 6 and taken when leaving 6.
    while (changeIndex_ < tempo_.changes.size() && tempo_.changes[changeIndex_].position <= from) {
      // The time so far is fixed at the old tempo before bpm_ changes, and clock_ must still hold
      // the old position here.
      base_ = Time();
      baseUnits_ = clock_;
      bpm_ = HeldBpm(tempo_.changes[changeIndex_++].value);
    }
    clock_ = units;
    const double position = UnitsToPosition(units);
    // The comparison is strict, so a stop on a step's own row is added only after that step is
    // timed, and it lengthens a freeze that starts there.
    while (stopIndex_ < tempo_.stops.size() && tempo_.stops[stopIndex_].position < position) {
      base_ += HeldStopMs(tempo_.stops[stopIndex_++].value);
    }
  }

  // The second pad's Left, Down, Up and Right take columns 6 to 9; Up-Left and Up-Right keep 4 and
  // 5.
  int Column(int bit) const { return (secondPad_ && bit < 4) ? bit + 6 : bit; }

  void Step(const StepEvent& e) {
    AdvanceTo(e.units);
    for (int bit = 0; bit < kPanelCount; ++bit) {
      if (!(e.panels & (1 << bit))) continue;
      int column = Column(bit);
      lastArrowMs_ = std::max(lastArrowMs_, Time());
      // A step on a held column ends the freeze and adds no arrow of its own. The stored index
      // stays good because events are only appended during the walk.
      if (open_[column] >= 0) {
        (*events_)[static_cast<std::size_t>(open_[column])].durationMs = Time() - openStart_[column];
        open_[column] = -1;
        continue;
      }
      if (warpedOpen_[column]) {
        warpedOpen_[column] = false;  // the end of a freeze the warp took
        continue;
      }
      // Comes after the two checks above so that a step inside a warp can still end a freeze begun
      // before it.
      if (Warped(e.units)) continue;
      events_->push_back(ArrowEvent{e.units, false, 0.0});
    }
    lastPanels_ = e.panels;
    lastUnits_ = e.units;
  }

  // The marker names the arrows of the step before "!" that start freezes.
  void Marker(const StepEvent& e) {
    // In "7!8" the step is Up and Left and the marker is Up, so only Up starts a freeze.
    int panels = e.panels & lastPanels_;
    for (int bit = 0; bit < kPanelCount; ++bit) {
      if (!(panels & (1 << bit))) continue;
      int column = Column(bit);
      // The start was jumped over, so the column is only flagged; without the flag the closing
      // step could count as a new arrow.
      if (Warped(lastUnits_)) {
        warpedOpen_[column] = true;
        continue;
      }
      open_[column] = static_cast<int>(events_->size());
      openStart_[column] = Time();
      events_->push_back(ArrowEvent{lastUnits_, true, 0.0});
    }
  }

  // The length must be read before the clock goes back to 0. Clearing lastPanels_ keeps a marker
  // right after the colon from naming arrows of the first pad.
  void StartSecondPad() {
    songLength_ = Time();
    secondPad_ = true;
    clock_ = 0;
    baseUnits_ = 0;
    base_ = 0.0;
    bpm_ = startBpm_;
    changeIndex_ = 0;
    stopIndex_ = 0;
    lastPanels_ = 0;
    for (bool& warped : warpedOpen_) warped = false;
  }

  double startBpm_;
  const StatisticsTempo& tempo_;
  const ExactClock* exact_;
  std::vector<ArrowEvent>* events_ = nullptr;
  double bpm_;
  std::int64_t clock_ = 0;  // units
  std::int64_t baseUnits_ = 0;  // where the current tempo's stretch began
  double base_ = 0.0;           // the time there, ms
  double songLength_ = 0.0;     // the first pad's, once the second starts
  double lastArrowMs_ = 0.0;
  std::size_t changeIndex_ = 0;
  std::size_t stopIndex_ = 0;
  bool secondPad_ = false;
  int open_[kColumns] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  double openStart_[kColumns] = {};
  bool warpedOpen_[kColumns] = {};
  int lastPanels_ = 0;
  std::int64_t lastUnits_ = 0;
};

// Expects the events in order of position, as it compares each with the one before. The first
// arrow of a row counts as an arrow and each further one as a jump, so "7" gives one of each.
void Tally(const std::vector<ArrowEvent>& events, ChartStatistics& s) {
  const ArrowEvent* previous = nullptr;
  for (const ArrowEvent& e : events) {
    // Two different positions are at least one unit (1/12) apart, so the
    // 0.01 tolerances of the rules come down to whole-unit comparisons.
    const bool sameAsPrevious = previous && e.units == previous->units;
    previous = &e;
    if (sameAsPrevious && !e.freeze) {
      ++s.jumps;
      continue;
    }
    // On the beat this is 0.01; one unit past it is 1/12 + 0.01, about 0.093, so the test at 0.02
    // tells them apart.
    const double inBeat = UnitsToPosition(e.units % kUnitsPerBeat) + 0.01;
    bool offbeat = inBeat > 0.02;
    if (offbeat) {
      s.offbeatWeight += 1.0;
      if (!(inBeat >= 0.048 && inBeat <= 0.052)) s.offbeatWeight += 0.5;
    }
    if (e.freeze) {
      s.freezeMs += e.durationMs;
    } else {
      ++s.arrows;
      if (offbeat) ++s.offbeatSteps;
    }
  }
}

void Radar(ChartStatistics& s) {
  s.radar[0] = s.arrows * 0.15625;
  s.radar[1] = (s.arrows - s.jumps) * 0.1724137931034483;
  s.radar[2] = s.jumps;
  s.radar[3] = s.freezeMs / 1000.0;
  s.radar[4] = s.arrows > 0 ? s.offbeatWeight * 75.0 / s.arrows : 0.0;
  // Brings the first four values to a song of 90 seconds: 320 arrows give 320 * 0.15625 = 50, and
  // over 180000 ms that becomes 25. The fifth is a ratio to the arrow count and needs no scaling.
  if (s.songLengthMs != 0) {
    for (int i = 0; i < 4; ++i) s.radar[static_cast<std::size_t>(i)] *= 90000.0 / s.songLengthMs;
  }
  // A stop of "1e999" ms (or stops adding up beyond a double) must not put
  // an infinite value into the song's record.
  for (double& v : s.radar) {
    if (!std::isfinite(v)) v = 0.0;
  }
}

void LogReport(const std::string& title, const std::string& header, const ChartStatistics& s) {
  LogWrite(Format("Results for %s (%s)...\n", title.c_str(), header.c_str()));
  LogWrite(Format("Song Length in seconds.... approx %.2f\n", s.songLengthMs / 1000.0));
  LogWrite(Format("Max Combo possible........ %4d\n", s.arrows));
  LogWrite(Format("Total number of jumps..... %4d\n", s.jumps));
  LogWrite(Format("Offbeat steps............. %4d (%d)\n", s.offbeatSteps, SaturateToInt32(s.offbeatWeight)));
  LogWrite(Format("Approx. time in freezes... %3.1f sec\n", s.freezeMs / 1000.0));
  std::string values;
  for (double v : s.radar) values += Format("%.2f,", v);
  LogWrite(values + "\n");
}

}  // namespace

double HeldBpm(double bpm) {
  // NaN fails the comparison too and becomes 0, a tempo under which no time passes.
  if (!(bpm > 0.0)) return std::isnan(bpm) ? 0.0 : bpm;
  return std::clamp(bpm, kMinStatisticsBpm, kMaxStatisticsBpm);
}

double HeldStopMs(double ms) {
  // std::clamp would hand a NaN back unchanged.
  if (std::isnan(ms)) return 0.0;
  return std::clamp(ms, 0.0, kMaxStatisticsStopMs);
}

std::vector<std::string> TempoLimitNotes(const StatisticsTempo& tempo) {
  std::vector<std::string> notes;
  auto bpmNote = [&](const char* where, double position, double bpm) {
    const double held = HeldBpm(bpm);
    // NaN is unequal to everything, so a tempo that is not a number gets a note too.
    if (held != bpm) notes.push_back(Format("%s tempo at %g of %g BPM is held to %g BPM", where, position, bpm, held));
  };
  if (tempo.startBpm) bpmNote("#BPM:", 0.0, *tempo.startBpm);
  for (const NumberPair& change : tempo.changes) bpmNote("#CHANGEBPM:", change.position, change.value);
  for (const NumberPair& stop : tempo.stops) {
    const double held = HeldStopMs(stop.value);
    if (held != stop.value) {
      notes.push_back(Format("#FREEZE: stop at %g of %g ms is held to %g ms", stop.position, stop.value, held));
    }
  }
  return notes;
}

ChartStatistics AnalyseSteps(std::string_view steps, bool twoPads, double startBpm, const StatisticsTempo& tempo) {
  return AnalyseEvents(StepEvents(steps), steps.size(), twoPads, startBpm, tempo);
}

ChartStatistics AnalyseEvents(StepEvents reader, std::size_t sizeHint, bool twoPads, double startBpm,
                              const StatisticsTempo& tempo, bool exactTiming) {
  ChartStatistics s;
  std::vector<ArrowEvent> events;
  events.reserve(std::min<std::size_t>(sizeHint, kMaxChartArrows) + 1);
  std::optional<ExactClock> exact;
  if (exactTiming) exact.emplace(startBpm, tempo);
  StepWalk walk(startBpm, tempo, exact ? &*exact : nullptr);
  walk.Run(reader, twoPads, events);
  // The second pad starts again at 0, so its events must be merged with the first pad's by
  // position. A stable sort keeps an arrow ahead of its freeze; arrows on both pads in one row
  // then count as a jump.
  if (twoPads) {
    std::stable_sort(events.begin(), events.end(),
                     [](const ArrowEvent& a, const ArrowEvent& b) { return a.units < b.units; });
  }
  Tally(events, s);
  s.songLengthMs = SaturateToInt32(walk.SongLengthMs());
  s.lastArrowMs = walk.LastArrowMs();
  Radar(s);
  s.found = true;
  return s;
}

std::string ChartHeader(int chartIndex, int feet) {
  return "#" + ChartPrefix(chartIndex) + std::to_string(feet) + ":";
}

ChartKey StatisticsKey(int chartIndex, int feet) {
  const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(chartIndex)];
  return ChartKey{kStyleWords[slot.style], slot.difficulty, feet};
}

// Nothing in song or radar is written until the analysis has succeeded, so each early return
// leaves the old figures in place.
bool analyseChart(const ChartSteps& chart, const std::string& header, bool twoPads, double radar[kRadarCount],
                  Song& song, const StatisticsTempo& songTempo, ChartStatistics* result) {
  LogWrite("Analysing steps: ");
  LogWrite(header);
  LogWrite("\n");
  const bool found = chart.found;
  const bool terminated = chart.terminated;
  const StatisticsTempo& tempo = chart.ownTiming ? *chart.ownTiming : songTempo;
  if (!found) {
    LogWrite(Format("could not find stepset...%s\n", header.c_str()));
    return false;
  }
  if (!terminated) {
    LogWrite(Format("no end found to step set... %s\n", header.c_str()));
    return false;
  }
  std::size_t arrows = chart.Arrows(twoPads);
  if (arrows == 0) {
    LogWrite(Format("no arrows found...%s\n", header.c_str()));
    return false;
  }
  if (arrows > kMaxChartArrows) {
    LogWrite(Format("could not allocate memory to analyse steps...%s\n", header.c_str()));
    return false;
  }
  ChartStatistics s;
  try {
    s = AnalyseEvents(chart.Reader(), chart.listed ? chart.events.size() : chart.steps.size(), twoPads,
                      tempo.startBpm.value_or(song.bpm), tempo, chart.listed);
  } catch (const std::bad_alloc&) {
    LogWrite(Format("could not allocate memory to analyse steps...%s\n", header.c_str()));
    return false;
  }
  // Each chart analysed overwrites this, so after a whole file it holds the length of the last one
  // that succeeded.
  song.songLength = s.songLengthMs;
  for (int i = 0; i < kRadarCount; ++i) radar[i] = s.radar[static_cast<std::size_t>(i)];
  if (LogEnabled()) LogReport(song.title, header, s);
  if (result) *result = s;
  return true;
}

void AnalyseSongFile(const SongFile& file, Song& song, std::vector<ChartStatistics>* results) {
  const StatisticsTempo tempo = file.HeaderTiming();
  for (int i = 0; i < kChartCount; ++i) {
    int feet = song.feet[static_cast<std::size_t>(i)];
    if (feet <= 0) continue;
    const bool twoPads = kChartSlots[static_cast<std::size_t>(i)].style == 1;
    ChartStatistics s;
    // A chart that fails leaves s as it was made, so results still gets an entry for it, with
    // found false.
    analyseChart(file.StatisticsChart(StatisticsKey(i, feet)), ChartHeader(i, feet), twoPads,
                 song.radar[static_cast<std::size_t>(i)].data(), song, tempo, &s);
    if (results) results->push_back(s);
  }
}

void analyseSongText(std::string_view text, Song& song, std::vector<ChartStatistics>* results) {
  AnalyseSongFile(KvrSongFile(std::string(text)), song, results);
}

void analyseSong(const std::string& path, Song& song) {
  LogWrite(path);
  LogWrite("...\n");
  const std::unique_ptr<SongFile> file = OpenSongFile(path);
  if (!file) return;
  AnalyseSongFile(*file, song, nullptr);
}

}  // namespace kv
