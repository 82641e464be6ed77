/*
 * Plays a whole stage without screen or sound and records what the judge made of it. A scripted
 * player's key presses are planned up front from the charts, then a simulated clock steps through
 * frames. Each frame feeds the due keys to the input, advances the timing model, records due
 * times, finishes notes and judges the players, in that order. The judge reports back through an
 * observer that writes into the same result. The notes are changed in place during the run, so
 * anything needed from their initial state is copied before the first frame.
 */
#include "gameplay/play_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

#include "gameplay/auto_player.h"
#include "gameplay/judge.h"
#include "gameplay/life.h"
#include "gameplay/music_channel.h"
#include "gameplay/player_setup.h"
#include "gameplay/stage_result_fill.h"
#include "gameplay/step_input.h"
#include "gameplay/timing.h"
#include "platform/clock.h"

namespace kv {
namespace {

constexpr double kTapHoldMs = 60.0;
constexpr double kEndPositionLead = 8.0;      // the stage ends two beats after the last note
constexpr double kOvertimeMs = 30000.0;       // safety net after the last note
constexpr std::uint32_t kFlashPhases = 4;

// Column -> (player offset, control) of the panel that steps on it.
struct PanelKey {
  int otherPlayer;
  Control control;
};
// Columns 6 to 9 are stepped on with the other player's Left, Down, Up and Right panels, so one
// chart can drive both players' keys.
constexpr PanelKey kColumnKeys[kMaxColumns] = {{0, kLeft},  {0, kDown},    {0, kUp},   {0, kRight},
                                               {0, kUpLeft}, {0, kUpRight}, {1, kLeft}, {1, kDown},
                                               {1, kUp},    {1, kRight}};

struct KeyEvent {
  std::uint32_t clock;
  int player;  // whose key
  Control control;
  bool down;
};

class ScriptedInput final : public StepInputSource {
 public:
  bool IsDown(int player, Control control) const override { return down_[player & 1][control]; }
  void Set(int player, Control control, bool down) { down_[player & 1][control] = down; }

