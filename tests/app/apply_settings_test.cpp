// A change of settings reloads what it needs and nothing else: the skin for a
// new skin name, the sound sets for a new announcer or effect set, the
// volume for a new volume. Headless (SDL's dummy drivers).
#include "app/apply_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_state.h"
#include "audio/audio_library.h"
#include "common/text.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/video.h"
#include "tests/app/temp_folder.h"

namespace kv {
namespace {

using testing_support::TempFolder;

// The pointer carries no array size, so the field passed in must be at least kSettingsNameWidth
// bytes wide.
void SetName(char* field, const std::string& name) { CopyToField(field, kSettingsNameWidth, name); }

// Counts the calls of each reload and keeps the last volume set.
struct ReloadLog {
  int skins = 0;
  int soundSets = 0;
  int volumeCalls = 0;
  int volume = -1;
  // The names the reloads were handed: those of the record now in effect.
  std::string skinHanded, announcerHanded, effectsHanded;
  SettingsReloads Reloads() {
    SettingsReloads r;
    r.reloadSkin = [this](const Settings& s) {
      ++skins;
      skinHanded = FieldText(s.skinName, kSettingsNameWidth);
    };
    r.reloadSoundSets = [this](const Settings& s) {
      ++soundSets;
      announcerHanded = FieldText(s.announcerSet, kSettingsNameWidth);
      effectsHanded = FieldText(s.soundEffectSet, kSettingsNameWidth);
    };
    r.setVolume = [this](int v) {
      ++volumeCalls;
      volume = v;
    };
    return r;
  }
};

TEST(ApplySettings, ReloadsOnlyWhatChanged) {
  struct Case {
    const char* what;
    void (*change)(Settings&);
    AppliedSettings applied;
    int volume;  // the volume set, -1 none
  };
  const Case cases[] = {
      {"nothing", [](Settings&) {}, {false, false, false}, -1},
      {"another field", [](Settings& s) { s.difficulty = 9; s.SetShowFps(true); }, {false, false, false}, -1},
      {"volume", [](Settings& s) { s.volume = 40; }, {false, false, true}, 40},
      {"volume to 0", [](Settings& s) { s.volume = 0; }, {false, false, true}, 0},
      {"skin", [](Settings& s) { SetName(s.skinName, "Neon"); }, {true, false, false}, -1},
      {"announcer set", [](Settings& s) { SetName(s.announcerSet, "Voice"); }, {false, true, false}, -1},
      {"effect set", [](Settings& s) { SetName(s.soundEffectSet, "Clicks"); }, {false, true, false}, -1},
      {"both sound sets", [](Settings& s) { SetName(s.announcerSet, "A"); SetName(s.soundEffectSet, "B"); },
       {false, true, false}, -1},
      {"skin, sets and volume",
       [](Settings& s) { SetName(s.skinName, "Neon"); SetName(s.announcerSet, "A"); s.volume = 95; },
       {true, true, true}, 95},
      // Bytes after a name's terminator are only kept for the file.
      {"bytes after the skin name", [](Settings& s) { s.skinName[200] = 'x'; }, {false, false, false}, -1},
  };
  for (const Case& c : cases) {
    const Settings before;
    Settings after = before;
    c.change(after);
    ReloadLog log;
    EXPECT_EQ(ApplySettings(before, after, log.Reloads()), c.applied) << c.what;
    EXPECT_EQ(log.skins, c.applied.skin ? 1 : 0) << c.what;
    EXPECT_EQ(log.soundSets, c.applied.soundSets ? 1 : 0) << c.what;
    EXPECT_EQ(log.volumeCalls, c.applied.volume ? 1 : 0) << c.what;
    EXPECT_EQ(log.volume, c.volume) << c.what;
    if (c.applied.skin) {
      EXPECT_EQ(log.skinHanded, FieldText(after.skinName, kSettingsNameWidth)) << c.what;
    }
    if (c.applied.soundSets) {
      EXPECT_EQ(log.announcerHanded, FieldText(after.announcerSet, kSettingsNameWidth)) << c.what;
      EXPECT_EQ(log.effectsHanded, FieldText(after.soundEffectSet, kSettingsNameWidth)) << c.what;
    }
  }
}

// The game's own reloads, on the dummy drivers.
class GameReloads : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    FreeSkinImages(skin_);
    FreeFont(skin_.font);
  }
  // The game's reloads, on this test's skin.
  SettingsReloads GameReloadsOf() {
    SettingsReloads reloads;
    reloads.reloadSkin = [this](const Settings& settings) { ReloadSkin(skin_, settings, false); };
    return reloads;
  }
  static void WriteSkin(const std::string& name, const std::string& author) {
    std::filesystem::create_directories("Skins/" + name);
    std::ofstream("Skins/" + name + "/" + kSkinConfigFile) << "[CREDITS]\nAuthor=" << author << "\n";
  }
  TempFolder folder_;
  std::filesystem::path previous_;
  Settings settings_;  // the game's, which the reloads are handed
  Video video_;        // opened by the tests that reload images
  Skin skin_;          // the game's, which the skin reload changes
};

TEST_F(GameReloads, VolumeChangeSetsTheOutputVolume) {
  GameState game;  // the volume goes to its engine
  AudioLibrary& audio = game.audio;
  AudioConfig config;
  config.openDevice = false;
  ASSERT_EQ(audio.AudioInit(config), 1);
  ASSERT_EQ(audio.AudioSetVolume(75), 1);
  const Settings before = settings_;
  settings_.volume = 35;
  EXPECT_EQ(ApplySettings(before, settings_, SettingsReloadsOf(game)), (AppliedSettings{false, false, true}));
  EXPECT_EQ(audio.AudioGetVolume(), 35);
  // No change: the volume is left as the output has it.
  ASSERT_EQ(audio.AudioSetVolume(60), 1);
  EXPECT_EQ(ApplySettings(settings_, settings_, SettingsReloadsOf(game)), AppliedSettings{});
  EXPECT_EQ(audio.AudioGetVolume(), 60);
  audio.AudioFree();
}

TEST_F(GameReloads, SkinChangeReadsTheNewSkinsConfiguration) {
  skin_.video = &video_;
  OpenAppWindow(video_, true, false);
  AppWindow window;
  ASSERT_EQ(Window_Init(video_, window, VideoOptions{}), 0);
  WriteSkin("Default", "Default Author");
  WriteSkin("Neon", "Neon Author");
  SetName(settings_.skinName, "Default");
  const Settings before = settings_;
  skin_.record.author = "as loaded";
  EXPECT_EQ(ApplySettings(before, settings_, GameReloadsOf()), AppliedSettings{});
  EXPECT_EQ(skin_.record.author, "as loaded");  // nothing was reloaded

  SetName(settings_.skinName, "Neon");
  EXPECT_EQ(ApplySettings(before, settings_, GameReloadsOf()), (AppliedSettings{true, false, false}));
  EXPECT_EQ(skin_.record.author, "Neon Author");
  const Settings neon = settings_;
  SetName(settings_.skinName, "Default");
  EXPECT_EQ(ApplySettings(neon, settings_, GameReloadsOf()), (AppliedSettings{true, false, false}));
  EXPECT_EQ(skin_.record.author, "Default Author");
  CloseVideo(video_);
}

}  // namespace
}  // namespace kv
