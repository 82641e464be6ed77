// A "Sort By" changed in the options menu is what the shutdown writes back
// to kvr2.cfg, not the value the game started with.
#include <gtest/gtest.h>

#include <array>

#include "app/game_state.h"
#include "app/options_actions.h"
#include "app/subsystems.h"
#include "common/settings.h"
#include "gameplay/player_choice.h"
#include "screens/options_menu.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

TEST(OptionsSortBy, AChangeIsKeptForTheShutdown) {
  testing::TempWorkingFolder folder;
  GameState state;  // the collections are built over its settings
  struct Case {
    int atStart, chosen;
  };
  for (const Case c : {Case{1, 0}, Case{0, 1}}) {
    state.settings.sortBy = static_cast<std::uint8_t>(c.atStart);
    state.runTimeSortBy = c.atStart;
    std::array<PlayerChoice, 2> players{};
    const OptionsMenuSetup setup = GameOptionsMenuSetup(state, players);
    ASSERT_TRUE(setup.rebuildCollections);
    state.settings.sortBy = static_cast<std::uint8_t>(c.chosen);  // as the menu's row sets it
    setup.rebuildCollections();                                 // leaving the menu after a change
    EXPECT_EQ(state.runTimeSortBy, c.chosen) << "started with " << c.atStart;
  }
}

}  // namespace
}  // namespace kv
