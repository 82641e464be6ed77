// The whole stage, headless: dummy drivers, simulated clock and music.
#include <algorithm>
#include <fstream>

#include "common/md5.h"
#include "common/random_source.h"
#include "library/kvr_parser.h"
#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "stage_test_support.h"

namespace kv::test {
namespace {

int FeetOf(const Song& song, int chart) {
  KVRParser parser;
  parser.parseFile("Songs/" + song.group + "/" + song.folder + "/" + song.songFile);
  return parser.header().ChartFeet(chart);
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

TEST_F(StageTest, AutomaticPlayerClearsADemoChartWithEveryStepPerfect) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  const int feet = FeetOf(song, 0);
  ASSERT_GT(feet, 0);
  JoinSingle(0, 0, feet);
  StageSetup setup = MakeSetup(song);
  const StageEnd end = PlayStage(1, 0, -1, setup, devices_);
  EXPECT_EQ(end.kind, StageEndKind::kPlayed);
  EXPECT_FALSE(end.failed);
  EXPECT_EQ(end.musicError, 0);
  // The music is handed on: its last bars may play under the results.
  EXPECT_NE(end.music, nullptr);
  const StageReport& report = setup.report;
  EXPECT_EQ(report.musicError, 0) << "the shipped song's MD5 tag should match its music";
  EXPECT_EQ(report.giveUp, 0);
  EXPECT_EQ(report.dead, 0);
  EXPECT_EQ(musicOpened_, 1);
  // Far fewer frames than an hour of play: the stage ended by itself.
  EXPECT_GT(report.frames, 1000);
  EXPECT_LT(report.frames, 60 * 60 * 10);

  StageResult& r = results_[0];
  EXPECT_GT(r.Count(kPerfect), 20);
  for (int g = kGreat; g <= kMiss; ++g) EXPECT_EQ(r.Count(g), 0) << "grade " << g;
  EXPECT_EQ(r.FreezeOk(), r.ChartFreezes());
  EXPECT_GT(r.MaxCombo(), 0);
  EXPECT_GT(r.LifeLeft(), 0);
  EXPECT_EQ(r.DancePoints(), r.MaxDancePoints());
  EXPECT_GT(r.MaxDancePoints(), 0);
  EXPECT_DOUBLE_EQ(r.Score(), feet * 10000000.0);
  EXPECT_DOUBLE_EQ(r.RunningTotal(), feet * 10000000.0);
  EXPECT_EQ(setup.carried.players[0].counts[kPerfect], r.Count(kPerfect));
  // The player 2 record was not joined and stays untouched.
  EXPECT_EQ(results_[1].Count(kPerfect), 0);
  // The go signal's announcer line.
  EXPECT_TRUE(Has(sounds_.lines, kLineGo));
}

struct MusicErrorCase {
  const char* name;
  std::string musicFile;  // "" none; "keep" the copied file
  bool decodes;
  int error;
  const char* title;
  const char* problem;    // what the log says of the music
};

TEST_F(StageTest, MusicThatCannotBePlayedShowsItsScreenAndSkipsTheSong) {
  const MusicErrorCase cases[] = {
      {"no music file", "", true, 1, "No MP3/WAV/OGG file", "No music file for '"},
      {"file missing", "Songs/Group/First Steps/gone.ogg", true, 3, "Problem Opening Music file",
       "Cannot play the music file 'Songs/Group/First Steps/gone.ogg': the file cannot be opened"},
      {"cannot decode", "keep", false, 3, "Problem Opening Music file", "': the decoder refused it"},
      {"random bytes", "Songs/Group/First Steps/noise.ogg", false, 3, "Problem Opening Music file",
       "Cannot play the music file 'Songs/Group/First Steps/noise.ogg': the file is not Ogg Vorbis data"},
  };
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  std::ofstream("Songs/Group/First Steps/noise.ogg", std::ios::binary) << std::string(4000, '\x3c');
  const std::string music = song.musicFile;
  for (const MusicErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (PlayerChoice& p : players_) p.joined = 0;
    JoinSingle(0, 0, 3);
    song.musicFile = c.musicFile == "keep" ? music : c.musicFile;
    musicDecodes_ = c.decodes;
    keys_.menuReads = 0;
    sounds_.effects.clear();
    StageSetup setup = MakeSetup(song);
    const StageEnd end = PlayStage(2, 0, -1, setup, devices_);
    EXPECT_EQ(end.kind, StageEndKind::kMusicSkipped);
    EXPECT_EQ(end.musicError, c.error);
    EXPECT_FALSE(end.failed);
    const StageReport& report = setup.report;
    EXPECT_EQ(report.musicError, c.error);
    ASSERT_FALSE(report.errorScreenLines.empty());
    EXPECT_EQ(report.errorScreenLines[0], c.title);
    EXPECT_EQ(report.errorScreenHint, "Press Start or Escape to return to song select");
    EXPECT_NE(report.musicProblem.find(c.problem), std::string::npos) << report.musicProblem;
    EXPECT_EQ(report.frames, 0);
    EXPECT_GE(keys_.menuReads, 1);
    EXPECT_TRUE(Has(sounds_.effects, kSfxStart));  // Start closed the screen
  }
}

TEST_F(StageTest, Md5MismatchWarnsAndThenPlays) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  song.md5 = "00000000000000000000000000000000";
  StageSetup setup = MakeSetup(song);
  const StageEnd end = PlayStage(1, 0, -1, setup, devices_);
  EXPECT_EQ(end.kind, StageEndKind::kPlayed);
  EXPECT_EQ(end.musicError, 2);
  const StageReport& report = setup.report;
  EXPECT_EQ(report.musicError, 2);
  ASSERT_EQ(report.errorScreenLines.size(), 7u);
  EXPECT_EQ(report.errorScreenHint, "Press Start or Escape to play the song");
  EXPECT_TRUE(report.musicProblem.empty());
  EXPECT_EQ(report.errorScreenLines[0], "MD5 checksum mismatch");
  EXPECT_EQ(report.errorScreenLines.back(), Md5OfFile(song.musicFile));
  EXPECT_EQ(report.musicDigest, Md5OfFile(song.musicFile));
  EXPECT_GT(report.frames, 1000);
  EXPECT_GT(setup.carried.players[0].counts[kPerfect], 20);
  // A stage played after a music error is not evaluated.
  EXPECT_EQ(results_[0].Count(kPerfect), 0);
}

TEST_F(StageTest, EscapeGivesUp) {
  // A limited and an unlimited game: the stage ends the same way in both
  // (what follows is the main flow's).
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  for (int maxStage : {3, 6}) {
    SCOPED_TRACE(maxStage);
    JoinSingle(0, 1, 4);
    settings_.maxStage = static_cast<std::uint8_t>(maxStage);
    keys_ = ScriptedStageKeys{};
    const int escapeFrame = 400;
    keys_.PressOnFrame(escapeFrame, kSysEscape);
    StageSetup setup = MakeSetup(song);
    const std::uint32_t start = clock_.Milliseconds();
    const StageEnd end = PlayStage(2, 0, -1, setup, devices_);
    EXPECT_EQ(end.kind, StageEndKind::kGaveUp);
    EXPECT_FALSE(end.failed);
    const StageReport& report = setup.report;
    EXPECT_EQ(report.giveUp, 1);
    EXPECT_EQ(report.dead, 0);
    // The fade starts 500 ms after the give-up and takes 2500 ms.
    const std::uint32_t escapeClock = escapeFrame * frameMs_;
    EXPECT_GE(report.endClock, escapeClock + 3000);
    EXPECT_LE(report.endClock, escapeClock + 3000 + 2 * frameMs_);
    EXPECT_EQ(report.frames, keys_.Frame());
    EXPECT_TRUE(setup.carried.players[0].done);
    EXPECT_GT(clock_.Milliseconds() - start, escapeClock);
  }
}

TEST_F(StageTest, QuitRequestAndEscapeInTestPlayEndTheStageOnTheirFrame) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  struct Case {
    const char* name;
    int stage;          // 0 the demo
    bool testPlay;
    bool quit;          // a quit request, else Escape
    bool focus;
    std::uint32_t fadeMs;  // from the frame of the key or request to the stage's end
  };
  const Case cases[] = {
      {"a quit request in a game", 1, false, true, true, 0},
      {"a quit request in the demo", 0, false, true, true, 0},
      {"a quit request in the demo without the focus", 0, false, true, false, 0},
      {"a quit request in test play", 1, true, true, true, 0},
      {"Escape in test play: the program ends with it", 1, true, false, true, 0},
      {"Escape in a game gives up with its fade", 1, false, false, true, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinSingle(0, 0, 3);
    keys_ = ScriptedStageKeys{};
    keys_.focus = c.focus;
    keys_.menuButtons = 0;  // Start would end the demo
    const int frame = 300;
    if (c.quit) keys_.quitFrame = frame;
    else keys_.PressOnFrame(frame, kSysEscape);
    // Test play never ends by itself: a stage that missed the request stops
    // a few seconds later, its end then far too late.
    devices_.afterDraw = [&](std::uint32_t) { return keys_.Frame() < frame + 1000; };
    StageSetup setup = MakeSetup(song);
    if (c.testPlay) {
      song.group = work_.string() + "/Songs/Group";  // test play reads the chart from the folder's own path
      setup.testPlayMode = TestPlayMode::FromStart;
    }
    const StageEnd end = PlayStage(c.stage, 0, -1, setup, devices_);
    if (c.testPlay) song.group = "Group";
    devices_.afterDraw = nullptr;
    EXPECT_EQ(end.kind, StageEndKind::kGaveUp);
    EXPECT_EQ(setup.report.giveUp, 1);
    const std::uint32_t at = frame * frameMs_;
    EXPECT_GE(setup.report.endClock, at + c.fadeMs);
    EXPECT_LE(setup.report.endClock, at + c.fadeMs + 2 * frameMs_);
  }
}

TEST_F(StageTest, SpeedAndPauseKeysAreMarkedForTheResults) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  keys_.PressOnFrame(50, kSysF1 + 3);  // F4: speed up
  keys_.PressOnFrame(60, kSysPause);
  keys_.PressOnFrame(90, kSysPause);
  StageSetup setup = MakeSetup(song);
  int stage = 1;
  PlayStage(stage, 0, -1, setup, devices_);
  const StageReport& report = setup.report;
  EXPECT_EQ(report.highestSpeed, 6);
  EXPECT_EQ(report.lowestSpeed, 5);
  EXPECT_TRUE(report.songPaused);
  EXPECT_EQ(setup.musicSpeed, 6);  // kept for the next stage
  EXPECT_GT(results_[0].Count(kPerfect), 20);
}

