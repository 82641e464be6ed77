// Profile select: the carousel's steps, wrapping and layout, the remembered
// cursor brought into range, choosing with and without a profile, a profile
// the other player holds, the DOUBLE pad sharing, inactive players, backing
// out, the time limit choosing for whoever has not chosen, the statistics
// rows, and the whole screen in the screen loop (records attached,
// modifiers copied, cursors remembered). Also the profile pictures: a
// missing or broken user.png shows the default picture.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "common/settings.h"
#include "input/menu_input.h"
#include "library/profiles.h"
#include "platform/clock.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "screens/profile_carousel.h"
#include "screens/profile_pictures.h"
#include "screens/profile_select.h"
#include "screens/screen_loop.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Shifting a player 1 button left by this gives the same button on player 2's pad.
constexpr std::uint32_t kP2 = kMenuPlayer2Shift;
constexpr std::uint32_t kFrameMs = 16;

// Names run from "A" upward by index. The carousel and selection tests identify profiles by index
// or cursor, so the names themselves are not compared.
std::vector<Profile> Profiles(int count) {
  std::vector<Profile> profiles(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) profiles[static_cast<std::size_t>(i)].name = std::string(1, static_cast<char>('A' + i));
  return profiles;
}

// Both players are always present in the array; one and two only set who has joined. Pass 8 panels
// to let one player use both pads, as the DOUBLE test does.
std::array<PlayerChoice, 2> Players(bool one, bool two, int panels = 4) {
  std::array<PlayerChoice, 2> players{};
  players[0].playerNumber = 1;
  players[1].playerNumber = 2;
  players[0].joined = one ? 1 : 0;
  players[1].joined = two ? 1 : 0;
  for (PlayerChoice& p : players) p.panels = static_cast<std::uint8_t>(panels);
  return players;
}

// Runs the screen on a clock of its own, with no real waiting. The screen writes its outcome into
// these same players and profiles, which is why tests read h.players and h.profiles afterwards.
// Members are initialised in declaration order, so profiles and players must stay declared above
// screen.
struct Harness {
  Harness(int profileCount, bool one, bool two, ProfileSelectSetup setup = {}, int panels = 4)
      : profiles(Profiles(profileCount)), players(Players(one, two, panels)), screen(Untimed(setup), players, profiles) {}
  // A limit of 30 seconds is taken to mean that the test doesn't care about time, and is switched
  // off. A test that wants the limit must use another number, as the time-out test does with 1.
  static ProfileSelectSetup Untimed(ProfileSelectSetup setup) {
    if (setup.timeLimitSeconds == 30) setup.timeLimitOn = false;
    return setup;
  }
  std::vector<Profile> profiles;
  std::array<PlayerChoice, 2> players;
  ProfileSelectScreen screen;
  std::uint32_t t = 0;
  std::vector<int> sounds;
  // Time moves before the screen is called, so the first frame is at 16 ms, not 0. Sounds pile up
  // over the harness's whole life, so Count gives totals since construction, not those of the last
  // press.
  void Frame(std::uint32_t buttons, std::uint32_t ms = kFrameMs) {
    t += ms;
    const ProfileFrameEvents events = screen.Frame(t, buttons);
    sounds.insert(sounds.end(), events.sounds.begin(), events.sounds.end());
  }
  // A press, then frames until any carousel step has ended.
  void Press(std::uint32_t buttons) {
    Frame(buttons);
    // With the 16 ms frame before it, a press takes 177 ms. This frame alone is one millisecond
    // longer than a step, so the cursor has settled before the next press or check.
    Frame(0, kCarouselStepMs + 1);
  }
  int Count(int id) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), id)); }
};

