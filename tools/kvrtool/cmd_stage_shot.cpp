// kvrtool stage-shot: plays a song folder on the dummy video driver with a
// simulated clock and music (the automatic player steps) and saves the
// frame drawn at the given stage time as a PNG. For looking at the stage
// without a window, and for checking skins and charts.
#include <FreeImage.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/music_channel.h"
#include "gameplay/player_play.h"
#include "gameplay/stage_result.h"
#include "platform/clock.h"
#include "platform/path_resolve.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "stage/stage.h"
#include "stage/stage_layers.h"
#include "stage/test_play.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/screen_capture.h"

namespace {

namespace fs = std::filesystem;

// Plays one song in simulated time: each wait for a frame moves the clock on by 16 ms, and the
// music channel reads the same clock, so the run does not depend on the machine's speed.
// RunStageShot enters the game folder, starts the video, loads the skin, prepares the song and
// gives PlayStage a set of devices built from SilentMusic and NoKeys. The afterDraw callback saves
// the picture and ends the stage. Both classes keep a reference to the clock, which has to outlive
// them.
class SilentMusic final : public kv::StageMusic {
 public:
  explicit SilentMusic(const kv::Clock& clock) : clock_(clock) {}
  // Nothing is decoded: the bytes are checked for being empty and then dropped. An empty image
  // returns 0 and leaves the channel as it was. A second successful call replaces the channel, so
  // a pointer taken from Channel() before it is no longer valid.
  int Open(std::vector<std::uint8_t>&& image) override {
    if (image.empty()) return 0;
    channel_ = std::make_unique<kv::SimulatedMusicChannel>(clock_, 44100, -1.0);
    return 1;
  }
  // Null until Open has succeeded. Stop leaves the channel in place, so Active stays true after
  // it.
  kv::MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return channel_ ? 1 : 0; }
  void Stop() override {}
  bool Active() const override { return channel_ != nullptr; }
  double LengthMs() const override { return 0.0; }

 private:
  const kv::Clock& clock_;
  std::unique_ptr<kv::SimulatedMusicChannel> channel_;
};

// No keys, except the Pause key once at --pause MS (of the simulated clock's
// time since the stage began).
class NoKeys final : public kv::StageKeys, public kv::StepInputSource {
 public:
  // Takes the present clock time as the zero point for --pause; a negative pauseAt means no pause.
  NoKeys(const kv::Clock& clock, std::int64_t pauseAt) : clock_(clock), start_(clock.Milliseconds()), pauseAt_(pauseAt) {}
  // Answers true once at most, as paused_ then blocks later calls. With --pause 500 and the clock
  // starting at 1000 in steps of 16, the key can first be down at 1512, which is 32 steps or 512
  // ms in.
  bool Pressed(int key) override {
    if (key != kv::kSysPause || paused_ || pauseAt_ < 0) return false;
    paused_ = static_cast<std::int64_t>(clock_.Milliseconds() - start_) >= pauseAt_;
    return paused_;
  }
  std::uint32_t MenuButtons(std::uint32_t) override { return 0x40; }  // closes an error screen
  // No control is ever held, so with --miss nobody steps at all.
  bool IsDown(int, kv::Control) const override { return false; }

 private:
  const kv::Clock& clock_;
  std::uint32_t start_;
  std::int64_t pauseAt_;
  bool paused_ = false;
};


int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool stage-shot SONGFOLDER OUT.png --at MS [--game DIR] [--style 0|1|2] [--level 0..3]\n"
               "       [--p2] [--scroll 0..8] [--reverse] [--dark] [--appear 0..3] [--boost] [--miss] [--normal] [--startat MS]\n"
               "       [--pause MS]\n");
  return 2;
}