TEST_F(StageTest, DemoEndsAfterAMinuteOrOnStart) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  struct Case {
    std::uint32_t buttons;
    std::uint32_t endAfterMs;
  };
  // Without input the demo gives up after 60 s; Start ends it at once. The
  // fade after a give-up takes 3 s.
  const Case cases[] = {{0, 60000 + 3000}, {kMenuStart << kMenuPlayer2Shift, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    JoinSingle(0, 0, 3);
    JoinSingle(1, 0, 3);
    keys_ = ScriptedStageKeys{};
    keys_.menuButtons = c.buttons;
    StageSetup setup = MakeSetup(song);
    const StageEnd end = PlayStage(0, 0, -1, setup, devices_);
    EXPECT_EQ(end.kind, StageEndKind::kGaveUp);
    const StageReport& report = setup.report;
    EXPECT_EQ(report.giveUp, 1);
    EXPECT_GE(report.endClock, c.endAfterMs);
    EXPECT_LE(report.endClock, c.endAfterMs + 3 * frameMs_);
  }
}

// The demo's grades are drawn from the devices' random numbers, which the
// stage reseeds with its start time: the same start plays the same demo
// whatever the source held before; a stage given no source draws from its
// own, seeded the same way.
TEST_F(StageTest, DemoGradesComeFromTheRandomSourceReseededAtTheStart) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song));
  struct Case {
    const char* name;
    std::uint32_t startClock;
    std::uint32_t earlierSeed;
    bool devicesGiveSource;
  };
  const Case cases[] = {
      {"start at 5 s", 5000, 1, true},
      {"the same start, another seed before", 5000, 424242, true},
      {"the same start, the stage's own source", 5000, 0, false},
      {"a later start", 5001, 1, true},
  };
  std::vector<std::vector<int>> grades;
  for (const Case& c : cases) {
    JoinSingle(0, 0, 3);
    keys_ = ScriptedStageKeys{};
    keys_.menuButtons = kMenuStart;  // the demo ends at once
    RandomSource random(c.earlierSeed);
    random.Next();
    devices_.random = c.devicesGiveSource ? &random : nullptr;
    clock_.Set(c.startClock);
    StageSetup setup = MakeSetup(song);
    std::vector<int> drawn;
    setup.hooks.chartsLoaded = [&drawn](const StagePlay& play) {
      for (const Note& note : play.players[0].chart.notes) drawn.push_back(note.demoGrade);
    };
    int stage = 0;
    PlayStage(stage, 0, -1, setup, devices_);
    ASSERT_GT(drawn.size(), 20u) << c.name;
    grades.push_back(drawn);
  }
  devices_.random = nullptr;
  EXPECT_EQ(grades[1], grades[0]) << cases[1].name;
  EXPECT_EQ(grades[2], grades[0]) << cases[2].name;
  EXPECT_NE(grades[3], grades[0]) << cases[3].name;
  // Drawn, not fixed: more than one grade among the notes.
  EXPECT_NE(std::count(grades[0].begin(), grades[0].end(), grades[0][0]), static_cast<long>(grades[0].size()));
}