// The carousel has count + 1 entries, with entry 0 for No User/System. Direction -1 raises the
// cursor and +1 lowers it: from 3 of 3 profiles, -1 gives (3 + 1) mod 4 = 0.
TEST(ProfileCarousel, StepsWrapOverNoUserAndTheProfiles) {
  struct Case {
    const char* what;
    int count, start;
    std::vector<int> steps;  // directions: -1 Right, +1 Left
    int cursor;
  };
  const Case cases[] = {
      {"Right from the third of three profiles wraps to No User/System", 3, 3, {-1}, 0},
      {"Left from No User/System wraps to the last profile", 3, 0, {+1}, 3},
      {"Right twice from No User/System", 3, 0, {-1, -1}, 2},
      {"Right and Left come back", 5, 2, {-1, +1}, 2},
      {"no profiles: only No User/System", 0, 0, {-1, +1, -1}, 0},
  };
  for (const Case& c : cases) {
    ProfileCarousel carousel;
    carousel.Reset(c.count, c.start);
    std::uint32_t t = 0;
    for (int direction : c.steps) {
      // Start must succeed even with no profiles, where the single entry steps round to itself.
      EXPECT_TRUE(carousel.Start(direction, t)) << c.what;
      // Exactly one step length later the step counts as finished, so the next Start in the list
      // is accepted.
      t += kCarouselStepMs;
      carousel.Update(t);
    }
    EXPECT_EQ(carousel.Cursor(), c.cursor) << c.what;
  }
}

TEST(ProfileCarousel, RememberedCursorIsTakenModuloTheProfileCountPlusOne) {
  struct Case {
    int stored, count, cursor;
  };
  // The divisor is count + 1 because of the No User/System entry: 5 mod 4 = 1, 9 mod 1 = 0, 200
  // mod 65 = 5.
  const Case cases[] = {{0, 3, 0}, {3, 3, 3}, {4, 3, 0}, {5, 3, 1}, {9, 0, 0}, {200, 64, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(WrapProfileCursor(c.stored, c.count), c.cursor) << c.stored << " of " << c.count;
    // The same wrap is checked through the screen, which gets the stored cursor for player 1 in
    // its setup. This matters when profiles were removed since the cursor was stored.
    Harness h(c.count, true, false, ProfileSelectSetup{0, false, false, 30, {c.stored, 0}});
    EXPECT_EQ(h.screen.Carousel(0).Cursor(), c.cursor);
  }
}

TEST(ProfileCarousel, AStepSlidesFor160MsAndAnotherCannotStartMeanwhile) {
  ProfileCarousel carousel;
  carousel.Reset(3, 1);
  ASSERT_TRUE(carousel.Start(-1, 1000));
  EXPECT_EQ(carousel.Scroll(1000), 0);
  EXPECT_EQ(carousel.Scroll(1050), -10);  // elapsed / 5 pixels, against the step's direction
  // The refused step must leave the running one untouched: the cursor below ends on 2, as the
  // first step asked, not on 0.
  EXPECT_FALSE(carousel.Start(+1, 1100));
  carousel.Update(1159);
  EXPECT_EQ(carousel.Cursor(), 1) << "the cursor changes at the step's end";
  // The end is inclusive: started at 1000, the step is still running at 1159 and complete at 1160.
  carousel.Update(1160);
  EXPECT_EQ(carousel.Cursor(), 2);
  EXPECT_FALSE(carousel.Stepping());
  EXPECT_EQ(carousel.Scroll(1200), 0);
  ASSERT_TRUE(carousel.Start(+1, 1200));
  // 100 ms have passed, and 100 / 5 = 20 pixels, positive because this step's direction is +1.
  EXPECT_EQ(carousel.Scroll(1300), 20);
}

TEST(ProfileCarousel, LayoutCentresTheCursorLargestAndBrightest) {
  const int centreX = 160, centreY = 156;
  // The arguments are the centre x, the scroll in pixels, the centre y, the cursor and the profile
  // count.
  const auto pictures = CarouselLayout(centreX, 0, centreY, 1, 3);
  ASSERT_GE(pictures.size(), 7u);
  // The centre picture starts at centreX - 32, so the five pictures to its left fill 212 - 32 =
  // 180 pixels.
  EXPECT_EQ(pictures.front().x, centreX - 212);
  // The row begins five entries before the cursor. Here 1 - 5 = -4, so the wrap has to cope with
  // negative input; with four entries it lands on 0, and five entries further on is 1 again.
  EXPECT_EQ(pictures.front().cursor, WrapProfileCursor(1 - 5, 3));
  // The centre is found by its size, so no picture before it may be 64 pixels wide.
  const auto centre = std::find_if(pictures.begin(), pictures.end(), [](const CarouselPicture& p) { return p.side == 64; });
  ASSERT_NE(centre, pictures.end());
  EXPECT_EQ(centre->cursor, 1);
  EXPECT_EQ(centre->x, centreX - 32);
  EXPECT_EQ(centre->y, centreY - 32);
  EXPECT_EQ(centre->brightness, 255);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const CarouselPicture& p = pictures[i];
    EXPECT_LT(p.x, centreX + 150);
    EXPECT_GE(p.side, 32);
    EXPECT_GE(p.brightness, 92);
    EXPECT_EQ(p.y, centreY - p.side / 2) << "vertically centred";
    if (i == 0) continue;
    EXPECT_EQ(p.x, pictures[i - 1].x + pictures[i - 1].side) << "each right after the one before";
    EXPECT_EQ(p.cursor, WrapProfileCursor(pictures[i - 1].cursor + 1, 3)) << "the list wraps";
  }
  // Scrolling moves the whole row: -212 - 20 = -232.
  const auto slid = CarouselLayout(centreX, -20, centreY, 1, 3);
  EXPECT_EQ(slid.front().x, centreX - 232);
}

