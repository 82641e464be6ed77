// CPU per stage frame (timing, judgement and all drawing) on the dummy video
// driver: two players on a dense chart (a jump on every sixteenth note and
// freeze arrows) at 3x speed, played by the automatic player. Each
// benchmark iteration plays 600 frames of the busy part of the song; the
// reported (manual) time is the CPU time of one frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/settings.h"
#include "gameplay/music_channel.h"
#include "gameplay/player_choice.h"
#include "gameplay/stage_result.h"
#include "library/song.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "stage/stage.h"
#include "stage/stage_layers.h"

namespace {

namespace fs = std::filesystem;

// Runs whole stages through PlayStage on a simulated clock and reports the CPU time of a frame.
// Fixture builds a temporary game folder, window and skin once, and both brightness settings share
// them. Each iteration sets up fresh players, clock and devices, then plays until afterDraw has
// seen enough frames and returns false. Nothing sleeps between frames: waitForFrame just moves the
// clock on.
constexpr int kFramesMeasured = 600;
constexpr std::uint32_t kFirstMeasuredMs = 8000;

// Counts the CPU time of all threads in the process, not time spent waiting, so other programs on
// the machine disturb the figure less than wall time would.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Ignores the file's bytes and gives the stage a simulated channel on the bench's own clock, so
// music and frames share one time. The clock is held by reference and must outlive this object;
// Channel() is null until Open().
class Music final : public kv::StageMusic {
 public:
  explicit Music(const kv::Clock& clock) : clock_(clock) {}
  int Open(std::vector<std::uint8_t>&&) override {
    channel_ = std::make_unique<kv::SimulatedMusicChannel>(clock_, 44100, -1.0);
    return 1;
  }
  kv::MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return 1; }
  void Stop() override {}
  bool Active() const override { return true; }
  double LengthMs() const override { return 0.0; }

 private:
  const kv::Clock& clock_;
  std::unique_ptr<kv::SimulatedMusicChannel> channel_;
};

// One object fills both input roles of StageDevices, which is why it has two bases.
class NoKeys final : public kv::StageKeys, public kv::StepInputSource {
 public:
  bool Pressed(int) override { return false; }
  std::uint32_t MenuButtons(std::uint32_t) override { return 0; }
  bool IsDown(int, kv::Control) const override { return false; }
};

// 40 bars of 16 steps make 640 sixteenths, 64 s at 150 BPM. The chart must outlast the unmeasured
// lead-in plus 600 frames of 16 ms (9.6 s).
std::string DenseSteps() {
  std::string steps = "00000000(";
  for (int bar = 0; bar < 40; ++bar) {
    for (int i = 0; i < 16; ++i) steps += (i % 8 == 0) ? "A!A" : ((i % 2) ? "5" : "A");
  }
  return steps + ")00000000;";
}

