/*
 * Plays a whole stage on simulated devices and records what happened: due times, presses, freezes,
 * mines and assist ticks. RunPlaySimulation hands PlayStage a set-up and devices made of the
 * classes here and no view, so the stage's real rules run. The devices share one simulated clock
 * that moves on as the stage waits for a frame, so a song takes no longer than its computing. The
 * chartsLoaded hook plans the panel presses, afterDraw follows the due times, and the finished
 * hook copies the charts before the stage clears them.
 */
#include "stage/stage_simulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "common/run_time_settings.h"
#include "gameplay/assist_tick.h"
#include "gameplay/judge.h"
#include "gameplay/music_channel.h"
#include "gameplay/player_play.h"
#include "stage/stage.h"
#include "gameplay/step_input.h"
#include "gameplay/timing.h"
#include "library/song.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"

namespace kv {
namespace {

constexpr double kTapHoldMs = 60.0;
constexpr double kOvertimeMs = 40000.0;  // a stage still running this long after the last note is stopped

// Column -> (player offset, control) of the panel that steps on it.
struct PanelKey {
  int otherPlayer;
  Control control;
};
// Columns 6 to 9 lie on the other player's pad: for the first player column 6 is the second
// player's left panel, and for the second player it is the first's.
constexpr PanelKey kColumnKeys[kMaxColumns] = {{0, kLeft},  {0, kDown},    {0, kUp},   {0, kRight},
                                               {0, kUpLeft}, {0, kUpRight}, {1, kLeft}, {1, kDown},
                                               {1, kUp},    {1, kRight}};

// A stream that plays silence for lengthMs, or for as long as the stage
// wants when that is negative.
class SilentStageMusic final : public StageMusic {
 public:
  SilentStageMusic(const Clock& clock, int rate, double lengthMs) : clock_(clock), rate_(rate), lengthMs_(lengthMs) {}
  // The image is ignored. The channel exists from here on, so before Open Channel() is null and
  // Play fails.
  int Open(std::vector<std::uint8_t>&&) override {
    channel_ = std::make_unique<SimulatedMusicChannel>(clock_, rate_, lengthMs_);
    return 1;
  }
  MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return channel_ ? 1 : 0; }
  void Stop() override { stopped_ = true; }
  // Asks for an open and a stop, not for the length, so the stream still counts as active after
  // its last millisecond.
  bool Active() const override { return channel_ && !stopped_; }
  // An endless stream, with a negative length, reports 0.
  double LengthMs() const override { return std::max(0.0, lengthMs_); }

 private:
  const Clock& clock_;
  int rate_;
  double lengthMs_;
  std::unique_ptr<SimulatedMusicChannel> channel_;
  bool stopped_ = false;
};

// System keys pressed once each at planned clock times.
class ScriptedSystemKeys final : public StageKeys {
 public:
  ScriptedSystemKeys(const Clock& clock, std::vector<PlaySimulationOptions::KeyPress> presses,
                     std::vector<std::uint32_t>& taken)
      : clock_(clock), presses_(std::move(presses)), used_(presses_.size(), false), taken_(taken) {
    // One entry for each planned press, in the same order. An entry still 0 was not taken, or was
    // taken at clock 0.
    taken_.assign(presses_.size(), 0);
  }
  // Hands out the first unused press of this key that is due, one for each call. A press planned
  // for 500 and asked for at 512 is still given, and 512 is recorded as its time.
  bool Pressed(int key) override {
    for (std::size_t i = 0; i < presses_.size(); ++i) {
      if (!used_[i] && presses_[i].systemKey == key && presses_[i].clockMs <= clock_.Milliseconds()) {
        used_[i] = true;
        taken_[i] = clock_.Milliseconds();
        return true;
      }
    }
    return false;
  }
  std::uint32_t MenuButtons(std::uint32_t) override { return 0; }

