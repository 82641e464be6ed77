/*
 * Turns a song's step text into the note arrays, totals and tempo lists a stage plays from.
 * LoadChart clears the shared TempoLists and goes through LoadChartFile to LoadChartSongFile,
 * which reads the tempo first and then one chart per joined player, or one for both in BATTLE. A
 * PlayerReader places the arrows in an array sized beforehand from the chart's counts. Once the
 * charts are read, warped notes are taken out and FinishChart pairs freezes, links jumps and adds
 * up the totals; it comes last because the removals change what is counted.
 */
#include "gameplay/chart_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "common/log.h"
#include "common/text.h"
#include "library/chart_index.h"
#include "library/course_entry.h"
#include "library/kvr_format.h"
#include "library/song.h"
#include "library/song_format.h"
#include "library/step_text.h"
#include "platform/message_box.h"

namespace kv {
namespace {

constexpr int kNoteStartY = 780;
constexpr double kReceptorY = 55.0;
constexpr int kSecondPadOffset = 280;
constexpr int kSecondPadColumns = 6;
constexpr int kNoteSetFramesPerColumn = 16;
constexpr int kOtherSetFramesPerColumn = 12;

constexpr int kLaneOffsets[6] = {0, 70, 140, 210, 70, 280};
// Indexed by panel, not by screen order: with six panels the lanes run Left 0, Up-Left 70, Down
// 140, Up 210, Up-Right 280, Right 350.
constexpr int kSoloLaneOffsets[6] = {0, 140, 210, 350, 70, 280};

// Turn permutations: the panel in slot i (Left, Down, Up, Right) moves to
// target[i].
constexpr int kTurnTargets[4][4] = {
    {1, 3, 0, 2},  // LEFT
    {3, 2, 1, 0},  // MIRROR
    {2, 0, 3, 1},  // RIGHT
    {0, 1, 2, 3},  // SHUFFLE: replaced by the drawn permutation
};

bool IsBattle(const PlayerPlay& p) { return p.styleName.find("BATTLE") != std::string::npos; }

std::uint8_t ModOf(const PlayerPlay& p, ModifierSlot slot) { return p.modifiers[static_cast<std::size_t>(slot)]; }

int PixelsPerBeat(const PlayerPlay& p) {
  std::uint8_t speed = ModOf(p, kModSpeed);
  // A speed outside the table falls back to entry 0 instead of reading past its end.
  return kSpeedPixelsPerBeat[speed < 9 ? speed : 0];
}

void Author(const LoadChartOptions& o, std::string text) {
  if (o.authorNotes) o.authorNotes->push_back(std::move(text));
}

int DrawRandom(const LoadChartOptions& o) {
  const int r = o.random ? o.random() : 0;
  // The clamp keeps the scaling in DrawShuffle inside 0..3: 32767 * 4 / 32768 is 3.
  return std::clamp(r, 0, 32767);
}

// Reads one player's step text into its note array.
class PlayerReader {
 public:
  PlayerReader(PlayerPlay& player, const LoadChartOptions& options, std::size_t capacity)
      : p_(player), o_(options) {
    notes_.assign(capacity, Note{});
    pixelsPerBeat_ = PixelsPerBeat(player);
    little_ = ModOf(player, kModOther) == kLittle;
    flat_ = ModOf(player, kModOther) == kFlat;
    const std::uint8_t turn = ModOf(player, kModTurn);
    if (turn >= kTurnLeft && turn <= kTurnShuffle) {
      turned_ = true;
      std::copy(std::begin(kTurnTargets[turn - 1]), std::end(kTurnTargets[turn - 1]), targets_);
      if (turn == kTurnShuffle) DrawShuffle();
    }
    // MIRROR in DOUBLE swaps the pads as well as the panels, so reading starts on the second pad
    // and the ':' switches to the first.
    mirrorPads_ = player.panels == 8 && turn == kTurnMirror;
    secondPad_ = mirrorPads_;
    recent_.fill(-1);
    open_.fill(-1);
  }

  void Step(int panels, double position, bool marker) {
    if (panels <= 0) return;
    panels = Turned(panels);
    for (int panel = 0; panel < kPanelCount; ++panel) {
      if (panels & (1 << panel)) Arrow(panel, position, marker);
    }
  }

