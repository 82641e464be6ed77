/*
 * Drives the options menu frame by frame on a simulated clock and checks its pages, value limits,
 * key learning, skin and sound set choices, and messages. Menu owns the settings and key map that
 * the screen edits, and its callbacks count or record what the screen asks for. Value changes
 * reach the settings at once, while key maps, skins and sound sets are held as working choices
 * until their page is left. A changed sort order waits until the whole menu is left. Many tests
 * therefore check the state once before an Escape and again after it.
 */
#include "screens/options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/sound_effects.h"
#include "input/key_codes.h"
#include "input/menu_input.h"
#include "screens/title_menu.h"

namespace kv {
namespace {

// Codes as KeyText reads them, where 17 shows as W. In the default key map W is player 1's Up,
// while I, K and J are free, which the learning tests rely on.
constexpr int kKeyW = 17, kKeyI = 23, kKeyK = 37, kKeyJ = 36;

// A menu over its own settings and key map, driven one frame at a time.
struct Menu {
  Settings settings;
  KeyMap keys = DefaultKeyMap();
  std::vector<Settings> applied;  // the "before" record of each apply
  int rebuilds = 0, songListResets = 0, bestResets = 0;
  std::string scanProblems;       // what the reset's scan could not read
  // Read through a callback, apart from the menu buttons given to Press(). It stays as set until
  // it is changed, so a key can be held over many frames.
  LearnInput held;                // what key learning reads this frame
  std::uint32_t now = 0;
  std::unique_ptr<OptionsMenuScreen> screen;
  OptionsFrameEvents last;