 private:
  bool down_[2][kControlsPerPlayer] = {};
};

// Shared by all runs in the process; each run seeds it again, so equal seeds draw equal demo
// grades.
std::mt19937& DemoGenerator() {
  static std::mt19937 generator(1);
  return generator;
}
int DemoRandom() { return static_cast<int>(DemoGenerator()() % 32768u); }

// A freeze is two notes, a head whose freezeLink holds the index of its body. This marks the
// bodies, which need no press of their own; links outside the chart are ignored.
std::vector<char> FreezeBodies(const PlayerSetup& p) {
  std::vector<char> body(p.chart.notes.size(), 0);
  for (const Note& n : p.chart.notes) {
    if (n.freezeLink >= 0 && n.freezeLink < p.chart.Count()) body[static_cast<std::size_t>(n.freezeLink)] = 1;
  }
  return body;
}

// Stage clock at which the simulated channel plays music time `ms`: the
// music starts at once for a GAP of 0 or more, later for a negative one.
double ClockForMusicTime(const TempoLists& lists, double ms) {
  // With a gap of -500, music time 0 falls on clock 500; with a gap of 200 the two are equal,
  // because only a negative gap delays the start.
  return ms - std::min<double>(0.0, static_cast<double>(lists.stageGap));
}

// Rounds up so that an event never comes before its time: 120.2 becomes 121. The tolerance keeps a
// value such as 120.0000000001 at 120, and times before the start become 0.
std::uint32_t ClockTicks(double ms) { return ms <= 0 ? 0u : static_cast<std::uint32_t>(std::ceil(ms - 1e-9)); }

// Works in two passes: the notes become presses in music time, grouped by column, then each column
// is sorted and turned into key events in clock time. The events are only appended, so the caller
// has to sort them by clock.
void PlanPlayer(const PlayerSetup& p, int playerIndex, const TempoLists& lists, const SimulatedPlayer& sim,
                std::mt19937& jitter, std::vector<KeyEvent>& events) {
  const std::vector<Note>& notes = p.chart.notes;
  const std::vector<char> body = FreezeBodies(p);
  const std::set<int> skip(sim.missNotes.begin(), sim.missNotes.end());
  std::uniform_real_distribution<double> spread(-sim.jitterMs, sim.jitterMs);
  struct Press {
    double down, up;
  };
  std::vector<std::vector<Press>> columns(kMaxColumns);
  for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
    const Note& n = notes[static_cast<std::size_t>(i)];
    if (body[static_cast<std::size_t>(i)] || n.kind == kRemoved || n.column >= kMaxColumns) continue;
    // The jitter is drawn before the skip test, so adding a note to missNotes leaves the offsets
    // of the other notes unchanged for the same seed.
    const double offset = sim.offsetMs + (sim.jitterMs > 0 ? spread(jitter) : 0.0);
    if (skip.count(i)) continue;
    const double down = ExactMusicTime(lists, n.position) + offset;
    // Two arrows of a jump can be pressed up to twice the jitter apart, so the longer hold keeps
    // both panels down together for 60 ms. A jitter of 10 gives a hold of 80 ms.
    double up = down + kTapHoldMs + 2 * sim.jitterMs;
    if (n.freezeLink >= 0 && n.freezeLink < p.chart.Count()) {
      const Note& b = notes[static_cast<std::size_t>(n.freezeLink)];
      if (b.kind != kRemoved) {
        // A freeze is held until its body ends, shifted by the same offset as the press. A
        // releaseEarlyMs of 0 or more lets go that much sooner, but not before 1 ms after the
        // press; a negative value has no effect.
        up = ExactMusicTime(lists, b.endPosition) + offset;
        if (sim.releaseEarlyMs >= 0) up -= sim.releaseEarlyMs;
        up = std::max(up, down + 1);
      }
    }
    columns[n.column].push_back(Press{down, up});
  }
  for (int c = 0; c < kMaxColumns; ++c) {
    auto& list = columns[static_cast<std::size_t>(c)];
    // Jitter can swap close presses, and the trimming below relies on the next entry being the
    // next press in time.
    std::sort(list.begin(), list.end(), [](const Press& a, const Press& b) { return a.down < b.down; });
    const PanelKey key = kColumnKeys[c];
    const int player = key.otherPlayer ? 1 - playerIndex : playerIndex;
    for (std::size_t k = 0; k < list.size(); ++k) {
      std::uint32_t down = ClockTicks(ClockForMusicTime(lists, list[k].down));
      std::uint32_t up = ClockTicks(ClockForMusicTime(lists, list[k].up));
      if (k + 1 < list.size()) {
        // Let go before the next press of the same panel.
        std::uint32_t next = ClockTicks(ClockForMusicTime(lists, list[k + 1].down));
        // Presses at 100 and 150 with a 60 ms hold would overlap, so the first release moves from
        // 160 to 149.
        if (next > down + 1) up = std::min(up, next - 1);
      }
      up = std::max(up, down + 1);
      events.push_back(KeyEvent{down, player, key.control, true});
      events.push_back(KeyEvent{up, player, key.control, false});
    }
  }
}

// Keeps references to the result and the live timing state, so both must outlive it. The music
// time of a press is read at the moment of the callback.
class Recorder final : public JudgeObserver {
 public:
  Recorder(PlaySimulationResult& result, const TimingState& timing, const PlayerSetup* players)
      : result_(result), timing_(timing), players_(players) {}
  void OnArrowGraded(const PlayerSetup& p, int note, double offset, int grade) override {
    result_.presses.push_back(PressRecord{PlayerIndex(p), note, CurrentMusicTime(timing_), offset, grade});
  }
  void OnFreezeDecided(const PlayerSetup& p, int body, bool ok) override {
    result_.freezes.push_back(FreezeRecord{PlayerIndex(p), body, ok});
  }

