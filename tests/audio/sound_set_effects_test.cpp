/*
 * Checks how sound effects and announcer lines are found on disk, loaded, replaced and played, and
 * how the output volume is set. The loading tests write small files into a temporary Sounds tree,
 * put the chosen announcer and effect set names in the settings, and then call the sound sets that
 * read both. Effects fall back to the Default set while announcer lines do not, and the expected
 * load counts follow from that rule. Files and set names have to be in place before Load or Change
 * is called.
 */
#include "audio/sound_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/sound_effects_variants.h"
#include "audio/sound_set_list.h"
#include "sound_set_test_support.h"

namespace kv {
namespace {

using kv::testing::WriteText;
using kv::testing::WriteWav;

class SoundSetEffects : public kv::testing::SoundSetTest {};

TEST_F(SoundSetEffects, CandidatesFallBackToDefaultForEffectsOnly) {
  const std::string sounds = sounds_.Folder();
  // No file is written here: the candidates are only paths in the order to try them, .mp3 before
  // .wav and the chosen set before Default. The kind picks which of the two set names is used, so
  // "Voice" does not appear for an effect.
  EXPECT_EQ(EffectFileCandidates(sounds_.Folder(), kFromEffectSet, "select", "Voice", "Bleeps"),
            (std::vector<std::string>{sounds + "/Bleeps/select.mp3", sounds + "/Bleeps/select.wav",
                                      sounds + "/Default/select.mp3", sounds + "/Default/select.wav"}));
  EXPECT_EQ(EffectFileCandidates(sounds_.Folder(), kFromAnnouncerSet, "combo/combo-0500", "Voice", "Bleeps"),
            (std::vector<std::string>{sounds + "/Voice/combo/combo-0500.mp3", sounds + "/Voice/combo/combo-0500.wav"}));
}

TEST_F(SoundSetEffects, LoadEffectTakesTheSetsFileThenDefaults) {
  ChooseSets("Voice", "Bleeps");
  WriteWav(Set("Default") / "select.wav");
  WriteWav(Set("Default") / "start.wav");
  WriteWav(Set("Bleeps") / "start.wav");
  // The .mp3 name is tried before the .wav, so this text file is met first and must not end the
  // search.
  WriteText(Set("Bleeps") / "switch.mp3", "not a sound at all");
  WriteWav(Set("Bleeps") / "switch.wav");
  WriteWav(Set("Bleeps") / "CLAP.WAV");
  // A bait: Default has this line and Voice does not, so loading it must give nothing. The next
  // file has its folder spelled "Combo" to show that case is ignored in folder names too.
  WriteWav(Set("Default") / "combo" / "combo-0500.wav");
  WriteWav(Set("Voice") / "Combo" / "combo-0600.wav");

  struct Case {
    int kind;
    const char* name;
    std::string from;  // "" = nothing loaded
  } cases[] = {
      {kFromEffectSet, "select", (Set("Default") / "select.wav").string()},  // missing in the set
      {kFromEffectSet, "start", (Set("Bleeps") / "start.wav").string()},     // the set's own first
      {kFromEffectSet, "switch", (Set("Bleeps") / "switch.wav").string()},   // undecodable .mp3 skipped
      {kFromEffectSet, "clap", (Set("Bleeps") / "CLAP.WAV").string()},       // any case
      {kFromEffectSet, "boo", ""},
      // Announcer lines never come from Default: the set may leave them out.
      {kFromAnnouncerSet, "combo/combo-0500", ""},
      {kFromAnnouncerSet, "combo/combo-0600", (Set("Voice") / "Combo" / "combo-0600.wav").string()},
  };
  for (const Case& c : cases) {
    // Starts with a leftover value to show that a failed load empties the path instead of leaving
    // it untouched, as "boo" expects.
    std::string from = "stale";
    const AudioSample sample = sounds_.LoadEffect(c.kind, c.name, 1, 0, &from);
    EXPECT_EQ(static_cast<bool>(sample), !c.from.empty()) << c.name;
    EXPECT_EQ(from, c.from) << c.name;
    audio_.AudioSampleFree(sample);
  }
}

TEST_F(SoundSetEffects, TableHoldsThe35EffectsInOrder) {
  std::set<std::string> names;
  // A set drops duplicates, so 35 here means 35 different names.
  for (int id = 0; id < kSoundEffectCount; ++id) names.insert(SoundEffectTable(id).name);
  EXPECT_EQ(names.size(), 35u);
  // The ten combo ids have to be consecutive: step 0 gives combo-0100 and step 9 gives combo-1000.
  for (int step = 0; step < 10; ++step) {
    EXPECT_EQ(SoundEffectTable(kSfxCombo100 + step).name, Format("combo/combo-%04d", (step + 1) * 100));
  }
  for (int id = 0; id < kSoundEffectCount; ++id) {
    const bool menuMusic = id == kSfxTitleLoop || id == kSfxStyleLoop || id == kSfxNonstopLoop;
    EXPECT_EQ(SoundEffectTable(id).loop, menuMusic) << SoundEffectTable(id).name;
  }
  EXPECT_STREQ(SoundEffectTable(kSfxClap).name, "clap");
  EXPECT_EQ(SoundEffectTable(kSfxClap).playbacks, 4);
  // The std::string makes this compare text; two plain char pointers would be compared by address.
  EXPECT_EQ(SoundEffectTable(kSfxComboCont).name, std::string("combo/combo-cont"));
}

TEST_F(SoundSetEffects, LoadAndChangeSets) {
  // Default has every effect-set effect; "Voice" has two lines, "Other" one.
  for (int id = 0; id < kSoundEffectCount; ++id) {
    if (SoundEffectTable(id).set == kFromEffectSet) WriteWav(Set("Default") / (std::string(SoundEffectTable(id).name) + ".wav"));
  }
  WriteWav(Set("Voice") / "attract" / "attract-00.wav");
  // WAV data under an .mp3 name, which is still expected to load below.
  WriteWav(Set("Voice") / "select" / "song.mp3");
  WriteWav(Set("Voice") / "great" / "great-1.wav");
  WriteWav(Set("Voice") / "great" / "great-2.wav");
  WriteText(Set("Voice") / "kvr2-sound.cfg", "[CREDITS]\nAnnouncer=Voice Person\nSoundFX=Voice FX\n");
  WriteWav(Set("Other") / "newrecord.wav");
  ChooseSets("Voice", "Default");

  const int effectSetCount = 10;  // select, switch, start, three loops, cheer, boo, loselife, clap
  // Ten effects from Default plus attract-00 and select/song. The two "great" files belong to a
  // variant list and do not add to the count.
  EXPECT_EQ(sounds_.Load(), effectSetCount + 2);
  EXPECT_TRUE(sounds_.Effect(kSfxAttract0));
  EXPECT_TRUE(sounds_.Effect(kSfxSelectSong));
  EXPECT_FALSE(sounds_.Effect(kSfxAttract1));
  EXPECT_FALSE(sounds_.Effect(kSfxNewRecord));
  EXPECT_TRUE(sounds_.Effect(kSfxTitleLoop));
  EXPECT_EQ(sounds_.Credits().announcer, "Voice Person");
  EXPECT_EQ(sounds_.AnnouncerLineList(kLineGreat).count, 2);
  EXPECT_EQ(sounds_.AnnouncerLineList(kLineGood).count, 0);
  // Kept across the change of sets, to show at the end that the old handle no longer plays.
  const AudioSample oldAttract = sounds_.Effect(kSfxAttract0);
  // The preloaded lines are listed at start-up and decoded at the stage's
  // load step, then kept until the sets change.
  EXPECT_FALSE(sounds_.AnnouncerLineList(kLineGreat).decoded);
  EXPECT_TRUE(sounds_.AnnouncerLineList(kLineGreat).samples.empty());
  sounds_.DecodeAnnouncerSamples();
  // Stops the test here if the list is short, since the next line indexes it.
  ASSERT_EQ(sounds_.AnnouncerLineList(kLineGreat).samples.size(), 2u);
  const AudioSample oldLine = sounds_.AnnouncerLineList(kLineGreat).samples[0];
  EXPECT_TRUE(oldLine);
  sounds_.DecodeAnnouncerSamples();
  // The same handle after a second call means the line was kept and not decoded again.
  EXPECT_EQ(sounds_.AnnouncerLineList(kLineGreat).samples[0], oldLine);
  EXPECT_FALSE(sounds_.AnnouncerLineList(kLineEvalA).decoded) << "streamed lines are never decoded whole";

  ChooseSets("Other", "Default");
  // The ten effects again plus newrecord, the only file in "Other". That set has no credits file,
  // so its announcer credit is unknown.
  EXPECT_EQ(sounds_.Change(), effectSetCount + 1);
  EXPECT_FALSE(sounds_.Effect(kSfxAttract0));
  EXPECT_TRUE(sounds_.Effect(kSfxNewRecord));
  EXPECT_EQ(sounds_.AnnouncerLineList(kLineGreat).count, 0);
  EXPECT_EQ(sounds_.Credits().announcer, "(Unknown)");
  // The old set's samples were freed.
  EXPECT_FALSE(audio_.AudioSamplePlay(oldAttract));
  EXPECT_FALSE(audio_.AudioSamplePlay(oldLine));
}

TEST_F(SoundSetEffects, LoopingEffectsPlayUntilStopped) {
  WriteWav(Set("Default") / "tsloop.wav", 100);
  ChooseSets("Default", "Default");
  sounds_.Load();
  ASSERT_TRUE(sounds_.Effect(kSfxTitleLoop));
  ASSERT_EQ(audio_.AudioStart(), 1);
  const AudioChannel channel = sounds_.PlayEffect(kSfxTitleLoop);
  ASSERT_TRUE(channel);
  // Two 16-bit values for each of the 4096 frames.
  std::vector<std::int16_t> out(2 * 4096);
  audio_.AudioRenderFrames(out.data(), 4096, 0);  // far beyond the file's 100 frames
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelPlaying);
  sounds_.StopEffect(kSfxTitleLoop);
  // Renders once more after the stop, before the channel's state is read.
  audio_.AudioRenderFrames(out.data(), 256, 100000);
  EXPECT_EQ(audio_.AudioChannelIsActive(channel), kAudioChannelStopped);
}

TEST_F(SoundSetEffects, OutputStartsWithTheSettingsVolume) {
  Settings settings;
  settings.volume = 35;
  EXPECT_EQ(StartSoundOutput(audio_, settings), 1);
  EXPECT_EQ(audio_.AudioGetVolume(), 35);
  // Volumes outside 0 to 100 are clamped: 140 becomes 100 and -5 becomes 0.
  SetSoundVolume(audio_, 140);
  EXPECT_EQ(audio_.AudioGetVolume(), 100);
  SetSoundVolume(audio_, -5);
  EXPECT_EQ(audio_.AudioGetVolume(), 0);
}

}  // namespace
}  // namespace kv