 private:
  const Clock& clock_;
  std::vector<PlaySimulationOptions::KeyPress> presses_;
  std::vector<bool> used_;
  std::vector<std::uint32_t>& taken_;
};

// The simulated output: mixed as it is heard, one frame per clock tick of
// 1000 / rate ms, with the game's default buffer as the lead.
class TickRecorder final : public TickOutput {
 public:
  TickRecorder(const Clock& clock, int rate, std::vector<TickRecord>& ticks) : clock_(clock), rate_(rate), ticks_(ticks) {}
  int OutputRate() const override { return rate_; }
  std::int64_t NextMixedFrame() const override {
    // The widening comes before the multiplication, because 100000 ms at 44100 would no longer fit
    // in 32 bits. At that rate 10 ms is frame 441.
    return static_cast<std::int64_t>(clock_.Milliseconds()) * rate_ / 1000;
  }
  std::int64_t LeadFrames() const override { return kBufferFrames; }
  // Keeps the planned frame beside the one being mixed at the request, so that a tick asked for
  // too late can be told.
  void PlayAt(std::int64_t frame) override { ticks_.push_back(TickRecord{frame, NextMixedFrame()}); }
  void CancelPending() override {
    const std::int64_t next = NextMixedFrame();
    // Ticks before the next mixed frame have been heard and stay. With the next frame at 441, a
    // tick at 440 is kept and one at 441 is removed.
    std::erase_if(ticks_, [next](const TickRecord& t) { return t.frame >= next; });
  }

 private:
  static constexpr std::int64_t kBufferFrames = 1024;
  const Clock& clock_;
  int rate_;
  std::vector<TickRecord>& ticks_;
};

// The simulated player's feet: each panel goes down and up at planned
// music times. The simulated music runs with the clock, so a music time
// is a clock time: the music starts with the stage, or later by the GAP
// when the chart runs ahead of it.
class ScriptedPanels final : public StepInputSource {
 public:
  struct Change {
    double time;  // music ms
    bool down;
  };
  explicit ScriptedPanels(const Clock& clock) : clock_(clock) {}
  void Plan(int player, Control control, Change change) { Queue(player, control).push_back(change); }
  // Must follow the last Plan and come before the first Poll, because Poll walks the queues by
  // index and needs them in order of time. The stable sort leaves changes with equal times as they
  // were planned.
  void Start(const TimingState& timing) {
    // A total gap of -200 makes the music 200 ms late, while a gap of 150 gives 0.
    musicLate_ = -std::min<double>(0.0, static_cast<double>(timing.stageGap + timing.gapAdjustment));
    for (auto& side : queues_) {
      for (auto& q : side) std::stable_sort(q.begin(), q.end(), [](const Change& a, const Change& b) { return a.time < b.time; });
    }
  }
  // Clock tick at which a change is seen.
  std::uint32_t ClockOf(double musicTime) const {
    const double ms = musicTime + musicLate_;
    // Rounds up so that a change is not seen early: 1000.2 becomes 1001. The small allowance keeps
    // a rounding error just above 1000 from costing a whole tick, and times before the start
    // become 0.
    return ms <= 0 ? 0u : static_cast<std::uint32_t>(std::ceil(ms - 1e-9));
  }
  // At most one change per panel per poll, so that every press is seen.
  void Poll() override {
    const std::uint32_t now = clock_.Milliseconds();
    for (int s = 0; s < 2; ++s) {
      for (int c = 0; c < kControlsPerPlayer; ++c) {
        std::size_t& next = next_[s][c];
        const auto& q = queues_[s][c];
        // With a press at 100 and its release at 101, a poll at 110 takes the press and the
        // following poll the release. Taking both at once would hide the press.
        if (next < q.size() && ClockOf(q[next].time) <= now) down_[s][c] = q[next++].down;
      }
    }
  }
  bool IsDown(int player, Control control) const override { return down_[player & 1][control]; }
  // Clock tick of the earliest change still to come, if any.
  bool NextChange(std::uint32_t& tick) const {
    // The tick is written only when a change is still to come, so the caller must look at the
    // result first.
    bool any = false;
    for (int s = 0; s < 2; ++s) {
      for (int c = 0; c < kControlsPerPlayer; ++c) {
        if (next_[s][c] >= queues_[s][c].size()) continue;
        // The same rounding as in Poll, so that a frame placed on this tick does see the change.
        const std::uint32_t t = ClockOf(queues_[s][c][next_[s][c]].time);
        if (!any || t < tick) tick = t;
        any = true;
      }
    }
    return any;
  }

