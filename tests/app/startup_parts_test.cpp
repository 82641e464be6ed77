// Start-up pieces that decide something: the sound device choice and the
// available modes.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game.h"
#include "common/log.h"
#include "library/song_table.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

// The requested number counts from 1, as in the log, while the result counts from 0: request 2 of
// two devices gives 1. Zero, a negative number or one above the count, such as 3, gives -1 and no
// "Using" line.
TEST(StartupParts, SoundDeviceChoiceAndItsLogLines) {
  struct Case {
    int requested;
    int device;
    std::string log;
  };
  const std::string listed = "Starting log...\nSound Device 1: Default\nSound Device 2: USB\nFound 2 Sound Devices...\n";
  const Case cases[] = {
      {-1, -1, listed},
      {0, -1, listed},
      {3, -1, listed},
      {2, 1, listed + "Using Sound Device 2...\n"},
      {1, 0, listed + "Using Sound Device 1...\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    LogSetFolder(folder.Path().string());
    LogStart(0);
    EXPECT_EQ(ChooseSoundDevice({"Default", "USB"}, c.requested), c.device) << c.requested;
    const auto bytes = folder.Read(kLogFileName);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.log) << c.requested;
    LogDisable();
    LogSetFolder("");
  }
}

// The three flags stand for play styles, not for levels: feet[4], a double chart, sets the second
// and feet[13], a solo chart, the third. Solo starts at 11, so 13 is its third level and counts,
// whereas the fourth levels at 3 and 7 do not.
TEST(StartupParts, AvailableModesCountOnlyBasicAnotherAndManiac) {
  SongTable table;
  Song smaniacOnly;
  smaniacOnly.feet[3] = 9;    // SINGLE SMANIAC
  smaniacOnly.feet[7] = 9;    // DOUBLE SMANIAC
  // The table keeps growing, so flags set by earlier songs remain set in later checks.
  table.songs.push_back(smaniacOnly);
  EXPECT_EQ(FindAvailableModes(table), (std::array<bool, 3>{false, false, false}));
  Song soloManiac;
  soloManiac.feet[13] = 4;    // SOLO MANIAC (base 11)
  table.songs.push_back(soloManiac);
  EXPECT_EQ(FindAvailableModes(table), (std::array<bool, 3>{false, false, true}));
  Song doubleBasic;
  doubleBasic.feet[4] = 1;
  table.songs.push_back(doubleBasic);
  EXPECT_EQ(FindAvailableModes(table), (std::array<bool, 3>{false, true, true}));
  Song couple;
  couple.feet[8] = 5;         // the battle charts do not count
  // A table of its own is needed here, as the songs added above would already have set two flags.
  EXPECT_EQ(FindAvailableModes(SongTable{{couple}}), (std::array<bool, 3>{false, false, false}));
}

}  // namespace
}  // namespace kv