int RunStageShot(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  kv::TestPlayOptions options;
  // Both paths are made absolute before the game folder is entered, so they refer to the folder
  // the command was started in.
  options.path = fs::absolute(args[0]).string();
  const std::string out = fs::absolute(args[1]).string();
  // Without --at this stays 0, and the first frame drawn is the one saved.
  std::uint32_t at = 0;
  std::string game = ".";
  bool reverse = false, boost = false, autoPlay = true, normal = false;
  int appear = 0;
  std::int64_t pauseAt = -1;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--at" && more) at = static_cast<std::uint32_t>(std::strtoul(args[++i].c_str(), nullptr, 10));
    else if (a == "--game" && more) game = args[++i];
    else if (a == "--style" && more) options.style = std::atoi(args[++i].c_str());
    else if (a == "--level" && more) options.difficulty = std::atoi(args[++i].c_str());
    else if (a == "--scroll" && more) options.scrollModifier = std::atoi(args[++i].c_str());
    else if (a == "--appear" && more) appear = std::atoi(args[++i].c_str());
    else if (a == "--p2") options.side = 1;
    else if (a == "--reverse") reverse = true;
    else if (a == "--dark") options.dark = true;
    else if (a == "--boost") boost = true;
    else if (a == "--miss") autoPlay = false;
    else if (a == "--normal") normal = true;
    else if (a == "--pause" && more) pauseAt = std::atoll(args[++i].c_str());
    else if (a == "--startat" && more) {
      // A flag of its own, because 0 is a usable start time and could not also mean "not given".
      options.startAtGiven = true;
      options.startAtMs = std::atoi(args[++i].c_str());
    }
    else return Usage();
  }
  std::error_code ec;
  fs::current_path(game, ec);
  if (ec) {
    std::fprintf(stderr, "cannot enter %s\n", game.c_str());
    return 1;
  }
  // Set before the video starts. The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  kv::Video display;
  kv::OpenAppWindow(display, true, false);
  kv::AppWindow window;
  if (kv::Window_Init(display, window, kv::VideoOptions{}) != 0) {
    std::fprintf(stderr, "video start failed\n");
    return 1;
  }
  kv::Skin skin;
  skin.video = &display;
  kv::LoadMainFont(skin.video, skin.font, skin.Name());
  // The same --normal flag picks the test play mode further down; the two have to agree.
  kv::LoadImages(skin, normal ? 0 : 1);
  kv::EnsureAllSkinSheets(skin);  // the pictures show every image

  kv::Settings settings;
  kv::RunTimeSettings runTime;
  kv::PlayerChoice players[2];
  kv::StageResult results[2];
  kv::Song song;
  // Comes before the assignments below, so that the command line has the last word on auto-play
  // and these modifiers.
  if (!kv::PrepareTestPlay(options, song, players, settings, runTime)) return 1;
  settings.SetAutoPlay(autoPlay);
  // Both players get the same modifiers, whichever side is playing.
  for (kv::PlayerChoice& p : players) {
    p.modifiers[kv::kModScroll] = reverse ? 1 : 0;
    p.modifiers[kv::kModAppear] = static_cast<std::uint8_t>(appear);
    p.modifiers[kv::kModBoost] = boost ? 1 : 0;
  }

  kv::SimulatedClock clock(1000);
  NoKeys keys(clock, pauseAt);
  kv::StageDevices devices;
  devices.clock = &clock;
  // The stage's only source of passing time; there is no real waiting.
  devices.waitForFrame = [&] { clock.Advance(16); };
  devices.steps = &keys;
  devices.keys = &keys;
  devices.movieThread = false;
  devices.skin = &skin;
  devices.openMusic = [&] { return std::make_unique<SilentMusic>(clock); };
  bool saved = false;
  // Returning true lets the stage go on, false ends it. The first frame at or after the wanted
  // time is taken: with draws at 992 and 1008, --at 1000 saves the one at 1008. If the stage ends
  // sooner, saved stays false and the exit code is 1.
  devices.afterDraw = [&](std::uint32_t now) {
    if (now < at) return true;
    saved = kvrtool::SaveScreenPng(&display, out) != 0;
    return false;
  };
  kv::StageSetup setup;
  setup.song = &song;
  setup.players = players;
  setup.results = results;
  setup.settings = &settings;
  setup.runTime = &runTime;
  // --normal wins over --startat, which then has no effect on the mode.
  setup.testPlayMode = normal ? kv::TestPlayMode::Off
                             : (options.startAtGiven ? kv::TestPlayMode::FromStartTime : kv::TestPlayMode::FromStart);
  setup.testStartMs = options.startAtMs;
  if (normal) {
    // A normal stage reads Songs/<group>/<folder> below the game folder.
    const fs::path folder = fs::path(options.path);
    // Taken from the last two parts of the path: /game/Songs/Pop/Hello gives group "Pop" and
    // folder "Hello".
    song.group = folder.parent_path().filename().string();
    song.folder = folder.filename().string();
  }
  setup.comboColours = kv::SkinComboColours(skin.record);
  int stage = 1;
  // No plug-in is searched for: a VIS background stays empty in the shot.
  kv::MovieLibrary movies;
  const kv::VisPluginList plugins{};
  kv::FrameRateCounter frameRate;
  // The movies, the plug-in list and the frame counter are declared above the view, so they
  // outlive it.
  std::unique_ptr<kv::StageView> view = kv::MakeGameStageView(skin, {movies, plugins}, frameRate);
  kv::PlayStage(stage, 0, -1, setup, devices, view.get());
  // The report is part of the setup and is read once PlayStage has returned.
  const kv::StageReport& report = setup.report;
  std::printf("{\"saved\": %s, \"frames\": %d, \"musicError\": %d, \"out\": %s}\n", saved ? "true" : "false",
              report.frames, report.musicError, kvrtool::Json::Quote(out).c_str());
  // The images and the font go before the video that they were loaded for.
  kv::FreeSkinImages(skin);
  kv::FreeFont(skin.font);
  kv::CloseVideo(display);
  return saved ? 0 : 1;
}

}  // namespace

KVRTOOL_NAMED_COMMAND(stage_shot, "stage-shot", "stage-shot SONGFOLDER OUT.png --at MS [options]", RunStageShot);
