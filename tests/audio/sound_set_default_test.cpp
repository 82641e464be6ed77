// The Default sound set shipped in data/Sounds: every effect and every
// announcer line the program asks for is there and decodes.
#include <gtest/gtest.h>

#include "audio/sound_effects.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_set_list.h"
#include "sound_set_test_support.h"

namespace kv {
namespace {

// Points the fixture's sound sets at the shipped folder in the source tree instead of the
// temporary one. TearDown deletes only root_, so the shipped files stay as they are.
class SoundSetDefault : public kv::testing::SoundSetTest {
 protected:
  void SetUp() override {
    // Has to run first: the base opens the audio library and sets the temporary Sounds folder,
    // which would otherwise replace the shipped one.
    SoundSetTest::SetUp();
    sounds_.SetFolder(std::string(KELVARA_SOURCE_DIR) + "/data/Sounds");
    ChooseSets("Default", "Default");
  }
};

TEST_F(SoundSetDefault, HasEveryEffectAndLine) {
  EXPECT_EQ(sounds_.Load(), kSoundEffectCount);
  // Fills the samples of the preloaded lines, which the checks below count and test. Streamed
  // lines are not decoded whole, so opening each of their paths as a stream is the check that
  // covers them.
  sounds_.DecodeAnnouncerSamples();
  for (int id = 0; id < kSoundEffectCount; ++id) {
    EXPECT_TRUE(sounds_.Effect(id)) << SoundEffectTable(id).name;
  }
  for (int line = 0; line < kAnnouncerLineCount; ++line) {
    const VariantList& list = sounds_.AnnouncerLineList(line);
    EXPECT_GE(list.count, 1) << AnnouncerLineName(line);
    EXPECT_EQ(list.preloaded, AnnouncerLinePreloaded(line));
    if (list.preloaded) {
      EXPECT_EQ(list.samples.size(), list.paths.size()) << AnnouncerLineName(line);
    }
    for (AudioSample sample : list.samples) EXPECT_TRUE(sample) << AnnouncerLineName(line);
    for (const std::string& path : list.paths) {
      const AudioStream stream = audio_.AudioStreamCreateFile(path, 0);
      EXPECT_GT(audio_.AudioStreamGetLength(stream), 0) << path;
      audio_.AudioStreamFree(stream);
    }
  }
  EXPECT_NE(sounds_.Credits().announcer, kUnknownCredit);
  EXPECT_NE(sounds_.Credits().soundEffects, kUnknownCredit);
}

TEST_F(SoundSetDefault, IsFirstInTheList) {
  Settings settings;
  SoundSets sets(audio_, settings, random_, sounds_.Folder());
  EXPECT_GE(sets.List(), 1);
  EXPECT_EQ(sets.Names().front(), "Default");
  EXPECT_EQ(FieldText(settings.announcerSet, kSettingsNameWidth), "Default");
}

}  // namespace
}  // namespace kv