  // Mines and fakes: notes of their own that no freeze starts from or ends on.
  void Special(int panels, double position, NoteSpecial special) {
    // Leaves recent_ and open_ alone, which is what keeps mines and fakes out of the freeze
    // pairing. A note LITTLE removes still uses up its slot.
    if (panels <= 0) return;
    panels = Turned(panels);
    for (int panel = 0; panel < kPanelCount; ++panel) {
      if (!(panels & (1 << panel)) || used_ >= notes_.size()) continue;
      const int column = (secondPad_ && panel < 4) ? panel + kSecondPadColumns : panel;
      Note& n = notes_[used_++];
      FillTap(n, panel, column, position);
      if (n.kind == kRemoved) continue;  // LITTLE leaves out what is off the beat
      n.special = special;
    }
  }

  // ":" in DOUBLE: the other pad.
  void SwitchPad() { secondPad_ = !secondPad_; }

  // After the whole text: reverse scrolling, pads merged, unused slots gone.
  void Finish() {
    // A freeze still open here keeps the kRemoved kind Arrow gave its body, so only the head is
    // left to play.
    for (int column = 0; column < kMaxColumns; ++column) {
      if (open_[static_cast<std::size_t>(column)] >= 0) {
        Author(o_, Format("a freeze arrow in column %d is never closed (its head plays as a plain tap)", column));
      }
    }
    notes_.resize(used_);
    if (ModOf(p_, kModScroll) == kReverse) {
      for (Note& n : notes_) {
        // Mirrors the scroll around the 468-pixel height: a note at position 0 has its baseY moved
        // from 55 to 358, and the start height 780 becomes -367, so notes come in from the top.
        n.baseY = 468.0 - kReceptorY - n.baseY;
        n.y = 468 - n.y - 55;
        n.yExact = n.y;
      }
    }
    if (p_.panels == 8) MergePads();
    p_.chart.notes = std::move(notes_);
  }

  int PixelsPerBeatValue() const { return pixelsPerBeat_; }

 private:
  // The panels after TURN.
  int Turned(int panels) const {
    // Only the low four bits turn; the diagonals (16 and 32) pass through. With LEFT, Left and
    // Right together (mask 9) become Down and Up (mask 6).
    int basic = panels & 15;
    if (turned_) {
      int moved = 0;
      for (int i = 0; i < 4; ++i) {
        if (basic & (1 << i)) moved |= 1 << targets_[i];
      }
      basic = moved;
    }
    return basic | (panels & 48);
  }

  void DrawShuffle() {
    for (;;) {
      // All four targets are drawn again whenever two agree, so the result is a true permutation
      // and no two panels fold into one. A draw of 20000 gives 80000 / 32768 = 2.
      for (int& t : targets_) t = DrawRandom(o_) * 4 / 32768;
      bool distinct = true;
      for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) distinct = distinct && targets_[i] != targets_[j];
      }
      if (distinct) return;
    }
  }

  void FillTap(Note& n, int panel, int column, double position) {
    n = Note{};
    const bool solo = p_.panels == 6;
    const bool shifted = secondPad_ && panel < 4;
    n.x = p_.laneBaseX + (solo ? kSoloLaneOffsets[panel] : kLaneOffsets[panel]) + (shifted ? kSecondPadOffset : 0);
    n.y = kNoteStartY;
    n.yExact = kNoteStartY;
    // Position counts sixteenths, hence the division by 4: at 64 pixels per beat, position 8 is
    // two beats on and lies at 55 + 128 = 183.
    n.baseY = kReceptorY + pixelsPerBeat_ * position / 4.0;
    n.visible = 1;
    n.position = position;
    n.endPosition = position;
    n.column = static_cast<std::uint8_t>(column);
    n.jumpLink = -1;
    n.freezeLink = -1;
    n.grade = kNotJudged;
    // Colour by the place within the beat.
    const double f = std::fmod(position + 0.01, 4.0);
    int bank;
    int frame;
    // The 0.01 added above lets a position a hair short of the beat, such as 3.995, still count as
    // on it. Position 4 gives f = 0.01 and bank 0, position 6 gives 2.01 and bank 72, and position
    // 5 gives 1.01, so bank 144 with frame floor(4.54) - 1 = 3.
    if (f < 0.02) {
      bank = 0;
      frame = 15;
    } else if (f > 1.97 && f < 2.03) {
      bank = 72;
      frame = 7;
    } else {
      bank = 144;
      frame = static_cast<int>(std::floor(4.0 * f + 0.5)) - 1;
    }
    if (flat_) bank = frame = 0;
    // LITTLE must test the bank before the next line clears it for the note arrow set; the other
    // way round, notes off the beat would stay in play.
    n.kind = (little_ && bank > 0) ? kRemoved : kTap;
    if (o_.noteArrowSet) bank = 0;
    n.colourBank = static_cast<std::uint8_t>(bank);
    n.colourFrame = static_cast<std::uint8_t>(frame);
    const int perColumn = o_.noteArrowSet ? kNoteSetFramesPerColumn : kOtherSetFramesPerColumn;
    // Uses the panel and not the column, so both pads share images. Panel 3 on the half beat is 72
    // + 36 = 108 with 12 frames per column, or 48 with the note arrow set, whose bank is 0.
    n.imageIndex = bank + panel * perColumn;
    n.holdImage = 0;
  }