 private:
  // Players are told apart by address, so the judge has to be given the same array as the
  // recorder.
  int PlayerIndex(const PlayerSetup& p) const { return &p == players_ ? 0 : 1; }
  PlaySimulationResult& result_;
  const TimingState& timing_;
  const PlayerSetup* players_;
};

// Due times are read from the timing model once the chart has reached a
// note (and no stop can move it any more).
struct DueTracker {
  std::vector<char> body;
  // A copy from the start of the stage, because FinishNotes later turns removed notes into kGone.
  std::vector<char> removed;
  std::vector<int> slot;     // note index -> entry in result.notes, -1 none
  int nextNote = 0;
  std::vector<int> openFreezes;  // head indexes waiting for their end
};

// Must run after ApplyStops in the frame, since due times come from positions as the stops have
// left them. Each note is visited once, in chart order.
void TrackDueTimes(const PlayerSetup& p, int playerIndex, DueTracker& d, const TimingState& t,
                   PlaySimulationResult& result) {
  const std::vector<Note>& notes = p.chart.notes;
  while (d.nextNote < static_cast<int>(notes.size())) {
    const Note& n = notes[static_cast<std::size_t>(d.nextNote)];
    // The first note that is held by a stop or still ahead ends the scan, which relies on notes
    // being ordered by position.
    if (n.heldByStop || n.position > t.position) break;
    if (!d.body[static_cast<std::size_t>(d.nextNote)] && !d.removed[static_cast<std::size_t>(d.nextNote)]) {
      NoteTiming timing;
      timing.player = playerIndex;
      timing.index = d.nextNote;
      timing.number = n.noteNumber;
      timing.column = n.column;
      // The stop shift is taken off the recorded position only; the due time below needs the
      // shifted one, which is what the timing model compares with its own position.
      timing.position = n.position - t.totalStopShift;
      timing.due = MusicTimeOfPosition(t, n.position);
      if (n.freezeLink >= 0 && n.freezeLink < p.chart.Count() &&
          notes[static_cast<std::size_t>(n.freezeLink)].kind != kRemoved) {
        timing.freeze = true;
        d.openFreezes.push_back(d.nextNote);
      }
      d.slot[static_cast<std::size_t>(d.nextNote)] = static_cast<int>(result.notes.size());
      result.notes.push_back(timing);
    }
    ++d.nextNote;
  }
  for (std::size_t k = 0; k < d.openFreezes.size();) {
    const int head = d.openFreezes[k];
    const Note& b = notes[static_cast<std::size_t>(notes[static_cast<std::size_t>(head)].freezeLink)];
    // While a stop is running, an end beyond the stop's position can still be pushed back, so its
    // due time is not read yet.
    const bool mayStillMove = t.insideStop && b.endPosition > t.stops[static_cast<std::size_t>(t.nextStop)].position;
    if (b.endPosition <= t.position && !mayStillMove) {
      result.notes[static_cast<std::size_t>(d.slot[static_cast<std::size_t>(head)])].freezeEndDue =
          MusicTimeOfPosition(t, b.endPosition);
      d.openFreezes.erase(d.openFreezes.begin() + static_cast<long>(k));
    } else {
      ++k;
    }
  }
}

// The playfield's bookkeeping without drawing: freezes are completed,
// finished notes leave, and the first live note moves on.
void FinishNotes(PlayerSetup& p, StageJudge& judge, const TimingState& t, std::uint32_t now, int lastOnScreen) {
  std::vector<Note>& notes = p.chart.notes;
  const bool reverse = p.Mod(kModScroll) == kReverse;
  const int last = std::min<int>(lastOnScreen, static_cast<int>(notes.size()) - 1);
  for (int i = std::max(0, p.firstLiveNote); i <= last; ++i) {
    Note& n = notes[static_cast<std::size_t>(i)];
    if (!n.visible) continue;
    if (n.kind == kFreeze || n.kind == kFreezeHeld || n.kind == kFreezeEnding) {
      if (n.endPosition < t.position && !t.insideStop && !t.paused && !p.done) {
        // Positions count four to a beat, hence the division. A body of 8 at 0.2 pixels per ms and
        // 500 ms per beat gives 800 / 4 = 200 pixels.
        const int length = static_cast<int>((n.endPosition - n.position) * p.pixelsPerMs * t.msPerBeat) / 4;
        const bool tailOff = reverse ? n.y - length >= 480 : n.y + length + 19 <= 0;
        CompleteFreeze(p, i, judge, t, now, tailOff);
      }
    } else if (n.kind == kJudged || n.kind == kFreezeOk) {
      const double beats = static_cast<double>(static_cast<std::int64_t>(now) - n.markTime) / t.msPerBeat;
      const bool head = n.freezeLink >= 0;
      // A freeze head goes at once, as its body carries on. Other notes stay for their flash: 4
      // phases of 128 thousandths are 0.512 beats, or 256 ms at 500 ms per beat.
      if (head || static_cast<std::uint32_t>(beats * 1000.0) / 128 >= kFlashPhases) {
        n.kind = kGone;
        n.visible = 0;
      }
    } else if (n.kind == kTap || n.kind == kRemoved) {
      const bool judgedOrRemoved = n.grade != kNotJudged || n.kind == kRemoved;
      const bool offScreen = reverse ? n.y > p.pixelsPerBeat + 416 : n.y < -p.pixelsPerBeat;
      // A tap that has no grade yet stays visible even off screen, so the first live note cannot
      // move past it before the judge has decided it.
      if (judgedOrRemoved && offScreen) {
        n.kind = kGone;
        n.visible = 0;
      }
    } else if (n.kind == kGone) {
      n.visible = 0;
    }
  }
  // Stops at the first visible note, so a long freeze holds the index back while later notes
  // finish; the loop above skips those as invisible.
  while (p.firstLiveNote < static_cast<int>(notes.size()) && !notes[static_cast<std::size_t>(p.firstLiveNote)].visible)
    ++p.firstLiveNote;
}

}  // namespace