 private:
  std::vector<Change>& Queue(int player, Control control) { return queues_[player & 1][control]; }
  const Clock& clock_;
  double musicLate_ = 0.0;
  std::vector<Change> queues_[2][kControlsPerPlayer];
  std::size_t next_[2][kControlsPerPlayer] = {};
  bool down_[2][kControlsPerPlayer] = {};
};

// Picks the notes the simulated player steps on. Mines fail the test for an ordinary note, and the
// column test keeps the later indexing by column in range.
bool IsPlayable(const Note& n) { return n.kind == kTap && n.special == kNoteOrdinary && n.column < kMaxColumns; }

// The body a freeze head starts, or -1.
int BodyOfHead(const PlayerPlay& p, const Note& n) {
  // The link is an index into the same chart's notes, so it is checked against their count before
  // it is used.
  if (n.kind != kTap || n.freezeLink < 0 || n.freezeLink >= p.chart.Count()) return -1;
  const Note& body = p.chart.notes[static_cast<std::size_t>(n.freezeLink)];
  return body.kind == kFreeze ? n.freezeLink : -1;
}

// Works in two steps: each playable note becomes a press in its column, then the presses of a
// column are sorted, trimmed against each other and queued as panel changes. The players share one
// generator, so the first one's draws affect the second one's jitter.
void PlanPlayer(const PlayerPlay& p, int playerIndex, const TempoLists& lists, const SimulatedPlayer& sim,
                std::mt19937& jitter, ScriptedPanels& panels) {
  const std::vector<Note>& notes = p.chart.notes;
  const std::set<int> skip(sim.missNotes.begin(), sim.missNotes.end());
  std::uniform_real_distribution<double> spread(-sim.jitterMs, sim.jitterMs);
  struct Press {
    double down, up;
  };
  std::vector<std::vector<Press>> columns(kMaxColumns);
  for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
    const Note& n = notes[static_cast<std::size_t>(i)];
    if (!IsPlayable(n)) continue;
    // Drawn before the test for skipped notes, so that adding a missed note leaves the offsets of
    // the others as they were for the same seed.
    const double offset = sim.offsetMs + (sim.jitterMs > 0 ? spread(jitter) : 0.0);
    if (skip.count(i)) continue;
    const double down = ExactMusicTime(lists, n.position) + offset;
    // With a jitter of 10 a tap pressed at 1000 is let go at 1080. Twice the jitter is the
    // furthest that two offsets can lie apart.
    double up = down + kTapHoldMs + 2 * sim.jitterMs;
    const int body = BodyOfHead(p, n);
    if (body >= 0) {
      up = ExactMusicTime(lists, notes[static_cast<std::size_t>(body)].endPosition) + offset;
      // A negative releaseEarlyMs holds the freeze to its end. With 50, a freeze ending at 2000 is
      // let go at 1950, but no sooner than 1 ms after the press.
      if (sim.releaseEarlyMs >= 0) up -= sim.releaseEarlyMs;
      up = std::max(up, down + 1);
    }
    columns[n.column].push_back(Press{down, up});
  }
  for (int c = 0; c < kMaxColumns; ++c) {
    auto& list = columns[static_cast<std::size_t>(c)];
    std::sort(list.begin(), list.end(), [](const Press& a, const Press& b) { return a.down < b.down; });
    const PanelKey key = kColumnKeys[c];
    const int player = key.otherPlayer ? 1 - playerIndex : playerIndex;
    for (std::size_t k = 0; k < list.size(); ++k) {
      // For presses at 1000 and 1040 the first release moves from 1060 to 1039, so the panel is up
      // before it is needed again.
      double up = list[k].up;
      // Let go before the next press of the same panel.
      if (k + 1 < list.size() && list[k + 1].down > list[k].down + 1) up = std::min(up, list[k + 1].down - 1);
      // Keeps a release at least 1 ms after its press, even where two presses of a panel fall
      // together.
      up = std::max(up, list[k].down + 1);
      panels.Plan(player, key.control, {list[k].down, true});
      panels.Plan(player, key.control, {up, false});
    }
  }
}

// Due times are read from the stage's timing model once the chart has
// reached a note (and no stop can move it any more).
struct DueTracker {
  // Taken from the chart before play, because the rules may change a note's kind while the stage
  // runs.
  std::vector<char> playable;
  // The position before any stop moved the note. It is the one reported, while the due time is
  // read from the position during play.
  std::vector<double> loadedPosition;
  std::vector<int> slot;         // note index -> entry in result.notes, -1 none
  int nextNote = 0;
  std::vector<int> openFreezes;  // head indexes waiting for their end
};

void StartTracking(const PlayerPlay& p, DueTracker& d) {
  d = DueTracker{};
  // Runs over the caller's chart, which the stage's players are copied from, so the indexes agree
  // with those TrackDueTimes uses.
  for (const Note& n : p.chart.notes) {
    d.playable.push_back(IsPlayable(n) ? 1 : 0);
    d.loadedPosition.push_back(n.position);
  }
  d.slot.assign(p.chart.notes.size(), -1);
}

