// Difficulties per player and style, battle charts, the modifier bar, the
// confirmation and what it stores, the extra stage's locks.
#include <gtest/gtest.h>

#include "tests/screens/song_select_test_support.h"

namespace kv::testing {
namespace {

// Drives the song select screen through button presses and checks which chart, modifiers and song
// end up in the players' choices. A test adds songs and joins players, then calls Start to enter
// the screen, Press or Frame to feed it input, and Finish where the stored result matters. Calling
// Start again enters the screen anew with the same songs and players, which is how later visits
// and a changed number of players are tested. The ChoiceRules tests call the underlying rule
// functions directly, without a screen.
class Choice : public SongSelectFixture, public ::testing::Test {};

TEST(ChoiceRules, HighestDifficultyAndCharts) {
  Song song;
  song.feet = SingleFeet(1, 2, 3, 0);
  EXPECT_EQ(HighestDifficulty(song, 4, false), 2);
  song.feet[3] = 9;
  EXPECT_EQ(HighestDifficulty(song, 4, false), 3);
  // Index 9 is battle difficulty 5 (4 + 1). It counts only when the last argument allows battle
  // charts, and then the answer is 5 although index 8, difficulty 4, is empty: the highest chart
  // is sought, not an unbroken row.
  song.feet[9] = 4;  // second battle chart
  EXPECT_EQ(HighestDifficulty(song, 4, false), 3);
  EXPECT_EQ(HighestDifficulty(song, 4, true), 5);
  song.feet[13] = 7;  // would be a fourth solo chart: SOLO has three
  // SOLO charts start at index 11, so index 13 is difficulty 2. Difficulty 3 has no place in SOLO,
  // whatever the array holds.
  EXPECT_EQ(HighestDifficulty(song, 6, false), 2);
  EXPECT_FALSE(HasChart(song, 6, 3));
  // Each style has its own base in the feet array: 8 panels start at 4, so 4 + 2 = 6, and 6 panels
  // start at 11. With 4 panels, difficulties from 4 up are the battle charts from index 8, so 5
  // gives 9.
  EXPECT_EQ(FeetIndex(8, 2), 6);
  EXPECT_EQ(FeetIndex(6, 0), 11);
  EXPECT_EQ(FeetIndex(4, 5), 9);
}

TEST_F(Choice, UpAndDownStepOverMissingCharts) {
  AddSong("G", "Gaps", SingleFeet(2, 0, 7, 9));
  Join(0);
  settings.defaultDifficulty = 0;
  Start();
  struct Step {
    std::uint32_t button;
    int difficulty;
  };
  // Difficulty 1 has no chart, so Down goes 0, 2, 3 and wraps to 0, and Up takes the same way
  // back.
  const Step steps[] = {{kMenuDown, 2}, {kMenuDown, 3}, {kMenuDown, 0}, {kMenuUp, 3}, {kMenuUp, 2}, {kMenuUp, 0}};
  for (const Step& step : steps) {
    Press(step.button);
    EXPECT_EQ(players[0].difficulty, step.difficulty);
  }
  // Six presses, six sounds: a step that skips a missing chart still sounds once.
  EXPECT_EQ(media.Count(kSfxSelect), 6);
}

TEST_F(Choice, OnlyManiacStaysManiac) {
  AddSong("G", "Hard", SingleFeet(0, 0, 8));
  Join(0);
  Start();
  // The player has pressed nothing yet; entering the screen already moves the difficulty to one
  // the song has.
  EXPECT_EQ(players[0].difficulty, 2);  // fixed on arrival
  for (int i = 0; i < 3; ++i) {
    Press(kMenuUp);
    EXPECT_EQ(players[0].difficulty, 2);
  }
}

TEST_F(Choice, SmaniacIsRememberedAcrossASongWithoutIt) {
  AddSong("G", "A1", SingleFeet(1, 2, 3, 4));
  AddSong("G", "A2", SingleFeet(1, 2, 3, 0));
  AddSong("G", "A3", SingleFeet(1, 2, 3, 5));
  Join(0);
  Start();
  Press(kMenuUp);  // BASIC -> SMANIAC (wraps upward to the hardest)
  ASSERT_EQ(players[0].difficulty, 3);
  Press(kMenuRight);
  EXPECT_EQ(Current(), "A2");
  EXPECT_EQ(players[0].difficulty, 2);
  // A2 ends at difficulty 2, so the 3 is lowered for this song but kept aside as the remembered
  // wish.
  EXPECT_EQ(screen->RememberedDifficulty(0), 3);
  Press(kMenuRight);
  EXPECT_EQ(Current(), "A3");
  EXPECT_EQ(players[0].difficulty, 3);
  // Once A3 gives the 3 back, the memory is cleared to -1, so it can't override a later choice.
  EXPECT_EQ(screen->RememberedDifficulty(0), -1);
}

TEST_F(Choice, SoloOffersThreeDifficulties) {
  Feet feet{};
  feet[11] = 2;
  feet[12] = 4;
  feet[13] = 6;
  AddSong("G", "Six", feet);
  Join(0, 6);
  Start();
  EXPECT_EQ(screen->Highest(), 2);
  const int expected[] = {1, 2, 0, 1};
  for (int d : expected) {
    Press(kMenuDown);
    EXPECT_EQ(players[0].difficulty, d);
  }
}

TEST_F(Choice, BattleChartsSwitchBothPlayers) {
  Feet feet = SingleFeet(1, 2, 3, 4);
  feet[8] = 5;
  feet[9] = 6;
  AddSong("G", "Duel", feet);
  Join(0);
  Join(1);
  Start();
  ASSERT_EQ(screen->Highest(), 5);
  // Only player 2 is moved to the last normal chart. Player 1 stays elsewhere, which shows that
  // entering the battle charts pulls the other player along.
  players[1].difficulty = 3;
  Press(kMenuDown << P2);  // player 2: SMANIAC -> battle 1
  EXPECT_EQ(players[1].difficulty, 4);
  EXPECT_EQ(players[0].difficulty, 4);
  Press(kMenuDown << P2);
  EXPECT_EQ(players[0].difficulty, 5);
  // The first Up goes from 5 to 4, still a battle chart; the second leaves for 3 and takes player
  // 1 with it.
  Press(kMenuUp << P2);
  Press(kMenuUp << P2);  // back to a normal chart: player 1 follows
  EXPECT_EQ(players[1].difficulty, 3);
  EXPECT_EQ(players[0].difficulty, 3);
  // One player alone never sees the battle charts.
  players[1].joined = 0;
  // The number of players changed, so the screen is entered again before the highest difficulty is
  // read.
  Start();
  EXPECT_EQ(screen->Highest(), 3);
}

TEST_F(Choice, ModifierBarCursorWrapsAndSlotsWrap) {
  AddSong("G", "Mods", SingleFeet(1, 2, 3));
  Join(0, 8);
  players[0].modifiers = {};
  // Replaces the single charts with one 8-panel chart at index 4, difficulty 0, before the screen
  // starts, so the song is playable in DOUBLE.
  Feet feet{};
  feet[4] = 3;
  table.songs[0].feet = feet;
  Start();
  Press(kMenuSelect);
  // An open cursor runs from 1 to 9 and 0 means closed, so Left from 1 wraps to 9 and never lands
  // on 0.
  ASSERT_EQ(screen->ModifierCursor(0), 1);
  Press(kMenuLeft);
  EXPECT_EQ(screen->ModifierCursor(0), 9);
  Press(kMenuRight);
  EXPECT_EQ(screen->ModifierCursor(0), 1);
  Press(kMenuUp);
  Press(kMenuUp);
  EXPECT_EQ(players[0].modifiers[kModSpeed], 2);
  Press(kMenuDown);
  Press(kMenuDown);
  Press(kMenuDown);
  // Speed holds 0 to 8: from 2, three presses down give 1, 0 and then 8.
  EXPECT_EQ(players[0].modifiers[kModSpeed], 8);  // below 0 wraps to the highest
  for (int i = 0; i < 3; ++i) Press(kMenuRight);
  ASSERT_EQ(screen->ModifierCursor(0), 4);  // Turn
  // DOUBLE offers only OFF and MIRROR.
  const int turns[] = {2, 0, 2};
  for (int t : turns) {
    Press(kMenuUp);
    EXPECT_EQ(players[0].modifiers[kModTurn], t);
  }
  EXPECT_EQ(players[0].difficulty, 0);  // the bar, not the difficulty
  // Confirming with the cursor open does nothing.
  Press(kMenuStart);
  EXPECT_EQ(screen->State(), WheelState::kIdle);
  // Select closes the bar again, and the same Start now confirms.
  Press(kMenuSelect);
  Press(kMenuStart);
  EXPECT_EQ(screen->State(), WheelState::kChosen);
}

TEST(ChoiceRules, ModifierSteppingAndText) {
  // The arguments are value, slot, panels and upward. With 4 panels Turn runs from 0 to 4 and
  // wraps from 4 to 0; with 6 panels it steps over 1, from 0 to 2 and back. Power wraps downward
  // from 0 to 2.
  EXPECT_EQ(StepModifier(0, kModTurn, 4, true), 1);
  EXPECT_EQ(StepModifier(0, kModTurn, 6, true), 2);
  EXPECT_EQ(StepModifier(2, kModTurn, 6, false), 0);
  EXPECT_EQ(StepModifier(4, kModTurn, 4, true), 0);
  EXPECT_EQ(StepModifier(0, kModPower, 4, false), 2);
  std::array<std::uint8_t, kModifierCount> mods{};
  EXPECT_EQ(ModifierText(mods), "");
  mods[kModSpeed] = 7;
  mods[kModAppear] = 2;  // appearance is not written
  mods[kModTurn] = 2;
  mods[kModOther] = 3;   // SOLO is not written
  mods[kModFreeze] = 1;
  mods[kModPower] = 1;
  EXPECT_EQ(ModifierText(mods), ".5x,MIRROR,NO FREEZE,P.DROP");
  EXPECT_EQ(ModifierIconFrame(kModOther, 4), 25);
  EXPECT_EQ(ModifierIconFrame(kModSpeed, 0), 0);
  EXPECT_EQ(ModifierIconFrame(kModPower, 2), 23);
}

TEST_F(Choice, ChoosingStoresTheChoiceAndRaisesThePlayCounter) {
  AddSong("Grp", "First", SingleFeet(3, 5, 7));
  AddSong("Grp", "Second", SingleFeet(2, 6, 9));
  Join(0);
  players[0].styleName = "VERSUS";
  Start();
  Press(kMenuRight);
  Press(kMenuDown);
  ASSERT_EQ(Current(), "Second");
  Press(kMenuStart);
  ASSERT_EQ(screen->State(), WheelState::kChosen);
  // The stored values are checked after Finish. One player alone turns VERSUS into SINGLE, and the
  // foot rating is that of the chosen chart: difficulty 1 of Second gives 6.
  screen->Finish();
  EXPECT_EQ(players[0].difficulty, 1);
  EXPECT_EQ(players[0].footRating, 6);
  EXPECT_EQ(players[0].styleName, "SINGLE");
  EXPECT_EQ(players[0].songIndex, 1);
  EXPECT_EQ(players[0].collectionName, "Grp");
  RecordEntry* entry = SongNamed("Second").systemRecord;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->playCounters[0], kPlayCounterStep);
  EXPECT_EQ(SongNamed("First").systemRecord->playCounters[0], 0);
  // The next visit comes back to the same song.
  Start(2);
  EXPECT_EQ(Current(), "Second");
}

TEST_F(Choice, ABattleChoiceIsStoredAsItsBattleChart) {
  Feet feet = SingleFeet(1, 2, 3);
  feet[8] = 5;
  feet[9] = 6;
  feet[10] = 7;
  AddSong("G", "Duel", feet);
  Join(0);
  Join(1);
  Start();
  // Difficulty 6 is the third battle chart, at index 10. It is stored as 6 - 4 = 2 with the style
  // name BATTLE, and the rating 7 comes from index 10, not the 3 of normal difficulty 2.
  players[0].difficulty = players[1].difficulty = 6;
  Press(kMenuStart);
  screen->Finish();
  for (const PlayerChoice& p : players) {
    EXPECT_EQ(p.difficulty, 2);
    EXPECT_EQ(p.footRating, 7);
    EXPECT_EQ(p.styleName, "BATTLE");
  }
}

TEST_F(Choice, ExtraStageLocksDifficultyModifiersAndSort) {
  AddSong("G", "Bonus", SingleFeet(1, 2, 3, 4));
  AddSong("G", "Other", SingleFeet(1, 2, 3, 4));
  Join(0);
  settings.maxStage = 3;
  // Stage 4 with maxStage 3 is one past the limit, which makes it extra stage 1.
  Start(4);
  ASSERT_EQ(screen->ExtraStage(), 1);
  ASSERT_EQ(list.collections.back().name, "Bonus");
  const int before = players[0].difficulty;
  const int sort = runTime.currentSortMethod;
  // The song has all four charts, so without the lock Up or Down would change the difficulty. All
  // three values are checked after each button, so a button acting on the wrong one is caught too.
  for (std::uint32_t button : {kMenuUp, kMenuDown, kMenuSelect, kMenuUpLeft}) {
    Press(button);
    EXPECT_EQ(players[0].difficulty, before);
    EXPECT_EQ(screen->ModifierCursor(0), 0);
    EXPECT_EQ(runTime.currentSortMethod, sort);
  }
}

TEST_F(Choice, OnePlayerAlsoUsesTheOtherPadsButtons) {
  AddSong("G", "A", SingleFeet(1, 2, 3));
  AddSong("G", "B", SingleFeet(1, 2, 3));
  Join(1);
  Start();
  Press(kMenuRight);  // player 1's pad moves player 2's wheel
  EXPECT_EQ(Current(), "B");
  Press(kMenuDown);
  EXPECT_EQ(players[1].difficulty, 1);
}

TEST_F(Choice, FunctionKeysChangeSpeedAndTicksWithAMessage) {
  AddSong("G", "A", SingleFeet(1, 2, 3));
  Join(0);
  Start();
  for (int i = 0; i < 6; ++i) Frame(0, kFunctionF4);
  EXPECT_EQ(musicSpeed, 9);
  EXPECT_EQ(screen->Message(), "Speed = 9/5");
  Frame(0, kFunctionF3);
  EXPECT_EQ(musicSpeed, 8);
  Frame(0, kFunctionF12);
  EXPECT_EQ(runTime.assistTick, 1);
  EXPECT_EQ(screen->Message(), "Assist Ticks ON");
  EXPECT_TRUE(screen->MessageShown(now));
  // The message lasts kMessageMs from the frame that set it, with the end itself no longer
  // included.
  EXPECT_FALSE(screen->MessageShown(now + kMessageMs));
}

}  // namespace
}  // namespace kv::testing