  // A freeze is written as an arrow, a marker and a second arrow in the same column. The first
  // takes a slot as the head, the marker takes another for the body, and the second arrow closes
  // the body and takes no slot, which is why the slot is filled only when no freeze is open or a
  // marker comes.
  void Arrow(int panel, double position, bool marker) {
    const int column = (secondPad_ && panel < 4) ? panel + kSecondPadColumns : panel;
    int& open = open_[static_cast<std::size_t>(column)];
    int& recent = recent_[static_cast<std::size_t>(column)];
    if (open < 0 || marker) {
      if (used_ >= notes_.size()) return;  // cannot happen: the array covers every arrow
      FillTap(notes_[used_], panel, column, position);
    }
    if (marker) {
      if (recent < 0) {
        Author(o_, Format("a freeze marker for column %d has no arrow to start from; ignored", column));
        // used_ has not moved, so the slot just filled is overwritten by the next arrow.
        return;
      }
      if (open >= 0) Author(o_, Format("a freeze in column %d is started again before it was closed; the first is dropped", column));
      Note& body = notes_[used_];
      const Note& head = notes_[static_cast<std::size_t>(recent)];
      // The body stays kRemoved until an arrow closes it. It copies the head's position, so
      // MergePads sorts the two together and a warp over the head takes the body too.
      body.kind = kRemoved;
      body.position = head.position;
      body.endPosition = head.endPosition;
      body.baseY = head.baseY;
      body.holdImage = 1;
      body.imageIndex = panel * o_.holdImagesPerColumn;
      body.freezeLink = recent;
      open = static_cast<int>(used_++);
      return;
    }
    if (open >= 0) {
      Note& body = notes_[static_cast<std::size_t>(open)];
      // Only the end moves; the body's position remains that of its head. recent is left on the
      // head as well, so another marker before the next plain arrow would refer to that same head.
      body.endPosition = position;
      body.kind = kFreeze;
      body.freezeNg = body.freezeArmed = body.freezeCharged = 0;
      open = -1;
      return;
    }
    recent = static_cast<int>(used_++);
  }

  // DOUBLE: the two halves into one time order (stable), freeze links kept.
  void MergePads() {
    // order lists old indices in their new sequence and where is its inverse, needed because
    // freezeLink holds an array index. Positions 0, 8, 4 give order {0, 2, 1}, so a link to old
    // slot 2 becomes 1. Jump links are not set yet and need no such care.
    std::vector<int> order(notes_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return notes_[static_cast<std::size_t>(a)].position < notes_[static_cast<std::size_t>(b)].position;
    });
    std::vector<int> where(notes_.size());
    for (std::size_t i = 0; i < order.size(); ++i) where[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    std::vector<Note> merged;
    merged.reserve(notes_.size());
    for (int from : order) {
      Note n = notes_[static_cast<std::size_t>(from)];
      if (n.freezeLink >= 0) n.freezeLink = where[static_cast<std::size_t>(n.freezeLink)];
      merged.push_back(n);
    }
    notes_ = std::move(merged);
  }