// Called once for each frame until the ending begins. It first records the notes the chart has
// reached, then fills in the ends of the freezes still open.
void TrackDueTimes(const PlayerPlay& p, int playerIndex, DueTracker& d, const TimingState& t,
                   PlaySimulationResult& result) {
  const std::vector<Note>& notes = p.chart.notes;
  while (d.nextNote < static_cast<int>(notes.size())) {
    const std::size_t i = static_cast<std::size_t>(d.nextNote);
    const Note& n = notes[i];
    // Notes are taken in index order. One that is held or still ahead stops the walk, and those
    // behind it wait for a later frame.
    if (n.heldByStop || n.position > t.position) break;
    if (d.playable[i]) {
      NoteTiming timing;
      timing.player = playerIndex;
      timing.index = d.nextNote;
      timing.number = n.noteNumber;
      timing.column = n.column;
      timing.position = d.loadedPosition[i];
      timing.due = MusicTimeOfPosition(t, n.position);
      if (n.freezeLink >= 0 && n.freezeLink < p.chart.Count() &&
          notes[static_cast<std::size_t>(n.freezeLink)].kind != kRemoved) {
        timing.freeze = true;
        d.openFreezes.push_back(d.nextNote);
      }
      // Both players append to the same list, so an entry's place in it is not the note's index
      // and has to be remembered.
      d.slot[i] = static_cast<int>(result.notes.size());
      result.notes.push_back(timing);
    }
    ++d.nextNote;
  }
  for (std::size_t k = 0; k < d.openFreezes.size();) {
    const int head = d.openFreezes[k];
    const Note& b = notes[static_cast<std::size_t>(notes[static_cast<std::size_t>(head)].freezeLink)];
    // A freeze end beyond the stop now running may still be moved by it, so its due time waits.
    // The stop is looked up only inside one, where nextStop is taken as its index.
    const bool mayStillMove = t.insideStop && b.endPosition > t.stops[static_cast<std::size_t>(t.nextStop)].position;
    if (b.endPosition <= t.position && !mayStillMove) {
      result.notes[static_cast<std::size_t>(d.slot[static_cast<std::size_t>(head)])].freezeEndDue =
          MusicTimeOfPosition(t, b.endPosition);
      d.openFreezes.erase(d.openFreezes.begin() + static_cast<long>(k));
    } else {
      // Advances just when nothing was erased, because erasing brings the next head to the same
      // place.
      ++k;
    }
  }
}

// Writes the judge's decisions into the result as they are made. Start has to come first, since
// the player numbers and the times are read through the pointers it sets.
class Recorder final : public JudgeObserver {
 public:
  explicit Recorder(PlaySimulationResult& result) : result_(result) {}
  // The stage's own players and timing, once it has set them up.
  void Start(const PlayerPlay* players, const TimingState& timing) {
    players_ = players;
    timing_ = &timing;
  }
  void OnArrowGraded(const PlayerPlay& p, int note, double offset, int grade) override {
    double time = timing_ ? CurrentMusicTime(*timing_) : 0.0;
    // A press of this frame happened at its stamp (the clock runs at the
    // music's pace here).
    const int column = p.chart.notes[static_cast<std::size_t>(note)].column;
    if (timing_ && column < kMaxColumns && (p.pressedSet & ColumnBit(column))) {
      // At a music time of 1007 with a press age of 7, the press is recorded at 1000.
      time -= p.pressAge[static_cast<std::size_t>(column)];
    }
    result_.presses.push_back(PressRecord{PlayerIndex(p), note, time, offset, grade});
  }
  void OnFreezeDecided(const PlayerPlay& p, int body, bool ok) override {
    result_.freezes.push_back(FreezeRecord{PlayerIndex(p), body, ok});
  }

 private:
  // The player is told by address, so the record must be one of the stage's own two and not a
  // copy.
  int PlayerIndex(const PlayerPlay& p) const { return &p == players_ ? 0 : 1; }
  PlaySimulationResult& result_;
  const PlayerPlay* players_ = nullptr;
  const TimingState* timing_ = nullptr;
};

