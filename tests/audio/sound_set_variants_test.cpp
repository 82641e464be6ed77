/*
 * Checks announcer lines that have several recordings: listing the files of a line, decoding them,
 * choosing one at random and playing it. FindVariantFiles fills a VariantList, whose lastIndex
 * PlayVariant updates so that the next choice can avoid it. A preloaded line plays from decoded
 * samples, either at once or through the queue, while a streamed line takes over the single
 * announcer stream. The test owns the samples in its lists and has to free them before the audio
 * library closes.
 */
#include "audio/sound_effects_variants.h"

#include <gtest/gtest.h>

#include <deque>

#include "audio/sound_effects_queue.h"
#include "sound_set_test_support.h"

namespace kv {
namespace {

using kv::testing::WriteText;
using kv::testing::WriteWav;

class SoundSetVariants : public kv::testing::SoundSetTest {
 protected:
  void SetUp() override {
    SoundSetTest::SetUp();
    ChooseSets("Voice", "Default");
    // A fixed seed makes the random choices the same on every run, which the counts over many
    // plays rely on.
    random_.Seed(12345);
    std::vector<AudioSample> drained;
    // Empties the queue, so that a test finds only the samples it queued itself.
    sounds_.Queue().Take(drained);
  }
  void TearDown() override {
    // Has to come before the base TearDown, which closes the audio library these samples belong
    // to.
    FreeSamples(list_);
    SoundSetTest::TearDown();
  }
  // Leaves the decoded flag as it was, so a list has to be filled again by FindVariantFiles before
  // it is played once more.
  void FreeSamples(VariantList& list) {
    for (AudioSample sample : list.samples) audio_.AudioSampleFree(sample);
    list.samples.clear();
  }
  VariantList list_;
};

TEST_F(SoundSetVariants, FindFilesListsSoundFilesLowerCased) {
  WriteWav(Set("Voice") / "great" / "A.MP3");
  WriteWav(Set("Voice") / "great" / "b.Wav");
  WriteText(Set("Voice") / "great" / "a.txt", "notes");
  std::filesystem::create_directories(Set("Voice") / "great" / "c.wav");  // a folder
  // The text file and the folder named c.wav are left out: a sound extension is needed, and it
  // must be on a file.
  EXPECT_EQ(sounds_.FindVariantFiles("great", list_, true), 2);
  EXPECT_EQ(list_.files, (std::vector<std::string>{"a.mp3", "b.wav"}));
  EXPECT_EQ(list_.count, 2);
  EXPECT_TRUE(list_.preloaded);
  // -1 means that nothing has been played from this list yet.
  EXPECT_EQ(list_.lastIndex, -1);
  // Listing decodes nothing: the samples come at DecodeVariantSamples.
  EXPECT_FALSE(list_.decoded);
  EXPECT_TRUE(list_.samples.empty());
  DecodeVariantSamples(audio_, list_);
  EXPECT_TRUE(list_.decoded);
  ASSERT_EQ(list_.samples.size(), 2u);
  EXPECT_TRUE(list_.samples[0]) << "A.MP3 loads although it is listed lower-cased";
  EXPECT_TRUE(list_.samples[1]);
  const std::vector<AudioSample> first = list_.samples;
  DecodeVariantSamples(audio_, list_);
  EXPECT_EQ(list_.samples, first) << "decoded once, then kept";
}

// A preloaded line played before anything decoded it still sounds: by
// either path, the samples are decoded on the spot.
TEST_F(SoundSetVariants, APreloadedLinePlayedBeforeItsDecodeStillPlays) {
  WriteWav(Set("Voice") / "warning" / "w1.wav");
  WriteWav(Set("Voice") / "warning" / "w2.wav");
  for (bool deferred : {false, true}) {
    // Frees what the previous pass decoded before the list is filled anew, as the handles would
    // otherwise be lost.
    FreeSamples(list_);
    ASSERT_EQ(sounds_.FindVariantFiles("warning", list_, true), 2);
    ASSERT_FALSE(list_.decoded);
    ASSERT_EQ(sounds_.PlayVariant("warning", list_, deferred), 1) << deferred;
    EXPECT_TRUE(list_.decoded);
    ASSERT_EQ(list_.samples.size(), 2u);
    const AudioSample played = list_.samples[static_cast<std::size_t>(list_.lastIndex)];
    EXPECT_TRUE(played);
    if (deferred) {
      std::vector<AudioSample> queued;
      ASSERT_TRUE(sounds_.Queue().Take(queued));
      EXPECT_EQ(queued, std::vector<AudioSample>{played});
    }
  }
}

TEST_F(SoundSetVariants, FindFilesStopsAt64AndMissingFoldersGiveEmptyLists) {
  // The content is no sound at all, yet the files count: listing goes by name. Of the 70 files, 64
  // are kept.
  for (int i = 0; i < 70; ++i) WriteText(Set("Voice") / "eval" / "aaa" / Format("line%02d.wav", i), "x");
  EXPECT_EQ(sounds_.FindVariantFiles("eval/aaa", list_, false), 64);
  EXPECT_TRUE(list_.samples.empty());
  VariantList none;
  EXPECT_EQ(sounds_.FindVariantFiles("over/fail", none, true), 0);
  EXPECT_EQ(sounds_.PlayVariant("over/fail", none, false), 0);
}

TEST(SoundSetVariantChoice, RedrawsUntilTheIndexDiffersFromTheLastOne) {
  struct Case {
    int count, last;
    // Scripted results for the random draw. With one file the script is empty, so the chooser must
    // return 0 without drawing; a draw would read from an empty deque.
    std::deque<int> draws;
    int expected;
  } cases[] = {
      {1, 0, {}, 0},           // one file repeats
      {1, -1, {}, 0},
      {2, -1, {1}, 1},         // nothing played yet: any draw
      {3, 2, {2, 2, 2, 0}, 0}, // redraws the last index
      {4, 1, {3}, 3},
  };
  for (Case& c : cases) {
    int calls = 0;
    const int index = ChooseVariantIndex(c.count, c.last, [&](int n) {
      EXPECT_EQ(n, c.count);
      ++calls;
      const int draw = c.draws.front();
      c.draws.pop_front();
      return draw;
    });
    EXPECT_EQ(index, c.expected);
    // Every scripted draw has to be used: with last index 2, the draws 2, 2, 2, 0 take four calls,
    // and stopping sooner would leave some behind.
    EXPECT_TRUE(c.draws.empty());
  }
}

TEST_F(SoundSetVariants, PlayVariantNeverRepeatsAFileTwiceInARow) {
  for (const char* name : {"one.wav", "two.wav", "three.wav"}) WriteWav(Set("Voice") / "good" / name);
  ASSERT_EQ(sounds_.FindVariantFiles("good", list_, true), 3);
  int plays[3] = {};
  int last = -1;
  // 300 plays over three files average 100 each, so the limit of 50 below catches a file that is
  // rarely chosen without asking for an even spread.
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(sounds_.PlayVariant("good", list_, false), 1);
    ASSERT_NE(list_.lastIndex, last) << "play " << i;
    last = list_.lastIndex;
    ++plays[last];
  }
  for (int count : plays) EXPECT_GT(count, 50);