  PlayerPlay& p_;
  const LoadChartOptions& o_;
  std::vector<Note> notes_;
  // Slots taken so far; also the index of the next free one.
  std::size_t used_ = 0;
  int pixelsPerBeat_ = 64;
  bool little_ = false;
  bool flat_ = false;
  bool turned_ = false;
  int targets_[4] = {0, 1, 2, 3};
  bool mirrorPads_ = false;
  bool secondPad_ = false;
  // Per column, the slot of the last plain arrow, from which a marker starts its freeze; -1 before
  // the first.
  std::array<int, kMaxColumns> recent_{};
  // Per column, the slot of a freeze body waiting for its closing arrow, or -1.
  std::array<int, kMaxColumns> open_{};
};

void NoteUnknown(const LoadChartOptions& o, const StepEvent& e) {
  if (!o.authorNotes) return;
  const char c = e.character;
  // Blanks and line ends are layout in the step text and are passed over without a note to the
  // author.
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return;
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 32 && u < 127) {
    Author(o, Format("unknown step character '%c' at offset %zu ignored", c, e.offset));
  } else {
    Author(o, Format("unknown step character 0x%02X at offset %zu ignored", u, e.offset));
  }
}

// Reads one step text for a player (in BATTLE for both players).
void ReadSteps(StepEvents reader, PlayerPlay* players, int playerCount, int first, bool battle,
               const LoadChartOptions& o, std::size_t firstCapacity, std::size_t secondCapacity) {
  PlayerPlay& p1 = players[first];
  std::vector<PlayerReader> readers;
  readers.reserve(2);
  readers.emplace_back(p1, o, firstCapacity);
  const bool fourPanels = p1.panels == 4;
  const bool twoPads = p1.panels == 8;
  const bool battleSecond = battle && fourPanels && playerCount > first + 1;
  int halves = 0;
  StepEvent e;
  bool stop = false;
  while (!stop && reader.Next(e)) {
    switch (e.type) {
      case StepEvent::kStep:
      case StepEvent::kFreezeMarker:
        readers.back().Step(e.panels, e.position, e.type == StepEvent::kFreezeMarker);
        break;
      case StepEvent::kSecondHalf:
        ++halves;
        if (halves == 1 && twoPads) {
          readers.back().SwitchPad();
        } else if (halves == 1 && battleSecond) {
          // The first player's notes are handed over before the second reader is added, since from
          // then on back() means the second player.
          readers.back().Finish();
          readers.emplace_back(players[first + 1], o, secondCapacity);
        } else {
          Author(o, Format("the step text after the ':' at offset %zu is not used by this style", e.offset));
          stop = true;
        }
        break;
      case StepEvent::kIgnored: NoteUnknown(o, e); break;
      case StepEvent::kMine: readers.back().Special(e.panels, e.position, kNoteMine); break;
      case StepEvent::kFake: readers.back().Special(e.panels, e.position, kNoteFake); break;
    }
  }
  readers.back().Finish();
}