  // The callbacks capture this and the screen keeps working on settings and keys through pointers,
  // so a Menu has to stay where it was built. Without plug-in names the screen behaves as if none
  // are installed.
  explicit Menu(std::vector<std::string> plugins = {}) {
    OptionsMenuSetup setup;
    setup.settings = &settings;
    setup.keyMap = &keys;
    setup.skins = {"Default", "Neon"};
    setup.soundSets = {"Default", "Voices", "Clicks"};
    setup.plugins = std::move(plugins);
    // By the time this runs the settings already hold the new values; the argument carries the old
    // ones for comparison.
    setup.apply = [this](const Settings& before) { applied.push_back(before); };
    setup.rebuildCollections = [this] { ++rebuilds; };
    setup.resetSongList = [this] {
      ++songListResets;
      // An empty text leads to the normal reset message, any other text is shown in its place.
      return scanProblems;
    };
    setup.resetPlayersBest = [this] { ++bestResets; };
    setup.readLearnInput = [this] { return held; };
    screen = std::make_unique<OptionsMenuScreen>(setup);
  }
  // One frame of 16 ms. The buttons count as new presses on each frame, so calls in a row need no
  // release between them. The events in last are those of this frame only, so sounds must be
  // checked before the next press.
  void Press(std::uint32_t buttons) {
    now += 16;
    last = screen->Frame(now, buttons);
  }
  // Rounds up to whole frames: 200 ms takes 13 frames, or 208 ms. Whatever is in held stays held
  // throughout.
  void Idle(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 16) Press(0);
  }
  // A key pressed for one frame, then let go.
  void Key(int code) {
    // -1 stands for no joystick and no button. The second frame, with nothing held, is needed
    // because a key held over several frames counts once.
    held = LearnInput{code, -1, -1};
    Press(0);
    held = LearnInput{};
    Press(0);
  }
  // Works from any page by first backing out to the main page, then walking down until the entry
  // that opens the wanted page is reached. That entry must exist, since the list wraps and the
  // walk has no other end.
  void OpenPage(OptionsPage page) {
    while (screen->Page() != OptionsPage::kMain) Press(kMenuEscape);
    while (!(screen->Current().kind == OptionsItemKind::kOpenPage && screen->Current().page == page)) {
      Press(kMenuDown);
    }
    Press(kMenuStart);
    ASSERT_EQ(screen->Page(), page);
  }
  void CursorTo(const std::string& label) {
    // At most one full round of the wrapping list, so a missing label fails the check below and
    // does not loop for ever. Nothing is pressed if the cursor is already there.
    for (std::size_t i = 0; i < screen->Items().size() && screen->Current().label != label; ++i) Press(kMenuDown);
    ASSERT_EQ(screen->Current().label, label);
  }
  // Goes by label through the same table of values the menu uses; the label has to be one of that
  // table's.
  int Value(const char* label) const {
    return OptionValues()[static_cast<std::size_t>(OptionValueIndex(label))].get(settings);
  }
  void SetValue(const char* label, int v) {
    // Writes straight to the settings, past the screen: no limit is applied, no sound is played
    // and apply is not called.
    OptionValues()[static_cast<std::size_t>(OptionValueIndex(label))].set(settings, v);
  }
};

struct StepCase {
  OptionsPage page;
  const char* label;
  int start;
  std::uint32_t button;
  int presses;
  int expected;
};

TEST(OptionsMenuValues, StepsStopAtTheirLimits) {
  // Each start value is close to a limit, and several cases press more often than needed to show
  // that the value stays there. Volume steps by 5, so 75 goes to 65 in two presses. Max Stage has
  // kUnlimitedStages as its step after 5. One case uses player 2's buttons, which change values
  // just as player 1's do.
  const StepCase cases[] = {
      {OptionsPage::kSound, "Volume", 100, kMenuRight, 1, 100},
      {OptionsPage::kSound, "Volume", 75, kMenuLeft, 2, 65},
      {OptionsPage::kSound, "Volume", 5, kMenuLeft, 3, 0},
      {OptionsPage::kSystem, "Global GAP", 995, kMenuRight, 1, 1000},
      {OptionsPage::kSystem, "Global GAP", 995, kMenuRight, 3, 1000},
      {OptionsPage::kSystem, "Global GAP", -990, kMenuLeft << kMenuPlayer2Shift, 4, -1000},
      {OptionsPage::kGame, "Max Stage", 5, kMenuRight, 1, kUnlimitedStages},
      {OptionsPage::kGame, "Max Stage", 5, kMenuRight, 4, kUnlimitedStages},
      {OptionsPage::kGame, "Max Stage", 2, kMenuLeft, 3, 1},
      {OptionsPage::kGame, "Difficulty", 8, kMenuRight, 5, 9},
      {OptionsPage::kGame, "Break Stage After", 1, kMenuLeft, 2, 0},
      {OptionsPage::kGame, "Extra Stages", 0, kMenuRight, 5, 2},
      {OptionsPage::kBackground, "BG Brightness", 60, kMenuLeft, 3, 50},
      {OptionsPage::kBackground, "BG Brightness", 80, kMenuRight, 3, 100},
      {OptionsPage::kBackground, "Random Animations", 1, kMenuRight, 9, 3},
      {OptionsPage::kSystem, "Default Difficulty", 1, kMenuLeft, 4, 0},
      {OptionsPage::kSystem, "Show FPS", 1, kMenuLeft, 1, 0},
  };
  for (const StepCase& c : cases) {
    Menu menu;
    menu.OpenPage(c.page);
    menu.CursorTo(c.label);
    // Set once the cursor is in place; the screen reads the settings through its pointer, so the
    // next press steps from this value.
    menu.SetValue(c.label, c.start);
    for (int i = 0; i < c.presses; ++i) menu.Press(c.button);
    EXPECT_EQ(menu.Value(c.label), c.expected) << c.label << " from " << c.start;
  }
}

TEST(OptionsMenuValues, MaxStageShowsUnlimitedAndTheDefaultIsMarked) {
  Menu menu;
  const OptionValue& maxStage = OptionValues()[static_cast<std::size_t>(OptionValueIndex("Max Stage"))];
  menu.settings.maxStage = kUnlimitedStages;
  const auto shown = menu.screen->Display(maxStage);
  // The numbers 1 to 5 and, as the last choice, Unlimited.
  ASSERT_EQ(shown.texts.size(), 6u);
  EXPECT_EQ(shown.texts[static_cast<std::size_t>(shown.current)], "Unlimited");
  EXPECT_EQ(shown.texts[static_cast<std::size_t>(shown.defaultIndex)], "3");
  const OptionValue& gap = OptionValues()[static_cast<std::size_t>(OptionValueIndex("Global GAP"))];
  menu.settings.globalGap = -15;
  EXPECT_EQ(menu.screen->Display(gap).texts, std::vector<std::string>{"-15 ms"});
  // A value shown as a single number has no list of choices in which a default could be marked,
  // hence -1.
  EXPECT_EQ(menu.screen->Display(gap).defaultIndex, -1);
}

TEST(OptionsMenuValues, DefaultDifficultyUsesTheWordsOfSongSelect) {
  Menu menu;
  const OptionValue& difficulty =
      OptionValues()[static_cast<std::size_t>(OptionValueIndex("Default Difficulty"))];
  const char* const words[] = {"BASIC", "ANOTHER", "MANIAC"};
  // The stored value 0, 1 or 2 is the position in the list of words, and the list itself is the
  // same for each value.
  for (int value = 0; value < 3; ++value) {
    menu.settings.defaultDifficulty = static_cast<std::uint8_t>(value);
    const auto shown = menu.screen->Display(difficulty);
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"BASIC", "ANOTHER", "MANIAC"})) << value;
    EXPECT_EQ(shown.texts[static_cast<std::size_t>(shown.current)], words[value]) << value;
  }
}