// A short list repeats in the raw layout, since the row is filled by wrapping.
// ShownCarouselPictures has to drop the repeats but keep the cursor's own picture.
TEST(ProfileCarousel, ShowsEachPictureOnceAndNoneCutAtRest) {
  const int centreX = 320, centreY = 240;
  struct Case {
    const char* name;
    int count;          // profiles; entries are count + 1
    int cursor, scroll;
    std::size_t shown;  // 0: as many as fit (a long list)
  };
  const Case cases[] = {
      {"no profiles: No User/System alone", 0, 0, 0, 1},
      {"one profile", 1, 1, 0, 2},
      {"two profiles", 2, 0, 0, 3},
      {"three profiles", 3, 2, 0, 4},
      {"a long list at rest", 20, 7, 0, 0},
      {"a long list sliding", 20, 7, -20, 0},
      {"a short list sliding", 1, 0, 25, 2},
  };
  for (const Case& c : cases) {
    const std::vector<CarouselPicture> layout = CarouselLayout(centreX, c.scroll, centreY, c.cursor, c.count);
    // The last argument says whether the row is sliding. The test demands that pictures lie wholly
    // inside the clip range only at rest.
    const std::vector<CarouselPicture> shown = ShownCarouselPictures(layout, centreX, c.scroll != 0);
    if (c.shown > 0) {
      EXPECT_EQ(shown.size(), c.shown) << c.name;
    } else {
      EXPECT_GE(shown.size(), 5u) << c.name;
    }
    std::vector<int> cursors;
    for (const CarouselPicture& p : shown) {
      EXPECT_EQ(std::count(cursors.begin(), cursors.end(), p.cursor), 0) << c.name << ": " << p.cursor << " twice";
      cursors.push_back(p.cursor);
      if (c.scroll == 0) {
        EXPECT_GE(p.x, centreX - kCarouselClipHalfWidth) << c.name;
        EXPECT_LE(p.x + p.side, centreX + kCarouselClipHalfWidth) << c.name;
      }
    }
    // The cursor's picture stays, in the middle when at rest.
    const auto centre = std::find_if(shown.begin(), shown.end(), [&](const CarouselPicture& p) { return p.cursor == c.cursor; });
    // This has to be an ASSERT, because centre is dereferenced below.
    ASSERT_NE(centre, shown.end()) << c.name;
    if (c.scroll == 0) {
      EXPECT_EQ(centre->x, centreX - 32) << c.name;
    }
  }
}

