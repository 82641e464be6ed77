// Test play's song loader: one folder read without the database.
#include "library/test_song.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode writes the "\r\n" line ends of kSongText unchanged on every platform.
  std::ofstream(file, std::ios::binary) << text;
}

// The tests depend only on the picture's size and name, so no pixels are set.
void WritePng(const fs::path& file, int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, file.c_str()));
  FreeImage_Unload(bitmap);
}

// The first line hides a #BPM tag in a comment: a loader that read it would see 999 instead of
// 140.5.
constexpr const char* kSongText =
    "// comment line #BPM:999;\r\n"
    "#TITLE:Fixture Song;\r\n"
    "#ARTIST:Someone;\r\n"
    "#GAP:-120;\r\n"
    "#BPM:140.5;\r\n"
    "#CHANGEBPM:16=99.6,32=180.2;\r\n"
    "#SAMPLESTART:+1.5;\r\n"
    "#MD5:0123456789abcdef0123456789abcdef;\r\n"
    "#CDTITLE:cd.png;\r\n"
    "#SINGLE:BASIC:3:2;\r\n"
    "#SINGLE:MANIAC:-4:2;\r\n"
    "#SOLO:ANOTHER:6:2;\r\n";

TEST(TestSong, ReadsTagsMusicAndPicturesOfTheFolder) {
  testing::TempWorkingFolder temp;
  const fs::path folder = temp.Path() / "My Song";
  WriteText(folder / "steps.KVR", kSongText);
  WriteText(folder / "Music.OGG", "not decoded here");
  // A hidden file with a music extension, which must not be chosen over Music.OGG.
  WriteText(folder / ".hidden.mp3", "");
  WritePng(folder / "banner.png", 100, 100);
  WritePng(folder / "bg.png", 320, 240);

  Song song;
  // Values left from an earlier song: the load must clear the genres and the rating of a chart the
  // text does not have.
  song.genres = "|Old|";
  song.feet[13] = 9;
  ASSERT_TRUE(loadTestSong(folder.string(), song));
  EXPECT_EQ(song.title, "Fixture Song");
  EXPECT_EQ(song.artist, "Someone");
  EXPECT_EQ(song.songFile, "steps.KVR");
  EXPECT_EQ(song.group, folder.string());
  EXPECT_EQ(song.folder, "");
  EXPECT_EQ(song.musicFile, (folder / "Music.OGG").string());
  EXPECT_EQ(song.bannerFile, "banner.png");
  EXPECT_EQ(song.wideBanner, 0);
  EXPECT_EQ(song.backgroundFile, "bg.png");
  EXPECT_EQ(song.md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(song.cdTitleState, 1);
  EXPECT_EQ(song.genres, "");
  EXPECT_DOUBLE_EQ(song.bpm, 140.5);
  // #BPM rounded (halves up) and widened by the rounded tempo changes.
  EXPECT_EQ(song.minBpm, 100);
  // 140.5 rounds to 141, 99.6 to 100 and 180.2 to 180, so the range is 100 to 180.
  EXPECT_EQ(song.maxBpm, 180);
  // No "+" form in test play: the gap is not added.
  EXPECT_EQ(song.sampleStart, 1500);
  // The text has no tag for the sample length, so this is the default of 15 seconds.
  EXPECT_EQ(song.sampleLength, 15000);
  EXPECT_EQ(song.feet[0], 3);
  EXPECT_EQ(song.feet[2], 0);  // negative rating
  EXPECT_EQ(song.feet[12], 6);
  EXPECT_EQ(song.feet[13], 0);
}

TEST(TestSong, FileTagReplacesTheMusicOnlyWhenItOpens) {
  testing::TempWorkingFolder temp;
  const fs::path folder = temp.Path() / "Tagged";
  // The backslash in the tag acts as a folder separator. The file does not exist yet, so the first
  // load keeps own.wav; once it is written, the second load takes it.
  WriteText(folder / "a.kvr", std::string(kSongText) + "#FILE:sub\\real.mp3;\n");
  WriteText(folder / "own.wav", "x");
  Song song;
  ASSERT_TRUE(loadTestSong(folder.string(), song));
  EXPECT_EQ(song.musicFile, (folder / "own.wav").string());
  WriteText(folder / "sub" / "real.mp3", "x");
  ASSERT_TRUE(loadTestSong(folder.string(), song));
  EXPECT_EQ(song.musicFile, (folder / "sub" / "real.mp3").string());
}

TEST(TestSong, FolderWithoutSongFileOrMissingFolderFails) {
  testing::TempWorkingFolder temp;
  Song song;
  EXPECT_FALSE(loadTestSong((temp.Path() / "nowhere").string(), song));
  // Music alone does not make a song folder.
  WriteText(temp.Path() / "empty" / "music.ogg", "x");
  EXPECT_FALSE(loadTestSong((temp.Path() / "empty").string(), song));
}

TEST(TestSong, WideBannerByShape) {
  testing::TempWorkingFolder temp;
  const fs::path folder = temp.Path() / "Wide";
  WriteText(folder / "a.kvr", kSongText);
  // 320 by 100 is more than three times as wide as high, unlike the square banner above, which is
  // not wide.
  WritePng(folder / "wide.png", 320, 100);
  Song song;
  ASSERT_TRUE(loadTestSong(folder.string(), song));
  EXPECT_EQ(song.bannerFile, "wide.png");
  EXPECT_EQ(song.wideBanner, 1);
  // Missing music does not make the load fail.
  EXPECT_EQ(song.musicFile, "");
}

}  // namespace
}  // namespace kv