// Freeze swap, jumps, numbering and totals of one loaded chart.
void FinishChart(PlayerPlay& p, const LoadChartOptions& o) {
  std::vector<Note>& notes = p.chart.notes;
  const std::size_t n = notes.size();
  const bool little = ModOf(p, kModOther) == kLittle;
  const bool freezeOff = ModOf(p, kModFreeze) == kFreezeOff;
  const bool anyClosed = std::any_of(notes.begin(), notes.end(), [](const Note& x) { return x.kind == kFreeze; });
  if (anyClosed) {
    std::vector<std::size_t> bodies;
    for (std::size_t j = 0; j < n; ++j) {
      if (notes[j].kind == kFreeze) bodies.push_back(j);
    }
    for (std::size_t j : bodies) {
      Note& body = notes[j];
      const int h = body.freezeLink;
      const std::size_t hs = static_cast<std::size_t>(h);
      // A body whose head already carries another body (a marker repeated
      // on the same head) is dropped rather than swapped twice.
      const bool validHead = h >= 0 && hs < n && hs != j &&
                             (notes[hs].kind == kTap || notes[hs].kind == kRemoved) && notes[hs].freezeLink == -1;
      // Dropping the body leaves its head as a plain tap, which is how the freeze-off modifier
      // works. Under LITTLE a head off the beat is already removed, so its body has to go with it.
      if (!validHead || freezeOff || (little && notes[hs].kind == kRemoved)) {
        body.kind = kRemoved;
        body.freezeLink = -1;
        continue;
      }
      // The two change places so the body comes first in the array. With the head in slot 4 and
      // its body in slot 5, slot 4 ends up as the body with no link, and slot 5 as the head with
      // freezeLink 4. From here on a tap with a freezeLink is a freeze head.
      std::swap(notes[hs], notes[j]);
      notes[j].freezeLink = h;    // the head, now in the body's slot
      notes[hs].freezeLink = -1;  // the body, in the head's slot
    }
  }
  for (Note& x : notes) {
    x.markTime = x.holdShown = x.holdCounter = 0;
    x.jumpWithFreeze = 0;
    if (x.kind == kRemoved) x.visible = 0;
  }
  // Jumps: taps within 0.03 of the first member, linked in a circle.
  std::vector<int> taps;
  for (std::size_t i = 0; i < n; ++i) {
    if (notes[i].kind == kTap && notes[i].special == kNoteOrdinary) taps.push_back(static_cast<int>(i));
  }
  // The binary search below needs position order, which array order does not promise once heads
  // have moved into body slots.
  std::vector<int> byPosition = taps;
  std::stable_sort(byPosition.begin(), byPosition.end(), [&](int a, int b) {
    return notes[static_cast<std::size_t>(a)].position < notes[static_cast<std::size_t>(b)].position;
  });
  std::vector<char> inJump(n, 0);
  std::vector<char> follower(n, 0);
  std::vector<int> members;
  for (int i : taps) {
    if (inJump[static_cast<std::size_t>(i)]) continue;
    const double at = notes[static_cast<std::size_t>(i)].position;
    members.assign(1, i);
    auto lo = std::lower_bound(byPosition.begin(), byPosition.end(), at - 0.03, [&](int a, double v) {
      return notes[static_cast<std::size_t>(a)].position < v;
    });
    for (auto it = lo; it != byPosition.end() && notes[static_cast<std::size_t>(*it)].position <= at + 0.03; ++it) {
      const int j = *it;
      // Distance is measured from the first member and does not chain: of taps at 0, 0.02 and
      // 0.04, the first two form a jump and the third is left out. Taking only j > i makes the
      // member with the lowest index the leader.
      if (j > i && !inJump[static_cast<std::size_t>(j)] &&
          std::fabs(notes[static_cast<std::size_t>(j)].position - at) < 0.03) {
        members.push_back(j);
      }
    }
    if (members.size() < 2) continue;
    std::sort(members.begin() + 1, members.end());
    bool withFreeze = false;
    for (std::size_t k = 0; k < members.size(); ++k) {
      Note& m = notes[static_cast<std::size_t>(members[k])];
      // Each member points to the one before it and the leader to the last: members 3, 7, 9 link 3
      // to 9, 7 to 3 and 9 to 7. A tap outside any jump keeps -1.
      m.jumpLink = k == 0 ? members.back() : members[k - 1];
      inJump[static_cast<std::size_t>(members[k])] = 1;
      if (k > 0) follower[static_cast<std::size_t>(members[k])] = 1;
      withFreeze = withFreeze || m.freezeLink >= 0;
    }
    // One freeze head in a jump switches all its arrows to the hold images. Columns 6..9 are
    // brought back to panels 0..3 first, as the images are stored per panel.
    if (withFreeze) {
      for (int m : members) {
        Note& x = notes[static_cast<std::size_t>(m)];
        x.jumpWithFreeze = 1;
        x.holdImage = 1;
        x.imageIndex = (x.column >= kSecondPadColumns ? x.column - kSecondPadColumns : x.column) * o.holdImagesPerColumn;
      }
    }
  }
  // Numbering and totals.
  Chart& c = p.chart;
  c.maxDancePoints = c.freezeCount = c.extraJumpArrows = 0;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Note& x = notes[i];
    if (x.special != kNoteOrdinary) {
      x.noteNumber = 0;
      continue;
    }
    if (x.kind == kTap || x.kind == kFreeze) {
      x.noteNumber = static_cast<std::int32_t>(++number);
    } else {
      x.noteNumber = 0;
    }
    // A jump earns its 2 points once, through its leader, while each arrow in it still gets a
    // number. A two-arrow jump with one freeze has 3 numbered notes, 2 + 6 = 8 dance points, one
    // extra jump arrow and a divisor of 3 * 4 / 2 = 6.
    if (x.kind == kTap) {
      if (follower[i]) {
        ++c.extraJumpArrows;
      } else {
        c.maxDancePoints += 2;
      }
    } else if (x.kind == kFreeze) {
      c.maxDancePoints += 6;
      ++c.freezeCount;
    }
  }
  c.scoreDivisor = number * (number + 1) / 2;
  // The setting counts from 0 and the chart from 1, so 0 becomes ORIGINAL (1) and 1 becomes MAX
  // (2).
  c.comboType = static_cast<std::uint8_t>(o.comboTypeSetting + 1);
  c.comboThreshold = 2;
  p.comboType = c.comboType;
  p.comboThreshold = c.comboThreshold;
  p.maxDancePoints = c.maxDancePoints;
  p.freezeCount = c.freezeCount;
  p.extraJumpArrows = c.extraJumpArrows;
  p.scoreDivisor = c.scoreDivisor;
}