double ExactMusicTime(const TempoLists& lists, double position) {
  double ms = static_cast<double>(lists.stageGap) + PositionToChartTime(lists.changes, lists.startBpm, position);
  for (const Stop& s : lists.stops) {
    // A stop exactly at the position does not count: a 500 ms stop at 16 delays a note at 20, but
    // not one at 16.
    if (s.position < position) ms += s.milliseconds;
  }
  return ms;
}

int RunPlaySimulation(PlayerSetup* players, int playerCount, const TempoLists& lists,
                      const PlaySimulationOptions& options, PlaySimulationResult& result) {
  result = PlaySimulationResult{};
  // The scripted input holds keys for two players, so no more than two are simulated.
  playerCount = std::clamp(playerCount, 0, 2);
  const Settings& settings = options.settings;
  const int fps = std::clamp(options.fps, 1, 1000);
  const int maxStage = options.maxStage > 0 ? options.maxStage : settings.maxStage;
  const bool demo = options.stage == 0;
  std::srand(options.player.seed);
  DemoGenerator().seed(options.player.seed);

  SimulatedClock clock(0);
  // The music has no end, so the run ends by chart position, by game over or at the give-up clock.
  SimulatedMusicChannel music(clock, static_cast<int>(options.musicRate), -1.0);
  TimingState timing;
  ResetTiming(timing, lists, lists.startBpm, 0, 0, kNormalMusicSpeed, players, playerCount);
  timing.nativeRate = music.NativeRate();

  StageJudge judge;
  judge.windows = WindowsFromSettings(settings);
  // In the settings 0 is the value that turns auto play on, unlike the flags below, where any
  // other value than 0 does.
  judge.autoPlay = options.autoPlay || settings.autoPlay == 0;
  judge.demo = demo;
  judge.nonstop = options.course;
  judge.assistTick = settings.assistTick != 0;
  judge.announcer = settings.announcer != 0;
  judge.reviveOption = settings.revive != 0;
  judge.lifeTable = MakeLifeTable(settings.difficulty, options.stage, maxStage);
  judge.players = players;
  judge.playerCount = playerCount;
  Recorder recorder(result, timing, players);
  judge.observer = &recorder;

  int joined = 0;
  std::vector<DueTracker> trackers(static_cast<std::size_t>(playerCount));
  for (int i = 0; i < playerCount; ++i) {
    PlayerSetup& p = players[i];
    if (!p.joined) continue;
    ++joined;
    ResetPlayState(p, true, options.stage <= 1);
    ClearStageResultCounts(result.results[i]);
    if (demo) AssignDemoGrades(p.chart.notes, DemoRandom);
    trackers[static_cast<std::size_t>(i)].body = FreezeBodies(p);
    trackers[static_cast<std::size_t>(i)].slot.assign(p.chart.notes.size(), -1);
    // Taken before the first frame, while the kinds still show which notes were removed from the
    // chart.
    for (const Note& n : p.chart.notes) trackers[static_cast<std::size_t>(i)].removed.push_back(n.kind == kRemoved);
  }
  // Reviving needs a second player to keep the stage going.
  judge.revivePool = joined == 2;

  std::vector<KeyEvent> events;
  if (options.player.enabled && !demo) {
    std::mt19937 jitter(options.player.seed);
    for (int i = 0; i < playerCount; ++i) {
      if (players[i].joined) PlanPlayer(players[i], i, lists, options.player, jitter, events);
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.clock < b.clock; });

  const double lastMs = ExactMusicTime(lists, timing.lastNotePosition);
  // The two allowances add up to 40 seconds after the last note; past that the loop ends even if
  // the normal end was not reached.
  const double giveUpClock = ClockForMusicTime(lists, lastMs) + kOvertimeMs + 10000.0;
  ScriptedInput input;
  std::size_t nextEvent = 0;
  bool playing = false;
  long long frame = 0;
  std::uint32_t now = 0;
  for (;;) {
    // Computed from the frame number, so rounding does not build up: 60 fps gives 0, 16, 33, 50.
    const std::uint32_t regular = static_cast<std::uint32_t>(frame * 1000 / fps);
    if (options.exactPresses && nextEvent < events.size() && events[nextEvent].clock < regular &&
        (result.frames == 0 || events[nextEvent].clock > now)) {
      // The extra frame leaves the frame counter alone, so the regular grid is kept: a key at 20
      // gives frames at 16, 20 and 33.
      now = events[nextEvent].clock;  // an input frame at the key's instant
    } else {
      now = regular;
      ++frame;
    }
    if (now > giveUpClock) break;
    clock.Set(now);
    // Keys: one change per panel per frame, so a press is always seen.
    std::set<std::pair<int, int>> changed;
    std::size_t k = nextEvent;
    std::vector<KeyEvent> deferred;
    for (; k < events.size() && events[k].clock <= now; ++k) {
      const KeyEvent& e = events[k];
      // Once one change of a panel is deferred, its later ones in this frame fail the test too, so
      // their order is kept. A press at 20 and a release at 25, both found at 33, are seen at 33
      // and on the next frame.
      if (!changed.insert({e.player, e.control}).second) {
        deferred.push_back(e);
        continue;
      }
      input.Set(e.player, e.control, e.down);
    }
    if (!deferred.empty()) {
      // Put the deferred changes back to be seen on the next frame.
      std::vector<KeyEvent> rest(deferred);
      rest.insert(rest.end(), events.begin() + static_cast<long>(k), events.end());
      // This also drops the events already applied in this frame, which is why nextEvent can stay
      // as it is.
      events.erase(events.begin() + static_cast<long>(nextEvent), events.end());
      for (KeyEvent& e : rest) e.clock = std::max(e.clock, now + 1);
      std::stable_sort(rest.begin(), rest.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.clock < b.clock; });
      events.insert(events.end(), rest.begin(), rest.end());
    } else {
      nextEvent = k;
    }
    ++result.frames;

    UpdateSongTime(timing, now, &music);
    std::vector<int> lastOnScreen(static_cast<std::size_t>(playerCount), -1);
    for (int i = 0; i < playerCount; ++i) {
      PlayerSetup& p = players[i];
      if (p.joined && !p.done) {
        lastOnScreen[static_cast<std::size_t>(i)] = UpdateNoteHeights(p, NoteHeightTime(timing), p.firstLiveNote, p.chart.Count());
        p.lastNoteOnScreen = lastOnScreen[static_cast<std::size_t>(i)];
      }
    }
    // Tried on each frame until the timing model reports music mode.
    if (!timing.musicMode) StartMusic(timing, music);
    ApplyStops(timing, players, playerCount);
    ApplyTempoChanges(timing, players, playerCount);
    for (int i = 0; i < playerCount; ++i) {
      if (players[i].joined) TrackDueTimes(players[i], i, trackers[static_cast<std::size_t>(i)], timing, result);
    }
    // Stays set from here on: judging begins once the position has passed the start and does not
    // stop again for a tempo change.
    if (!playing && (timing.position > timing.startPosition && !timing.tempoChangeFrame)) playing = true;

    BeginJudgeFrame(judge, now);
    for (int i = 0; i < playerCount; ++i) {
      PlayerSetup& p = players[i];
      if (!p.joined) continue;
      if (!demo) ReadStepInput(p, input, now);
      // A finished player gets no new note heights, so the -1 of this frame gives way to the last
      // index stored in the player.
      FinishNotes(p, judge, timing, now, std::max(lastOnScreen[static_cast<std::size_t>(i)], p.lastNoteOnScreen));
      if (playing && !p.done && !timing.paused) JudgePlayer(p, judge, timing, now);
      ChooseAnnouncement(p, judge, now);
    }
    FinishJudgeFrame(judge, timing.position < timing.lastNotePosition, now);

    bool ending = !timing.insideStop && !timing.paused && timing.position > timing.lastNotePosition + kEndPositionLead;
    // Outside a course, and with this game over setting, the stage ends as soon as the highest
    // life of the frame is gone. Players not yet done are closed with this frame as their time of
    // death.
    if (!options.course && settings.gameOver == 1 && judge.highestLife <= 0) {
      for (int i = 0; i < playerCount; ++i) {
        if (players[i].joined && !players[i].done) {
          players[i].done = 1;
          players[i].deathTime = static_cast<std::int32_t>(now);
        }
      }
      ending = true;
    }
    if (ending) break;
  }
  result.endMusicTime = CurrentMusicTime(timing);

  StageResultRules rules;
  rules.course = options.course;
  // The demo has stage number 0 and is filled in as stage 1.
  rules.stage = std::max(1, options.stage);
  for (int i = 0; i < playerCount; ++i) {
    if (players[i].joined) FillStageResult(players[i], result.results[i], rules);
  }
  // Notes were recorded as the song reached them, with the players interleaved; the result is
  // ordered by player, then by note index.
  std::stable_sort(result.notes.begin(), result.notes.end(), [](const NoteTiming& a, const NoteTiming& b) {
    return a.player != b.player ? a.player < b.player : a.index < b.index;
  });
  return 1;
}

}  // namespace kv
