// Plays merged into the system and profile records: new records, personal
// bests, the system record's holder, plays that are not recorded, the
// profile statistics, and the announcer's choice that follows from them.
#include <gtest/gtest.h>

#include "audio/sound_effects_variants.h"
#include "screens/results.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

using namespace results_test;

// Style and difficulty together pick the chart a record belongs to; the other arguments are its
// stored bests. The holder and the longest time keep their defaults, so tests that need them set
// them afterwards.
RecordSub Sub(int style, int difficulty, double score, int combo, int grade) {
  RecordSub s;
  s.style = static_cast<std::uint8_t>(style);
  s.difficulty = static_cast<std::uint8_t>(difficulty);
  s.bestScore = score;
  s.bestCombo = combo;
  s.bestGrade = static_cast<std::uint8_t>(grade);
  s.mostStages = 1;
  return s;
}

// A song with an empty system entry and an empty profile entry per player, ready for one play by
// player 1. The song and the context hold pointers into the fixture itself and the save callback
// captures this, so a copy would still work on the original. Tests build a fresh one, change what
// they need and then call Evaluate.
struct RecordsFixture {
  Song song;
  RecordEntry system;
  std::array<RecordEntry, 2> own;
  std::vector<Profile> profiles;
  // Player 1 has joined on difficulty 2. Player 2 has not joined, so the second result plays no
  // part until a test replaces this choice.
  std::array<PlayerChoice, 2> players = {MakePlayer(1, true, 2), MakePlayer(2, false, 1)};
  std::array<StageResult, 2> results;
  int profileSaves = 0;
  ResultsContext context;

  RecordsFixture() {
    song.group = "Demo";
    song.folder = "First";
    system.key = "Demo\\First";
    song.systemRecord = &system;
    for (int i = 0; i < 2; ++i) {
      own[i].key = system.key;
      song.profileRecord[i] = &own[i];
    }
    profiles.assign(2, Profile{});
    profiles[0].name = "ALICE";
    profiles[1].name = "BOB";
    // Player 2 gets no profile index here, which is why a system record set by player 2 ends with
    // an empty holder.
    players[0].profileIndex = 0;
    // Player 1's play: 90 Perfects, a combo of 100 and 190 of 200 dance points, which is 95 % and
    // grades as AA.
    results = {MakeResult({90, 10, 0, 0, 0}, 0, 100, 700, 190, 200, 1000000.0),
               MakeResult({50, 30, 10, 5, 5}, 0, 40, 300, 90, 200, 400000.0)};
    context.players = players.data();
    context.song = &song;
    context.stage = 1;
    context.rules = Rules(3);
    // The comma counts the call first and then returns 1, whatever the count is.
    context.saveProfile = [this](const Profile&) { return ++profileSaves, 1; };
    context.profiles = &profiles;
  }
  // Merges into the fixture's records in place, so a second call compares against what the first
  // one left behind.
  ResultsVerdict Evaluate() { return EvaluateResults(results.data(), context, KeyboardMap()); }
};

TEST(ResultsRecords, FirstPlaySetsTheSystemRecordWithItsHolder) {
  RecordsFixture f;
  const ResultsVerdict v = f.Evaluate();
  ASSERT_EQ(f.system.subs.size(), 1u);
  EXPECT_EQ(f.system.subs[0].style, 4);
  EXPECT_EQ(f.system.subs[0].difficulty, 2);
  EXPECT_DOUBLE_EQ(f.system.subs[0].bestScore, 1000000.0);
  EXPECT_EQ(f.system.subs[0].bestCombo, 100);
  EXPECT_EQ(f.system.subs[0].bestGrade, kGradeAA);
  EXPECT_EQ(f.system.subs[0].holder, "ALICE");
  ASSERT_EQ(f.own[0].subs.size(), 1u);
  // The profile's own entry gets the play as well, but the holder's name is kept in the system
  // entry.
  EXPECT_EQ(f.own[0].subs[0].holder, "");
  EXPECT_EQ(v.players[0].newRecordKind, kSystemRecord);
  // There was no earlier record to merge into. The verdict is therefore a system record with this
  // flag off, and that pair leads the announcer to the grade's line below.
  EXPECT_FALSE(v.players[0].mergeUpdated);
  EXPECT_TRUE(v.anyNewRecord);
  // A first play is no "new record" for the announcer: the grade's comment.
  EXPECT_EQ(v.announcer, AnnouncerChoice::kGradeLine);
  EXPECT_EQ(v.announcerLine, kLineEvalAA);
}

