/*
 * Takes a finished stage from grading to saved records. ShowResults turns the setup into a
 * context, and RunScreen grades both players first, because the tally, the announcer and the drawn
 * frame all depend on that verdict. The screen loop then drives ResultsRun, which advances the
 * ResultsTally, and ResultsDraw, which only reads it to paint. When the screen ends, changed
 * system records are saved, and a second RunScreen with the stage number raised by 10 may show the
 * sums of the stages. ShowGameResults enters the same path with a setup filled from the stage and
 * the library.
 */
#include "screens/results_screen.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "common/keymap.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song.h"
#include "library/song_table.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "screens/results_view.h"
#include "screens/screen_loop.h"
#include "stage/stage.h"

namespace kv {
namespace {

// The announcer: a grade comment or the new-record sample at once; after an
// extra stage the siren first, then the comment once the siren has ended.
class ResultsAnnouncer {
 public:
  // Both arguments are kept by reference, so the verdict and the sounds must outlive the
  // announcer; RunScreen holds them in its own scope until the loop has returned.
  ResultsAnnouncer(const ResultsVerdict& verdict, ScreenSounds& sounds) : verdict_(verdict), sounds_(sounds) {}

  void Start() {
    switch (verdict_.announcer) {
      case AnnouncerChoice::kWarningThenExtra:
      case AnnouncerChoice::kWarningThenBonus:
        // done_ stays false here, which leaves the comment to Frame once the siren has stopped.
        Effect(kSfxWarning);
        break;
      case AnnouncerChoice::kNewRecordSample:
        Effect(kSfxNewRecord);
        done_ = true;
        break;
      case AnnouncerChoice::kGradeLine:
        Line(verdict_.announcerLine);
        done_ = true;
        break;
      case AnnouncerChoice::kNone:
        done_ = true;
        break;
    }
  }

  void Frame() {
    if (done_) return;
    // The comment waits as long as the siren is reported playing. If the siren is not playing at
    // all, the comment comes on the next frame instead of being held back.
    if (sounds_.EffectPlaying(kSfxWarning)) return;
    done_ = true;
    // Only the two warning choices can reach this line, since Start sets done_ for the others;
    // what is not the extra stage is therefore the bonus stage.
    Line(verdict_.announcer == AnnouncerChoice::kWarningThenExtra ? kLineEvalExtra : kLineEvalBonus);
  }

 private:
  void Effect(int id) { sounds_.Effect(id); }
  void Line(int line) {
    // A negative line means that there is no folder to play, as with the verdict's default of -1.
    if (line >= 0) sounds_.Announcer(line);
  }

  const ResultsVerdict& verdict_;
  ScreenSounds& sounds_;
  bool done_ = false;
};

void LoadBanners(Skin& skin, ResultsImages& images, const ResultsContext& context, const ResultsSetup& setup) {
  if (IsFinalTally(context)) {
    // One player's history is enough for the banners: player 1's when joined, otherwise player
    // 2's.
    const PlayerChoice& p = context.players[0].joined ? context.players[0] : context.players[1];
    // Stage 13 gives 13 - 10 = 3 banners. The cap of 7 keeps the loop inside the stage history.
    const int stages = std::min(context.stage - kFinalTallyOffset, kStageHistoryLength);
    for (int s = 0; s < stages; ++s) {
      const Song* song = setup.songAt ? setup.songAt(p.stageHistory[s].SongIndex()) : nullptr;
      if (song != nullptr) images.banners.push_back(SongBanner(skin, *song));
    }
  } else if (context.mode == 1) {
    images.banners.push_back(CourseBanner(skin, context.course.name));
  } else if (context.song != nullptr) {
    images.banners.push_back(SongBanner(skin, *context.song));
  }
}

ResultsContext ContextOf(ResultsSetup& setup, int mode, int stage) {
  ResultsContext context;
  context.players = setup.players;
  context.song = setup.song;
  context.songIndex = setup.songIndex;
  context.mode = mode;
  context.stage = stage;
  // Without settings the rules come from a default Settings, so the screen still gets a stage
  // limit and a time limit.
  context.rules = ResultsRulesFrom(setup.settings ? *setup.settings : Settings{}, setup.timeLimitSeconds);
  context.conditions = setup.conditions;
  context.course = setup.course;
  context.profileEntry = setup.profileEntry;
  context.saveProfile = setup.saveProfile;
  context.random = setup.random;
  context.profiles = setup.profiles;
  return context;
}

// The tally as the loop runs it. The buttons read after a frame are judged
// at that frame's time, the one the players saw; the announcer goes on each
// frame.
class ResultsRun {
 public:
  ResultsRun(ResultsTally& tally, ResultsAnnouncer& announcer, ScreenSounds& sounds, ResultsReport& report)
      : tally_(tally), announcer_(announcer), sounds_(sounds), report_(report) {}