TEST(ProfileSelect, ChoosingAProfileOrNoneEndsThePlayersTurn) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> presses;
    // profileIndex counts profiles from 0, with -1 for none, while stored is the cursor, where 0
    // is No User/System. So stored is always profileIndex + 1.
    int profileIndex, stored;
  };
  const Case cases[] = {
      {"Start on No User/System", {kMenuStart}, -1, 0},
      {"Right then Start takes the first profile", {kMenuRight, kMenuStart}, 0, 1},
      {"Left then Up Right takes the last profile", {kMenuLeft, kMenuUpRight}, 2, 3},
  };
  for (const Case& c : cases) {
    Harness h(3, true, false);
    for (std::uint32_t b : c.presses) h.Press(b);
    EXPECT_TRUE(h.screen.Done()) << c.what << ": player 2 is inactive, so counts as done";
    EXPECT_EQ(h.screen.Result(), kProfileResultChosen) << c.what;
    EXPECT_EQ(h.players[0].profileIndex, c.profileIndex) << c.what;
    EXPECT_EQ(h.screen.StoredCursor(0), c.stored) << c.what;
    // Exactly the chosen profile is marked in use. With index -1 the comparison is false for each
    // i, so none may be marked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.profiles[static_cast<std::size_t>(i)].inUse != 0, i == c.profileIndex) << c.what;
    EXPECT_EQ(h.Count(kSfxStart), 1) << c.what;
  }
}

TEST(ProfileSelect, AProfileTheOtherPlayerHoldsCannotBeChosen) {
  Harness h(2, true, true);
  h.Press(kMenuRight);
  h.Press(kMenuStart);  // player 1 takes profile 1
  ASSERT_TRUE(h.screen.PlayerDone(0));
  EXPECT_FALSE(h.screen.Done());
  h.Press(kMenuRight << kP2);
  EXPECT_TRUE(h.screen.TakenByOther(1, h.screen.Carousel(1).Cursor()));
  h.Press(kMenuStart << kP2);
  EXPECT_FALSE(h.screen.PlayerDone(1)) << "the player stays undecided";
  // Player 1's accepted Start and both Rights have not added to this count; only the refused Start
  // has.
  EXPECT_EQ(h.Count(kSfxSwitch), 1) << "only the sound answers";
  EXPECT_EQ(h.players[1].profileIndex, -1);
  // Cursor 2 is the second profile, which is still free, so the same player can go on and choose
  // it.
  h.Press(kMenuRight << kP2);
  h.Press(kMenuStart << kP2);
  EXPECT_EQ(h.players[1].profileIndex, 1);
  EXPECT_EQ(h.screen.Result(), kProfileResultChosen);
}

TEST(ProfileSelect, DoubleTakesPlayerTwosPadAsPlayerOnes) {
  // Player 2 has not joined, yet with 8 panels both the step and the choice made on the second pad
  // act for player 1.
  Harness h(3, true, false, ProfileSelectSetup{}, 8);
  h.Press(kMenuRight << kP2);
  EXPECT_EQ(h.screen.Carousel(0).Cursor(), 1);
  h.Press(kMenuStart << kP2);
  EXPECT_EQ(h.players[0].profileIndex, 0);
  EXPECT_TRUE(h.screen.Done());

  Harness single(3, true, false);
  single.Press(kMenuRight << kP2);
  EXPECT_EQ(single.screen.Carousel(0).Cursor(), 0) << "in SINGLE the second pad is not player 1's";
}

TEST(ProfileSelect, InactivePlayersButtonsAreIgnored) {
  Harness h(3, false, true);
  h.Press(kMenuRight);
  h.Press(kMenuStart);
  EXPECT_FALSE(h.screen.Done());
  EXPECT_EQ(h.screen.Carousel(0).Cursor(), 0);
  // Player 2's choice alone ends the screen, since the inactive player 1 is not waited for.
  h.Press(kMenuStart << kP2);
  EXPECT_TRUE(h.screen.Done());
  EXPECT_EQ(h.screen.StyleIndex(), 0);
}