  VariantList single;
  WriteWav(Set("Voice") / "danger" / "only.wav");
  ASSERT_EQ(sounds_.FindVariantFiles("danger", single, true), 1);
  // A single file has no alternative, so it may repeat and the index stays 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sounds_.PlayVariant("danger", single, false), 1);
    EXPECT_EQ(single.lastIndex, 0);
  }
  // TearDown frees only list_, so this local list has to be freed here.
  FreeSamples(single);
}

TEST_F(SoundSetVariants, DeferredPlayQueuesThePreloadedSample) {
  WriteWav(Set("Voice") / "start" / "ready" / "r1.wav");
  WriteWav(Set("Voice") / "start" / "ready" / "r2.wav");
  ASSERT_EQ(sounds_.FindVariantFiles("start/ready", list_, true), 2);
  ASSERT_EQ(sounds_.PlayVariant("start/ready", list_, true), 1);
  std::vector<AudioSample> queued;
  ASSERT_TRUE(sounds_.Queue().Take(queued));
  ASSERT_EQ(queued.size(), 1u);
  // Nothing here decoded the list beforehand; PlayVariant did so before queueing, and lastIndex
  // tells which sample it chose.
  EXPECT_EQ(queued[0], list_.samples[list_.lastIndex]);
}

TEST_F(SoundSetVariants, StreamedLinesReplaceTheAnnouncerStream) {
  // 22050 frames at the 22050 Hz written by WriteWav make one second of sound.
  WriteWav(Set("Voice") / "eval" / "a" / "First.WAV", 22050);
  WriteWav(Set("Voice") / "eval" / "a" / "second.wav", 22050);
  ASSERT_EQ(sounds_.FindVariantFiles("eval/a", list_, false), 2);
  ASSERT_EQ(sounds_.PlayVariant("eval/a", list_, false), 1);
  const AudioStream first = sounds_.AnnouncerStream();
  ASSERT_TRUE(first);
  EXPECT_GT(audio_.AudioStreamGetLength(first), 0);
  // The second play must pick the other file and free the stream of the first, whose length then
  // reads -1.
  ASSERT_EQ(sounds_.PlayVariant("eval/a", list_, false), 1);
  const AudioStream second = sounds_.AnnouncerStream();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(audio_.AudioStreamGetLength(first), -1) << "the previous line was freed";
  sounds_.StopAnnouncerStream();
  EXPECT_FALSE(sounds_.AnnouncerStream());
  EXPECT_EQ(audio_.AudioStreamGetLength(second), -1);
}

}  // namespace
}  // namespace kv