TEST(OptionsMenuValues, VolumeAppliesAtOnceAndPlaysTheSample) {
  Menu menu;
  menu.OpenPage(OptionsPage::kSound);
  menu.CursorTo("Volume");
  menu.settings.volume = 95;
  menu.Press(kMenuRight);
  ASSERT_EQ(menu.applied.size(), 1u);
  // The record passed to apply still has 95 although the settings already say 100, so the two can
  // be compared to see what changed.
  EXPECT_EQ(menu.applied[0].volume, 95);
  EXPECT_EQ(menu.settings.volume, 100);
  EXPECT_NE(std::find(menu.last.sounds.begin(), menu.last.sounds.end(), kSfxSelect), menu.last.sounds.end());
  menu.Press(kMenuRight);  // already at 100: nothing changes, nothing is reloaded
  EXPECT_EQ(menu.applied.size(), 1u);
  EXPECT_TRUE(menu.last.sounds.empty());
}

TEST(OptionsMenuCursor, SkipsThePlugInWhenSeveralAreUsed) {
  // With 1 the plug-in row is passed over in both directions; with 0 it is a normal stop between
  // its neighbours.
  for (const int numberToUse : {0, 1}) {
    Menu menu({"Bars", "Waves"});
    menu.settings.numberToUse = static_cast<std::uint8_t>(numberToUse);
    menu.OpenPage(OptionsPage::kBackground);
    menu.CursorTo("Number to Use");
    menu.Press(kMenuDown);
    EXPECT_EQ(menu.screen->Current().label, numberToUse == 1 ? "Display Lyrics" : "Plug-in to Use");
    menu.CursorTo("Display Lyrics");
    menu.Press(kMenuUp);
    EXPECT_EQ(menu.screen->Current().label, numberToUse == 1 ? "Number to Use" : "Plug-in to Use");
  }
}

TEST(OptionsMenuValues, PlugInsRunFromRandomToTheLast) {
  Menu menu({"Bars", "Waves"});
  // With 1 here the cursor would skip the plug-in row and CursorTo could not reach it.
  menu.settings.numberToUse = 0;
  menu.OpenPage(OptionsPage::kBackground);
  menu.CursorTo("Plug-in to Use");
  const OptionValue& plugin = OptionValues()[static_cast<std::size_t>(OptionValueIndex("Plug-in to Use"))];
  EXPECT_EQ(menu.screen->Display(plugin).texts[0], "(RANDOM)");
  // The value 0 is random and the plug-ins count from 1, so two presses reach Waves at 2 and the
  // other two change nothing.
  for (int i = 0; i < 4; ++i) menu.Press(kMenuRight);
  EXPECT_EQ(menu.settings.pluginToUse, 2);
  EXPECT_EQ(menu.screen->Display(plugin).texts[0], "Waves");
  Menu none;
  EXPECT_EQ(none.screen->Display(plugin).texts[0], "(NO PLUG-INS AVAILABLE)");
}

TEST(OptionsMenuSortBy, RebuildsOnlyWhenChangedOnLeaving) {
  struct Case {
    std::vector<std::uint32_t> presses;
    int rebuilds;
  };
  // What counts is the net change between opening and leaving: Left and then Right ends on the old
  // order and rebuilds nothing. Right alone changes nothing either, as the starting value is
  // already the last one.
  const Case cases[] = {{{kMenuLeft}, 1}, {{kMenuLeft, kMenuRight}, 0}, {{}, 0}, {{kMenuRight}, 0}};
  for (const Case& c : cases) {
    Menu menu;
    menu.OpenPage(OptionsPage::kSystem);
    menu.CursorTo("Sort By");
    for (std::uint32_t b : c.presses) menu.Press(b);
    // The first Escape only goes back to the main page; the second leaves the menu, and the
    // rebuild happens then.
    menu.Press(kMenuEscape);
    EXPECT_EQ(menu.rebuilds, 0) << "not before the menu is left";
    menu.Press(kMenuEscape);
    EXPECT_TRUE(menu.screen->Done());
    EXPECT_EQ(menu.rebuilds, c.rebuilds) << c.presses.size();
  }
}

