#pragma once
// A whole stage without window or sound: dummy video, the shipped Default
// skin, a simulated clock that moves one frame per FrameClock wait, a
// simulated music channel and scripted keys.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/keymap.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "gameplay/music_channel.h"
#include "gameplay/player_play.h"
#include "gameplay/stage_result.h"
#include "input/menu_input.h"
#include "library/song.h"
#include "platform/clock.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "stage/stage.h"

namespace kv::test {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return fs::path(KELVARA_SOURCE_DIR); }
inline fs::path DemoSongFolder(const std::string& name) { return SourceDir() / "data/Songs/Kelvara Demo" / name; }

// A simulated music stream: plays as soon as it is opened (like the engine's
// stream, which the stage starts at volume 0), following the test clock.
class SimulatedStageMusic final : public StageMusic {
 public:
  SimulatedStageMusic(const Clock& clock, double lengthMs, bool decodes, int* opened)
      : clock_(clock), lengthMs_(lengthMs), decodes_(decodes), opened_(opened) {}
  int Open(std::vector<std::uint8_t>&& image) override {
    if (!decodes_ || image.empty()) return 0;
    if (opened_) ++*opened_;
    channel_ = std::make_unique<SimulatedMusicChannel>(clock_, 44100, lengthMs_);
    return 1;
  }
  MusicChannel* Channel() override { return channel_.get(); }
  int Play() override { return channel_ ? 1 : 0; }
  void Stop() override { stopped_ = true; }
  bool Active() const override { return channel_ && !stopped_ && channel_->IsPlaying(); }
  double LengthMs() const override { return lengthMs_; }

 private:
  const Clock& clock_;
  double lengthMs_;
  bool decodes_;
  int* opened_;
  std::unique_ptr<SimulatedMusicChannel> channel_;
  bool stopped_ = false;
};

// Keys by frame number: a system key pressed on a frame, panel keys held.
class ScriptedStageKeys final : public StageKeys, public StepInputSource {
 public:
  void Poll() override {}
  bool HasFocus() const override { return focus; }
  bool QuitRequested() const override { return quitFrame >= 0 && frame_ >= quitFrame; }
  bool Pressed(int key) override {
    auto it = presses_.find(frame_);
    return it != presses_.end() && it->second.count(key) && consumed_[frame_].insert(key).second;
  }
  std::uint32_t MenuButtons(std::uint32_t) override {
    ++menuReads;
    return menuButtons;
  }
  bool IsDown(int player, Control control) const override { return held_.count({player, control}) > 0; }

  void PressOnFrame(int frame, int key) { presses_[frame].insert(key); }
  void Hold(int player, Control control, bool down) {
    if (down) held_.insert({player, control});
    else held_.erase({player, control});
  }
  void NextFrame() { ++frame_; }
  int Frame() const { return frame_; }

  std::uint32_t menuButtons = kMenuStart;  // closes error screens at once
  int menuReads = 0;
  bool focus = true;
  int quitFrame = -1;  // the program is asked to end from this frame on

 private:
  int frame_ = 0;
  std::map<int, std::set<int>> presses_;
  std::map<int, std::set<int>> consumed_;
  std::set<std::pair<int, int>> held_;
};

class RecordingSounds final : public StageSounds {
 public:
  void Effect(int id) override { effects.push_back(id); }
  void Announcer(int line) override { lines.push_back(line); }
  std::vector<int> effects;
  std::vector<int> lines;
};

// The working folder is a scratch folder with Skins from data/ and a Songs
// folder the test fills.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = fs::temp_directory_path() / (std::string("kv_stage_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                                       info->name());
    fs::remove_all(work_);
    fs::create_directories(work_ / "Songs");
    fs::create_directory_symlink(SourceDir() / "data/Skins", work_ / "Skins");
    previous_ = fs::current_path();
    fs::current_path(work_);
    skin_.video = &video_;
    OpenAppWindow(video_, true, false);
    AppWindow window;
    VideoOptions options;
    ASSERT_EQ(Window_Init(video_, window, options), 0);
    LoadMainFont(skin_.video, skin_.font, skin_.Name());
    LoadImages(skin_, 0);
    settings_ = Settings{};
    runTime_ = RunTimeSettings{};
    settings_.SetAutoPlay(true);  // the automatic player
    settings_.announcer = 1;
    for (PlayerChoice& p : players_) p = PlayerChoice{};
    players_[1].playerNumber = 2;
    devices_.clock = &clock_;
    devices_.waitForFrame = [this] {
      clock_.Advance(frameMs_);
      keys_.NextFrame();
    };
    devices_.present = [] {};
    devices_.steps = &keys_;
    devices_.keys = &keys_;
    devices_.sounds = &sounds_;
    devices_.movieThread = false;
    devices_.skin = &skin_;
    devices_.openMusic = [this] {
      return std::make_unique<SimulatedStageMusic>(clock_, musicLengthMs_, musicDecodes_, &musicOpened_);
    };
  }
  void TearDown() override {
    FreeSkinImages(skin_);
    FreeFont(skin_.font);
    CloseVideo(video_);
    fs::current_path(previous_);
    fs::remove_all(work_);
  }

  // Copies a demo song into Songs/Group/<name>; false when it is not shipped.
  bool CopyDemoSong(const std::string& name, Song& song) {
    const fs::path from = DemoSongFolder(name);
    if (!fs::exists(from)) return false;
    const fs::path to = work_ / "Songs/Group" / name;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
    song = Song{};
    song.group = "Group";
    song.folder = name;
    for (const auto& e : fs::directory_iterator(to)) {
      const std::string file = e.path().filename().string();
      const std::string ext = e.path().extension().string();
      if (ext == ".kvr") song.songFile = file;
      else if (ext == ".ogg" || ext == ".mp3" || ext == ".wav") song.musicFile = "Songs/Group/" + name + "/" + file;
      else if (file == "bg.png") song.backgroundFile = file;
    }
    return !song.songFile.empty();
  }

  void JoinSingle(int side, int difficulty, int feet) {
    PlayerChoice& p = players_[side];
    p.joined = 1;
    p.panels = 4;
    p.playerNumber = static_cast<std::uint8_t>(side + 1);
    p.styleName = "SINGLE";
    p.laneCentreX = side == 0 ? 160 : 480;
    p.laneBaseX = side == 0 ? 15 : 335;
    p.laneRightX = side == 0 ? 289 : 609;
    p.difficulty = difficulty;
    p.footRating = static_cast<std::uint8_t>(feet);
  }

  StageSetup MakeSetup(Song& song) {
    StageSetup s;
    s.song = &song;
    s.players = players_;
    s.results = results_;
    s.settings = &settings_;
    s.runTime = &runTime_;
    return s;
  }

  fs::path work_, previous_;
  SimulatedClock clock_{1000};
  std::uint32_t frameMs_ = 16;
  double musicLengthMs_ = -1.0;
  bool musicDecodes_ = true;
  int musicOpened_ = 0;
  ScriptedStageKeys keys_;
  RecordingSounds sounds_;
  Video video_;  // the test's own window, made before the skin drawn on it
  Skin skin_;  // the test's own skin, loaded in SetUp
  StageDevices devices_;
  Settings settings_;
  RunTimeSettings runTime_;
  KeyMap keyMap_ = DefaultKeyMap();
  PlayerChoice players_[2];
  StageResult results_[2];
};

}  // namespace kv::test
