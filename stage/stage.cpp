/*
 * Takes one song from set-up to release. PlayStage builds a Stage around the caller's set-up,
 * devices and optional view, and Run drives it through SetUp, SetUpMusic, StartPlayback, the Frame
 * loop and Leave. These steps share one StagePlay, which the rules change and the view reads. What
 * the song produced goes back through the set-up as report, results, lives and carry-over, while
 * the StageEnd tells how it ended and hands over the music. The order is fixed: charts need the
 * arrow set and random source, playback needs open music, and the view stops before it unloads.
 */
#include "stage/stage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>

#include "audio/decoder.h"
#include "audio/sound_effects.h"
#include "backgrounds/stage_layer.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "common/text.h"
#include "gameplay/auto_player.h"
#include "gameplay/chart_loader.h"
#include "gameplay/player_play.h"
#include "gameplay/stage_result.h"
#include "gameplay/stage_result_fill.h"
#include "input/menu_input.h"
#include "library/song.h"
#include "platform/clock.h"
#include "platform/content_reach.h"
#include "platform/message_box.h"
#include "platform/path_resolve.h"
#include "platform/window_events.h"
#include "render/arrow_set.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "stage/chart_options.h"
#include "stage/game_stage_devices.h"
#include "stage/stage_layers.h"

namespace kv {
namespace {

// For the log: the music file and why it does not play.
std::string MusicProblem(int error, const Song& song) {
  if (error == 1) return "No music file for '" + song.group + "/" + song.songFile + "': the song file names none that exists";
  // Resolved in the same way as in SetUpMusic, so that the check looks at the file the reader was
  // given.
  const std::string path = ResolvePath(song.musicFile);
  const MusicFileCheck check = CheckMusicFile(path);
  const std::string reason = !check.reason.empty() ? check.reason : "the decoder refused it";
  return "Cannot play the music file '" + path + "': " + reason;
}

// Which keys leave the screen, and where the player goes: an MD5 warning is
// followed by the song, the other errors go back.
std::string MusicErrorKeyHint(int error, const StagePlay& play, const std::string& keys) {
  // The order is one of precedence. An MD5 mismatch comes first because the song follows in every
  // mode, and test play and the demo are asked before the course.
  if (error == 2) return "Press " + keys + " to play the song";
  if (play.testPlay) return "Press " + keys + " to leave test play";
  if (play.demo) return "Press " + keys + " to return to the title";
  if (play.courseMode == 1) return "Press " + keys + " to go on with the course";
  return "Press " + keys + " to return to song select";
}

// The three music error screens.
void RunMusicErrorScreen(int error, const std::vector<std::string>& lines, const std::string& hint, StageDevices& d,
                         StageView* view) {
  // The screen counts its own time, so MenuButtons gets milliseconds since the screen opened and
  // not the clock's reading.
  const std::uint32_t start = d.clock->Milliseconds();
  for (;;) {
    if (view && view->drawMusicError) view->drawMusicError(error, lines, hint);
    // MenuButtons polls the devices itself; a second poll in the frame would
    // end a short tap before it was read.
    const std::uint32_t buttons = d.keys ? d.keys->MenuButtons(d.clock->Milliseconds() - start) : kMenuEscape;
    // Either player can confirm. The shift binds tighter than the bitwise or, so just the second
    // pair of buttons moves up to player two's bits.
    const std::uint32_t confirm = kMenuStart | kMenuUpRight | (kMenuStart | kMenuUpRight) << kMenuPlayer2Shift;
    if (buttons & confirm) {
      if (d.sounds) d.sounds->Effect(kSfxStart);
      return;
    }
    // Devices without keys read as Escape above, so such a run draws the screen once and leaves
    // here instead of waiting for ever.
    if (buttons & kMenuEscape) return;
    if (d.keys && d.keys->QuitRequested()) return;
    if (d.waitForFrame) d.waitForFrame();
    if (d.present) d.present();
  }
}

// One stage from set-up to release: the frame loop runs the rules, then
// the view.
class Stage {
 public:
  // The devices are held by reference and the view by plain pointer, so both must outlive the
  // Stage. The view may be null, which is why its uses are tested.
  Stage(int stageNumber, int mode, int length, StageSetup& s, StageDevices& dev, StageView* v)
      : play_(stageNumber, mode, length, s), d_(dev), view_(v) {}
  StageEnd Run();

