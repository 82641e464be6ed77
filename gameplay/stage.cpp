/*
 * Plays one song from loading to its evaluation. PlayStage checks its pointers, builds a Stage and
 * calls Run, which loads chart and players, opens the music, repeats Frame until state reaches
 * kStageFinished and lets Leave work out the answer for the caller. Frame takes one clock reading
 * through keys, timing, drawing, judging and end checks in a fixed order, because later steps use
 * what earlier ones wrote. The steps share timing, judge and the player records. The report and
 * the GAP memory outlive a Stage and carry values into the next one.
 */
#include "gameplay/stage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <thread>

#include "audio/sound_effects.h"
#include "audio/sound_effects_queue.h"
#include "audio/sound_effects_variants.h"
#include "common/keymap.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/settings.h"
#include "common/text.h"
#include "gameplay/auto_player.h"
#include "gameplay/chart_loader.h"
#include "gameplay/judge.h"
#include "gameplay/life.h"
#include "gameplay/player_setup.h"
#include "gameplay/playfield.h"
#include "gameplay/score.h"
#include "gameplay/stage_result.h"
#include "gameplay/stage_result_fill.h"
#include "gameplay/timing.h"
#include "input/menu_input.h"
#include "library/song.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/path_resolve.h"
#include "platform/window_events.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr double kEndPositionLead = 8.0;  // two beats after the last note
constexpr std::uint32_t kDemoLengthMs = 60000;

// One report serves the whole program. SetUp clears it for a new stage but carries over the speed
// and pause marks, which Run needs for the later songs of a course.
StageReport& Report() {
  static StageReport report;
  return report;
}

// The movie mutex: the frame loop holds it while presenting.
std::timed_mutex& MovieMutex() {
  // Timed, so that Present can give up waiting and drop a frame.
  static std::timed_mutex mutex;
  return mutex;
}