TEST(OptionsMenuSortBy, GenreTurnsAllMusicIntoSeparated) {
  Menu menu;
  menu.settings.defaultSortMethod = 0;
  menu.OpenPage(OptionsPage::kSystem);
  menu.CursorTo("Sort By");
  menu.Press(kMenuLeft);  // GENRE
  // Method 0, All Music, cannot be used with GENRE, so choosing GENRE moves it to 1. The Left
  // press below shows that 0 cannot be chosen again either.
  EXPECT_EQ(menu.settings.defaultSortMethod, 1);
  menu.CursorTo("Default Sort Method");
  menu.Press(kMenuLeft);
  EXPECT_EQ(menu.settings.defaultSortMethod, 1) << "All Music is not offered under GENRE";
}

TEST(OptionsMenuPages, BackButtonsAndReturnComeBackToThePageEntry) {
  // Escape and the up-left button of either player all go back one page without closing the menu.
  for (const std::uint32_t back : {kMenuEscape, kMenuUpLeft, kMenuUpLeft << kMenuPlayer2Shift}) {
    Menu menu;
    menu.OpenPage(OptionsPage::kBackground);
    menu.Press(back);
    EXPECT_EQ(menu.screen->Page(), OptionsPage::kMain);
    EXPECT_EQ(menu.screen->Current().label, "Background Options");
    EXPECT_FALSE(menu.screen->Done());
  }
  Menu menu;
  menu.OpenPage(OptionsPage::kSystem);
  menu.CursorTo("Return");
  menu.Press(kMenuUpRight);
  EXPECT_EQ(menu.screen->Current().label, "System Options");
  // Two steps up and two down cancel out, also where they cross the top of the list, so the cursor
  // is on System Options again.
  menu.Press(kMenuUp);  // the list wraps both ways
  menu.Press(kMenuUp);
  menu.Press(kMenuDown);
  menu.Press(kMenuDown);
  menu.CursorTo("Return to Main Menu");
  // Down from the last entry wraps to the first one, and the Up below wraps back so that Start
  // closes the menu.
  menu.Press(kMenuDown);
  EXPECT_EQ(menu.screen->Current().label, "Game Options");
  menu.Press(kMenuUp);
  menu.Press(kMenuStart);
  EXPECT_TRUE(menu.screen->Done());
  EXPECT_EQ(menu.screen->Flags(), 0);
}

TEST(OptionsMenuTimings, WindowRules) {
  using W = std::array<std::uint16_t, 4>;
  struct Case {
    // The windows for PERFECT, GREAT, GOOD and BOO in ms, which must never decrease from left to
    // right. Row 4 is the DEFAULT entry, not a window.
    W start;
    int row, delta;
    W expected;
  };
  // Raising PERFECT pushes later windows along: from 40 and 45, a step of 8 gives 48 and 48.
  // Lowering does not push: GREAT at 41 with PERFECT at 40 moves by 1 even when asked for 3. On
  // the DEFAULT row either direction restores 50, 90, 115 and 140.
  const Case cases[] = {
      {{50, 90, 115, 140}, 0, 1, {50, 90, 115, 140}},   // PERFECT at most 50
      {{1, 90, 115, 140}, 0, -1, {1, 90, 115, 140}},    // and at least 1
      {{40, 45, 115, 140}, 0, 8, {48, 48, 115, 140}},   // raising PERFECT past GREAT raises GREAT
      {{40, 40, 40, 40}, 0, 5, {45, 45, 45, 45}},       // ... and every later window
      {{40, 41, 115, 140}, 1, -3, {40, 40, 115, 140}},  // GREAT stops at PERFECT
      {{50, 90, 115, 140}, 3, 1, {50, 90, 115, 140}},   // BOO at most 140
      {{50, 90, 115, 130}, 2, -200, {50, 90, 90, 130}}, // GOOD stops at GREAT
      {{10, 20, 30, 40}, 4, 1, {50, 90, 115, 140}},     // DEFAULT
      {{10, 20, 30, 40}, 4, -1, {50, 90, 115, 140}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepTiming(c.start, c.row, c.delta), c.expected) << c.row << " " << c.delta;
  }
}

TEST(OptionsMenuTimings, EditedThroughTheSystemPage) {
  Menu menu;
  menu.OpenPage(OptionsPage::kSystem);
  menu.CursorTo("Edit Timings");
  menu.Press(kMenuStart);
  ASSERT_TRUE(menu.screen->TimingEdit());
  menu.Press(kMenuDown);  // GREAT
  // Only has to be more presses than the window has room for, so that GREAT is held back by
  // PERFECT.
  for (int i = 0; i < 95; ++i) menu.Press(kMenuLeft);
  EXPECT_EQ(menu.settings.editTimings[1], 50) << "GREAT stops at PERFECT";
  menu.Press(kMenuUp);  // PERFECT
  menu.Press(kMenuLeft);
  EXPECT_EQ(menu.settings.editTimings[0], 49);
  // Up from PERFECT at the top wraps to DEFAULT at the bottom; Right then restores all the
  // windows, which brings GREAT back from 50 to 90.
  menu.Press(kMenuUp);  // wraps to DEFAULT
  EXPECT_EQ(menu.screen->TimingRow(), 4);
  menu.Press(kMenuRight);
  EXPECT_EQ(menu.settings.editTimings[1], 90);
  menu.Press(kMenuEscape);  // ends the edit, stays on the page
  EXPECT_FALSE(menu.screen->TimingEdit());
  EXPECT_EQ(menu.screen->Page(), OptionsPage::kSystem);
}