// The start tempo and GAP, and the lists, which are read only while still
// empty.
bool ReadTempo(const SongTiming& timing, TempoLists& tempo, const LoadChartOptions& o) {
  // Both values are required: without either one the load fails before the tempo lists are
  // touched.
  if (!timing.startBpm || !timing.gapMs) {
    LogWrite(Format("LoadChart: %s missing\n", !timing.startBpm ? "#BPM:" : "#GAP:"));
    return false;
  }
  tempo.startBpm = *timing.startBpm;
  // Truncation goes toward zero, so a gap of -120.7 splits into -120 here and -0.7 in gapFraction
  // below. The tests that follow subtract instead of adding, so that a huge gap saturates without
  // the sum overflowing.
  const std::int64_t whole = SaturateToInt64(std::trunc(*timing.gapMs));
  const std::int64_t global = o.globalGap;
  if (whole > 0 && global > INT64_MAX - whole) {
    tempo.stageGap = INT64_MAX;
  } else if (whole < 0 && global < INT64_MIN - whole) {
    tempo.stageGap = INT64_MIN;
  } else {
    tempo.stageGap = whole + global;
  }
  if (tempo.changes.empty()) {
    for (const NumberPair& pair : timing.changes) tempo.changes.push_back({pair.position, pair.value});
  }
  if (tempo.stops.empty()) {
    for (const NumberPair& pair : timing.stops) tempo.stops.push_back({pair.position, pair.value, false});
    for (const NumberPair& pair : timing.delays) tempo.stops.push_back({pair.position, pair.value, true});
    // By position; at one position the delay (before the notes) comes first.
    std::stable_sort(tempo.stops.begin(), tempo.stops.end(), [](const Stop& a, const Stop& b) {
      return a.position != b.position ? a.position < b.position : a.delay > b.delay;
    });
  }
  if (tempo.warps.empty()) {
    for (const NumberPair& pair : timing.warps) {
      // A warp of zero or negative length would cover no position, so it is not kept.
      if (pair.value > 0) tempo.warps.push_back({pair.position, pair.value});
    }
  }
  if (timing.gapFractionKept) tempo.gapFraction = *timing.gapMs - std::trunc(*timing.gapMs);
  return true;
}

// Notes a warp jumps over are not played, drawn or counted.
void RemoveWarpedNotes(Chart& chart, const std::vector<Warp>& warps) {
  if (warps.empty()) return;
  const auto warped = [&](double position) {
    return std::any_of(warps.begin(), warps.end(),
                       [&](const Warp& w) { return position >= w.position && position < w.position + w.length; });
  };
  std::vector<Note>& notes = chart.notes;
  for (Note& n : notes) {
    // Runs while a body still links to its head, before FinishChart swaps them. A warp at 16 of
    // length 4 removes notes from 16 up to but not including 20. Only start positions are tested,
    // so a freeze that merely ends inside a warp stays.
    const bool headWarped = n.freezeLink >= 0 && static_cast<std::size_t>(n.freezeLink) < notes.size() &&
                            warped(notes[static_cast<std::size_t>(n.freezeLink)].position);
    if (warped(n.position) || headWarped) {
      n.kind = kRemoved;
      n.freezeLink = -1;
    }
  }
}

