/*
 * Builds a playable chart from short hand-written note lists, plus the player and tempo data the
 * tests need around it. SetUpPlayer must run before FinishHandChart, which places notes by the
 * player's lane, speed and scroll. FinishHandChart sorts the notes, expands freezes, links jumps
 * and only then totals the chart, since the totals rely on those links.
 */
#pragma once
// Charts built by hand for the timing and judgement tests, finished the way
// the chart loader finishes them (freeze body before its head, jumps linked,
// numbers and totals).
#include <algorithm>
#include <vector>

#include "gameplay/chart.h"
#include "gameplay/player_play.h"

namespace kv::testing {

struct HandNote {
  double position;
  int column;
  double freezeEnd = -1.0;  // >= 0: a freeze arrow from position to here
};

inline void FinishHandChart(PlayerPlay& p, std::vector<HandNote> hand) {
  std::stable_sort(hand.begin(), hand.end(), [](const HandNote& a, const HandNote& b) { return a.position < b.position; });
  std::vector<Note>& notes = p.chart.notes;
  notes.clear();
  auto make = [&](double position, int column) {
    Note n;
    n.position = n.endPosition = position;
    n.column = static_cast<std::uint8_t>(column);
    n.x = p.laneBaseX + 70 * (column % 4);
    // Four positions make a beat, so position 8 lies 2 * pixelsPerBeat below 55.
    n.baseY = 55.0 + p.pixelsPerBeat * position / 4.0;
    if (p.Mod(kModScroll) == kReverse) n.baseY = 413.0 - n.baseY;
    n.visible = 1;
    return n;
  };
  for (const HandNote& h : hand) {
    if (h.freezeEnd >= 0) {
      Note body = make(h.position, h.column);
      body.kind = kFreeze;
      body.endPosition = h.freezeEnd;
      notes.push_back(body);
      Note head = make(h.position, h.column);
      // The link is the index of the body just pushed, taken before the head goes in: for a lone
      // freeze the body is 0 and the head is 1 with link 0. An index stays valid when the vector
      // grows.
      head.freezeLink = static_cast<int>(notes.size()) - 1;
      notes.push_back(head);
    } else {
      notes.push_back(make(h.position, h.column));
    }
  }
  // Jumps: taps less than 0.03 apart, in a circle.
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].kind != kTap || notes[i].jumpLink >= 0) continue;
    std::vector<int> members{static_cast<int>(i)};
    for (std::size_t j = i + 1; j < notes.size(); ++j) {
      if (notes[j].kind == kTap && notes[j].position - notes[i].position < 0.03) members.push_back(static_cast<int>(j));
    }
    if (members.size() < 2) continue;
    // For members a, b, c this links b to a and c to b; the line after the loop links a to c and
    // closes the ring.
    for (std::size_t k = 1; k < members.size(); ++k) notes[members[k]].jumpLink = members[k - 1];
    notes[members[0]].jumpLink = members.back();
  }
  Chart& c = p.chart;
  c.maxDancePoints = c.freezeCount = c.extraJumpArrows = 0;
  int number = 0;
  std::vector<char> counted(notes.size(), 0);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Note& n = notes[i];
    n.noteNumber = ++number;
    if (n.kind == kFreeze) {
      c.maxDancePoints += 6;
      ++c.freezeCount;
    } else if (n.jumpLink < 0) {
      c.maxDancePoints += 2;
    } else if (!counted[i]) {
      // A jump earns its 2 points once; walking the ring marks the other arrows so they add
      // nothing again.
      c.maxDancePoints += 2;
      int j = n.jumpLink;
      while (j != static_cast<int>(i)) {
        counted[static_cast<std::size_t>(j)] = 1;
        ++c.extraJumpArrows;
        j = notes[static_cast<std::size_t>(j)].jumpLink;
      }
    }
  }
  // number counts freeze bodies as well as heads, so a lone freeze gives 2 * 3 / 2 = 3.
  c.scoreDivisor = static_cast<std::int64_t>(number) * (number + 1) / 2;
}

inline void SetUpPlayer(PlayerPlay& p, int number, double startBpm, int footRating = 5) {
  p.playerNumber = static_cast<std::uint8_t>(number);
  p.joined = 1;
  p.panels = 4;
  p.laneBaseX = number == 1 ? 15 : 335;
  p.footRating = static_cast<std::uint8_t>(footRating);
  // A Speed modifier has to be set before this call to take effect here.
  p.pixelsPerBeat = kSpeedPixelsPerBeat[p.Mod(kModSpeed)];
  p.pixelsPerMs = p.pixelsPerBeat * startBpm / 60000.0;
}

inline TempoLists Tempo(double bpm, std::int64_t gap = 0, std::vector<TempoChange> changes = {},
                        std::vector<Stop> stops = {}) {
  TempoLists t;
  t.startBpm = bpm;
  t.stageGap = gap;
  t.changes = std::move(changes);
  t.stops = std::move(stops);
  return t;
}

}  // namespace kv::testing