// ---- Key and button learning ----------------------------------------------------

void StartDefine(Menu& menu, OptionsPage page, int player, int set) {
  menu.OpenPage(page);
  // Players count from 0 in the code and from 1 in the labels, so player 1 here is Define Player
  // 2.
  menu.CursorTo(std::string("Define Player ") + std::to_string(player + 1) +
                (page == OptionsPage::kGamepad ? " Controls" : " Keys"));
  // Right moves the choice from the first key set to the second, and Start then begins defining
  // the chosen set.
  if (set == 2) menu.Press(kMenuRight);
  menu.Press(kMenuStart);
  ASSERT_TRUE(menu.screen->Learning());
  // Input is ignored for the first kLearnPauseMs, so the Start press that opened the definition is
  // not taken as an answer. One extra frame makes sure the pause is over.
  menu.Idle(kLearnPauseMs + 16);
}

TEST(OptionsMenuKeys, RefusesAKeyAnotherControlUses) {
  Menu menu;
  StartDefine(menu, OptionsPage::kKeyboard, 1, 1);
  menu.Key(kKeyW);  // player 1's Up
  // A refused key leaves the definition at the same control and the old key in place, so the
  // player can simply try another one.
  EXPECT_EQ(menu.screen->LearnControl(), 0);
  EXPECT_EQ(menu.screen->WorkingKeys().For(1, kUp).key1, kKeyUp);
  menu.Key(kKeyI);
  EXPECT_EQ(menu.screen->LearnControl(), 1);
  EXPECT_EQ(menu.screen->WorkingKeys().For(1, kUp).key1, kKeyI);
  menu.Key(kKeyI);  // now player 2's own Up: refused for Down
  EXPECT_EQ(menu.screen->LearnControl(), 1);
  // Learning writes to a working copy; the map the game uses still has the old key.
  EXPECT_EQ(menu.keys.For(1, kUp).key1, kKeyUp) << "the key map waits for the page to be left";
  // This Escape is read as a learning key and ends only the definition. The menu's Escape below
  // leaves the page, and that copies the working keys into the real map.
  menu.Key(kKeyEscape);
  EXPECT_FALSE(menu.screen->Learning());
  menu.Press(kMenuEscape);
  EXPECT_EQ(menu.keys.For(1, kUp).key1, kKeyI);
  // The definition was stopped at this control, so it keeps the key it had.
  EXPECT_EQ(menu.keys.For(1, kDown).key1, kKeyDown);
}

TEST(OptionsMenuKeys, AHeldKeyCountsOnceAndTheDefinitionWaitsFirst) {
  Menu menu;
  menu.OpenPage(OptionsPage::kKeyboard);
  menu.Press(kMenuStart);
  menu.held = LearnInput{kKeyJ, -1, -1};
  menu.Idle(kLearnPauseMs / 2);
  EXPECT_EQ(menu.screen->LearnControl(), 0) << "nothing is asked during the first 250 ms";
  menu.held = LearnInput{};
  menu.Idle(kLearnPauseMs);
  menu.held = LearnInput{kKeyJ, -1, -1};
  // Thirteen frames with the same key down define one control. If each frame counted, the next
  // control would be asked with J already in use.
  menu.Idle(200);  // held over many frames
  EXPECT_EQ(menu.screen->LearnControl(), 1);
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kUp).key1, kKeyJ);
}