TEST(ResultsRecords, NewRecordPersonalBestOrNothing) {
  struct Case {
    double systemBest, ownBest, play;
    int kind;
    AnnouncerChoice announcer;
    const char* what;
  };
  const Case cases[] = {
      {900000, 800000, 1000000, kSystemRecord, AnnouncerChoice::kNewRecordSample, "beats the system record"},
      {1000000, 800000, 1000000, kSystemRecord, AnnouncerChoice::kNewRecordSample, "ties the system record"},
      {2000000, 500000, 1000000, kPersonalBest, AnnouncerChoice::kGradeLine, "beats only its own best"},
      {2000000, 1500000, 1000000, kNoNewRecord, AnnouncerChoice::kGradeLine, "beats nothing"},
  };
  for (const Case& c : cases) {
    RecordsFixture f;
    // The second record differs in difficulty alone, so a merge that matched by style only would
    // spoil it. Lower grade numbers are better: the system's 1 must survive the AA play, while the
    // profile's 6 must give way to it.
    f.system.subs = {Sub(4, 2, c.systemBest, 120, 1), Sub(4, 1, 5, 5, 5)};
    f.system.subs[0].holder = "CAROL";
    f.own[0].subs = {Sub(4, 2, c.ownBest, 10, 6)};
    f.results[0].SetScore(c.play);
    const ResultsVerdict v = f.Evaluate();
    EXPECT_EQ(v.players[0].newRecordKind, c.kind) << c.what;
    // Expected even for the play that beats no score, so this flag must not be read as a new
    // record; the kind tells that.
    EXPECT_TRUE(v.players[0].mergeUpdated) << c.what;
    EXPECT_EQ(v.announcer, c.announcer) << c.what;
    EXPECT_EQ(v.anyNewRecord, c.kind != kNoNewRecord) << c.what;
    // The merge keeps the better of each field.
    EXPECT_DOUBLE_EQ(f.system.subs[0].bestScore, std::max(c.systemBest, c.play)) << c.what;
    EXPECT_EQ(f.system.subs[0].bestCombo, 120) << c.what;
    EXPECT_EQ(f.system.subs[0].bestGrade, kGradeAAA) << c.what;
    EXPECT_DOUBLE_EQ(f.own[0].subs[0].bestScore, std::max(c.ownBest, c.play)) << c.what;
    EXPECT_EQ(f.own[0].subs[0].bestCombo, 100) << c.what;
    EXPECT_EQ(f.own[0].subs[0].bestGrade, kGradeAA) << c.what;
    EXPECT_DOUBLE_EQ(f.system.subs[1].bestScore, 5) << "other charts untouched: " << c.what;
    // The name follows the score: it changes on a tie too, and stays CAROL when the play is below
    // the system best.
    EXPECT_EQ(f.system.subs[0].holder, c.kind == kSystemRecord ? "ALICE" : "CAROL") << c.what;
  }
}

TEST(ResultsRecords, TwoPlayersOnTheSameChart) {
  struct Case {
    double score1, score2;
    int kind1, kind2;
  };
  // Player 1 has a profile (their own best is this play), player 2 none.
  const Case cases[] = {{1000000, 1200000, kPersonalBest, kSystemRecord},
                        {1200000, 1000000, kSystemRecord, kNoNewRecord},
                        {1000000, 1000000, kSystemRecord, kSystemRecord}};
  for (const Case& c : cases) {
    RecordsFixture f;
    f.players[1] = MakePlayer(2, true, 2);
    f.results[1] = f.results[0];
    f.results[0].SetScore(c.score1);
    f.results[1].SetScore(c.score2);
    const ResultsVerdict v = f.Evaluate();
    // The two plays are judged against each other, not just against the empty record: with 1000000
    // against 1200000, player 1 is left with a personal best although nothing was stored before.
    EXPECT_EQ(v.players[0].newRecordKind, c.kind1) << c.score1 << " vs " << c.score2;
    EXPECT_EQ(v.players[1].newRecordKind, c.kind2) << c.score1 << " vs " << c.score2;
    ASSERT_EQ(f.system.subs.size(), 1u);
    EXPECT_DOUBLE_EQ(f.system.subs[0].bestScore, std::max(c.score1, c.score2));
    // On a tie both players are told of a system record, but the one holder kept is player 1.
    EXPECT_EQ(f.system.subs[0].holder, c.kind1 == kSystemRecord ? "ALICE" : "");
  }
}