  void Frame(std::uint32_t now, std::uint32_t buttons) {
    // The first call has no frame behind it, so its buttons are not judged. If a frame is shown at
    // 16 ms and the next call comes at 33 ms, the new buttons are judged at 16 ms.
    if (shown_) {
      done_ = tally_.Frame(shownAt_, buttons);
      if (tally_.TimerTick()) sounds_.Effect(kSfxTimer);
      // Leaving here keeps the ending call out of the frame count and stops the announcer from
      // starting a line as the screen closes.
      if (done_) return;
    }
    announcer_.Frame();
    ++report_.frames;
    shown_ = true;
    shownAt_ = now;
  }
  bool Done() const { return done_; }
  int InputMode() const { return kMenuModeJoined; }

 private:
  ResultsTally& tally_;
  ResultsAnnouncer& announcer_;
  ScreenSounds& sounds_;
  ResultsReport& report_;
  bool shown_ = false;
  std::uint32_t shownAt_ = 0;
  bool done_ = false;
};

struct ResultsDraw {
  Skin& skin;
  ResultsFrame& frame;
  void Draw(const ResultsRun&, std::uint32_t now) {
    frame.elapsedMs = now;
    DrawResultsFrame(skin, frame);
  }
};

// One screen: returns the verdict; the loop ends on Start, Escape or the time limit.
ResultsVerdict RunScreen(StageResult results[2], ResultsContext& context, ResultsSetup& setup, ResultsReport& report,
                         ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  const KeyMap keys = setup.keys ? *setup.keys : DefaultKeyMap();
  // Grading runs even when nothing is drawn, and it changes records, profiles and history, so it
  // must happen once per screen. The images and the tally below come after it.
  ResultsVerdict verdict = EvaluateResults(results, context, keys);
  ResultsImages images;
  if (devices.draw) {
    LoadResultsImages(skin, images);
    LoadBanners(skin, images, context, setup);
  }
  ReadMenuButtonsFor(devices, context.players[0], context.players[1]);

  ResultsTally tally(context.rules, context.mode, {verdict.players[0].active, verdict.players[1].active});
  ScreenSounds& sounds = SoundsOf(devices);
  ResultsAnnouncer announcer(verdict, sounds);
  announcer.Start();
  ResultsFrame frame;
  // The frame holds pointers to locals of this function and to the caller's results; it must not
  // be used after the loop returns.
  frame.verdict = &verdict;
  frame.results = results;
  frame.players = context.players;
  frame.tally = &tally;
  frame.images = &images;
  frame.mode = context.mode;
  frame.finalTally = IsFinalTally(context);
  frame.livesCourse = context.mode == 1 && context.course.livesCourse;
  // The percentage takes the grade's place only in a lives course that has dance points to divide
  // by; a total of 0 leaves the grade.
  frame.coursePercentShown = frame.livesCourse && context.course.dancePointTotal > 0;
  frame.songsPlayed = context.stage;
  frame.profiles = setup.profiles;
  ResultsRun run(tally, announcer, sounds, report);
  ResultsDraw view{skin, frame};
  // The results screen shows no frame-rate count.
  ScreenDevices resultsDevices = devices;
  // The flag is cleared on a copy, so the caller's devices keep their own setting for the screens
  // that follow.
  resultsDevices.showFrameRate = false;
  RunScreenLoop(run, view, resultsDevices);
  if (tally.TimedOut()) report.timedOut = true;
  FreeResultsImages(images);
  return verdict;
}

}  // namespace

int ShowResults(StageResult results[2], int mode, int stage, ResultsSetup& setup, ScreenDevices& devices) {
  ResultsReport unkept;
  ResultsReport& report = setup.report ? *setup.report : unkept;
  // The report is reset before the checks below, so an early return cannot leave the answers of an
  // earlier screen in it.
  report = ResultsReport{};
  if (setup.players == nullptr || results == nullptr || devices.clock == nullptr) return 0;
  ResultsContext context = ContextOf(setup, mode, stage);
  const ResultsVerdict verdict = RunScreen(results, context, setup, report, devices);
  report.verdict = verdict;
  if (verdict.anyNewRecord && setup.systemRecords != nullptr) {
    RecordsSet& records = *setup.systemRecords;
    if (setup.saveRecords) {
      setup.saveRecords(records);
    } else {
      SaveRecords(records);
    }
    report.recordsSaved = true;
  }
  if (FinalTallyFollows(context, verdict)) {
    for (int i = 0; i < 2; ++i) {
      // The sums overwrite the caller's results for joined players. This is done only after the
      // first screen has been graded and its verdict copied to the report.
      if (setup.players[i].joined) results[i] = FinalTallySums(setup.players[i], stage);
    }
    ResultsContext tallyContext = ContextOf(setup, mode, stage + kFinalTallyOffset);
    report.finalTally = RunScreen(results, tallyContext, setup, report, devices);
    report.finalTallyShown = true;
  }
  // The answer rests on the stage's own verdict; the Final Tally has its own in the report and
  // does not change it.
  report.answer = verdict.announcerGrade == kGradeFailed ? 1 : 0;
  return report.answer;
}

}  // namespace kv