TEST(OptionsMenuKeys, TabClearsASecondKeyAndEightKeysEndTheDefinition) {
  Menu menu;
  // Second keys for the first two controls, so that Tab has one to clear and K is taken until it
  // does.
  menu.keys.For(0, kUp).key2 = kKeyK;
  menu.keys.For(0, kDown).key2 = kKeyJ;
  StartDefine(menu, OptionsPage::kKeyboard, 0, 2);
  menu.Key(kKeyTab);
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kUp).key2, 0);
  // K belonged to Up until Tab cleared it. Now Down can take it, which replaces Down's own J.
  menu.Key(kKeyK);  // free again now
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kDown).key2, kKeyK);
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kDown).key1, DefaultKeyMap().For(0, kDown).key1) << "set 1 untouched";
  // Codes for the six controls that remain of the eight; the last one, 49, goes to Start.
  for (int code : {44, 45, 46, 47, 48, 49}) menu.Key(code);
  EXPECT_TRUE(menu.screen->Learning()) << "the definition ends 250 ms after the eighth key";
  // The closing pause lets the last key be seen before the definition ends by itself.
  menu.Idle(kLearnPauseMs + 32);
  EXPECT_FALSE(menu.screen->Learning());
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kStart).key2, 49);
  EXPECT_EQ(menu.screen->Hints().size(), 0u);
}

TEST(OptionsMenuKeys, TabIsAKeyInTheFirstSet) {
  Menu menu;
  // Tab is player 1's Select in the default map and would be refused as already used, so Select
  // gets another key first.
  menu.keys.For(0, kSelect).key1 = 50;  // Tab is free
  StartDefine(menu, OptionsPage::kKeyboard, 0, 1);
  menu.Key(kKeyTab);
  EXPECT_EQ(menu.screen->WorkingKeys().For(0, kUp).key1, kKeyTab);
  // In the first set Tab is an ordinary key and clears nothing, so the hint does not mention it.
  EXPECT_EQ(menu.screen->Hints(), std::vector<std::string>{"Press key to use for this control."});
}

TEST(OptionsMenuKeys, ResetToDefaultOnTheWorkingCopy) {
  Menu menu;
  // Changes in both key sets and a pad button, to show which of them the keyboard page's reset
  // puts back.
  menu.keys.For(0, kLeft).key1 = 99;
  menu.keys.For(1, kStart).key2 = 98;
  menu.keys.For(1, kStart).joystick = 0;
  menu.keys.For(1, kStart).button = 4;
  menu.OpenPage(OptionsPage::kKeyboard);
  menu.CursorTo("Reset to Default");
  menu.Press(kMenuStart);
  EXPECT_EQ(menu.keys.For(0, kLeft).key1, 99) << "applied when the page is left";
  menu.CursorTo("Return");
  menu.Press(kMenuStart);
  EXPECT_EQ(menu.keys.For(0, kLeft).key1, DefaultKeyMap().For(0, kLeft).key1);
  EXPECT_EQ(menu.keys.For(1, kStart).key2, 0);
  // The keyboard reset leaves pad buttons alone. Joystick 0 is shown as 1, while the button number
  // is shown as it is stored.
  EXPECT_EQ(JoystickText(menu.keys.For(1, kStart)), "Joy 1:4") << "the pad page owns the buttons";
}

TEST(OptionsMenuPad, LearnsButtonsSkipsWithTabAndRefusesUsedOnes) {
  Menu menu;
  menu.keys.For(1, kStart).joystick = 1;
  menu.keys.For(1, kStart).button = 2;
  StartDefine(menu, OptionsPage::kGamepad, 0, 1);
  EXPECT_EQ(menu.screen->Hints(), std::vector<std::string>{"Press button to use for this control (TAB to skip)."});
  // Key 0 means no key, followed by the joystick and the button. This pair is already player 2's
  // Start, so it is refused and the definition stays at Up.
  menu.held = LearnInput{0, 1, 2};  // player 2's Start
  menu.Press(0);
  menu.held = LearnInput{};
  menu.Press(0);
  EXPECT_EQ(menu.screen->LearnControl(), 0);
  menu.held = LearnInput{0, 0, 3};
  menu.Press(0);
  menu.held = LearnInput{};
  menu.Press(0);
  EXPECT_EQ(menu.screen->LearnControl(), 1);
  // On the pad page Tab moves on without assigning anything, so Down still shows n/a at the end.
  menu.Key(kKeyTab);
  EXPECT_EQ(menu.screen->LearnControl(), 2);
  menu.Key(kKeyW);  // a key is no button
  EXPECT_EQ(menu.screen->LearnControl(), 2);
  menu.Key(kKeyEscape);
  menu.Press(kMenuUpLeft);
  EXPECT_EQ(JoystickText(menu.keys.For(0, kUp)), "Joy 1:3");
  EXPECT_EQ(JoystickText(menu.keys.For(0, kDown)), "n/a");
  // Learning a pad button for a control leaves its keyboard key as it was.
  EXPECT_EQ(menu.keys.For(0, kUp).key1, DefaultKeyMap().For(0, kUp).key1);
}

// ---- Skins and sound sets ----------------------------------------------------------