TEST(ProfileSelect, UpLeftAndEscapeBackOut) {
  // Either player's Up Left or the shared Escape ends the screen for both, even though neither has
  // chosen.
  for (std::uint32_t back : {kMenuUpLeft, kMenuUpLeft << kP2, kMenuEscape}) {
    Harness h(3, true, true);
    h.Press(kMenuRight);
    h.Press(back);
    EXPECT_TRUE(h.screen.Done());
    EXPECT_EQ(h.screen.Result(), kProfileResultBack);
  }
}

TEST(ProfileSelect, TimeOutChoosesForEveryoneStillChoosing) {
  struct Case {
    const char* what;
    bool two;
    std::vector<std::uint32_t> presses;
    int player1, player2;
  };
  const Case cases[] = {
      {"player 1 alone, on the second profile", false, {kMenuRight, kMenuRight}, 1, -1},
      {"both players on No User/System", true, {}, -1, -1},
      {"player 2 on the profile player 1 took plays without one", true,
       {kMenuRight, kMenuStart, kMenuRight << kP2}, 0, -1},
  };
  for (const Case& c : cases) {
    ProfileSelectSetup setup;
    setup.timeLimitOn = true;
    // Any value but 30 keeps the limit on in the harness.
    setup.timeLimitSeconds = 1;
    Harness h(3, true, c.two, setup);
    // The longest case has three presses of 177 ms, 531 ms in all, so the one-second limit has not
    // run out at the check below.
    for (std::uint32_t b : c.presses) h.Press(b);
    EXPECT_FALSE(h.screen.Done()) << c.what;
    // 80 frames of 16 ms make 1280 ms, enough to pass the limit even in the case without presses.
    // The bound keeps a screen that never finishes from hanging the test.
    for (int i = 0; i < 80 && !h.screen.Done(); ++i) h.Frame(0);
    EXPECT_TRUE(h.screen.Done()) << c.what;
    EXPECT_EQ(h.screen.Result(), kProfileResultChosen) << c.what;
    EXPECT_EQ(h.players[0].profileIndex, c.player1) << c.what;
    EXPECT_EQ(h.players[1].profileIndex, c.player2) << c.what;
    EXPECT_GE(h.Count(kSfxTimer), 1) << c.what << ": the last seconds tick";
  }
}

TEST(ProfileStatistics, RowsForSongsAndCourses) {
  Profile profile;
  // The arrays are indexed by style. Songs are filled in for style 1 and courses for style 2, so a
  // row read from the wrong style shows up as a wrong value.
  profile.songsCleared[1] = 7;
  profile.totalSongSteps[1] = 400;
  profile.totalSongPerfects[1] = 300;
  profile.bestSongScore[1] = 1234567;
  profile.bestSongCombo[1] = 99;
  profile.bestCoursePercentage[2] = 87.25;
  profile.highestCourseStage[2] = 4;
  profile.longestCourseTime[2] = 83456;
  // The second argument is the style, the third picks songs (0) or courses (1).
  const auto songs = ProfileStatisticRows(profile, 1, 0);
  ASSERT_EQ(songs.size(), 5u);
  EXPECT_EQ(songs[0].label, "Total Songs");
  EXPECT_EQ(songs[0].value, "7");
  EXPECT_EQ(songs[1].value, "400");
  // 300 perfects out of 400 steps.
  EXPECT_EQ(songs[2].label, "Perfect: 75.00%");
  EXPECT_EQ(songs[3].value, "1234567");
  EXPECT_TRUE(songs[3].largeDigits);
  EXPECT_EQ(songs[4].value, "99");
  // Style 0 has no steps to divide by, so the row shows a text instead of a percentage.
  EXPECT_EQ(ProfileStatisticRows(profile, 0, 0)[2].label, "Perfect: n/a") << "no steps in this style";
  const auto courses = ProfileStatisticRows(profile, 2, 1);
  ASSERT_EQ(courses.size(), 7u);
  EXPECT_EQ(courses[2].label, "Highest Percentage");
  // 87.25 is exact in binary and lies halfway between two one-decimal values; the expected text
  // takes the even digit, 87.2.
  EXPECT_EQ(courses[2].value, "87.2%");
  EXPECT_EQ(courses[3].value, "4");
  EXPECT_EQ(courses[5].label, "Longest Time");
  // 83456 ms is 1 minute, 23 seconds and 456 ms, shown as minutes, seconds and hundredths.
  EXPECT_EQ(courses[5].value, "01:23:45");
}

