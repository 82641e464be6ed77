// One frame of judging: UpdateNoteHeights and JudgePlayer for two players
// on a 2000-note chart (goal: under 20 us per frame). The automatic player
// hits every note as the song runs; the first live note follows the
// finished notes as the playfield moves it.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/timing.h"

namespace {

// Plays a generated chart for two players with the automatic player and times one judging frame
// per iteration, stepped at 60 frames per simulated second. MakeChart builds each player's notes
// once; Frame then moves the song time on, updates the note heights and judges both players from
// that time. When the song runs out, Run restarts it with the timer paused. The two benchmarks
// differ only in whether Frame moves firstLiveNote past finished notes.
constexpr int kNotes = 2000;
constexpr double kBpm = 150.0;
constexpr double kFrameMs = 1000.0 / 60;

void MakeChart(kv::PlayerPlay& p, int number) {
  p.playerNumber = static_cast<std::uint8_t>(number);
  p.joined = 1;
  p.panels = 4;
  p.footRating = 9;
  p.pixelsPerBeat = 128;
  p.pixelsPerMs = p.pixelsPerBeat * kBpm / 60000.0;
  std::vector<kv::Note>& notes = p.chart.notes;
  notes.assign(kNotes, kv::Note{});
  for (int i = 0; i < kNotes; ++i) {
    kv::Note& n = notes[static_cast<std::size_t>(i)];
    // Position 8 is two beats in: at 150 BPM a sixteenth lasts 100 ms, so the first note falls at
    // 800 ms.
    n.position = n.endPosition = 8.0 + i;  // sixteenth notes
    n.column = static_cast<std::uint8_t>((i * 7) % 4);
    n.baseY = 55.0 + p.pixelsPerBeat * n.position / 4.0;
    n.visible = 1;
    n.noteNumber = i + 1;
  }
  // Every 16th step is a jump of two.
  for (int i = 0; i + 1 < kNotes; i += 16) {
    // The second note joins the first's sixteenth, two columns away, so a jump never uses one
    // column twice.
    notes[static_cast<std::size_t>(i + 1)].position = notes[static_cast<std::size_t>(i)].position;
    notes[static_cast<std::size_t>(i + 1)].column = static_cast<std::uint8_t>((notes[static_cast<std::size_t>(i)].column + 2) % 4);
    // The links are indexes into notes, counted from 0, unlike noteNumber.
    notes[static_cast<std::size_t>(i)].jumpLink = i + 1;
    notes[static_cast<std::size_t>(i + 1)].jumpLink = i;
  }
  p.chart.scoreDivisor = static_cast<std::int64_t>(kNotes) * (kNotes + 1) / 2;
  kv::ResetPlayState(p, true, true);
}

struct Bench {
  kv::PlayerPlay players[2];
  kv::TimingState timing;
  kv::StageJudge judge;
  double songMs = 0.0;

  Bench() {
    MakeChart(players[0], 1);
    MakeChart(players[1], 2);
    Restart();
    judge.autoPlay = true;
    // Points into this object's own array, so a copied Bench would still judge the original's
    // players.
    judge.players = players;
    judge.playerCount = 2;
    judge.lifeTable = kv::MakeLifeTable(4, 1, 3);
  }
  void Restart() {
    for (kv::PlayerPlay& p : players) {
      for (kv::Note& n : p.chart.notes) {
        n.grade = kv::kNotJudged;
        n.kind = kv::kTap;
        n.visible = 1;
      }
      kv::ResetPlayState(p, true, false);
    }
    timing.tempo = kBpm;
    timing.msPerBeat = 60000.0 / kBpm;
    songMs = 0.0;
  }
  void Frame(bool followFinished) {
    songMs += kFrameMs;
    timing.songTime = songMs;
    timing.position = songMs * 4.0 / timing.msPerBeat;
    const auto now = static_cast<std::uint32_t>(songMs);
    kv::BeginJudgeFrame(judge, now);
    for (kv::PlayerPlay& p : players) {
      p.lastNoteOnScreen = kv::UpdateNoteHeights(p, timing.songTime, p.firstLiveNote, p.chart.Count());
      kv::JudgePlayer(p, judge, timing, now);
      if (!followFinished) continue;
      // Stops at the first note that is unjudged or at most 8 sixteenths (800 ms) behind the song,
      // so one unjudged note holds back those after it.
      while (p.firstLiveNote < p.chart.Count() &&
             p.chart.notes[static_cast<std::size_t>(p.firstLiveNote)].grade != kv::kNotJudged &&
             p.chart.notes[static_cast<std::size_t>(p.firstLiveNote)].position < timing.position - 8)
        ++p.firstLiveNote;
    }
  }
};

void Run(benchmark::State& state, bool followFinished) {
  Bench b;
  // (8 + 2000) * 400 / 4 + 500 = 201300 ms, which is 600 ms after the last note at position 2007.
  const double endMs = (8.0 + kNotes) * b.timing.msPerBeat / 4.0 + 500;
  for (auto _ : state) {
    b.Frame(followFinished);
    if (b.songMs > endMs) {
      state.PauseTiming();
      b.Restart();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(b.players[0].combo);
  state.counters["combo"] = b.players[0].maxCombo;
}

void BM_JudgeFrameTwoPlayers(benchmark::State& state) { Run(state, true); }
// Nothing ever moves the first live note: the scan covers every passed note.
void BM_JudgeFrameTwoPlayersFromFirstNote(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_JudgeFrameTwoPlayers);
BENCHMARK(BM_JudgeFrameTwoPlayersFromFirstNote);
BENCHMARK_MAIN();
