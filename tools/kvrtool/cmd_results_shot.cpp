// kvrtool results-shot: runs the results screen on the dummy video driver
// with a simulated clock over a made-up two-player play of a demo song, and
// saves the frame drawn at the given screen time as a PNG. Nothing in the
// game folder is written (records and profiles go to throw-away copies).
#include <FreeImage.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/keymap.h"
#include "common/settings.h"
#include "common/text.h"
#include "gameplay/player_choice.h"
#include "gameplay/stage_result.h"
#include "input/menu_input.h"
#include "library/records.h"
#include "library/song.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/results_screen.h"
#include "screens/screen_loop.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/screen_capture.h"

namespace {

constexpr const char* kUsage =
    "results-shot OUT.png [GAME_FOLDER] [--ms N] [--stage N] [--max-stage N] [--one] [--fail] [--percent] "
    "[--final] [--record] [--course plain|lives|endless] [--mines HIT1,HIT2]";


// Builds a result from the values that matter to the picture. The counts go in by grade number, 0
// to 4, and the chart totals are fixed at 14 freezes and 30 jumps, so the freeze count passed in
// should not exceed 14. The running total is twice the score: 28415250 gives 56830500.
kv::StageResult Play(std::array<int, 5> counts, int ok, int combo, int life, int dancePoints, int maxDancePoints,
                     double score) {
  kv::StageResult r;
  for (int k = 0; k < 5; ++k) r.Count(k) = counts[k];
  r.FreezeOk() = ok;
  r.MaxCombo() = combo;
  r.LifeLeft() = life;
  r.DancePoints() = dancePoints;
  r.MaxDancePoints() = maxDancePoints;
  r.ChartFreezes() = 14;
  r.ChartJumps() = 30;
  r.JumpsCompleted() = 24;
  r.SetScore(score);
  r.SetRunningTotal(score * 2);
  return r;
}

// The defaults describe stage 2 of 3 with both players, photographed 2000 ms into the screen.
struct Options {
  std::string out;
  std::string folder;
  std::uint32_t ms = 2000;
  int stage = 2;
  int maxStage = 3;
  std::string course;  // empty: a normal game
  // Mines hit per player in a chart of 40 mines; -1: a chart without mines.
  std::array<int, 2> minesHit = {-1, -1};
  bool one = false, fail = false, percent = false, finalTally = false, record = false;
};

// Options may stand anywhere among the plain words, which are gathered and counted at the end: one
// is the output file, a second is the game folder. False makes the caller print the usage text.
bool ParseOptions(const std::vector<std::string>& args, Options& o) {
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--ms" && more) {
      o.ms = static_cast<std::uint32_t>(std::atoi(args[++i].c_str()));
    } else if (a == "--stage" && more) {
      o.stage = std::atoi(args[++i].c_str());
    } else if (a == "--max-stage" && more) {
      o.maxStage = std::atoi(args[++i].c_str());
    } else if (a == "--course" && more) {
      o.course = args[++i];
      if (o.course != "plain" && o.course != "lives" && o.course != "endless") return false;
    } else if (a == "--mines" && more) {
      // "3,12", or "3,-" when player 2's chart had no mines.
      const std::string value = args[++i];
      const std::size_t comma = value.find(',');
      if (comma == std::string::npos) return false;
      const std::string parts[2] = {value.substr(0, comma), value.substr(comma + 1)};
      // A lone "-" becomes -1, the mark for no mines. Other negative numbers are raised to 0 so
      // they cannot be mistaken for that mark: "3,-" gives 3 and -1, "3,-5" gives 3 and 0.
      for (int k = 0; k < 2; ++k) o.minesHit[k] = parts[k] == "-" ? -1 : std::max(0, std::atoi(parts[k].c_str()));
    } else if (a == "--one") {
      o.one = true;
    } else if (a == "--fail") {
      o.fail = true;
    } else if (a == "--percent") {
      o.percent = true;
    } else if (a == "--final") {
      o.finalTally = true;
    } else if (a == "--record") {
      o.record = true;
    } else if (!a.empty() && a[0] == '-') {
      // An option that needs a value but stands last on the line also arrives here.
      return false;
    } else {
      plain.push_back(a);
    }
  }
  if (plain.empty() || plain.size() > 2) return false;
  // Made absolute now because the caller may change the working folder later, and a relative name
  // would then point into the game folder.
  o.out = std::filesystem::absolute(plain[0]).string();
  if (plain.size() > 1) o.folder = plain[1];
  // Text that is not a number reads as 0 through atoi, so "--stage abc" is refused here as well.
  return o.stage >= 1;
}