struct Fixture {
  fs::path folder;
  kv::Song song;
  kv::Video video;  // the bench's own window, made before the skin drawn on it
  kv::Skin skin;  // the bench's own skin
  Fixture() {
    // The process id keeps two benches running at once out of each other's folder.
    folder = fs::temp_directory_path() / ("kv_stage_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "Songs/Bench/Dense");
    // A link, not a copy: remove_all in the destructor deletes the link and leaves the real skins
    // alone.
    fs::create_directory_symlink(fs::path(KELVARA_SOURCE_DIR) / "data/Skins", folder / "Skins");
    std::ofstream(folder / "Songs/Bench/Dense/dense.kvr")
        << "#TITLE:Dense;\n#ARTIST:Bench;\n#BPM:150;\n#GAP:0;\n#SINGLE:SMANIAC:9:" << DenseSteps() << "\n";
    std::ofstream(folder / "Songs/Bench/Dense/dense.ogg") << "music bytes (simulated)";
    // The song's music path is relative to this folder, so it must stay the working directory
    // while stages play.
    fs::current_path(folder);
    skin.video = &video;
    kv::OpenAppWindow(video, true, false);
    kv::AppWindow window;
    kv::Window_Init(video, window, kv::VideoOptions{});
    kv::LoadMainFont(skin.video, skin.font, skin.Name());
    kv::LoadImages(skin, 0);
    kv::EnsureAllSkinSheets(skin);
    song.group = "Bench";
    song.folder = "Dense";
    song.songFile = "dense.kvr";
    song.musicFile = "Songs/Bench/Dense/dense.ogg";
  }
  // Images and font go before the video they were loaded for, and the process leaves the folder
  // before deleting it.
  ~Fixture() {
    kv::FreeSkinImages(skin);
    kv::FreeFont(skin.font);
    kv::CloseVideo(video);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
  }
};

void JoinVersus(kv::PlayerChoice* players) {
  for (int i = 0; i < 2; ++i) {
    kv::PlayerChoice& p = players[i];
    p = kv::PlayerChoice{};
    p.playerNumber = static_cast<std::uint8_t>(i + 1);
    p.joined = 1;
    p.panels = 4;
    p.styleName = "SINGLE";
    // Player 2's lane is player 1's moved right by 320: 160 to 480, 15 to 335, 289 to 609.
    p.laneCentreX = i == 0 ? 160 : 480;
    p.laneBaseX = i == 0 ? 15 : 335;
    p.laneRightX = i == 0 ? 289 : 609;
    p.difficulty = 3;
    p.footRating = 9;
    p.modifiers[kv::kModSpeed] = kv::kSpeed3x;
    p.modifierText = "3x";
  }
}

void BM_StageFrame(benchmark::State& state) {
  static Fixture fixture;
  kv::Settings settings;
  settings.SetAutoPlay(true);
  settings.SetShowFps(true);
  settings.SetShowBeat(true);
  settings.bgBrightness = static_cast<std::uint8_t>(state.range(0));
  kv::PlayerChoice players[2];
  kv::StageResult results[2];
  NoKeys keys;
  kv::MovieLibrary movies;
  const kv::VisPluginList plugins{};
  long long frames = 0;
  long long judged = 0;
  for (auto _ : state) {
    JoinVersus(players);
    kv::SimulatedClock clock(1000);
    kv::StageDevices devices;
    devices.clock = &clock;
    // Each frame is 16 ms of simulated time however long it took to draw, so every iteration steps
    // through the song alike.
    devices.waitForFrame = [&] { clock.Advance(16); };
    devices.steps = &keys;
    devices.keys = &keys;
    devices.movieThread = false;
    devices.skin = &fixture.skin;
    devices.openMusic = [&] { return std::make_unique<Music>(clock); };
    double started = 0.0, measured = 0.0;
    int counted = 0;
    devices.afterDraw = [&](std::uint32_t now) {
      // A frame is measured from the end of one drawing to the end of the next.
      const double t = CpuSeconds();
      // The first frame past the limit only sets the starting point. Frame 601 adds the 600th
      // interval and makes the return value false, which ends the stage.
      if (now >= kFirstMeasuredMs) {
        if (counted > 0) measured += t - started;
        ++counted;
      }
      // Also stored during the lead-in.
      started = t;
      return counted <= kFramesMeasured;
    };
    kv::StageSetup setup;
    setup.song = &fixture.song;
    setup.players = players;
    setup.results = results;
    setup.settings = &settings;
    setup.comboColours = kv::SkinComboColours(fixture.skin.record);
    kv::RunTimeSettings runTime;
    setup.runTime = &runTime;
    int stage = 1;
    kv::FrameRateCounter frameRate;
    std::unique_ptr<kv::StageView> view = kv::MakeGameStageView(fixture.skin, {movies, plugins}, frameRate);
    kv::PlayStage(stage, 0, -1, setup, devices, view.get());
    state.SetIterationTime(measured / kFramesMeasured);
    judged += setup.carried.players[0].counts[0] + setup.carried.players[1].counts[0];
    frames += kFramesMeasured;
  }
  state.counters["frames"] = static_cast<double>(frames);
  // PERFECT steps of both players per measured frame: shows the chart is busy.
  state.counters["steps_per_frame"] = static_cast<double>(judged) / static_cast<double>(frames);
}
// SetIterationTime counts only with UseManualTime; without it the lead-in and setup would be in
// the figure.
BENCHMARK(BM_StageFrame)->Arg(80)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