ChartKey KeyOf(const PlayerPlay& player) {
  // BATTLE has no chart name of its own here; it plays the COUPLE chart.
  return ChartKey{IsBattle(player) ? std::string("COUPLE") : player.styleName, player.difficulty, player.footRating};
}

// One player (or both in BATTLE): find the chart, size the arrays, read.
bool LoadOne(const SongFile& file, PlayerPlay* players, int playerCount, int index, bool battle,
             const LoadChartOptions& o, TempoLists& tempo, bool first) {
  PlayerPlay& p = players[index];
  // The text serves the log and the author notes, and being empty it rejects a difficulty outside
  // 0..3. The lookup itself goes by KeyOf.
  const std::string search = ChartSearchText(p);
  LogWrite(Format("LoadChart: searching for '%s'\n", search.c_str()));
  if (search.empty()) return false;
  const ChartSteps chart = file.PlayChart(KeyOf(p));
  if (!chart.found) {
    LogWrite(Format("LoadChart: '%s' not found\n", search.c_str()));
    return false;
  }
  // A chart with timing of its own plays with it rather than the song's.
  if (first && chart.ownTiming) {
    // The song's lists are cleared first because ReadTempo fills only empty ones. Just the first
    // chart loaded may do this, since all players of a stage share one TempoLists.
    tempo = TempoLists{};
    if (!ReadTempo(*chart.ownTiming, tempo, o)) return false;
  }
  if (!chart.terminated) Author(o, Format("the chart '%s' has no ';': its steps run to the end of the file", search.c_str()));
  const bool fourPanels = p.panels == 4;
  NoteCounts counts = chart.Counts(fourPanels);
  // Checked before ReadSteps, which allocates a full array of notes from these counts.
  if (counts.first > kMaxChartArrows || counts.second > kMaxChartArrows) {
    LogWrite(Format("LoadChart: '%s' has too many arrows\n", search.c_str()));
    return false;
  }
  // If the text has no second half, ReadSteps never writes to the second player, who would
  // otherwise keep the notes of an earlier chart.
  if (battle && index + 1 < playerCount) players[index + 1].chart = Chart{};
  try {
    ReadSteps(chart.Reader(), players, playerCount, index, battle, o, counts.first, counts.second);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::string ChartFilePath(const std::string& group, const std::string& folder, const std::string& file,
                          bool testPlay) {
  if (testPlay) return group + "/" + folder + "/" + file;
  return "./Songs/" + group + "/" + folder + "/" + file;
}

std::string ChartSearchText(const PlayerPlay& player) {
  if (player.difficulty < 0 || player.difficulty > 3) return {};
  const std::string style = IsBattle(player) ? "COUPLE" : player.styleName;
  // The style, the difficulty name and the foot rating, each followed by a colon.
  return Format("%s:%s:%d:", style.c_str(), DifficultyName(player.difficulty), player.footRating);
}

// Returns 1 on success and 0 as soon as one joined player's chart fails. Finishing waits until
// every chart is read, so after a failure the players already read hold notes without jump links
// or totals. With nobody joined it still returns 1, having loaded only the tempo.
int LoadChartSongFile(const SongFile& file, std::string_view path, PlayerPlay* players, int playerCount,
                      TempoLists& tempo, const LoadChartOptions& options) {
  LogWrite(Format("LoadChart('%.*s')\n", static_cast<int>(path.size()), path.data()));
  if (!players || playerCount <= 0) return 0;
  if (!ReadTempo(file.PlayTiming(), tempo, options)) return 0;
  std::vector<int> loaded;
  for (int i = 0; i < playerCount; ++i) {
    PlayerPlay& p = players[i];
    if (!p.joined) continue;
    const bool battle = IsBattle(p);
    if (!LoadOne(file, players, playerCount, i, battle, options, tempo, loaded.empty())) return 0;
    loaded.push_back(i);
    if (battle) {
      if (i + 1 < playerCount) loaded.push_back(i + 1);
      // One COUPLE text has served both players, so the loop must not load the second again.
      break;
    }
  }
  for (int i : loaded) {
    PlayerPlay& p = players[i];
    RemoveWarpedNotes(p.chart, tempo.warps);
    FinishChart(p, options);
    p.pixelsPerBeat = PixelsPerBeat(p);
    // Pixels per beat times beats per millisecond: 64 at 150 BPM gives 0.16. It is worked out
    // here, after the reading, because a chart's own timing may have replaced the start tempo.
    p.pixelsPerMs = p.pixelsPerBeat * tempo.startBpm / 60000.0;
  }
  return 1;
}

int LoadChartText(std::string text, std::string_view path, PlayerPlay* players, int playerCount,
                  TempoLists& tempo, const LoadChartOptions& options) {
  const std::unique_ptr<KvrSongFile> file = KvrSongFile::FromText(std::move(text));
  return LoadChartSongFile(*file, path, players, playerCount, tempo, options);
}

int LoadChartFile(const std::string& path, PlayerPlay* players, int playerCount, TempoLists& tempo,
                  const LoadChartOptions& options) {
  SongTextStatus status = SongTextStatus::kCannotOpen;
  const std::unique_ptr<SongFile> file = OpenSongFile(path, &status);
  // A file that cannot be opened is only logged, while an empty one or a lack of memory is also
  // shown to the player in a message box.
  switch (status) {
    case SongTextStatus::kCannotOpen:
      LogWrite(Format("LoadChart('%s'): cannot open the file\n", path.c_str()));
      return 0;
    case SongTextStatus::kEmpty:
      ShowMessageBox("Notice", "ERROR! (filesize=0?)");
      return 0;
    case SongTextStatus::kNoMemory:
      ShowMessageBox("Notice", "ERROR! (can't allocate memory)");
      return 0;
    case SongTextStatus::kOk:
      break;
  }
  return LoadChartSongFile(*file, path, players, playerCount, tempo, options);
}

int LoadChart(const std::string& group, const std::string& folder, const std::string& file, PlayerPlay* players,
              int playerCount, TempoLists& tempo, const LoadChartOptions& options, bool testPlay) {
  // One call loads every player of a stage; the lists of the last stage go.
  tempo = TempoLists{};
  return LoadChartFile(ChartFilePath(group, folder, file, testPlay), players, playerCount, tempo, options);
}

// Loads each entry's chart for one scratch player, with every modifier at 0, and sums the dance
// points. Entries whose song index is out of range, or whose chart fails to load, add nothing.
int TotalCourseDancePoints(std::span<const CourseEntry> entries, std::span<const Song> songs,
                           std::string_view style, const LoadChartOptions& options) {
  PlayerPlay scratch;
  scratch.joined = 1;
  scratch.playerNumber = 1;
  scratch.laneBaseX = 15;
  scratch.styleName = std::string(style);
  scratch.panels = static_cast<std::uint8_t>(kPlayStylePanels[PlayStyleFromName(style)]);
  scratch.modifiers.fill(0);
  int total = 0;
  for (const CourseEntry& entry : entries) {
    // A random entry has no fixed chart to count, so the whole course reports 0 instead of a
    // partial sum.
    if (entry.random) return 0;
    if (entry.song < 0 || static_cast<std::size_t>(entry.song) >= songs.size()) continue;
    const Song& song = songs[static_cast<std::size_t>(entry.song)];
    scratch.difficulty = entry.difficulty;
    const int index = FeetIndex(scratch.panels, entry.difficulty);
    const std::int32_t feet = index >= 0 ? song.feet[static_cast<std::size_t>(index)] : 0;
    // The rating is part of the chart's key, so it has to match the song's list; the clamp keeps
    // the narrowing to eight bits from wrapping.
    scratch.footRating = static_cast<std::uint8_t>(std::clamp(feet, 0, 255));
    // A fresh list for each entry, as ReadTempo would keep the previous song's changes, stops and
    // warps.
    TempoLists tempo;
    if (LoadChartFile(ChartFilePath(song.group, song.folder, song.songFile, false), &scratch, 1, tempo, options)) {
      total += scratch.chart.maxDancePoints;
    }
    scratch.chart = Chart{};
  }
  return total;
}

}  // namespace kv