TEST_F(StageTest, NobodySteppingFailsTheGameAtOnceWithArcadeGameOver) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  JoinSingle(0, 0, 3);
  settings_.SetAutoPlay(false);  // nobody presses anything
  settings_.gameOver = 1;   // ARCADE
  settings_.maxStage = 3;
  StageSetup setup = MakeSetup(song);
  const StageEnd end = PlayStage(1, 0, -1, setup, devices_);
  EXPECT_EQ(end.kind, StageEndKind::kPlayed);
  EXPECT_TRUE(end.failed);
  const StageReport& report = setup.report;
  EXPECT_EQ(report.dead, 1);
  EXPECT_EQ(report.giveUp, 0);  // nobody pressed Escape
  EXPECT_EQ(results_[0].LifeLeft(), 0);
  EXPECT_GT(results_[0].Count(kMiss), 0);
  EXPECT_EQ(results_[0].Count(kPerfect), 0);
  // The failed player's gauge ran out long before the song's end.
  EXPECT_LT(report.frames, 3000);
}

TEST_F(StageTest, CourseSongsArePlayedToTheirEndWhereverTheyStandInTheCourse) {
  Song song;
  ASSERT_TRUE(CopyDemoSong("First Steps", song)) << "a demo song of data/Songs is missing";
  for (int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    JoinSingle(0, 0, 3);
    StageSetup setup = MakeSetup(song);
    const StageEnd end = PlayStage(stage, 1, 3, setup, devices_);
    EXPECT_EQ(end.kind, StageEndKind::kPlayed);
    EXPECT_FALSE(end.failed);
    EXPECT_GT(results_[0].Count(kPerfect), 0);
  }
}

}  // namespace
}  // namespace kv::test