// Until movies and plug-ins land, the stage's worker thread only plays the
// samples the stage queued, so the frame loop never waits on the audio
// library.
class SoundQueueThread {
 public:
  SoundQueueThread() {
    LogWrite("Starting AVI/Animation thread...\n");
    thread_ = std::thread([this] { Run(); });
  }
  // Asks Run to leave its loop and naps up to 1000 times for the acknowledgement. join then waits
  // for whatever is left, so the thread cannot outlive the members it reads.
  ~SoundQueueThread() {
    LogWrite("Stopping AVI/Animation thread...\n");
    stop_ = true;
    for (int i = 0; i < 1000 && !acknowledged_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(MovieMutex());
    if (thread_.joinable()) thread_.join();
  }
  SoundQueueThread(const SoundQueueThread&) = delete;
  SoundQueueThread& operator=(const SoundQueueThread&) = delete;

 private:
  // stop_ is looked at between passes, so a pass that has begun plays its samples to the end of
  // the call before the thread leaves.
  void Run() {
    while (!stop_) {
      PlayQueuedSamples();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    acknowledged_ = true;
  }
  std::atomic<bool> stop_{false};
  std::atomic<bool> acknowledged_{false};
  std::thread thread_;
};

// The stage GAP last loaded and the adjustment the player left it with. SetUpPlayers reads it, and
// Run writes the adjustment back after the last frame.
struct GapMemory {
  bool known = false;
  std::int64_t stageGap = 0;
  std::int32_t adjustment = 0;
};
GapMemory& RememberedGap() {
  static GapMemory memory;
  return memory;
}

// Indexed by the player's difficulty, which SetUpPlayers clamps to 0..3.
struct DifficultyLook {
  const char* name;
  std::int32_t colour;
};
constexpr DifficultyLook kDifficultyLooks[4] = {
    {"BASIC", 0xFFFF30}, {"TRICK", 0xE64A67}, {"MANIAC", 0x0FBD49}, {"S-MANIAC", 0x0FBD49}};

// One arrow set serves both players, so the last joined player with a solo or classic modifier
// decides: solo for the first and classic for the second gives classic.
int ArrowSetForPlayers(const PlayerSetup* players) {
  int set = kArrowSetNote;
  for (int i = 0; i < 2; ++i) {
    if (!players[i].joined) continue;
    if (players[i].Mod(kModOther) == kOtherSolo) set = kArrowSetSolo;
    if (players[i].Mod(kModOther) == kClassic) set = kArrowSetClassic;
  }
  return set;
}

std::string BackgroundPath(const Song& song, bool testPlay) {
  return ChartFilePath(song.group, song.folder, song.backgroundFile, testPlay);
}

// The three music error screens.
void RunMusicErrorScreen(int error, const std::vector<std::string>& lines, StageDevices& d) {
  const std::uint32_t start = d.clock->Milliseconds();
  for (;;) {
    DrawMusicErrorScreen(error, lines);
    if (d.keys) d.keys->Poll();
    // Without a key device Escape is assumed, so the loop ends in its first pass instead of
    // waiting for a press that cannot come.
    const std::uint32_t buttons = d.keys ? d.keys->MenuButtons(d.clock->Milliseconds() - start) : kMenuEscape;
    // Start or up-right of either player; player 2 has the same bits shifted up.
    const std::uint32_t confirm = kMenuStart | kMenuUpRight | (kMenuStart | kMenuUpRight) << kMenuPlayer2Shift;
    if (buttons & confirm) {
      if (d.sounds) d.sounds->Effect(kSfxStart);
      return;
    }
    if (buttons & kMenuEscape) return;
    if (WindowQuitRequested()) return;
    if (d.waitForFrame) d.waitForFrame();
    if (d.present) d.present();
  }
}

// One play of one stage. stage, setup, d and settings are references, so what is written through
// them reaches the caller: the stage number set by Run and Leave, the music speed, and the assist
// tick switched during play.
struct Stage {
  Stage(int& stageNumber, int mode, int length, StageSetup& s, StageDevices& dev)
      : stage(stageNumber), courseMode(mode), courseLength(length), setup(s), d(dev), settings(*s.settings) {}

  int& stage;
  int courseMode;
  int courseLength;
  StageSetup& setup;
  StageDevices& d;
  Settings& settings;
  PlayerSetup* players = nullptr;

  bool testPlay = false;
  bool demo = false;
  bool firstCourseStage = true;
  // Compared with < and >= in several places, so the state values have to keep the order ready,
  // playing, ending, finished.
  int state = kStageReady;
  // During play 1 means that GiveUp ended the stage; Leave then reuses it for the answer it
  // returns.
  int giveUp = 0;
  // 0 for none, 1 when the song names no music file, 2 for a checksum mismatch, 3 when the file
  // cannot be read or opened. With 2 the stage is still played.
  int musicError = 0;
  int testResult = 1;
  std::uint32_t startClock = 0;
  std::uint32_t endTime = 0;
  std::uint32_t goTime = 0;
  bool goGiven = false;
  bool readyPlayed = false;
  bool endStarted = false;
  bool musicStarted = false;
  // Stage time at which the closing fade begins; -1 until EndSequence sets it.
  std::int64_t fadeStart = -1;
  TimingState timing;
  StageJudge judge;
  HudImages hud;
  StageMessage message;
  Sprite background;
  std::unique_ptr<StageMusic> music;
  std::vector<std::uint8_t> image;
  std::string digest;

  std::uint32_t Now() const { return ReadStageClock(*d.clock, startClock); }
  bool Normal() const { return courseMode == 0; }
  bool LivesCourse() const { return courseMode == 1 && setup.course.livesCourse; }
  // Whether another song follows. In a course of 4, stage 3 goes on and stage 4 does not; a
  // repeating course or a length of 0 has no last stage.
  bool CourseGoesOn() const {
    return courseMode == 1 && (setup.course.repeating || courseLength == 0 || stage < courseLength);
  }
  void PlaySound(int id) {
    if (d.sounds) d.sounds->Effect(id);
  }
  void PlayLine(int line) {
    if (d.sounds && settings.announcer) d.sounds->Announcer(line);
  }

  int Run();
  int SetUp();
  void SetUpPlayers();
  int SetUpMusic();
  void Frame();
  void ReadSystemKeys(std::uint32_t now);
  void CheckEscape(std::uint32_t now);
  void GiveUp(std::uint32_t now);
  void PlayersStep(std::uint32_t now);
  void PlayAnnouncement(int code);
  void ReadyAndGo(std::uint32_t now);
  void EndConditions(std::uint32_t now);
  void EndSequence(std::uint32_t now);
  void DrawHud(std::uint32_t now);
  void Present();
  int Leave();
};

// Returns 0 when there is no song or its chart does not load. The chart has to be loaded before
// SetUpPlayers, which starts the timing from the loaded tempo lists.
int Stage::SetUp() {
  testPlay = setup.testPlayMode != 0;
  demo = stage == 0;
  players = setup.players;
  // Outside courses each song counts as a first stage, so its result counts start from zero; in a
  // course the counts run on from stage 2.
  firstCourseStage = courseMode == 0 || stage <= 1;
  {
    const StageReport previous = Report();
    Report() = StageReport{};
    Report().lowestSpeed = previous.lowestSpeed;
    Report().highestSpeed = previous.highestSpeed;
    Report().songPaused = previous.songPaused;
  }
  // 1. Clear the message; the clock starts and seeds the random numbers.
  message = StageMessage{};
  startClock = d.clock->Milliseconds();
  std::srand(startClock);
  // 2. The arrow set from the players' Other modifiers.
  if (!testPlay) LoadArrowSet(ArrowSetForPlayers(players));
  // 5. The counts of both results.
  if (firstCourseStage) {
    for (int i = 0; i < 2; ++i) ClearStageResultCounts(setup.results[i]);
  }
  // 6. The chart.
  if (setup.song == nullptr) return 0;
  if (!demo) LogWrite("Loading Song...\n");
  const Song& song = *setup.song;
  if (!LoadChart(song.group, song.folder, song.songFile, players, 2, testPlay)) return 0;
  if (demo) {
    // PlayersStep reads no step input in a demo, so the notes are given their grades here, once
    // the chart is there.
    for (int i = 0; i < 2; ++i) {
      if (players[i].joined) AssignDemoGrades(players[i].chart.notes, nullptr);
    }
  }
  LogWrite("Loading Background...\n");
  LoadStageBackground(background, ResolvePath(BackgroundPath(song, testPlay)), !song.backgroundFile.empty(),
                      settings.bgBrightness);
  // 7. Danger tile and dim layer.
  LoadHudImages(hud, settings.bgBrightness);
  // 8..10. Players, end position, revive pool, life table.
  SetUpPlayers();
  return 1;
}

void Stage::SetUpPlayers() {
  // The tempo kept by a restart in test play takes the place of the chart's start tempo; 0 means
  // that none was kept.
  const double keptTempo = testPlay ? KeptTestPlayTempo() : 0.0;
  const TempoLists& lists = StageTempoLists();
  timing.framesPerColumn = ArrowFramesPerColumn() > 0 ? ArrowFramesPerColumn() : 16;
  // The GAP adjustment is kept while the same stage GAP is loaded again.
  GapMemory& gap = RememberedGap();
  if (!gap.known || gap.stageGap != lists.stageGap) gap.adjustment = 0;
  gap.known = true;
  gap.stageGap = lists.stageGap;
  ResetTiming(timing, lists, keptTempo > 0 ? keptTempo : lists.startBpm, gap.adjustment, 0, setup.musicSpeed,
              players, 2);
  int joined = 0;
  for (int i = 0; i < 2; ++i) {
    PlayerSetup& p = players[i];
    if (!p.joined) continue;
    ++joined;
    ResetPlayState(p, firstCourseStage, stage <= 1);
    SetUpPlayfield(p);
    const int diff = std::clamp(p.difficulty, 0, 3);
    p.difficultyName = kDifficultyLooks[diff].name;
    p.difficultyColour = kDifficultyLooks[diff].colour;
    p.shownLife = 0.0;
    p.lifeSpeed = 0.4;
    p.lifeTime = 0;
    p.fullGaugeState = 0;
    p.fullGaugeTime = 0;
    // Has to follow ResetPlayState, so that the course's values are the ones that stay. A combo
    // type or threshold of 0 leaves the player's own value alone.
    if (courseMode == 1) {
      if (LivesCourse()) p.batteryLives = setup.course.batteryLives;
      if (setup.course.comboType) p.comboType = setup.course.comboType;
      if (setup.course.comboThreshold) p.comboThreshold = setup.course.comboThreshold;
    }
  }
  // From the second song on, the length of the song before is added, so elapsedMs holds the time
  // of all earlier songs when this one starts.
  if (courseMode == 1 && stage > 1) setup.course.elapsedMs += setup.course.previousSongMs;
  judge = StageJudge{};
  judge.windows = WindowsFromSettings(settings);
  // A stored 0 means on here, while assistTick, announcer and revive are on when not 0.
  judge.autoPlay = settings.autoPlay == 0;
  judge.demo = demo;
  judge.nonstop = courseMode == 1;
  judge.batteryCourse = LivesCourse();
  judge.assistTick = settings.assistTick != 0;
  judge.announcer = settings.announcer != 0;
  judge.testPlay = testPlay;
  judge.reviveOption = settings.revive != 0;
  // The shared pool exists only when both players have joined.
  judge.revivePool = joined == 2;
  judge.lifeTable = MakeLifeTable(settings.difficulty, stage, settings.maxStage);
  const SkinRecord& skin = CurrentSkin();
  // At least one colour is copied even for a count of 0, so neither colour list is ever empty.
  judge.perfectColours.assign(skin.comboPerfect.begin(), skin.comboPerfect.begin() + std::max(1, skin.comboPerfectCount));
  judge.greatColours.assign(skin.comboGreat.begin(), skin.comboGreat.begin() + std::max(1, skin.comboGreatCount));
  judge.players = players;
  judge.playerCount = 2;
  state = kStageReady;
  giveUp = 0;
  musicError = 0;
}

// Returns 0 only when memory runs out. The other failures set musicError, show their screen and
// return 1, and Run decides whether the stage can go on.
int Stage::SetUpMusic() {
  const Song& song = *setup.song;
  if (song.musicFile.empty()) {
    musicError = 1;
  } else {
    const int read = ReadMusicImage(ResolvePath(song.musicFile), image);
    if (read == 0) {
      ShowMessageBox("Warning", "Low on memory");
      return 0;
    }
    if (read < 0) {
      musicError = 3;
    } else {
      if (!song.md5.empty()) {
        // The sum has to be taken before the image is moved into Open below. A song without a
        // stored sum is not checked.
        digest = Md5OfBytes(image.data(), image.size());
        Report().musicDigest = digest;
        if (digest != song.md5) musicError = 2;
      }
      music = d.openMusic ? d.openMusic() : nullptr;
      if (!music || !music->Open(std::move(image))) {
        music.reset();
        // Replaces a mismatch found above, since music that does not open cannot be played at all.
        musicError = 3;
      } else if (LivesCourse()) {
        setup.course.musicLengthMs = music->LengthMs();
      }
      // Lets go of the bytes when no music object took them; after the move, clear brings the
      // vector back to a known empty state.
      image.clear();
      image.shrink_to_fit();
    }
  }
  Report().musicError = musicError;
  if (musicError != 0) {
    const std::vector<std::string> lines = MusicErrorLines(musicError, song, digest);
    Report().errorScreenLines = lines;
    RunMusicErrorScreen(musicError, lines, d);
  }
  return 1;
}

void Stage::ReadSystemKeys(std::uint32_t now) {
  StageKeys* k = d.keys;
  if (k == nullptr) return;
  if (testPlay) {
    const bool again = k->Pressed(kSysF1);
    // Asked only when the first key was not pressed, so one frame yields one kind of restart.
    const bool fromStart = !again && k->Pressed(kSysF1 + 1);
    if (again || fromStart) {
      SetStageMessage(message, "Restarting...", now, 2000);
      state = kStageFinished;
      testResult = again ? kTestPlayAgain : kTestPlayAgainFromStart;
      // The kept tempo becomes the start tempo of the next run, so it is kept only while the chart
      // has not yet passed a tempo change of its own.
      if (!timing.tempoChangePassed) KeepTestPlayTempo(timing);
      return;
    }
  }
  MusicChannel* channel = music ? music->Channel() : nullptr;
  // A change that returns no text leaves the message now on screen standing.
  auto show = [&](const SyncMessage& m) {
    if (!m.text.empty()) SetStageMessage(message, m.text, now, m.milliseconds);
  };
  if (k->Pressed(kSysF1 + 2)) show(ChangeMusicSpeed(timing, channel, -1));
  if (k->Pressed(kSysF1 + 3)) show(ChangeMusicSpeed(timing, channel, +1));
  // The four keys from kSysF1 + 4 on take these steps in order: a coarse pair, then a fine pair.
  constexpr double kTempoSteps[4] = {-0.5, 0.5, -0.02, 0.02};
  for (int i = 0; i < 4; ++i) {
    if (k->Repeated(kSysF1 + 4 + i, now)) show(ChangeTempo(timing, players, 2, kTempoSteps[i]));
  }
  if (k->Repeated(kSysF1 + 8, now)) show(ChangeGap(timing, channel, -5));
  if (k->Repeated(kSysF1 + 9, now)) show(ChangeGap(timing, channel, +5));
  if (k->Pressed(kSysPause)) {
    TogglePause(timing, channel);  // the channel pauses all sound output
  }
}

void Stage::GiveUp(std::uint32_t now) {
  state = kStageEnding;
  // Only the first call marks the players. CheckEscape can call this in many frames, and a new
  // deathTime each time would keep restarting their fade.
  if (giveUp == 0) {
    giveUp = 1;
    for (int i = 0; i < 2; ++i) {
      if (!players[i].joined) continue;
      players[i].done = 1;
      players[i].deathTime = static_cast<std::int32_t>(now);
    }
  }
}

void Stage::CheckEscape(std::uint32_t now) {
  if (d.keys == nullptr || !d.keys->HasFocus()) return;
  if (d.keys->Pressed(kSysEscape)) GiveUp(now);
  if (demo) {
    const std::uint32_t buttons = d.keys->MenuButtons(now);
    const std::uint32_t confirm = kMenuStart | kMenuUpRight | (kMenuStart | kMenuUpRight) << kMenuPlayer2Shift;
    // now counts from the start of the frame loop, so loading does not use up the demo's minute.
    if ((buttons & confirm) || now > kDemoLengthMs) GiveUp(now);
  }
}

// Turns the judge's code into a sound by its distance from the start of its range: 25 plays
// kSfxCombo100 + 2, and 101 plays kLineDanger + 1. The lines need the announcer setting, the combo
// sounds do not. Other codes are silent.
void Stage::PlayAnnouncement(int code) {
  if (code >= 23 && code <= 32) PlaySound(kSfxCombo100 + (code - 23));
  else if (code == 33) PlaySound(kSfxComboCont);
  else if (code == kAnnounceComboEnd) PlaySound(kSfxComboEnd);
  else if (code >= 100 && code <= 103) PlayLine(kLineDanger + (code - 100));
}

// Both players share one judge, so the frame is opened before the loop and closed after it.
// FinishJudgeFrame returns one announcement code for the two of them, and the sound flags are
// played once.
void Stage::PlayersStep(std::uint32_t now) {
  BeginJudgeFrame(judge, now);
  judge.ending = state == kStageEnding;
  // Read again each frame because Frame can switch the setting during play.
  judge.assistTick = settings.assistTick != 0;
  for (int i = 0; i < 2; ++i) {
    PlayerSetup& p = players[i];
    if (!p.joined) continue;
    if (!demo && d.steps) ReadStepInput(p, *d.steps, now);
    DrawNotes(p, judge, timing, now);
    DrawJudgement(p, now);
    DrawFreezeResults(p, now);
    DrawCombo(p, now, testPlay);
    // Judging comes after this player's drawing, so its effect on the notes shows in the next
    // frame. Nothing is judged during a pause, before go, once the stage is ending or for a player
    // who is done.
    if (state == kStagePlaying && !p.done && !timing.paused) JudgePlayer(p, judge, timing, now);
    ChooseAnnouncement(p, judge, now);
  }
  const int code = FinishJudgeFrame(judge, timing.position < timing.lastNotePosition, now);
  if (judge.sounds.clap) PlaySound(kSfxClap);
  if (judge.sounds.loseLife) PlaySound(kSfxLoseLife);
  if (judge.sounds.cheer) PlaySound(kSfxCheer);
  if (judge.sounds.boo) PlaySound(kSfxBoo);
  PlayAnnouncement(code);
}

// Holds the stage in ready until the song passes its start position, then gives go once and opens
// judging by setting kStagePlaying. In a course the spoken lines belong to the first song, while
// the cheer is played for each song.
void Stage::ReadyAndGo(std::uint32_t now) {
  if (state >= kStagePlaying) return;
  if (timing.position <= timing.startPosition || timing.tempoChangeFrame) {
    if (!readyPlayed) {
      readyPlayed = true;
      PlaySound(kSfxCheer);
      if (firstCourseStage) PlayLine(kLineReady);
    }
    return;
  }
  if (state == kStageReady) {
    goTime = now;
    goGiven = true;
    Report().goClock = static_cast<std::int64_t>(now);
    judge.lastAnnouncementTime = now + 1;
    if (firstCourseStage) PlayLine(kLineGo);
    state = kStagePlaying;
  }
}

void Stage::EndConditions(std::uint32_t now) {
  if (state >= kStageEnding) return;
  // Positions count quarter beats: with the last note at 400 the stage ends past 408. A lives
  // course also waits for its music to end, and test play does not end this way.
  if (!timing.insideStop && !timing.paused && !testPlay &&
      timing.position > timing.lastNotePosition + kEndPositionLead && (!LivesCourse() || timing.musicEnded)) {
    state = kStageEnding;
  }
  if (LivesCourse()) {
    bool anyLives = false;
    for (int i = 0; i < 2; ++i) {
      PlayerSetup& p = players[i];
      if (!p.joined) continue;
      // Testing done keeps the first deathTime and survival time from being overwritten in later
      // frames.
      if (p.batteryLives <= 0 && !p.done) {
        p.life = 0;
        p.playerState = 2;
        p.done = 1;
        p.deathTime = static_cast<std::int32_t>(now);
        // Time of the earlier songs plus the time in this one: 95000 ms and 30000 ms give 125000.
        p.courseTimeSurvived = static_cast<std::int32_t>(setup.course.elapsedMs + CurrentMusicTime(timing));
      }
      if (p.batteryLives > 0) anyLives = true;
    }
    // One joined player with lives left keeps the stage going for both.
    if (!anyLives) state = kStageEnding;
  } else if (Normal() && settings.gameOver == 1 && judge.highestLife <= 0) {
    for (int i = 0; i < 2; ++i) {
      if (players[i].joined && !players[i].done) {
        players[i].done = 1;
        players[i].deathTime = static_cast<std::int32_t>(now);
      }
    }
    state = kStageEnding;
  }
}

void Stage::EndSequence(std::uint32_t now) {
  if (state != kStageEnding) return;
  MusicChannel* channel = music ? music->Channel() : nullptr;
  // Done once, in the first frame of the ending. endTime and fadeStart are fixed here, and the
  // checks below measure from them.
  if (!endStarted) {
    endStarted = true;
    endTime = now;
    bool anyAlive = false;
    for (int i = 0; i < 2; ++i) anyAlive = anyAlive || (players[i].joined && !players[i].done);
    if (anyAlive && judge.highestLife > 900) PlaySound(kSfxCheer);
    // With no life left the music stops at once and the fade waits 1500 ms, or 500 after giving
    // up.
    if (!testPlay && judge.highestLife <= 0) {
      if (music) music->Stop();
      fadeStart = static_cast<std::int64_t>(endTime) + (giveUp ? 500 : 1500);
    } else {
      fadeStart = static_cast<std::int64_t>(endTime) + 500;
    }
  }
  const std::int64_t sinceEnd = static_cast<std::int64_t>(now) - endTime;
  const bool fadesMusic = testPlay || demo || giveUp || CourseGoesOn();
  if (fadesMusic && judge.highestLife > 0 && channel != nullptr && sinceEnd > 500) {
    // The volume stays at 100 for 500 ms and then loses a point every 15 ms: 50 at 1250 ms, 0 at
    // 2000 ms.
    channel->SetVolume(static_cast<int>(std::max<std::int64_t>(0, 100 - (sinceEnd - 500) / 15)));
  }
  // With the usual fadeStart of 500 ms the stage is finished 3000 ms after its end began.
  if (static_cast<std::int64_t>(now) >= fadeStart && static_cast<std::int64_t>(now) - fadeStart >= 2500) state = kStageFinished;
}

void Stage::DrawHud(std::uint32_t now) {
  HudFrame f;
  f.now = now;
  f.timing = &timing;
  f.players = players;
  f.playerCount = 2;
  f.images = &hud;
  f.message = &message;
  f.stage = stage;
  f.courseMode = courseMode;
  f.courseLength = courseLength;
  f.livesCourse = LivesCourse();
  f.testPlay = testPlay;
  f.state = state;
  f.endTime = endTime;
  f.goTime = goTime;
  f.goGiven = goGiven;
  f.giveUp = giveUp;
  f.highestLife = judge.highestLife;
  f.dangerDisplay = settings.dangerDisplay != 0;
  // These two settings also store 0 for on.
  f.showBeat = settings.showBeat == 0;
  f.showFps = settings.showFps == 0;
  f.altCombo = setup.altCombo;
  f.gapShown = static_cast<std::int32_t>(timing.stageGap) + timing.gapAdjustment;
  // Once the music has ended its full length is shown in place of the running time.
  const double musicTime = timing.musicEnded && music ? music->LengthMs() : CurrentMusicTime(timing);
  f.musicTimeMs = timing.musicMode ? musicTime : 0.0;
  f.courseElapsedMs = setup.course.elapsedMs;
  f.courseDancePoints = setup.course.dancePointTotal;
  f.song = setup.song;
  f.collectionName = setup.collectionName;
  DrawOverlays(f);
}

void Stage::Present() {
  if (d.waitForFrame) d.waitForFrame();
  std::unique_lock lock(MovieMutex(), std::defer_lock);
  // When the mutex is not free within 50 ms this frame is not presented, and the loop goes on
  // rather than standing still. The wait for the frame is done before locking, so the mutex is not
  // held during it.
  if (lock.try_lock_for(std::chrono::milliseconds(50))) {
    if (d.present) d.present();
  }
}

void Stage::Frame() {
  // Read once and passed on, so all steps of the frame agree on the time.
  const std::uint32_t now = Now();  // 1
  ReadSystemKeys(now);              // 2, 3
  // A restart key may just have finished the stage; nothing more is judged or drawn then.
  if (state >= kStageFinished) return;
  MusicChannel* channel = music ? music->Channel() : nullptr;
  UpdateSongTime(timing, now, channel);  // 4
  for (int i = 0; i < 2; ++i) {          // 5
    PlayerSetup& p = players[i];
    if (!p.joined) continue;
    // Uses the song time set just above. A player who is done gets no new heights, so the notes
    // stand still while they fade.
    if (!p.done) p.lastNoteOnScreen = UpdateNoteHeights(p, NoteHeightTime(timing), p.firstLiveNote, p.chart.Count());
    else FadeFinishedPlayer(p, now);
  }
  // Tried again in each frame until timing is in music mode.
  if (!timing.musicMode && channel != nullptr) StartMusic(timing, *channel);  // 6
  ApplyStops(timing, players, 2);                                              // 7
  ApplyTempoChanges(timing, players, 2);
  DrawStageBackground(background);  // 8: the background picture stands in for the script
  // Just the fields for the danger display are filled in; the full frame is built in DrawHud.
  // Drawing it here puts it over the background and under receptors and notes.
  HudFrame danger;
  danger.timing = &timing;
  danger.images = &hud;
  danger.highestLife = judge.highestLife;
  danger.livesCourse = LivesCourse();
  danger.dangerDisplay = settings.dangerDisplay != 0;
  DrawDangerDisplay(danger);  // 9
  CheckEscape(now);           // 10
  for (int i = 0; i < 2; ++i) {
    if (players[i].joined) DrawReceptors(players[i], timing, now);  // 11
  }
  if (d.keys && d.keys->Pressed(kSysF12)) {  // 12
    settings.assistTick = settings.assistTick ? 0 : 1;
    SetStageMessage(message, settings.assistTick ? "Assist Ticks ON" : "Assist Ticks OFF", now, 2000);
  }
  ReadyAndGo(now);
  PlayersStep(now);   // 13, 14
  // Before EndSequence, so an ending found in this frame also starts its closing sequence in this
  // frame.
  EndConditions(now); // 15
  EndSequence(now);   // 16
  DrawHud(now);       // 17
  ++Report().frames;
  // A callback that returns false finishes the stage without presenting the frame it has just
  // seen.
  if (d.afterDraw && !d.afterDraw(now)) {
    state = kStageFinished;
    return;
  }
  Present();          // 18
}

// Fills the results, shows the closing screens and settles two answers: the return value and the
// caller's stage number. The results have to be filled before the notes are cleared further down.
int Stage::Leave() {
  LogWrite("Finished main game loop...\n");
  LogWrite("Unloading danger tile...\n");
  LogWrite("Unloading fade layer...\n");
  FreeHudImages(hud);
  background.Free();
  LogWrite("Freeing effects...\n");
  LogWrite("Unloading backgrounds...\n");
  LogWrite("Freeing BPM changes and Freezes...\n");
  // A pause holds all sound output, so it is lifted here before any closing screen wants to be
  // heard.
  if (timing.paused) {
    if (music && music->Channel()) music->Channel()->PauseOutput(false);
  }
  int dead = 0;
  if (!testPlay && musicError == 0) {
    LogWrite("Preparing stats for evaluation...\n");
    StageResultRules rules;
    rules.course = courseMode == 1;
    rules.livesCourse = LivesCourse();
    rules.repeatingCourse = setup.course.repeating;
    rules.stage = std::max(1, stage);
    rules.courseDancePoints = setup.course.dancePointTotal;
    bool anyAlive = false;
    for (int i = 0; i < 2; ++i) {
      PlayerSetup& p = players[i];
      if (!p.joined) continue;
      FillStageResult(p, setup.results[i], rules);
      // States 1 and 3 count as alive; a player who ran out of course lives was given state 2.
      // dead becomes 1 when no joined player is alive.
      if (p.playerState == 1 || p.playerState == 3) anyAlive = true;
    }
    dead = anyAlive ? 0 : 1;
  }
  LogWrite("Perform evaulation...?\n");
  LogPrintf("dead=%d,gameover=%d,giveup=%d\n", dead, settings.gameOver, giveUp);
  Report().dead = dead;

  // From 6 up there is no stage limit: a lost song sets the stage number back to 0 and play goes
  // on, without the game over screen.
  const bool limited = settings.maxStage < 6;
  const StageScreens& screens = setup.screens;
  bool failureStep = false;
  if (testPlay || musicError == 1 || musicError == 3) {
    // Nothing is evaluated.
  } else if (Normal() && dead && settings.gameOver == 1) {
    // A stage beyond the limit is an extra one. Failing it without giving up still leads to the
    // results below instead of the failure step.
    if (limited && stage > settings.maxStage && giveUp == 0) {
      giveUp = 0;
    } else {
      giveUp = 1;
      failureStep = true;
    }
  } else if (giveUp) {
    failureStep = true;
  }
  if (!testPlay && musicError != 1 && musicError != 3 && !failureStep) {
    if (demo) {
      failureStep = true;
    } else if (courseMode == 1 && !(stage == courseLength || dead)) {
      // The course simply continues.
    } else {
      // The music is stopped after the results screen, so a song that was not faded out can play
      // on underneath it.
      giveUp = screens.showResults ? screens.showResults() : 0;
      // The answer from the results screen counts only when nobody is alive.
      if (!dead) giveUp = 0;
      LogWrite("Stopping channel...\n");
      if (music) music->Stop();
      if (courseMode == 1) {
        if (screens.showCredits) screens.showCredits();
        giveUp = 1;
      } else if (limited) {
        const bool extra = screens.extraStageEarned && screens.extraStageEarned();
        // An extra stage comes before the limit check, so play goes on even after the last regular
        // stage. Otherwise, with maxStage 3, stage 2 goes on and stage 3 ends the game.
        if (extra) {
          giveUp = 0;
        } else if (!(giveUp == 0 && stage < settings.maxStage)) {
          if (screens.showGameOver) screens.showGameOver(dead);
          giveUp = 1;
        }
      } else {
        if (giveUp || dead) stage = 0;
        giveUp = 0;
      }
    }
  }
  if (failureStep) {
    // A single song without a stage limit starts over from stage 0 and returns 0. A demo is stage
    // 0 itself, so it takes the other branch and returns 1.
    if (Normal() && !limited && stage > 0) {
      giveUp = 0;
      stage = 0;
    } else {
      if (dead && Normal()) {
        LogWrite("Game over...\n");
        if (screens.showGameOver) screens.showGameOver(1);
      }
      giveUp = 1;
    }
  }
  LogWrite("Stopping channel...\n");
  if (music) music->Stop();
  music.reset();
  LogWrite("Freeing music and steps...\n");
  for (int i = 0; i < 2; ++i) {
    if (players[i].joined) players[i].chart.notes.clear();
  }
  LogWrite("Ending Main Game function...\n");
  Report().giveUp = giveUp;
  // Test play returns which restart was asked for, or its initial 1, and 0 after giving up.
  if (testPlay) return giveUp <= 0 ? testResult : 0;
  if (musicError != 0 && musicError != 2) return 0;
  return giveUp;
}

int Stage::Run() {
  if (!SetUp()) return 0;
  if (!SetUpMusic()) return 0;
  if (musicError == 1 || musicError == 3) {
    // No stage was played, so the caller's number goes back by one. Leave still runs to free the
    // images and clear the notes.
    --stage;
    Leave();
    return 0;
  }
  std::unique_ptr<SoundQueueThread> worker;
  if (d.movieThread) worker = std::make_unique<SoundQueueThread>();
  MusicChannel* channel = music->Channel();
  // RateForSpeed below works from this rate, so it has to be read first.
  timing.nativeRate = channel->NativeRate();
  if (firstCourseStage) {
    timing.lowestSpeed = timing.highestSpeed = timing.musicSpeed;
    timing.songPausedMark = false;
  } else {
    // A course keeps the marks of its earlier songs.
    timing.lowestSpeed = std::min(timing.musicSpeed, Report().lowestSpeed);
    timing.highestSpeed = std::max(timing.musicSpeed, Report().highestSpeed);
    timing.songPausedMark = Report().songPaused;
  }
  channel->SetRate(RateForSpeed(timing.nativeRate, timing.musicSpeed));
  // Playback begins silent here, ahead of the StartMusic call in Frame.
  channel->SetVolume(0);
  if (!music->Play()) {
    worker.reset();
    music->Stop();
    return 0;
  }
  if (testPlay && setup.testPlayMode == 3) {
    // Playing from a start time goes straight to judging, without ready and go.
    StartAtTime(timing, players, 2, *channel, setup.testStartMs);
    state = kStagePlaying;
  }
  if (testPlay) SetStageMessage(message, Format("KVR %s (test mode)", setup.versionText.c_str()), 0, 5000);
  // Starts the clock anew, so loading and a mismatch screen do not count as stage time.
  startClock = d.clock->Milliseconds();
  LogWrite("Starting main game...\n");
  while (state < kStageFinished) Frame();
  Report().endClock = Now();
  worker.reset();
  RememberedGap().adjustment = timing.gapAdjustment;
  Report().lowestSpeed = timing.lowestSpeed;
  Report().highestSpeed = timing.highestSpeed;
  Report().songPaused = timing.songPausedMark;
  // Handed back so that the next stage starts at the speed chosen during this one.
  setup.musicSpeed = timing.musicSpeed;
  return Leave();
}

}  // namespace

// The reference stays good, but the next stage's SetUp overwrites what it shows.
const StageReport& LastStageReport() { return Report(); }

// The next set-up then begins with an adjustment of 0 even for the same stage GAP.
void ForgetGapAdjustment() { RememberedGap() = GapMemory{}; }

// Reads the whole file into image. Returns 1 on success, 0 when memory runs out, and -1 for a file
// that is missing, empty or cut short; SetUpMusic ends the stage on 0 and shows error 3 on -1.
int ReadMusicImage(const std::string& path, std::vector<std::uint8_t>& image) {
  image.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // Also catches a failed tellg, which returns -1.
  if (size <= 0) return -1;
  try {
    image.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  in.read(reinterpret_cast<char*>(image.data()), size);
  if (in.gcount() != size) {
    // Part of a file is not handed on.
    image.clear();
    return -1;
  }
  return 1;
}

// digest is the sum worked out from the file itself and appears only for error 2. A number outside
// 1..3 gives no lines.
std::vector<std::string> MusicErrorLines(int error, const Song& song, const std::string& digest) {
  switch (error) {
    case 1:
      return {"No MP3/WAV/OGG file", "Please check the 'FILE' tag in the KVR file",
              "to ensure the path is correct, or put the file", "in the same directory as the KVR file.",
              song.group + "/" + song.songFile};
    case 2:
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

StageResult* GameStageResults() {
  static StageResult results[2];
  return results;
}

// Built on the first call and kept, so the music speed and course totals written by one stage are
// there for the next.
StageSetup& GameStageSetup() {
  static StageSetup setup = [] {
    StageSetup s;
    s.settings = &GameSettings();
    s.results = GameStageResults();
    return s;
  }();
  return setup;
}

int PlayGameStage(int& stage, int courseMode, int courseLength) {
  StageDevices devices = GameStageDevices();
  return PlayStage(stage, courseMode, courseLength, GameStageSetup(), devices);
}

int PlayStage(int& stage, int courseMode, int courseLength, StageSetup& setup, StageDevices& devices) {
  // Checked before Stage is built, because its constructor dereferences settings. The clock is the
  // one device that must be there; keys, sounds, steps and the callbacks are tested where they are
  // used.
  if (setup.players == nullptr || setup.results == nullptr || setup.settings == nullptr || devices.clock == nullptr)
    return 0;
  Stage s(stage, courseMode, courseLength, setup, devices);
  return s.Run();
}

}  // namespace kv
