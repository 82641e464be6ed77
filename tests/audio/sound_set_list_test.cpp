/*
 * Checks which sound sets are listed, what happens to a chosen set that is not among them, and how
 * credits are read from a set's text file. The list tests make folders in a temporary Sounds tree,
 * put names in a local Settings and build their own SoundSets over that folder. List then fills
 * Names and may rewrite the set names in those settings, so both are checked after it. The credit
 * tests need no list: one passes text straight to the parser, the other reads files by set name.
 */
#include "audio/sound_set_list.h"

#include <gtest/gtest.h>

#include "sound_set_test_support.h"

namespace kv {
namespace {

class SoundSetListTest : public kv::testing::SoundSetTest {
 protected:
  void MakeFolders(std::initializer_list<const char*> names) {
    for (const char* name : names) std::filesystem::create_directories(Set(name));
  }
};

TEST_F(SoundSetListTest, DefaultFirstThenFoldersSortedIgnoringCase) {
  // Of these seven names five remain: ".hidden" is skipped, and "Default" and "default" count as
  // one.
  MakeFolders({"zeta", "Default", "Alpha", ".hidden", "beta", "default", "Mid Set"});
  kv::testing::WriteText(Set("notes.txt"), "a file, not a set");
  Settings settings;
  // Matches the folder "beta" regardless of case, and the setting keeps its own spelling
  // afterwards.
  CopyToField(settings.announcerSet, kSettingsNameWidth, "BETA");
  CopyToField(settings.soundEffectSet, kSettingsNameWidth, "zeta");
  SoundSets sets(audio_, settings, random_, sounds_.Folder());
  EXPECT_EQ(sets.List(), 5);
  EXPECT_EQ(sets.Names(), (std::vector<std::string>{"Default", "Alpha", "beta", "Mid Set", "zeta"}));
  EXPECT_EQ(FieldText(settings.announcerSet, kSettingsNameWidth), "BETA");
  EXPECT_EQ(FieldText(settings.soundEffectSet, kSettingsNameWidth), "zeta");
}

TEST_F(SoundSetListTest, ChosenSetsNotFoundBecomeDefault) {
  MakeFolders({"Default", "Alpha"});
  Settings settings;
  CopyToField(settings.announcerSet, kSettingsNameWidth, "Gone");
  CopyToField(settings.soundEffectSet, kSettingsNameWidth, "Alpha");
  SoundSets sets(audio_, settings, random_, sounds_.Folder());
  // The two settings are checked separately: only the announcer's missing set is replaced.
  EXPECT_EQ(sets.List(), 2);
  EXPECT_EQ(FieldText(settings.announcerSet, kSettingsNameWidth), "Default");
  EXPECT_EQ(FieldText(settings.soundEffectSet, kSettingsNameWidth), "Alpha");
}

TEST_F(SoundSetListTest, MissingSoundsFolderLeavesOnlyDefault) {
  // This folder is never created. Default is listed even without a folder of its own, so the list
  // is not empty.
  sounds_.SetFolder((root_ / "NoSuchFolder").string());
  Settings settings;
  CopyToField(settings.announcerSet, kSettingsNameWidth, "Alpha");
  SoundSets sets(audio_, settings, random_, sounds_.Folder());
  EXPECT_EQ(sets.List(), 1);
  EXPECT_EQ(sets.Names(), std::vector<std::string>{"Default"});
  EXPECT_EQ(FieldText(settings.announcerSet, kSettingsNameWidth), "Default");
}

TEST_F(SoundSetListTest, ListHoldsAtMost64Names) {
  // Default takes the first place although no such folder exists here, which leaves 63 places for
  // set00 to set62. The two-digit numbers make the sorted order match the numeric one.
  for (int i = 0; i < 70; ++i) std::filesystem::create_directories(Set(Format("set%02d", i)));
  Settings settings;
  CopyToField(settings.announcerSet, kSettingsNameWidth, "set62");
  CopyToField(settings.soundEffectSet, kSettingsNameWidth, "set63");  // the 65th name: not listed
  SoundSets sets(audio_, settings, random_, sounds_.Folder());
  EXPECT_EQ(sets.List(), 64);
  EXPECT_EQ(sets.Names().back(), "set62");
  EXPECT_EQ(FieldText(settings.announcerSet, kSettingsNameWidth), "set62");
  EXPECT_EQ(FieldText(settings.soundEffectSet, kSettingsNameWidth), "Default");
}

struct CreditCase {
  const char* name;
  const char* text;
  bool announcer;
  bool effects;
  const char* expectAnnouncer;
  const char* expectEffects;
};

TEST(SoundSetCredits, ReadsOnlyAfterTheCreditsLine) {
  // The marker may stand inside a line, carriage returns are dropped, and the last line needs no
  // newline. Blanks before the key are skipped, but those after the = belong to the value. An
  // empty value counts as read and does not turn into "(Unknown)".
  const CreditCase cases[] = {
      {"both after the marker", "[CREDITS]\nAnnouncer=Jo Voice\nSoundFX=Sam Synth\n", true, true, "Jo Voice",
       "Sam Synth"},
      {"nothing before the marker", "Announcer=Early\nSoundFX=Early\n[CREDITS]\n", true, true, "(Unknown)",
       "(Unknown)"},
      {"marker inside a line", "x [CREDITS] y\r\nAnnouncer=CRLF Voice\r\nSoundFX=CRLF FX\r\n", true, true,
       "CRLF Voice", "CRLF FX"},
      {"effects not wanted", "[CREDITS]\nAnnouncer=A\nSoundFX=B\n", true, false, "A", "(Unknown)"},
      {"announcer not wanted", "[CREDITS]\nAnnouncer=A\nSoundFX=B", false, true, "(Unknown)", "B"},
      {"rest of the line, with = and blanks", "[CREDITS]\n  Announcer= a = b \n", true, true, " a = b ",
       "(Unknown)"},
      {"no marker", "Announcer=A\n", true, true, "(Unknown)", "(Unknown)"},
      {"empty value", "[CREDITS]\nAnnouncer=\n", true, true, "", "(Unknown)"},
  };
  for (const CreditCase& c : cases) {
    // New for each case, so that a value read in one cannot show up in the next.
    SoundCredits credits;
    ParseSoundCredits(c.text, c.announcer, c.effects, credits);
    EXPECT_EQ(credits.announcer, c.expectAnnouncer) << c.name;
    EXPECT_EQ(credits.soundEffects, c.expectEffects) << c.name;
  }
  SoundCredits credits;
  // A value of 400 characters is cut to the longest credit allowed.
  ParseSoundCredits("[CREDITS]\nAnnouncer=" + std::string(400, 'x'), true, true, credits);
  EXPECT_EQ(credits.announcer.size(), kMaxCreditLength);
}

TEST_F(SoundSetListTest, CreditsComeFromEachChosenSet) {
  kv::testing::WriteText(Set("Voice") / "kvr2-sound.cfg", "[CREDITS]\nAnnouncer=The Voice\nSoundFX=Voice FX\n");
  // The upper-case file name must be found too. Its Announcer entry is ignored because Bleeps is
  // chosen for effects only.
  kv::testing::WriteText(Set("Bleeps") / "KVR2-SOUND.CFG", "[CREDITS]\nAnnouncer=Not Used\nSoundFX=Bleep Maker\n");
  SoundCredits same = ReadSoundCredits(sounds_.Folder(), "Voice", "Voice");
  EXPECT_EQ(same.announcer, "The Voice");
  EXPECT_EQ(same.soundEffects, "Voice FX");

  SoundCredits mixed = ReadSoundCredits(sounds_.Folder(), "Voice", "Bleeps");
  EXPECT_EQ(mixed.announcer, "The Voice");
  EXPECT_EQ(mixed.soundEffects, "Bleep Maker");

  // A set without a folder loses only its own credit; the other set's is still read.
  SoundCredits missing = ReadSoundCredits(sounds_.Folder(), "Nothing", "Bleeps");
  EXPECT_EQ(missing.announcer, "(Unknown)");
  EXPECT_EQ(missing.soundEffects, "Bleep Maker");
}

}  // namespace
}  // namespace kv