// The simulated FrameClock: regular frames at the frame rate, and with
// exact presses one more frame at the instant of each panel change.
class SimulatedFrames {
 public:
  SimulatedFrames(SimulatedClock& clock, int fps, bool exact) : clock_(clock), fps_(fps), exact_(exact) {}
  void Wait(const ScriptedPanels& panels) {
    const std::uint32_t now = clock_.Milliseconds();
    // Counted from the start and not from the last frame, so the rounding does not add up: at 60
    // frames a second the ticks are 16, 33 and 50.
    const std::uint32_t regular = static_cast<std::uint32_t>(nextFrame_ * 1000 / fps_);
    std::uint32_t change = 0;
    // The extra frame does not count as a regular one, so the regular frame it came before still
    // follows at its own time.
    if (exact_ && panels.NextChange(change) && change > now && change < regular) {
      clock_.Set(change);
      return;
    }
    // Moves the clock on by at least 1 ms, without which the stage could wait at the same instant
    // again and again.
    clock_.Set(std::max(regular, now + 1));
    ++nextFrame_;
  }

 private:
  SimulatedClock& clock_;
  int fps_;
  bool exact_;
  long long nextFrame_ = 1;
};

}  // namespace

// Returns 1 once the stage has loaded its charts and 0 otherwise. The joined players are given
// back as they stood at the end, so the caller's charts are changed by the run.
int RunPlaySimulation(PlayerPlay* players, int playerCount, const TempoLists& lists,
                      const PlaySimulationOptions& options, PlaySimulationResult& result) {
  result = PlaySimulationResult{};
  if (players == nullptr || playerCount < 1) return 0;
  // The stage always plays two records.
  PlayerPlay* const caller = players;
  PlayerPlay pair[2];
  if (playerCount < 2) {
    // A single player is moved into a local pair, beside a default second record, and moved back
    // at the end. From here on the code uses the pair.
    pair[0] = std::move(caller[0]);
    players = pair;
  }
  Settings settings = options.settings;
  if (options.autoPlay) settings.SetAutoPlay(true);
  if (options.maxStage > 0) settings.maxStage = static_cast<std::uint8_t>(options.maxStage);
  const bool demo = options.stage == 0;
  const bool autoPlay = settings.AutoPlayOn();

  SimulatedClock clock(0);
  SimulatedFrames frames(clock, std::clamp(options.fps, 1, 1000), options.exactPresses);
  ScriptedPanels panels(clock);
  ScriptedSystemKeys keys(clock, options.keys, result.keyClocks);
  RunTimeSettings runTime;
  runTime.assistTick = options.assistTick ? 1 : 0;
  TickRecorder ticks(clock, static_cast<int>(options.musicRate), result.ticks);
  Recorder recorder(result);
  std::vector<DueTracker> trackers(2);
  PlayerPlay played[2];  // the stage's players at its end, charts as played
  const StagePlay* play = nullptr;
  double giveUpMusicTime = INFINITY;
  bool endSeen = false;

  Song song;
  song.songFile = "(simulated)";
  // The name must not be empty, or SetUpMusic would report error 1 and show its screen. The song
  // has no MD5 tag, so no digest is made.
  song.musicFile = "(simulated)";
  StageSetup setup;
  setup.song = &song;
  PlayerChoice chosen[2] = {players[0].Choice(), players[1].Choice()};
  setup.players = chosen;
  setup.results = result.results;
  setup.settings = &settings;
  setup.runTime = &runTime;
  if (options.testPlay) setup.testPlayMode = TestPlayMode::FromStart;
  setup.loadCharts = [&lists, players](PlayerPlay* stagePlayers, TempoLists& out) {
    // The charts are in the caller's players already.
    for (int i = 0; i < 2; ++i) {
      // A copy, because the chartsLoaded hook still plans and tracks from the original.
      if (players[i].joined) stagePlayers[i] = players[i];
    }
    out = lists;
    return 1;
  };
  setup.hooks.judgeObserver = &recorder;
  setup.hooks.chartsLoaded = [&](const StagePlay& p) {
    // Good for as long as PlayStage runs. Afterwards the pointer is only compared with null, to
    // tell whether the stage got this far.
    play = &p;
    recorder.Start(p.players, p.timing);
    // The demo and auto play are graded without the simulated feet, so nothing is planned for
    // them.
    if (options.player.enabled && !demo && !autoPlay) {
      std::mt19937 jitter(options.player.seed);
      for (int i = 0; i < 2; ++i) {
        if (players[i].joined) PlanPlayer(players[i], i, lists, options.player, jitter, panels);
      }
    }
    // Comes after the planning, because it sorts what was planned.
    panels.Start(p.timing);
    for (int i = 0; i < 2; ++i) {
      if (players[i].joined) StartTracking(players[i], trackers[static_cast<std::size_t>(i)]);
    }
    giveUpMusicTime = ExactMusicTime(lists, p.timing.lastNotePosition) + kOvertimeMs;
  };
  setup.hooks.finished = [&](const StagePlay& p) {
    // Leave clears the stage's notes after this hook, so the charts are copied now for the mines
    // and the caller.
    for (int i = 0; i < 2; ++i) played[i] = p.players[i];
  };

  StageDevices devices;
  devices.clock = &clock;
  devices.waitForFrame = [&] { frames.Wait(panels); };
  // The game's own pacing on a simulated timer.
  SimulatedTickSource timer(clock);
  FrameClock frameClock(clock, timer);
  // Exact presses keep the frames set above, which add one at each panel change. Otherwise the
  // real FrameClock paces the stage on a simulated timer.
  if (!options.exactPresses) {
    frameClock.SetFramesPerSecond(options.fps);
    frameClock.Start();
    devices.waitForFrame = [&] { frameClock.WaitForTick(); };
    if (options.stampPresses) {
      // Present prefers this wait when it is set, so the presses are sampled between frames as
      // well.
      devices.waitForFrameSampling = [&](const std::function<void()>& sample) { frameClock.WaitForTick(sample); };
    }
  }
  devices.steps = &panels;
  devices.keys = &keys;
  devices.ticks = &ticks;
  devices.readMusic = [](const std::string&, std::vector<std::uint8_t>& image) {
    image.clear();
    // Reports success with an empty image, which SilentStageMusic::Open accepts.
    return 1;
  };
  const int rate = static_cast<int>(options.musicRate);
  const double musicLength = options.musicLengthMs;
  devices.openMusic = [&clock, rate, musicLength] { return std::make_unique<SilentStageMusic>(clock, rate, musicLength); };
  devices.movieThread = false;
  devices.afterDraw = [&](std::uint32_t) {
    if (play == nullptr) return true;
    // The frame in which the ending begins is the last to be counted and tracked. Later frames are
    // just checked against the time limit.
    if (!endSeen) {
      for (int i = 0; i < 2; ++i) {
        if (!play->players[i].joined) continue;
        TrackDueTimes(play->players[i], i, trackers[static_cast<std::size_t>(i)], play->timing, result);
      }
      ++result.frames;
      if (play->state >= kStageEnding) {
        endSeen = true;
        result.endMusicTime = CurrentMusicTime(play->timing);
        result.endTimerMs = play->MusicTimeMs();
      }
    }
    return CurrentMusicTime(play->timing) < giveUpMusicTime;
  };

  for (int i = 0; i < 2; ++i) {
    if (!players[i].joined) continue;
    const std::vector<Note>& notes = players[i].chart.notes;
    for (std::size_t j = 0; j < notes.size(); ++j) {
      if (notes[j].special != kNoteMine) continue;
      // Listed as not hit from the chart before play. The hits are filled in after the stage from
      // the copied charts.
      result.mines.push_back({i, static_cast<int>(j), notes[j].column, notes[j].position,
                              ExactMusicTime(lists, notes[j].position), false});
    }
  }

  int stage = options.stage;
  // A course is played as stage options.stage of a course one song long. A normal game has the
  // length -1.
  PlayStage(stage, options.course ? 1 : 0, options.course ? 1 : -1, setup, devices);
  const bool started = play != nullptr;
  for (MineRecord& mine : result.mines) {
    const std::vector<Note>& notes = played[mine.player].chart.notes;
    mine.hit = started && static_cast<std::size_t>(mine.index) < notes.size() &&
               notes[static_cast<std::size_t>(mine.index)].mineHit != 0;
  }
  for (int i = 0; i < 2 && started; ++i) {
    if (players[i].joined) players[i] = std::move(played[i]);
  }
  if (players == pair) caller[0] = std::move(pair[0]);
  // Notes were added frame by frame with both players mixed, so they are put in order by player
  // and then by index. The trackers' slots no longer match after this and are not used again.
  std::stable_sort(result.notes.begin(), result.notes.end(), [](const NoteTiming& a, const NoteTiming& b) {
    return a.player != b.player ? a.player < b.player : a.index < b.index;
  });
  return started ? 1 : 0;
}

}  // namespace kv