namespace kv {

PlayConditions PlayConditionsOf(const StageReport& report, const Settings& settings) {
  PlayConditions c;
  c.autoPlay = settings.AutoPlayOn();
  // Speed 5 is the unchanged speed. Both extremes are tested because a stage that went from 5 to 7
  // and back still has a highest speed of 7.
  c.speedChanged = report.lowestSpeed != 5 || report.highestSpeed != 5;
  c.paused = report.songPaused;
  return c;
}

ResultsSetup GameResultsSetup(Skin& skin, const StageSetup& stage, GameLibrary& library, const KeyMap& keys) {
  ResultsSetup setup;
  setup.players = stage.players;
  setup.song = stage.song;
  const SongTable& table = library.table;
  // The index comes from pointer distance, which has a meaning only inside the table's own array.
  // A song held elsewhere fails the range test and keeps the index -1.
  if (stage.song != nullptr && !table.songs.empty() && stage.song >= table.songs.data() &&
      stage.song < table.songs.data() + table.songs.size()) {
    setup.songIndex = static_cast<int>(stage.song - table.songs.data());
  }
  // The table is captured by reference, so the library must outlive the setup. An index outside
  // the table gives null, and the banner loop then skips that stage.
  setup.songAt = [&table](int index) -> const Song* {
    const SongTable& songs = table;
    if (index < 0 || index >= static_cast<int>(songs.songs.size())) return nullptr;
    return &songs.songs[static_cast<std::size_t>(index)];
  };
  setup.settings = stage.settings;
  setup.keys = &keys;
  setup.timeLimitSeconds = skin.record.resultsTimeLimit;
  setup.conditions = PlayConditionsOf(stage.report, setup.settings != nullptr ? *setup.settings : Settings{});
  setup.course.livesCourse = stage.course.livesCourse;
  setup.course.repeating = stage.course.repeating;
  setup.course.dancePointTotal = stage.course.dancePointTotal;
  setup.course.name = stage.course.name;
  setup.course.systemEntry = stage.course.systemEntry;
  setup.course.playerEntries = stage.course.playerEntries;
  setup.systemRecords = &library.systemRecords;
  setup.profiles = &library.profiles;
  return setup;
}

int ShowGameResults(const StageSetup& stageSetup, int mode, int stage, GameLibrary& library, ResultsReport& report,
                    const KeyMap& keys, ScreenDevices& devices) {
  Skin& skin = SkinOf(devices);
  ResultsSetup setup = GameResultsSetup(skin, stageSetup, library, keys);
  setup.report = &report;
  // Without a random source the function stays empty, and the evaluation then takes 0 for every
  // draw.
  if (devices.random) setup.random = devices.random->Draws();
  return ShowResults(stageSetup.results, mode, stage, setup, devices);
}

}  // namespace kv