 private:
  StageEnd Play();
  int SetUp();
  int LoadCharts();
  int SetUpMusic();
  int StartPlayback();
  void Frame();
  void Present();
  StageEnd Leave();

  StagePlay play_;
  StageDevices& d_;
  StageView* view_;
  // Used when the devices bring no random source, so that play_.random points at one in either
  // case.
  RandomSource ownRandom_;
  // Set once SetUpStagePlayers has run. Run copies the battery lives back on this condition, so a
  // stage whose charts did not load leaves the caller's lives as they were.
  bool playersSetUp_ = false;
};

// Returns 0 when the charts cannot be loaded. The clock, random source and arrows are put in place
// before LoadCharts, which uses them, and the view loads after the players are set up.
int Stage::SetUp() {
  StageSetup& setup = play_.setup;
  play_.testPlay = setup.testPlayMode != TestPlayMode::Off;
  play_.demo = play_.stage == 0;
  // Outside a course each stage counts as a first one. In a course stage 1 does and stage 2 does
  // not, so from stage 2 on the result counts and speed marks carry over.
  play_.firstCourseStage = play_.courseMode == 0 || play_.stage <= 1;
  // Until this stage's marks are known the report keeps the earlier songs'.
  setup.report = StageReport{};
  setup.report.lowestSpeed = play_.carry.lowestSpeed;
  setup.report.highestSpeed = play_.carry.highestSpeed;
  setup.report.songPaused = play_.carry.songPaused;
  // The clock starts and seeds the random numbers.
  play_.message = StageMessage{};
  play_.startClock = d_.clock->Milliseconds();
  play_.skin = d_.skin;
  play_.random = d_.random ? d_.random : &ownRandom_;
  // The seed is the start clock's reading, so two runs whose clocks read the same at this point
  // are seeded alike.
  play_.random->Seed(play_.startClock);
  // The chart's image indexes follow the arrow set; a view loads the set
  // it draws, a stage without one decodes no picture.
  play_.arrows = view_ && view_->loadArrows ? view_->loadArrows(play_.players, play_.testPlay) : setup.arrows;
  if (play_.firstCourseStage) {
    for (int i = 0; i < 2; ++i) ClearStageResultCounts(setup.results[i]);
  }
  if (!LoadCharts()) return 0;
  SetUpStagePlayers(play_);
  playersSetUp_ = true;
  if (view_) {
    if (d_.sounds) d_.sounds->Prepare();
    view_->Load(play_);
  }
  // Runs last, when charts, players and timing are complete. The StagePlay stays at this address
  // until PlayStage returns, so a hook may keep the pointer until then, as the simulation does.
  if (setup.hooks.chartsLoaded) setup.hooks.chartsLoaded(play_);
  return 1;
}

// Fills the players' charts and the tempo lists, and returns 0 when there is no song or nothing
// was loaded. A loadCharts function in the set-up replaces reading the song file altogether, and
// the options built here then go unused.
int Stage::LoadCharts() {
  const StageSetup& setup = play_.setup;
  if (setup.song == nullptr) return 0;
  if (!play_.demo) LogWrite("Loading Song...\n");
  const Song& song = *setup.song;
  PlayerPlay* players = play_.players;
  LoadChartOptions options = ChartOptionsFrom(play_.settings, play_.arrows.set);
  options.random = play_.random->Draws();
  const int loaded = setup.loadCharts ? setup.loadCharts(players, play_.tempo)
                                      : LoadChart(song.group, song.folder, song.songFile, players, 2, play_.tempo,
                                                  options, play_.testPlay);
  if (!loaded) return 0;
  if (play_.demo) {
    for (int i = 0; i < 2; ++i) {
      // Needs the finished chart, since the grades are given to its notes. They are drawn from the
      // same source whose draws the loader was offered, so moving this step could change both.
      if (players[i].joined) AssignDemoGrades(players[i].chart.notes, *play_.random);
    }
  }
  return 1;
}

// Returns 0 just for lack of memory, which ends the stage. A missing, unreadable or mismatched
// file is kept in musicError and returns 1 after its error screen, and Play then decides whether
// the song goes on.
int Stage::SetUpMusic() {
  const Song& song = *play_.setup.song;
  int& musicError = play_.musicError;
  if (song.musicFile.empty()) {
    musicError = 1;
  } else {
    std::vector<std::uint8_t> image;
    const std::string path = ResolvePath(song.musicFile);
    const int read = d_.readMusic ? d_.readMusic(path, image) : ReadMusicImage(path, image);
    if (read == 0) {
      ShowMessageBox("Warning", "Low on memory");
      return 0;
    }
    if (read < 0) {
      musicError = 3;
    } else {
      if (!song.md5.empty()) {
        // The digest has to be taken before Open, because the image is moved into the music there
        // and must not be read afterwards.
        play_.digest = Md5OfBytes(image.data(), image.size());
        play_.setup.report.musicDigest = play_.digest;
        // Only noted at this point: if Open fails as well, error 3 replaces the 2, so error 2
        // means that the music is open and can be played.
        if (play_.digest != song.md5) musicError = 2;
      }
      play_.music = d_.openMusic ? d_.openMusic() : nullptr;
      if (!play_.music || !play_.music->Open(std::move(image))) {
        // Dropping the object leaves the StageEnd with no music when the file could not be opened.
        play_.music.reset();
        musicError = 3;
      } else if (play_.LivesCourse()) {
        play_.setup.course.musicLengthMs = play_.music->LengthMs();
      }
    }
  }
  StageReport& report = play_.setup.report;
  report.musicError = musicError;
  // A mismatch is left out because the report's musicProblem says why music does not play, and
  // with error 2 it does.
  if (musicError == 1 || musicError == 3) {
    report.musicProblem = MusicProblem(musicError, song);
    LogPrintf("%s\n", report.musicProblem.c_str());
  }
  if (musicError != 0) {
    const std::vector<std::string> lines = MusicErrorLines(musicError, song, play_.digest);
    report.errorScreenLines = lines;
    report.errorScreenHint = MusicErrorKeyHint(musicError, play_, d_.errorScreenKeys);
    // Blocks until the player answers. Playback and the view's StartPlaying come later, so nothing
    // runs on behind the screen.
    RunMusicErrorScreen(musicError, lines, report.errorScreenHint, d_, view_);
  }
  return 1;
}

// Rate, volume and playback of the stream; the speed marks of the results.
int Stage::StartPlayback() {
  // Play gets here with error 0 or 2, in both of which the music is open, so the channel is used
  // without a test.
  TimingState& timing = play_.timing;
  MusicChannel* channel = play_.Channel();
  timing.nativeRate = channel->NativeRate();
  if (play_.firstCourseStage) {
    timing.lowestSpeed = timing.highestSpeed = timing.musicSpeed;
    timing.songPausedMark = false;
  } else {
    // A course keeps the marks of its earlier songs.
    timing.lowestSpeed = std::min(timing.musicSpeed, play_.carry.lowestSpeed);
    // The marks can only widen over a course: carried marks of 2 and 5 with a speed of 7 become 2
    // and 7.
    timing.highestSpeed = std::max(timing.musicSpeed, play_.carry.highestSpeed);
    timing.songPausedMark = play_.carry.songPaused;
  }
  channel->SetRate(RateForSpeed(timing.nativeRate, timing.musicSpeed));
  // Rate and volume are set before Play, so that the stream starts at the song's speed and silent.
  channel->SetVolume(0);
  if (!play_.music->Play()) return 0;
  if (play_.setup.testPlayMode == TestPlayMode::FromStartTime) {
    // Playing from a start time goes straight to judging, without ready and go.
    StartAtTime(timing, play_.players, 2, *channel, play_.setup.testStartMs);
    play_.state = kStagePlaying;
  }
  if (play_.testPlay) {
    SetStageMessage(play_.message, Format("KVR %s (test mode)", play_.setup.versionText.c_str()), 0, 5000);
  }
  return 1;
}

// Waits for the frame, then shows it. Where the device can sample during the wait, the panels are
// read between frames and each press gets its own stamp; the demo takes no such stamps.
void Stage::Present() {
  if (d_.waitForFrameSampling && d_.steps && !play_.demo) {
    // The stamps are read from the same stage clock as the frame's own time, so the two can be
    // compared.
    d_.waitForFrameSampling([this] { play_.pressStamps.Sample(*d_.steps, ReadStageClock(*d_.clock, play_.startClock)); });
  } else if (d_.waitForFrame) {
    d_.waitForFrame();
  }
  if (view_) {
    // The view may decline to present, and the device is then told through presentSkipped.
    if (!view_->Present(d_.present) && d_.presentSkipped) d_.presentSkipped();
  } else if (d_.present) {
    d_.present();
  }
}

// One frame: rules, view, count, afterDraw, present. The single clock reading serves both the
// rules and afterDraw, and when the rules return false nothing is drawn, counted or waited for.
void Stage::Frame() {
  const std::uint32_t now = ReadStageClock(*d_.clock, play_.startClock);
  const bool wasGo = play_.goGiven;
  if (!RunStageRules(play_, d_, now)) return;
  // Comparing with the value before the rules writes goClock in the one frame in which goGiven
  // turns true.
  if (play_.goGiven && !wasGo) play_.setup.report.goClock = static_cast<std::int64_t>(play_.goTime);
  if (view_) {
    view_->Update(play_);
    view_->Draw(play_);
  }
  ++play_.setup.report.frames;
  // A false answer finishes the stage before this frame is presented. The simulation stops an
  // overlong stage this way.
  if (d_.afterDraw && !d_.afterDraw(now)) {
    play_.state = kStageFinished;
    return;
  }
  Present();
}

// Closes a played stage as well as one whose music was skipped. In the second case the music is
// null, so the channel is tested before use.
StageEnd Stage::Leave() {
  StagePlay& p = play_;
  LogWrite("Finished main game loop...\n");
  // The thread decodes into the backgrounds' images: it stops first.
  if (view_) view_->StopPlaying();
  if (view_) view_->Unload();
  LogWrite("Freeing effects...\n");
  LogWrite("Unloading backgrounds...\n");
  LogWrite("Freeing BPM changes and Freezes...\n");
  // A song left during a pause has its output held. It is released here because the music may play
  // on after the stage.
  if (p.timing.paused && p.Channel()) p.Channel()->PauseOutput(false);
  int dead = 0;
  if (!p.testPlay && p.musicError == 0) {
    LogWrite("Preparing stats for evaluation...\n");
    StageResultRules rules;
    rules.course = p.courseMode == 1;
    rules.livesCourse = p.LivesCourse();
    rules.repeatingCourse = p.setup.course.repeating;
    // The demo's stage number 0 is passed to the result rules as 1.
    rules.stage = std::max(1, p.stage);
    rules.courseDancePoints = p.setup.course.dancePointTotal;
    bool anyAlive = false;
    for (int i = 0; i < 2; ++i) {
      PlayerPlay& player = p.players[i];
      if (!player.joined) continue;
      FillStageResult(player, p.setup.results[i], rules);
      const PressOffsets& presses = player.pressOffsets;
      LogPrintf("player %d presses: %d, mean %+.1f ms (late positive), standard deviation %.1f ms\n", i + 1,
                presses.count, presses.Mean(), presses.StandardDeviation());
      // One joined player in state 1 or 3 is enough to keep dead at 0. Test play skips this block,
      // so it does not report a failure.
      if (player.playerState == 1 || player.playerState == 3) anyAlive = true;
    }
    dead = anyAlive ? 0 : 1;
  }
  LogWrite("Perform evaulation...?\n");
  LogPrintf("dead=%d,gameover=%d,giveup=%d\n", dead, p.settings.gameOver, p.giveUp);
  p.setup.report.dead = dead;
  p.setup.report.giveUp = p.giveUp;
  // Must run before the notes are cleared below, since the hook may still read or copy the charts.
  if (p.setup.hooks.finished) p.setup.hooks.finished(p);
  LogWrite("Freeing music and steps...\n");
  for (int i = 0; i < 2; ++i) {
    if (p.players[i].joined) p.players[i].chart.notes.clear();
  }
  LogWrite("Ending Main Game function...\n");
  StageEnd end;
  end.failed = dead != 0;
  end.musicError = p.musicError;
  end.music = std::move(p.music);
  // The order settles overlapping cases: skipped music comes before giving up, and giving up
  // before a test play restart.
  if (p.musicError == 1 || p.musicError == 3) {
    end.kind = StageEndKind::kMusicSkipped;
  } else if (p.giveUp) {
    end.kind = StageEndKind::kGaveUp;
  } else if (p.testPlay && p.testRestart == TestPlayRestart::FromStart) {
    end.kind = StageEndKind::kRestart;
  } else if (p.testPlay && p.testRestart == TestPlayRestart::FromStartTime) {
    end.kind = StageEndKind::kRestartFromStartTime;
  } else {
    end.kind = StageEndKind::kPlayed;
  }
  return end;
}

// Play has several early exits, so the copying back is done here, where all of them pass. The
// carry-over is returned even if the song never started.
StageEnd Stage::Run() {
  StageEnd end = Play();
  // What the players did goes back to the set-up (their results are in
  // setup.results already).
  StageSetup& setup = play_.setup;
  for (int i = 0; i < 2 && playersSetUp_; ++i) {
    if (play_.players[i].joined) setup.course.playerLives[static_cast<std::size_t>(i)] = play_.players[i].batteryLives;
  }
  play_.carry.players = play_.playing;
  setup.carried = play_.carry;
  return end;
}

StageEnd Stage::Play() {
  // A default StageEnd has the kind kNotStarted.
  if (!SetUp()) return StageEnd{};
  if (!SetUpMusic()) return StageEnd{};
  // Errors 1 and 3 have no music to play, so the stage closes without starting the view's
  // playback. Error 2 falls through and the song is played.
  if (play_.musicError == 1 || play_.musicError == 3) return Leave();
  if (view_) view_->StartPlaying(d_.movieThread);
  if (!StartPlayback()) {
    if (view_) view_->StopPlaying();
    play_.music->Stop();
    if (view_) view_->Unload();
    return StageEnd{};
  }
  // Read anew because loading and an error screen take time, which must not count towards the
  // song.
  play_.startClock = d_.clock->Milliseconds();
  LogWrite("Starting main game...\n");
  while (play_.state < kStageFinished) Frame();
  StageReport& report = play_.setup.report;
  report.endClock = ReadStageClock(*d_.clock, play_.startClock);
  const TimingState& timing = play_.timing;
  StageCarryOver& carry = play_.carry;
  carry.gapAdjustment = timing.gapAdjustment;
  // Goes to the report and the carry-over together. The next song of a course starts its marks
  // from the carry-over in StartPlayback.
  report.lowestSpeed = carry.lowestSpeed = timing.lowestSpeed;
  report.highestSpeed = carry.highestSpeed = timing.highestSpeed;
  report.songPaused = carry.songPaused = timing.songPausedMark;
  // Leaves the song's final speed in the set-up, in case it was changed during play.
  play_.setup.musicSpeed = timing.musicSpeed;
  return Leave();
}

}  // namespace

// At least one colour is copied even when the count is 0, so neither list is empty; a count of 3
// copies three. The counts must stay within the skin record's arrays.
ComboColours SkinComboColours(const SkinRecord& skin) {
  ComboColours colours;
  colours.perfect.assign(skin.comboPerfect.begin(), skin.comboPerfect.begin() + std::max(1, skin.comboPerfectCount));
  colours.great.assign(skin.comboGreat.begin(), skin.comboGreat.begin() + std::max(1, skin.comboGreatCount));
  return colours;
}

// The image is left empty for each result but 1. An empty file counts as unreadable, and 0 is kept
// apart from -1 because the stage then ends without an error screen.
int ReadMusicImage(const std::string& path, std::vector<std::uint8_t>& image) {
  image.clear();
  // A pipe or a device would never give the end of the file.
  if (const std::string why = FileKindRefusal(path, ContentKind::kFile); !why.empty()) {
    LogPrintf("Refused music file '%s': %s\n", path.c_str(), why.c_str());
    return -1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size <= 0) return -1;
  try {
    image.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  in.read(reinterpret_cast<char*>(image.data()), size);
  // A short read, such as 900 of 1000 bytes, is refused, so that no partial image reaches the
  // digest or the decoder.
  if (in.gcount() != size) {
    image.clear();
    return -1;
  }
  return 1;
}

std::vector<std::string> MusicErrorLines(int error, const Song& song, const std::string& digest) {
  switch (error) {
    case 1:
      return {"No MP3/WAV/OGG file", "Please check the 'FILE' tag in the KVR file",
              "to ensure the path is correct, or put the file", "in the same directory as the KVR file.",
              song.group + "/" + song.songFile};
    case 2:
      // The digest shown is the one computed from the file, not the tag in the song file.
      return {"MD5 checksum mismatch",
              "The music file associated with this song is",
              "not the same as the one specified in the KVR file.",
              "This could mean that the steps will be out of",
              "sync with the music.",
              "The MD5 tag for this music file is:",
              digest};
    case 3:
      return {"Problem Opening Music file", "KVR cannot open the WAV/MP3/OGG file", "associated with this song.  Please",
              "check the file for errors.", song.musicFile};
    default:
      return {};
  }
}

StageEnd PlayGameStage(int stage, int courseMode, int courseLength, GameStage& game,
                       const BackgroundServices& backgrounds, GameStageDevices& gameDevices) {
  StageDevices devices = gameDevices.Devices();
  // Taken from the skin before each stage, so the colours match the skin in use. The devices must
  // have a skin here.
  game.setup.comboColours = SkinComboColours(devices.skin->record);
  std::unique_ptr<StageView> view = MakeGameStageView(*devices.skin, backgrounds, game.frameRate);
  return PlayStage(stage, courseMode, courseLength, game.setup, devices, view.get());
}

// A missing player, result, settings, run-time or clock pointer ends in kNotStarted. A missing
// song is not tested here, but LoadCharts turns it down with the same result.
StageEnd PlayStage(int stage, int courseMode, int courseLength, StageSetup& setup, StageDevices& devices,
                   StageView* view) {
  if (setup.players == nullptr || setup.results == nullptr || setup.settings == nullptr || setup.runTime == nullptr ||
      devices.clock == nullptr)
    return StageEnd{};
  Stage s(stage, courseMode, courseLength, setup, devices, view);
  return s.Run();
}

}  // namespace kv