TEST(ProfileStatistics, LongestTimeText) {
  struct Case {
    std::uint32_t ms;
    const char* text;
  };
  // Hundredths are cut, not rounded: 239 ms gives 23, and 3599999 stays at 59:59:99. From 3600000
  // ms the text changes to hours, minutes and seconds: 7384 s is 2 h, 3 min and 4 s.
  const Case cases[] = {{0, "00:00:00"}, {61239, "01:01:23"}, {3599999, "59:59:99"}, {3600000, "1:00:00 (hours)"},
                        {7384000, "2:03:04 (hours)"}};
  for (const Case& c : cases) EXPECT_EQ(LongestTimeText(c.ms), c.text) << c.ms;
}

// ---- The profile pictures -----------------------------------------------------------

TEST(ProfilePictures, MissingOrBrokenPictureShowsTheDefault) {
  // Must come before anything that uses the relative "Profiles" paths below, so that they fall in
  // the temporary folder.
  testing::TempWorkingFolder folder;
  namespace fs = std::filesystem;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) fs::create_directories(fs::path("Profiles") / name);
  fs::copy_file(fs::path(KELVARA_SOURCE_DIR) / "data/Skins/Default/kvr2-profile-default.png", "Profiles/Alpha/user.png");
  testing::TempWorkingFolder::WriteBytes("Profiles/Beta/user.png", {0x89, 'P', 'N', 'G', 0, 1, 2, 3});
  std::vector<Profile> table;
  // The checks below rely on the table being in the order Alpha, Beta, Gamma. A profile's cursor
  // is its table index plus 1.
  ASSERT_EQ(LoadProfiles(table), 3);
  Sprite defaultPicture;
  ProfilePictures pictures(table, defaultPicture, nullptr);  // no window
  pictures.LoadAll();
  // The default picture is never loaded here; the fallback is recognised by its address alone.
  Sprite* fallback = &defaultPicture;
  EXPECT_NE(&pictures.ForCursor(1), fallback) << "Alpha has its own";
  EXPECT_TRUE(pictures.ForCursor(1).Loaded());
  EXPECT_EQ(&pictures.ForCursor(2), fallback) << "Beta's is broken";
  EXPECT_EQ(&pictures.ForCursor(3), fallback) << "Gamma has none";
  EXPECT_EQ(&pictures.ForCursor(0), fallback) << "No User/System";

  // A chosen profile keeps its picture for the game; the others are let go.
  table[0].inUse = 1;
  table[1].inUse = 1;
  pictures.ReleaseUnused();
  EXPECT_EQ(table[0].picture, &pictures.ForCursor(1));
  EXPECT_TRUE(table[0].picture->Loaded());
  // Beta is in use but has no usable picture, so it points at the shared default. Gamma is not in
  // use and gets no pointer at all.
  EXPECT_EQ(table[1].picture, fallback);
  EXPECT_EQ(table[2].picture, nullptr);
  // Releasing clears the profile's pointer as well as the picture, so nothing is left pointing at
  // a freed sprite.
  pictures.Release(table[0]);
  EXPECT_EQ(table[0].picture, nullptr);
  EXPECT_FALSE(pictures.HasOwnPicture(0));
}

// ---- In the screen loop ---------------------------------------------------------------