TEST(ResultsRecords, PlayerWithoutProfile) {
  RecordsFixture f;
  // The song still points at an own entry for this player, so its staying empty below shows that
  // the missing profile decides, not the pointer.
  f.players[0].profileIndex = -1;
  f.system.subs = {Sub(4, 2, 900000, 1, 4)};
  const ResultsVerdict v = f.Evaluate();
  EXPECT_EQ(v.players[0].newRecordKind, kSystemRecord);
  EXPECT_EQ(f.system.subs[0].holder, "");
  EXPECT_TRUE(f.own[0].subs.empty());
  EXPECT_EQ(f.profileSaves, 0);
}

TEST(ResultsRecords, PlaysThatAreNotRecorded) {
  enum What { kAuto, kSpeed, kPause, kLittleMod, kBattle, kFailed };
  for (What what : {kAuto, kSpeed, kPause, kLittleMod, kBattle, kFailed}) {
    RecordsFixture f;
    // A stored score of 10 is far below the play's 1000000, so a play recorded by mistake would
    // show at once.
    f.system.subs = {Sub(4, 2, 10, 1, 6)};
    if (what == kAuto) f.context.conditions.autoPlay = true;
    if (what == kSpeed) f.context.conditions.speedChanged = true;
    if (what == kPause) f.context.conditions.paused = true;
    if (what == kLittleMod) f.players[0].modifiers[kModOther] = kLittle;
    if (what == kBattle) f.players[0].styleName = "BATTLE";
    // No life left at the end is what makes the play a failed one.
    if (what == kFailed) f.results[0].LifeLeft() = 0;
    const ResultsVerdict v = f.Evaluate();
    EXPECT_EQ(v.players[0].newRecordKind, kNoNewRecord) << what;
    EXPECT_FALSE(v.anyNewRecord) << what;
    EXPECT_DOUBLE_EQ(f.system.subs[0].bestScore, 10) << what;
    EXPECT_TRUE(f.own[0].subs.empty()) << what;
    EXPECT_EQ(f.profileSaves, 0) << what;
    EXPECT_DOUBLE_EQ(f.profiles[0].bestSongScore[0], 0) << what;
  }
}

TEST(ResultsRecords, ProfileStatisticsPerStyle) {
  RecordsFixture f;
  f.players[0].panels = 6;  // SOLO: style index 2
  f.players[0].styleName = "SOLO";
  // Bests keep the larger value and totals add up: the score stays 3000000 over 1000000, the combo
  // goes from 50 to 100, the steps from 1000 to 1100 and the cleared songs from 4 to 5.
  f.profiles[0].bestSongScore[2] = 3000000;
  f.profiles[0].bestSongCombo[2] = 50;
  f.profiles[0].totalSongSteps[2] = 1000;
  f.profiles[0].songsCleared[2] = 4;
  f.Evaluate();
  const Profile& p = f.profiles[0];
  EXPECT_DOUBLE_EQ(p.bestSongScore[2], 3000000);
  EXPECT_EQ(p.bestSongCombo[2], 100u);
  EXPECT_DOUBLE_EQ(p.totalSongSteps[2], 1100);
  EXPECT_DOUBLE_EQ(p.totalSongPerfects[2], 90);
  EXPECT_EQ(p.songsCleared[2], 5);
  EXPECT_EQ(p.songsCleared[0], 0);
  EXPECT_EQ(f.profileSaves, 1);
  ASSERT_EQ(f.system.subs.size(), 1u);
  // The record stores the panel count, 6, while the profile's arrays use the style index, 2; the
  // two must not be mixed.
  EXPECT_EQ(f.system.subs[0].style, 6);
}

TEST(ResultsRecords, LivesCourseRecordsTheTimeSurvived) {
  RecordsFixture f;
  RecordEntry course;
  course.key = "COURSE|Marathon";
  // Course records sit under difficulty 0 although the player is on 2. The list still holding one
  // record afterwards shows that the play found this one.
  course.subs = {Sub(4, 0, 40.0, 10, 5)};
  course.subs[0].longestTime = 65000;
  RecordEntry own;
  f.context.mode = 1;
  f.context.stage = 4;
  f.context.course.livesCourse = true;
  f.context.course.dancePointTotal = 400;
  f.context.course.systemEntry = &course;
  f.context.course.playerEntries = {&own, nullptr};
  f.results[0].CourseTimeSurvived() = 65000;  // the same time: a new record
  const ResultsVerdict v = f.Evaluate();
  ASSERT_EQ(course.subs.size(), 1u);
  EXPECT_DOUBLE_EQ(course.subs[0].bestScore, 47.5);  // 190 of 400 dance points
  // Taken from the context's stage, 4, over the 1 that Sub stored.
  EXPECT_EQ(course.subs[0].mostStages, 4);
  EXPECT_EQ(v.players[0].newRecordKind, kSystemRecord);
  // 65000 ms is 1 minute and 5 seconds; a lives course shows the time here instead of a score.
  EXPECT_EQ(v.players[0].scoreText, "01:05:00");
  ASSERT_EQ(own.subs.size(), 1u);
  EXPECT_EQ(own.subs[0].longestTime, 65000u);
  EXPECT_DOUBLE_EQ(f.profiles[0].bestCoursePercentage[0], 47.5);
  EXPECT_EQ(f.profiles[0].highestCourseStage[0], 4u);
  EXPECT_EQ(f.profileSaves, 1);
}

