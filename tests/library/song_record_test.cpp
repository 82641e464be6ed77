/*
 * Pins the 4608-byte form of a Song to fixed offsets, checks that decoding brings the stored
 * fields back, and checks the genre text made from a song's tag. EncodeSong and DecodeSong must
 * undo each other for everything but image references, which come back as null.
 */
#include "library/song.h"

#include <gtest/gtest.h>

#include "common/bytes.h"

namespace kv {
namespace {

TEST(SongRecord, SizeAndFieldOffsets) {
  Song s;
  s.group = "Group";
  s.folder = "Folder";
  s.genres = "|Pop|";
  s.title = "Title";
  s.artist = "Artist";
  s.cdTitle = "cd.png";
  s.songFile = "song.kvr";
  s.backgroundFile = "bg.png";
  s.bannerFile = "bn.png";
  s.displayTitle = "DT";
  s.displayArtist = "DA";
  s.musicFile = "music.ogg";
  s.md5 = "0123456789abcdef0123456789abcdef";
  s.newMark = 3;
  s.cdTitleState = 1;
  s.hasDisplayTitle = 1;
  s.hasDisplayArtist = 1;
  s.wideBanner = 1;
  s.pickedByCourse = 1;
  s.sampleStart = 1234;
  s.sampleLength = 15000;
  s.songLength = 90000;
  s.bpm = 151.5;
  s.minBpm = 75;
  s.maxBpm = 180;
  s.titleColour = 0x123456;
  s.feet[0] = 3;
  s.feet[13] = 9;
  s.radar[0][0] = 0.5;
  s.radar[13][4] = 1.25;
  s.selectable = 1;
  int dummy = 0;
  // The pointer must not be null, or leaving it out of the bytes could not be told from storing
  // it. It is not dereferenced here.
  s.bannerImage = reinterpret_cast<Sprite*>(&dummy);  // references never reach the bytes

  auto b = EncodeSong(s);
  ASSERT_EQ(b.size(), 4608u);
  // Reads up to the first zero byte, so each text must be closed by one inside its field.
  auto text = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(b.data() + offset)); };
  struct TextField { std::size_t offset; const char* value; };
  for (const TextField& f : {TextField{1, "Group"}, {257, "Folder"}, {513, "|Pop|"}, {769, "Title"},
                             {1025, "Artist"}, {1281, "cd.png"}, {1537, "song.kvr"}, {1793, "bg.png"},
                             {2049, "bn.png"}, {2305, "DT"}, {2817, "DA"}, {3329, "music.ogg"},
                             {3841, "0123456789abcdef0123456789abcdef"}}) {
    EXPECT_EQ(text(f.offset), f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(b[3905], 3);
  EXPECT_EQ(b[3906], 1);
  EXPECT_EQ(b[3907], 1);
  EXPECT_EQ(b[3908], 1);
  EXPECT_EQ(b[3911], 1);
  EXPECT_EQ(b[3913], 1);
  ByteReader r(b);
  // The reads run on from here: three ints, a double at 3928, then three ints from 3936 that end
  // at 3948, where feet starts.
  r.At(3916);
  EXPECT_EQ(r.I32(), 1234);
  EXPECT_EQ(r.I32(), 15000);
  EXPECT_EQ(r.I32(), 90000);
  EXPECT_DOUBLE_EQ(r.F64(), 151.5);
  EXPECT_EQ(r.I32(), 75);
  EXPECT_EQ(r.I32(), 180);
  EXPECT_EQ(r.I32(), 0x123456);
  EXPECT_EQ(r.I32(), 3);  // 3948: feet[0]
  r.At(3948 + 13 * 4);
  EXPECT_EQ(r.I32(), 9);
  r.At(4008);
  EXPECT_DOUBLE_EQ(r.F64(), 0.5);
  // A radar row has five doubles: (13 * 5 + 4) * 8 = 552, so this value lies at 4560 and ends at
  // 4568, where the zero bytes begin.
  r.At(4008 + (13 * 5 + 4) * 8);
  EXPECT_DOUBLE_EQ(r.F64(), 1.25);
  for (std::size_t i = 4568; i < 4600; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[4600], 1);

  Song back = DecodeSong(b);
  EXPECT_EQ(EncodeSong(back), b);
  EXPECT_EQ(back.bannerImage, nullptr);
}

// One byte of each width is kept for the closing zero: a field of 256 holds 255 characters and the
// 64 bytes of md5 hold 63.
TEST(SongRecord, LongTextsAreCutToTheirWidth) {
  Song s;
  s.title = std::string(300, 'x');
  s.md5 = std::string(100, 'a');
  Song back = DecodeSong(EncodeSong(s));
  EXPECT_EQ(back.title, std::string(255, 'x'));
  EXPECT_EQ(back.md5, std::string(63, 'a'));
}

// Each comma becomes two bars, so "A,,B" has four in the middle, and GenrePieces drops the empty
// piece between them. An empty tag falls back to the group name.
TEST(SongRecord, GenreForm) {
  struct Case { const char* tag; const char* group; const char* field; std::vector<std::string> pieces; };
  const Case cases[] = {
      {"A,B", "G", "|A||B|", {"A", "B"}},
      {"", "Group", "|Group|", {"Group"}},
      {"Pop", "G", "|Pop|", {"Pop"}},
      {"A,,B", "G", "|A||||B|", {"A", "B"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GenreField(c.tag, c.group), c.field) << c.tag;
    EXPECT_EQ(GenrePieces(c.field), c.pieces) << c.tag;
  }
}

}  // namespace
}  // namespace kv