TEST(ProfileSelectRun, AttachesRecordsCopiesModifiersAndRemembersCursors) {
  testing::TempWorkingFolder folder;
  namespace fs = std::filesystem;
  for (const char* name : {"Alpha", "Beta"}) fs::create_directories(fs::path("Profiles") / name);
  std::vector<Profile> table;
  ASSERT_EQ(LoadProfiles(table), 2);
  Sprite defaultPicture;
  ProfilePictures pictures(table, defaultPicture, nullptr);  // no window
  // Nine modifiers with different values at both ends, so the checks on entries 0 and 8 show that
  // the copy covers the whole range.
  table[1].lastModifiers = {3, 0, 1, 0, 0, 0, 0, 0, 2};
  Settings settings;
  settings.timeLimit = 0;
  settings.profileCursor[0] = 4;  // 4 modulo 3: Alpha
  settings.profileCursor[1] = 0;

  SimulatedClock clock{100};
  // Keyed by the number of the button read, counted from 1; reads not listed return no buttons.
  // Player 2 takes No User/System at once, then player 1 steps right and chooses.
  std::map<int, std::uint32_t> script = {{1, kMenuStart << kP2}, {3, kMenuRight}, {12, kMenuStart}};
  int reads = 0;
  std::vector<std::uint32_t> pauses;
  const auto devicesSkin = std::make_unique<Skin>();
  ScreenDevices devices;
  devices.skin = devicesSkin.get();
  devices.clock = &clock;
  devices.draw = false;
  // The loop's frame wait is what moves the simulated clock; without it the carousel step would
  // never end.
  devices.waitForFrame = [&clock] { clock.Advance(kFrameMs); };
  devices.readButtons = [&](int, std::uint32_t) {
    const auto it = script.find(++reads);
    return it == script.end() ? 0u : it->second;
  };
  // Pauses are only recorded, so they take no time, real or simulated.
  devices.pause = [&pauses](std::uint32_t ms) { pauses.push_back(ms); };
  std::array<PlayerChoice, 2> players = Players(true, true);
  std::vector<std::string> attached;
  // The callback is reached only for a player with a profile, and players count from 0 here: one
  // call for player 1, none for player 2.
  const int result = SelectProfiles(0, players, pictures, [&attached](Profile& profile, int player) {
    attached.push_back(profile.name + " for " + std::to_string(player));
  }, settings, devices);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(players[0].profileIndex, 1) << "Right from Alpha is Beta";
  EXPECT_EQ(players[1].profileIndex, -1);
  EXPECT_EQ(attached, (std::vector<std::string>{"Beta for 0"}));
  EXPECT_EQ(players[0].modifiers[0], 3);
  EXPECT_EQ(players[0].modifiers[8], 2);
  // The wrapped and moved cursor replaces the stored 4, so the out-of-range value is gone from the
  // settings.
  EXPECT_EQ(settings.profileCursor[0], 2);
  EXPECT_EQ(settings.profileCursor[1], 0);
  EXPECT_EQ(pauses, (std::vector<std::uint32_t>{kProfileChosenWaitMs}));

  // Backing out leaves the profiles free and the cursors as they were.
  table[1].inUse = 0;
  script = {{2, kMenuRight}, {14, kMenuStart}, {16, kMenuEscape}};
  // The script is looked up by read count, so the count has to start again with it.
  reads = 0;
  pauses.clear();
  // The first run left player 1 with a profile index, which would spoil the check for -1 below.
  players = Players(true, true);
  EXPECT_EQ(SelectProfiles(0, players, pictures, {}, settings, devices), 0);
  EXPECT_EQ(players[0].profileIndex, -1);
  for (const Profile& profile : table) EXPECT_EQ(profile.inUse, 0);
  EXPECT_EQ(settings.profileCursor[0], 2);
  // The wait after choosing belongs to the chosen result only; backing out returns without it.
  EXPECT_TRUE(pauses.empty());
}

}  // namespace
}  // namespace kv
