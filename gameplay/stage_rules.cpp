/*
 * Runs a stage on one shared StagePlay, from setup through ready, playing, ending and finished.
 * Setup resets timing, then the players, then the judge. Each frame reads the keys that retime the
 * music, advances song time, and only then judges steps, tests the end conditions and runs the
 * closing fade, so every later step sees the same song position. The steps hand over through
 * play.state, whose values are compared by order, and the devices are optional, so a stage can run
 * without sound or keys.
 */
#include "gameplay/stage_rules.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "common/keymap.h"
#include "common/settings.h"
#include "gameplay/judge.h"
#include "gameplay/life.h"
#include "gameplay/player_play.h"
#include "gameplay/playfield_rules.h"
#include "gameplay/timing.h"
#include "input/menu_input.h"

namespace kv {
namespace {

constexpr double kEndPositionLead = 8.0;  // two beats after the last note
constexpr std::uint32_t kDemoLengthMs = 60000;

struct DifficultyLook {
  const char* name;
  std::int32_t colour;
};
constexpr DifficultyLook kDifficultyLooks[4] = {
    {"BASIC", 0xFFFF30}, {"TRICK", 0xE64A67}, {"MANIAC", 0x0FBD49}, {"S-MANIAC", 0x0FBD49}};

void PlaySound(const StageDevices& d, int id) {
  if (d.sounds) d.sounds->Effect(id);
}
// Announcer lines also obey the announcer setting, which plain effects ignore.
void PlayLine(const StagePlay& play, const StageDevices& d, int line) {
  if (d.sounds && play.settings.announcer) d.sounds->Announcer(line);
}

void SetUpJudge(StagePlay& play, int joined) {
  StageJudge& judge = play.judge;
  const Settings& settings = play.settings;
  // Starts from a fresh judge so that nothing of the last song remains; every field set below
  // depends on coming after this.
  judge = StageJudge{};
  judge.windows = WindowsFromSettings(settings);
  judge.autoPlay = settings.AutoPlayOn();
  judge.demo = play.demo;
  judge.nonstop = play.courseMode == 1;
  judge.batteryCourse = play.LivesCourse();
  judge.announcer = settings.announcer != 0;
  judge.testPlay = play.testPlay;
  judge.reviveOption = settings.revive != 0;
  judge.random = play.random;
  // The pool needs both players: with one joined it stays off whatever the revive option says.
  judge.revivePool = joined == 2;
  judge.lifeTable = MakeLifeTable(settings.difficulty, play.stage, settings.maxStage);
  const ComboColours& colours = play.setup.comboColours;
  // An empty list leaves the colours that StageJudge starts with.
  if (!colours.perfect.empty()) judge.perfectColours = colours.perfect;
  if (!colours.great.empty()) judge.greatColours = colours.great;
  judge.players = play.players;
  judge.playerCount = 2;
  judge.observer = play.setup.hooks.judgeObserver;
}

// Test-play restarts (F1, F2); true when the stage ends now.
bool ReadRestartKeys(StagePlay& play, StageKeys& k, std::uint32_t now) {
  const bool again = k.Pressed(kSysF1);
  // F1 wins when both keys go down in one frame.
  const bool fromStart = !again && k.Pressed(kSysF1 + 1);
  if (!again && !fromStart) return false;
  SetStageMessage(play.message, "Restarting...", now, 2000);
  play.state = kStageFinished;
  play.testRestart = again ? TestPlayRestart::FromStart : TestPlayRestart::FromStartTime;
  // The tempo is kept only if no tempo change has passed yet, since after one it would no longer
  // be the chart's starting tempo. Setup uses the kept value in place of startBpm.
  KeepTestPlayTempo(play.timing, play.carry.testPlayTempo);
  return true;
}

// True when a key moved the music against the chart (speed, tempo, GAP,
// pause), so that ticks asked for earlier would be off.
bool ReadSyncKeys(StagePlay& play, StageKeys& k, std::uint32_t now) {
  MusicChannel* channel = play.Channel();
  TimingState& timing = play.timing;
  bool retimed = false;
  auto show = [&](const SyncMessage& m) {
    // Set even when the press changes nothing, such as speeding up at 9. That costs little: the
    // pending ticks are dropped, and UpdateAssistTicks asks for them again later in the frame.
    retimed = true;
    if (!m.text.empty()) SetStageMessage(play.message, m.text, now, m.milliseconds);
  };
  if (k.Pressed(kSysF1 + 2)) show(ChangeMusicSpeed(timing, channel, -1));
  if (k.Pressed(kSysF1 + 3)) show(ChangeMusicSpeed(timing, channel, +1));
  constexpr double kTempoSteps[4] = {-0.5, 0.5, -0.02, 0.02};
  for (int i = 0; i < 4; ++i) {
    // The index picks both key and step: i = 2 is kSysF1 + 6 and lowers the tempo by 0.02 BPM.
    // These keys repeat while held, unlike the speed keys above.
    if (k.Repeated(kSysF1 + 4 + i, now)) show(ChangeTempo(timing, play.players, 2, kTempoSteps[i]));
  }
  if (k.Repeated(kSysF1 + 8, now)) show(ChangeGap(timing, channel, -5));
  if (k.Repeated(kSysF1 + 9, now)) show(ChangeGap(timing, channel, +5));
  if (k.Pressed(kSysPause)) {
    TogglePause(timing, channel);  // the channel pauses all sound output
    retimed = true;
  }
  return retimed;
}

// Ticks are asked for while the stage plays with the tick on, and dropped
// when it stops playing or the tick goes off.
void UpdateAssistTicks(StagePlay& play, const StageDevices& d) {
  if (d.ticks == nullptr) return;
  const MusicChannel* channel = play.Channel();
  const bool on = play.setup.runTime->assistTick != 0 && play.state == kStagePlaying && channel != nullptr;
  if (on) {
    ScheduleAssistTicks(play.assistTicks, play.players, 2, play.timing, *channel, *d.ticks);
  } else if (!play.assistTicks.pending.empty()) {
    CancelAssistTicks(play.assistTicks, play.players, *d.ticks);
  }
}

void GiveUp(StagePlay& play, std::uint32_t now) {
  play.state = kStageEnding;
  // Later calls stop here, so holding or repeating the key does not move the players' deathTime or
  // the moment they gave up.
  if (play.giveUp != 0) return;
  play.giveUp = 1;
  for (int i = 0; i < 2; ++i) {
    if (!play.players[i].joined) continue;
    play.players[i].done = 1;
    play.players[i].deathTime = static_cast<std::int32_t>(now);
  }
}

// The program is about to end (a quit request, or Escape in test play, which
// closes the program): the stage ends on this frame, with no fade to wait for.
void EndAtOnce(StagePlay& play, std::uint32_t now) {
  GiveUp(play, now);
  // Written after GiveUp, which sets the ending state and would otherwise undo it.
  play.state = kStageFinished;
}

void CheckEscape(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  if (d.keys == nullptr) return;
  // Tested before the focus, so a quit request works while another window is in front.
  if (d.keys->QuitRequested()) {
    EndAtOnce(play, now);
    return;
  }
  if (!d.keys->HasFocus()) return;
  if (d.keys->Pressed(kSysEscape)) {
    if (play.testPlay) {
      EndAtOnce(play, now);
      return;
    }
    GiveUp(play, now);
  }
  if (!play.demo) return;
  const std::uint32_t buttons = d.keys->MenuButtons(now);
  // The shift binds tighter than the |, so this is player 1's two buttons plus the same two moved
  // to player 2's bits. Either player can leave the demo, which otherwise ends by itself once the
  // clock is past 60000 ms.
  const std::uint32_t confirm = kMenuStart | kMenuUpRight | (kMenuStart | kMenuUpRight) << kMenuPlayer2Shift;
  if ((buttons & confirm) || now > kDemoLengthMs) GiveUp(play, now);
}

// Codes 23 to 32 map in order onto consecutive combo effects: 25 plays kSfxCombo100 + 2. Codes 100
// to 103 are announcer lines and so fall silent with the announcer off. A code outside these cases
// plays nothing.
void PlayAnnouncement(const StagePlay& play, const StageDevices& d, int code) {
  if (code >= 23 && code <= 32) PlaySound(d, kSfxCombo100 + (code - 23));
  else if (code == 33) PlaySound(d, kSfxComboCont);
  else if (code == kAnnounceComboEnd) PlaySound(d, kSfxComboEnd);
  else if (code >= 100 && code <= 103) PlayLine(play, d, kLineDanger + (code - 100));
}

// Step input, notes finished, judgement and the frame's announcement.
void PlayersStep(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  StageJudge& judge = play.judge;
  BeginJudgeFrame(judge, now);
  judge.ending = play.state == kStageEnding;
  for (int i = 0; i < 2; ++i) {
    PlayerPlay& p = play.players[i];
    if (!p.joined) continue;
    if (!play.demo && d.steps) ReadStepInput(p, *d.steps, now, &play.pressStamps);
    FinishNotes(p, judge, play.timing, now);
    // Input and finished notes are handled above even when this is skipped, so the held flags stay
    // current through the ready phase and a pause.
    if (play.state == kStagePlaying && !p.done && !play.timing.paused) JudgePlayer(p, judge, play.timing, now);
    ChooseAnnouncement(p, judge, now);
  }
  // Closes the frame once for both players and gives a single code, so two players never start two
  // announcements at once. The sound flags are read after it for the same reason.
  const int code = FinishJudgeFrame(judge, play.timing.position < play.timing.lastNotePosition, now);
  if (judge.sounds.loseLife) PlaySound(d, kSfxLoseLife);
  if (judge.sounds.cheer) PlaySound(d, kSfxCheer);
  if (judge.sounds.boo) PlaySound(d, kSfxBoo);
  PlayAnnouncement(play, d, code);
}

void ReadyAndGo(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  if (play.state >= kStagePlaying) return;
  const TimingState& timing = play.timing;
  // The start position lies 3500 ms of chart time before the earliest first note. Until it is
  // passed the stage waits, and a frame that crossed a tempo change waits one more. If the very
  // first frame is already past it, the ready cue is skipped and play begins directly.
  if (timing.position <= timing.startPosition || timing.tempoChangeFrame) {
    if (!play.readyPlayed) {
      play.readyPlayed = true;
      PlaySound(d, kSfxCheer);
      if (play.firstCourseStage) PlayLine(play, d, kLineReady);
    }
    return;
  }
  if (play.state == kStageReady) {
    play.goTime = now;
    play.goGiven = true;
    play.judge.lastAnnouncementTime = now + 1;
    if (play.firstCourseStage) PlayLine(play, d, kLineGo);
    play.state = kStagePlaying;
  }
}

void Finish(PlayerPlay& p, std::uint32_t now) {
  p.done = 1;
  p.deathTime = static_cast<std::int32_t>(now);
}

void EndConditions(StagePlay& play, std::uint32_t now) {
  if (play.state >= kStageEnding) return;
  const TimingState& timing = play.timing;
  // Test play ends after its last note as a stage does: a chart that runs
  // past its music would otherwise leave the author before an empty lane.
  if (!timing.insideStop && !timing.paused &&
      timing.position > timing.lastNotePosition + kEndPositionLead && (!play.LivesCourse() || timing.musicEnded)) {
    // With the last note at position 400 this is reached past 408. A stop or a pause holds it
    // back, and a course with lives also waits for the music to end.
    play.state = kStageEnding;
  }
  if (play.LivesCourse()) {
    bool anyLives = false;
    for (int i = 0; i < 2; ++i) {
      PlayerPlay& p = play.players[i];
      if (!p.joined) continue;
      // The done test makes this happen once per player, so the survived time is not overwritten
      // on later frames.
      if (p.batteryLives <= 0 && !p.done) {
        p.life = 0;
        p.playerState = 2;
        Finish(p, now);
        // The earlier songs' time plus the place in this one: 180000 ms and 42000 ms give 222000.
        p.courseTimeSurvived = static_cast<std::int32_t>(play.setup.course.elapsedMs + CurrentMusicTime(timing));
      }
      if (p.batteryLives > 0) anyLives = true;
    }
    // One player with lives left keeps the stage going for both.
    if (!anyLives) play.state = kStageEnding;
  } else if (play.Normal() && play.settings.gameOver == 1 && play.judge.highestLife <= 0) {
    for (int i = 0; i < 2; ++i) {
      if (play.players[i].joined && !play.players[i].done) Finish(play.players[i], now);
    }
    play.state = kStageEnding;
  }
}

void StartEndSequence(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  play.endStarted = true;
  play.endTime = now;
  bool anyAlive = false;
  for (int i = 0; i < 2; ++i) anyAlive = anyAlive || (play.players[i].joined && !play.players[i].done);
  if (anyAlive && play.judge.highestLife > 900) PlaySound(d, kSfxCheer);
  if (!play.testPlay && play.judge.highestLife <= 0) {
    if (play.music) play.music->Stop();
    // A failed stage falls silent at once and waits longer before fading. Ending at 90000 without
    // giving up, it fades from 91500 and finishes at 94000.
    play.fadeStart = static_cast<std::int64_t>(play.endTime) + (play.giveUp ? 500 : 1500);
  } else {
    play.fadeStart = static_cast<std::int64_t>(play.endTime) + 500;
  }
}

void EndSequence(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  if (play.state != kStageEnding) return;
  if (!play.endStarted) StartEndSequence(play, d, now);
  MusicChannel* channel = play.Channel();
  const std::int64_t sinceEnd = static_cast<std::int64_t>(now) - play.endTime;
  const bool fadesMusic = play.testPlay || play.demo || play.giveUp || play.CourseGoesOn();
  if (fadesMusic && play.judge.highestLife > 0 && channel != nullptr && sinceEnd > 500) {
    // The volume drops by 1 every 15 ms after the first half second: 50 at 1250 ms, 0 at 2000 ms.
    // The lower bound stops it going negative on the frames that remain until the stage finishes.
    channel->SetVolume(static_cast<int>(std::max<std::int64_t>(0, 100 - (sinceEnd - 500) / 15)));
  }
  const std::int64_t t = static_cast<std::int64_t>(now);
  if (t >= play.fadeStart && t - play.fadeStart >= 2500) play.state = kStageFinished;
}

// Timing model, note heights, music start, stops and tempo changes.
void AdvanceTiming(StagePlay& play, std::uint32_t now) {
  TimingState& timing = play.timing;
  MusicChannel* channel = play.Channel();
  // The heights below need song time, baseY and pixelsPerMs from the same tempo segment. They are
  // therefore computed after this update but before stops and tempo changes rewrite those values.
  UpdateSongTime(timing, now, channel);
  for (int i = 0; i < 2; ++i) {
    PlayerPlay& p = play.players[i];
    if (!p.joined) continue;
    if (!p.done) p.lastNoteOnScreen = UpdateNoteHeights(p, NoteHeightTime(timing), p.firstLiveNote, p.chart.Count());
    else FadeFinishedPlayer(p, now);
  }
  // When the stage GAP and its adjustment add up to less than 0, StartMusic may decline because
  // the chart runs ahead, so it is tried each frame until it switches musicMode on.
  if (!timing.musicMode && channel != nullptr) StartMusic(timing, *channel);
  // Warps are taken only in here, along with tempo changes that precede a due stop. Applying the
  // remaining changes first could pass one that lies beyond a due warp.
  play.stopShift = ApplyStops(timing, play.players, 2);
  ApplyTempoChanges(timing, play.players, 2);
}

}  // namespace

void SetStageMessage(StageMessage& message, std::string text, std::uint32_t now, std::uint32_t duration) {
  message.text = std::move(text);
  message.time = now;
  message.duration = duration;
}

// The song clock runs on past the music's end (in silence) until the stage
// ends, and the timer and the lyrics with it.
double StagePlay::MusicTimeMs() const { return timing.musicMode ? CurrentMusicTime(timing) : 0.0; }

void SetUpStagePlayers(StagePlay& play) {
  StageCarryOver& carry = play.carry;
  // Zero means no kept tempo, and the chart's own startBpm is used.
  const double keptTempo = play.testPlay ? carry.testPlayTempo : 0.0;
  const TempoLists& lists = play.tempo;
  TimingState& timing = play.timing;
  // Set before ResetTiming, which carries this one field over and clears the rest of the timing
  // state.
  timing.framesPerColumn = play.arrows.framesPerColumn > 0 ? play.arrows.framesPerColumn : 16;
  // The GAP adjustment is kept while the same stage GAP is loaded again.
  if (!carry.gapKnown || carry.stageGap != lists.stageGap) carry.gapAdjustment = 0;
  carry.gapKnown = true;
  carry.stageGap = lists.stageGap;
  ResetTiming(timing, lists, keptTempo > 0 ? keptTempo : lists.startBpm, carry.gapAdjustment, 0,
              play.setup.musicSpeed, play.players, 2);
  int joined = 0;
  const StageCourse& course = play.setup.course;
  for (int i = 0; i < 2; ++i) {
    PlayerPlay& p = play.players[i];
    if (!p.joined) continue;
    ++joined;
    ResetPlayState(p, play.firstCourseStage, play.stage <= 1);
    SetUpPlayfield(p);
    // Keeps the index inside the four looks: a difficulty of 5 shows as S-MANIAC.
    const int diff = std::clamp(p.difficulty, 0, 3);
    p.difficultyName = kDifficultyLooks[diff].name;
    p.difficultyColour = kDifficultyLooks[diff].colour;
    if (play.courseMode == 1) {
      // Lives carry over from song to song; the course sets them at its start.
      if (play.LivesCourse()) {
        p.batteryLives = play.firstCourseStage ? course.batteryLives : course.playerLives[static_cast<std::size_t>(i)];
      }
      // A course value of 0 leaves the player's own setting in place.
      if (course.comboType) p.comboType = course.comboType;
      if (course.comboThreshold) p.comboThreshold = course.comboThreshold;
    }
  }
  // This adds to the stored total, so setup must run once per song. 180000 ms with a previous song
  // of 95000 becomes 275000, the base for the survived time in EndConditions.
  if (play.courseMode == 1 && play.stage > 1) play.setup.course.elapsedMs += course.previousSongMs;
  SetUpJudge(play, joined);
  play.state = kStageReady;
  play.giveUp = 0;
  play.musicError = 0;
}

bool RunStageRules(StagePlay& play, const StageDevices& d, std::uint32_t now) {
  play.now = now;
  if (play.testPlay && d.keys && ReadRestartKeys(play, *d.keys, now)) return false;
  // The ticks test stands last so that the sync keys still work without a tick device. Reading
  // them before AdvanceTiming lets a new speed, tempo or GAP count in this same frame.
  if (d.keys && ReadSyncKeys(play, *d.keys, now) && d.ticks) CancelAssistTicks(play.assistTicks, play.players, *d.ticks);
  AdvanceTiming(play, now);
  CheckEscape(play, d, now);
  for (int i = 0; i < 2; ++i) {
    if (play.players[i].joined) UpdateReceptors(play.players[i], play.timing, now);
  }
  if (d.keys && d.keys->Pressed(kSysF12)) {
    std::uint8_t& tick = play.setup.runTime->assistTick;
    // Flips the shared run-time setting, which UpdateAssistTicks reads further down, so the ticks
    // start or stop in this frame.
    tick = tick ? 0 : 1;
    SetStageMessage(play.message, tick ? "Assist Ticks ON" : "Assist Ticks OFF", now, 2000);
  }
  ReadyAndGo(play, d, now);
  PlayersStep(play, d, now);
  // Comes before the ticks and the end sequence, so a stage that ends here drops its pending ticks
  // and starts its fade timing without losing a frame.
  EndConditions(play, now);
  UpdateAssistTicks(play, d);
  EndSequence(play, d, now);
  // True even on the frame that finishes the stage; the caller learns of the end from play.state.
  return true;
}

}  // namespace kv