TEST(OptionsMenuSkins, TheChoiceTakesEffectWhenThePageIsLeft) {
  Menu menu;
  menu.OpenPage(OptionsPage::kSkin);
  // The set stored as Default is listed under a different label, so tests have to look for the
  // label shown.
  EXPECT_EQ(menu.screen->Items()[0].label, "(Default Graphics)");
  menu.CursorTo("Neon");
  menu.Press(kMenuStart);
  // Start only marks the choice; the name in the settings changes and apply runs when the page is
  // left.
  EXPECT_STREQ(menu.settings.skinName, "Default");
  EXPECT_TRUE(menu.applied.empty());
  menu.Press(kMenuEscape);
  EXPECT_STREQ(menu.settings.skinName, "Neon");
  ASSERT_EQ(menu.applied.size(), 1u);
  EXPECT_STREQ(menu.applied[0].skinName, "Default");
  EXPECT_TRUE(menu.screen->TakeTitlePictureStale());
  // Asking also clears the mark, so one change of skin is reported once.
  EXPECT_FALSE(menu.screen->TakeTitlePictureStale());
  // The same skin again changes nothing.
  menu.OpenPage(OptionsPage::kSkin);
  menu.CursorTo("Neon");
  menu.Press(kMenuStart);
  menu.Press(kMenuEscape);
  EXPECT_EQ(menu.applied.size(), 1u);
  menu.Press(kMenuEscape);
  // The flag from the first visit to the page is kept although the second visit changed nothing.
  EXPECT_EQ(menu.screen->Flags(), kOptionsSkinChanged);
}

TEST(OptionsMenuSoundSets, StartCyclesTheRoles) {
  struct Case {
    std::vector<const char*> presses;  // sets pressed, in order
    const char* announcer;
    const char* effects;
  };
  // The first press on a set gives it both roles. The next gives the announcer back to Default,
  // the third swaps the two so the set keeps only the announcer, and the fourth gives both again.
  // Pressing a different set always starts from both: after Voices twice, one press on Clicks
  // takes both roles, and two more leave it with the announcer and Default effects.
  const Case cases[] = {
      {{"Voices"}, "Voices", "Voices"},
      {{"Voices", "Voices"}, "Default", "Voices"},
      {{"Voices", "Voices", "Voices"}, "Voices", "Default"},
      {{"Voices", "Voices", "Voices", "Voices"}, "Voices", "Voices"},
      {{"Voices", "Clicks"}, "Clicks", "Clicks"},
      {{"Voices", "Voices", "Clicks", "Clicks", "Clicks"}, "Clicks", "Default"},
      {{"Voices", "(Default Sound Set)"}, "Default", "Default"},
  };
  for (const Case& c : cases) {
    Menu menu;
    menu.OpenPage(OptionsPage::kSoundSets);
    for (const char* set : c.presses) {
      menu.CursorTo(set);
      menu.Press(kMenuStart);
    }
    EXPECT_EQ(menu.screen->ChosenAnnouncer(), c.announcer) << c.presses.size();
    EXPECT_EQ(menu.screen->ChosenEffects(), c.effects) << c.presses.size();
    menu.Press(kMenuEscape);
    EXPECT_STREQ(menu.settings.announcerSet, c.announcer);
    EXPECT_STREQ(menu.settings.soundEffectSet, c.effects);
    // Leaving with both roles at Default matches the starting settings, so nothing is applied and
    // no flag is set.
    const bool changed = std::strcmp(c.announcer, "Default") != 0 || std::strcmp(c.effects, "Default") != 0;
    EXPECT_EQ(menu.applied.size(), changed ? 1u : 0u);
    menu.Press(kMenuEscape);
    EXPECT_EQ(menu.screen->Flags(), changed ? kOptionsSoundChanged : 0);
  }
  // The arguments are the set asked about, the announcer's set and the effects set. A set with
  // neither role gets an empty text.
  EXPECT_EQ(SoundSetRole("A", "A", "B"), "Announcer Only");
  EXPECT_EQ(SoundSetRole("B", "A", "B"), "FX Only");
  EXPECT_EQ(SoundSetRole("C", "A", "B"), "");
}