kv::Song DemoSong() {
  kv::Song song;
  song.group = "Kelvara Demo";
  song.folder = "First Steps";
  song.title = "First Steps";
  song.artist = "Kelvara";
  song.bannerFile = "banner.png";
  for (auto& chart : song.radar) chart = {72.0, 55.0, 40.0, 60.0, 35.0};
  return song;
}

int RunResultsShot(const std::vector<std::string>& args) {
  Options o;
  if (!ParseOptions(args, o)) {
    std::fprintf(stderr, "usage: kvrtool %s\n", kUsage);
    return 2;
  }
  if (!o.folder.empty()) {
    std::error_code error;
    std::filesystem::current_path(o.folder, error);
    if (error) {
      std::fprintf(stderr, "kvrtool results-shot: cannot enter '%s'\n", o.folder.c_str());
      return 1;
    }
  }
  // Must be set before the window is opened, when SDL picks its driver. The final 0 keeps a driver
  // already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  kv::Settings settings;
  settings.maxStage = static_cast<std::uint8_t>(o.maxStage);
  settings.timeLimit = 1;
  kv::Video display;
  kv::OpenAppWindow(display, true, false);
  kv::AppWindow window;
  kv::VideoOptions video;
  video.colourDepth = 32;
  if (kv::Window_Init(display, window, video) != 0) {
    std::fprintf(stderr, "kvrtool results-shot: Could not initialize video surface\n");
    return 1;
  }
  kv::BuildSkinList(settings);
  kv::Skin skin;
  skin.video = &display;
  kv::UseSkin(skin, kv::FieldText(settings.skinName, kv::kSettingsNameWidth));
  kv::ResetFont(skin.font);
  kv::LoadMainFont(skin.video, skin.font, skin.Name());
  kv::LoadImages(skin, 0);
  kv::EnsureAllSkinSheets(skin);  // the pictures show every image

  std::array<kv::PlayerChoice, 2> players;
  for (int i = 0; i < 2; ++i) {
    players[i].playerNumber = static_cast<std::uint8_t>(i + 1);
    // Player 1 is in every picture; --one leaves player 2 out, though a result is still filled in
    // for that slot.
    players[i].joined = (i == 0 || !o.one) ? 1 : 0;
    players[i].difficulty = i == 0 ? 2 : 1;
    // An AA on MANIAC would earn the extra stage instead of the Final Tally.
    if (o.finalTally) players[i].difficulty = i == 0 ? 1 : 0;
  }
  players[0].modifiers[kv::kModSpeed] = kv::kSpeed2x;
  players[0].modifiers[kv::kModScroll] = kv::kReverse;
  players[1].modifiers[kv::kModAppear] = kv::kHidden;
  std::array<kv::StageResult, 2> results = {
      Play({312, 40, 6, 1, 2}, 12, 205, o.fail ? 0 : 720, 700, 736, 28415250),
      Play({250, 80, 20, 5, 8}, 10, 96, o.fail ? 0 : 410, 560, 736, 19774000)};
  // Player 1 a little late and steady, player 2 early and scattered.
  for (double offset : {9.0, 14.0, 12.0, 13.0}) results[0].pressOffsets.Add(offset);
  // The offsets average 12 for player 1 and -16 for player 2, so the two pictures show opposite
  // signs.
  for (double offset : {-30.0, 2.0, -12.0, -24.0}) results[1].pressOffsets.Add(offset);
  for (int i = 0; i < 2; ++i) {
    if (o.minesHit[i] < 0) continue;
    // The total grows with the hits so that it is not exceeded: 12 hits are shown against 40
    // mines, 50 hits against 50.
    results[i].ChartMines() = std::max(40, o.minesHit[i]);
    results[i].MinesHit() = o.minesHit[i];
  }
  if (o.finalTally) {
    // Earlier stages of the game, as their screens would have kept them.
    for (auto& p : players) {
      // Fills one entry for each stage before the current one, up to the length of the history.
      // With --stage 3 the scores are 20000000 and 21000000; with --stage 1 there are none.
      for (int s = 0; s < o.stage - 1 && s < kv::kStageHistoryLength; ++s) {
        p.stageHistory[s] = Play({200 + 10 * s, 30, 8, 2, 3}, 9, 120, 600, 480, 560, 20000000 + 1000000 * s);
        p.stageHistory[s].SongIndex() = 0;
      }
    }
  }
  kv::Song song = DemoSong();
  kv::RecordEntry entry;
  entry.key = "Kelvara Demo\\First Steps";
  // The stored best score lies above both made-up scores, so neither beats it. The entries cover
  // difficulties 2 and 1, the ones played without --final. With --record the entry stays empty.
  if (!o.record) {
    kv::RecordSub best;
    best.style = 4;
    best.difficulty = 2;
    best.bestScore = 99999999;
    best.bestGrade = 1;
    best.mostStages = 1;
    entry.subs.push_back(best);
    best.difficulty = 1;
    entry.subs.push_back(best);
  }
  // The song keeps a pointer, so the entry has to live until the results screen has returned.
  song.systemRecord = &entry;
  kv::RecordsSet scratch;

  kv::SimulatedClock clock(1000);
  kv::ResultsSetup setup;
  setup.players = players.data();
  setup.song = &song;
  setup.songIndex = 0;
  setup.songAt = [&song](int) { return &song; };
  setup.settings = &settings;
  setup.systemRecords = &scratch;
  // Answers 1 without writing, as the profile callback below does, which keeps the game folder
  // unchanged.
  setup.saveRecords = [](kv::RecordsSet&) { return 1; };
  setup.saveProfile = [](const kv::Profile&) { return 1; };
  // A constant in place of chance, so the same options give the same picture.
  setup.random = [] { return 0; };
  const int mode = o.course.empty() ? 0 : 1;
  kv::RecordEntry courseEntry;
  if (mode == 1) {
    setup.course.name = "Demo Course";
    // Both "lives" and "endless" count as lives courses; "endless" also repeats, and "lives" alone
    // gets a dance point total.
    setup.course.livesCourse = o.course != "plain";
    setup.course.repeating = o.course == "endless";
    setup.course.dancePointTotal = o.course == "lives" ? 900 : 0;
    setup.course.systemEntry = &courseEntry;
    results[0].CourseTimeSurvived() = 754321;
    results[1].CourseTimeSurvived() = 3723456;
  }

  // Screens are counted from 1: the results come first, the Final Tally second.
  const int wantedScreen = o.finalTally ? 2 : 1;
  int screen = 0;
  // Starts at the largest value so that the first drawn frame looks like a step back in time and
  // counts as screen 1.
  std::uint32_t last = 0xFFFFFFFFu;
  int saved = 0;
  kv::ScreenDevices devices;
  devices.skin = &skin;
  devices.clock = &clock;
  // Time moves just here, 16 ms a frame, so the run does not wait in real time.
  devices.waitForFrame = [&clock] { clock.Advance(16); };
  devices.present = [] {};
  devices.readButtons = [&](int, std::uint32_t elapsed) {
    std::uint32_t b = 0;
    // The range is as wide as one clock step, so the buttons are down for a single frame.
    if (o.percent && elapsed >= 1100 && elapsed < 1116) b |= kv::kMenuUpLeft;
    // Leaves the screens before the wanted one. On the wanted screen Start is not pressed, so it
    // stays up until the picture is taken.
    if (screen < wantedScreen && elapsed >= 1500) b |= kv::kMenuStart;
    return b;
  };
  devices.afterDraw = [&](std::uint32_t elapsed) {
    // Elapsed time restarts with each screen, so a smaller value than last time means a new one
    // has begun.
    if (elapsed < last) ++screen;
    last = elapsed;
    // Time moves in steps and may jump over the exact value, so the first frame at or past it is
    // taken. Returning false then ends the loop.
    if (screen == wantedScreen && elapsed >= o.ms) {
      saved = kvrtool::SaveScreenPng(&display, o.out);
      return false;
    }
    // Gives up after two minutes of screen time, so a wanted screen that does not appear cannot
    // keep the command running.
    return elapsed < 120000;
  };
  kv::ResultsReport report;
  setup.report = &report;
  const int answer = kv::ShowResults(results.data(), mode, o.stage, setup, devices);
  const kv::ResultsVerdict& v = o.finalTally ? report.finalTally : report.verdict;
  kvrtool::Json json;
  json.BeginObject()
      .Value("out", o.out)
      .Value("saved", saved == 1)
      .Value("answer", answer)
      .Value("stage_text", v.stageText)
      .Value("extra_stage_level", v.extraStageLevel)
      .Value("final_tally", report.finalTallyShown)
      .Value("grade1", v.players[0].grade)
      .Value("grade2", v.players[1].grade)
      .Value("new_record1", v.players[0].newRecordKind)
      .End()
      .Print();
  kv::FreeSkinImages(skin);
  kv::FreeFont(skin.font);
  kv::CloseVideo(display);
  // The JSON has been printed either way; the exit code tells whether a picture was saved.
  return saved ? 0 : 1;
}

}  // namespace

KVRTOOL_NAMED_COMMAND(results_shot, "results-shot", kUsage, RunResultsShot);