TEST(ResultsRecords, EndlessCourseKeepsThePerfectCountAndComparesTimes) {
  RecordsFixture f;
  RecordEntry course;
  course.subs = {Sub(4, 0, 500.0, 10, 1)};
  course.subs[0].longestTime = 90000;
  f.context.mode = 1;
  f.context.stage = 12;
  f.context.course.livesCourse = true;
  f.context.course.repeating = true;
  f.context.course.systemEntry = &course;
  // A fixed draw makes the announcer's grade repeatable: 1 + 16384 x 2 / 32767 is just over 2,
  // which is AA. The player's own grade stays AAA.
  f.context.random = [] { return 16384; };
  f.results[0].CourseTimeSurvived() = 90000;
  const ResultsVerdict v = f.Evaluate();
  EXPECT_DOUBLE_EQ(course.subs[0].bestScore, 500.0);  // 90 Perfects do not beat 500
  EXPECT_EQ(v.players[0].newRecordKind, kSystemRecord);  // the same time survived
  EXPECT_EQ(v.players[0].grade, kGradeAAA);
  EXPECT_EQ(v.announcerGrade, kGradeAA);  // 1 + r x 2 / 32767 with r = 16384
  EXPECT_EQ(v.stageText, "STAGE 12");
  f.results[0].CourseTimeSurvived() = 80000;
  // The first Evaluate may have written a holder. Clearing it lets the last check prove that the
  // shorter time, 80000 against 90000, writes none.
  course.subs[0].holder.clear();
  EXPECT_EQ(f.Evaluate().players[0].newRecordKind, kNoNewRecord);
  EXPECT_EQ(course.subs[0].holder, "");
}

TEST(ResultsRecords, AnnouncerChoice) {
  // Builds just the verdict fields that vary here, so the choice is tested without any records or
  // merging.
  auto verdictOf = [](int grade, int kind1, bool updated1, bool active2, bool updated2) {
    ResultsVerdict v;
    v.announcerGrade = grade;
    v.players[0].active = true;
    v.players[0].newRecordKind = kind1;
    v.players[0].mergeUpdated = updated1;
    v.players[1].active = active2;
    v.players[1].mergeUpdated = updated2;
    return v;
  };
  int line = 0;
  // An AAA keeps its own line even when the play is also a system record over an older one.
  EXPECT_EQ(ChooseAnnouncer(verdictOf(1, kSystemRecord, true, false, false), false, &line),
            AnnouncerChoice::kGradeLine);
  EXPECT_EQ(line, kLineEvalAAA);
  EXPECT_EQ(ChooseAnnouncer(verdictOf(3, kSystemRecord, true, false, false), false, &line),
            AnnouncerChoice::kNewRecordSample);
  // The same record as before, but a second active player whose merge updated nothing is enough to
  // lose the sample.
  EXPECT_EQ(ChooseAnnouncer(verdictOf(3, kSystemRecord, true, true, false), false, &line),
            AnnouncerChoice::kGradeLine);
  EXPECT_EQ(line, kLineEvalA);
  // A personal best does not earn the sample, even with both players' records updated.
  EXPECT_EQ(ChooseAnnouncer(verdictOf(4, kPersonalBest, true, true, true), false, &line),
            AnnouncerChoice::kGradeLine);
  EXPECT_EQ(line, kLineEvalB);
  EXPECT_EQ(ChooseAnnouncer(verdictOf(7, kNoNewRecord, true, true, true), false, &line),
            AnnouncerChoice::kGradeLine);
  EXPECT_EQ(line, kLineEvalE);
  // With the last flag set nothing is chosen, though grade 2 would otherwise have a line.
  EXPECT_EQ(ChooseAnnouncer(verdictOf(2, kNoNewRecord, true, true, true), true, &line), AnnouncerChoice::kNone);
}

}  // namespace
}  // namespace kv