TEST(OptionsMenuSkins, LongListsScrollToKeepTheCursorInside) {
  OptionsMenuSetup setup;
  Settings settings;
  KeyMap keys;
  setup.settings = &settings;
  setup.keyMap = &keys;
  for (int i = 0; i < 30; ++i) setup.skins.push_back(i == 0 ? "Default" : "Skin" + std::to_string(i));
  OptionsMenuScreen screen(setup);
  std::uint32_t t = 0;
  // Six Downs lead from the first main entry to the one for skins, so this count depends on the
  // order of the main page.
  for (int i = 0; i < 6; ++i) screen.Frame(t += 16, kMenuDown);
  screen.Frame(t += 16, kMenuStart);
  ASSERT_EQ(screen.Page(), OptionsPage::kSkin);
  for (int i = 0; i < 20; ++i) screen.Frame(t += 16, kMenuDown);
  EXPECT_EQ(screen.Cursor(), 20);
  // The list scrolls just far enough to have the cursor on the last visible row: with kListRows
  // rows ending at 20, the first is 20 - kListRows + 1.
  EXPECT_EQ(screen.ListTop(), 20 - kListRows + 1);
  screen.Frame(t += 16, kMenuUp);
  // With the Up before it, twenty steps in all take the cursor from 20 to 0, and the top of the
  // list has to follow it.
  for (int i = 0; i < 19; ++i) screen.Frame(t += 16, kMenuUp);
  EXPECT_EQ(screen.ListTop(), 0);
}

// ---- Actions ------------------------------------------------------------------------

TEST(OptionsMenuActions, ResetsRunTheirActionsAndSayTheyAreDone) {
  Menu menu;
  menu.CursorTo("Reset Songlist");
  menu.Press(kMenuStart);
  EXPECT_EQ(menu.songListResets, 1);
  // The reset's scan takes its time: the message runs from the menu's next frame.
  menu.now += 30000;
  menu.Press(0);
  const std::uint32_t reloaded = menu.now;
  EXPECT_EQ(menu.screen->MessageAt(reloaded), kSongListResetMessage);
  EXPECT_EQ(menu.screen->MessageAt(reloaded + kPlayersBestMessageMs - 1), kSongListResetMessage);
  EXPECT_EQ(menu.screen->MessageAt(reloaded + kPlayersBestMessageMs), "");
  menu.CursorTo("Reset Player's Best");
  menu.Press(kMenuStart);
  // This reset has no such wait: its message already runs from the frame of the press.
  const std::uint32_t shown = menu.now;
  EXPECT_EQ(menu.bestResets, 1);
  EXPECT_EQ(menu.screen->MessageAt(shown + kPlayersBestMessageMs - 1), kPlayersBestMessage);
  EXPECT_EQ(menu.screen->MessageAt(shown + kPlayersBestMessageMs), "");
  EXPECT_FALSE(menu.screen->Done());
}

// A reset whose scan could not read a folder says so in place of "Songlist Reset".
TEST(OptionsMenuActions, ResetSongListSaysWhatItsScanCouldNotRead) {
  Menu menu;
  menu.scanProblems = SkippedFoldersText(1, "Mine/Bad", true);
  menu.CursorTo("Reset Songlist");
  menu.Press(kMenuStart);
  // The text returned by the scan becomes visible from the frame after the reset, as the normal
  // message does.
  menu.Press(0);
  EXPECT_EQ(menu.screen->MessageAt(menu.now), "Song folder Mine/Bad could not be read; kvr2.log says why");
}

TEST(OptionsMenuHints, FollowThePageAndEntry) {
  Menu menu;
  // OpenPage backs out to the main page first, so the pages can be visited one after another in
  // the same menu.
  menu.OpenPage(OptionsPage::kGame);
  EXPECT_TRUE(menu.screen->Hints().empty());
  menu.CursorTo("Break Stage After");
  EXPECT_EQ(menu.screen->Hints(),
            std::vector<std::string>{"(Break Stages only occur in Nonstop Courses that Repeat)"});
  menu.OpenPage(OptionsPage::kSystem);
  EXPECT_EQ(menu.screen->Hints(), std::vector<std::string>{"Changing screen mode requires program restart."});
  menu.CursorTo("Default Difficulty");
  EXPECT_EQ(menu.screen->Hints(), std::vector<std::string>{"Default is also used when sorting by difficulty."});
  menu.OpenPage(OptionsPage::kSound);
  EXPECT_EQ(menu.screen->Hints(),
            std::vector<std::string>{"Changes to sound quality will not take effect until restart."});
}

TEST(OptionsMenuKeys, KeyAndJoystickTexts) {
  // Code 0 means that no key is assigned.
  EXPECT_EQ(KeyText(0), "n/a");
  EXPECT_EQ(KeyText(17), "W");
  EXPECT_EQ(KeyText(156), "(N.enter)");
  KeyBinding binding;
  EXPECT_EQ(JoystickText(binding), "n/a");
  // Joysticks are stored from 0 and shown from 1, so 1 becomes Joy 2. The button number 11 is not
  // shifted.
  binding.joystick = 1;
  binding.button = 11;
  EXPECT_EQ(JoystickText(binding), "Joy 2:11");
}

}  // namespace
}  // namespace kv
