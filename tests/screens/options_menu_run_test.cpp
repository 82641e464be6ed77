// The options menu as the title menu runs it: in the screen loop on
// simulated devices, drawn into the dummy window over the title picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "screens/options_menu.h"
#include "screens/screen_loop.h"
#include "screens/title_menu.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

constexpr std::uint32_t kFrameMs = 16;

struct CountedSounds : ScreenSounds {
  std::vector<int> effects;
  void Effect(int id) override { effects.push_back(id); }
};

class OptionsMenuRun : public title_view_test::ViewTest {
 protected:
  void SetUp() override {
    devices_.skin = &skin_;
    devices_.clock = &clock_;
    devices_.waitForFrame = [this] { clock_.Advance(kFrameMs); };
    devices_.readButtons = [this](int, std::uint32_t) {
      ++reads_;
      return reads_ <= static_cast<int>(script_.size()) ? script_[static_cast<std::size_t>(reads_ - 1)] : 0u;
    };
    devices_.sounds = &sounds_;
    devices_.afterDraw = [this](std::uint32_t) { return ++drawn_ < 5000; };
  }
  SimulatedClock clock_{1000};
  std::vector<std::uint32_t> script_;
  int reads_ = 0, drawn_ = 0;  // every frame is drawn into the dummy window
  CountedSounds sounds_;
  ScreenDevices devices_;
};

TEST_F(OptionsMenuRun, FromTheTitleAndBackWithTheVolumeChanged) {
  Start(true);
  Settings settings;
  settings.volume = 90;
  KeyMap keys = DefaultKeyMap();
  int applied = 0, alphaDuring = -1, alphaAfterSkin = -1;
  const std::uint32_t d = kMenuDown, s = kMenuStart, r = kMenuRight, e = kMenuEscape;
  // OPTIONS; Sound Options, Volume up three times (90 -> 100), back; the
  // skin page, "Default" chosen again, back; leave; Escape twice quits the title.
  script_ = {d, d, d, s, d, s, d, d, d, r, r, r, e, 0, d, d, d, d, d, s, s, e, e, 0, e, e};
  TitleMenuHooks hooks;
  hooks.optionsMenu = [&](Sprite& title) {
    OptionsMenuSetup setup;
    setup.settings = &settings;
    setup.keyMap = &keys;
    setup.skins = {"Default"};
    setup.soundSets = {"Default"};
    setup.apply = [&](const Settings&) {
      ++applied;
      alphaDuring = title.AlphaValue();
    };
    const int flags = OptionsMenu(title, setup, devices_);
    alphaAfterSkin = title.AlphaValue();
    return (flags & kOptionsSkinChanged) != 0;
  };
  std::array<PlayerChoice, 2> players{};
  const TitleChoice choice = TitleMenu(players, 0, TitleMenuSetup{}, hooks, devices_);
  EXPECT_EQ(choice, TitleChoice::kQuit);
  EXPECT_EQ(settings.volume, 100);
  EXPECT_EQ(applied, 2) << "90 -> 95 -> 100, then nothing more";
  EXPECT_EQ(alphaDuring, 64) << "the title picture is dimmed behind the menu";
  EXPECT_EQ(alphaAfterSkin, 255) << "and restored on return";
  EXPECT_EQ(std::count(sounds_.effects.begin(), sounds_.effects.end(), kSfxSelect), 2 + 3)
      << "two volume samples and the title's three moves";
}

}  // namespace
}  // namespace kv
