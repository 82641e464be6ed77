// What song select shows of a song: the pack song's subtitle as the title's
// second line, texts the font cannot draw through their transliteration or
// marked, and the BPM read-out.
#include "library/song_shown_text.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Stands in for the real font: anything outside printable ASCII counts as a letter it cannot draw.
bool AsciiFont(char32_t c) { return c >= 32 && c <= 126; }

// The extension of songFile matters: .sm and .ssc songs use the pack texts, while a .kvr song
// ignores them.
Song PackSong(std::string songFile, std::string title, std::string artist, PackSongText pack) {
  Song song;
  song.songFile = std::move(songFile);
  song.title = std::move(title);
  song.artist = std::move(artist);
  song.pack = std::move(pack);
  return song;
}

TEST(SongShownText, TitleAndArtist) {
  struct Case {
    const char* what;
    Song song;
    std::string title;
    std::string artist;
  };
  // A tab divides the title from its second line. "Go" and "Ai", with two letters, are too short
  // for that and take the subtitle after a space. Each text is judged by itself: "Café" goes to
  // its transliteration, but "(Mix)" can be drawn and stays, although "Mikkusu" is there. Without
  // a transliteration each missing letter becomes one question mark, however many bytes it has:
  // three bytes and "!!" give "?!!".
  const Case cases[] = {
      {"font has all, no subtitle", PackSong("a.sm", "Run", "Band", {}), "Run", "Band"},
      {"font has all, subtitle", PackSong("a.ssc", "Run", "Band", {"(Long)", "", "", "", "", true}), "Run\t(Long)", "Band"},
      {"title too short to split", PackSong("a.ssc", "Go", "Band", {"(Long)", "", "", "", "", true}), "Go (Long)", "Band"},
      {"translit too short to split", PackSong("a.sm", "\xe6\x84\x9b", "Band", {"(Long)", "Ai", "", "", "", true}), "Ai (Long)",
       "Band"},
      {"lacks some, with translits",
       PackSong("a.sm", "\xe6\x84\x9b", "\xe5\xa2\x93", {"\xe9\x95\xb7", "Ai no Uta", "Nagai", "Haka", "", true}), "Ai no Uta\tNagai",
       "Haka"},
      {"lacks some in the title only, subtitle drawn", PackSong("a.sm", "Caf\xc3\xa9", "Band", {"(Mix)", "Cafe", "Mikkusu", "", "", true}),
       "Cafe\t(Mix)", "Band"},
      {"lacks some, no translits", PackSong("a.sm", "\xe6\x84\x9b!!", "B\xc3\xa9", {"\xe9\x95\xb7", "", "", "", "", true}),
       "?!!\t?", "B?"},
      // A .kvr song is shown as stored: its texts are the game's own bytes.
      {"own song untouched", PackSong("a.kvr", "Run (Remix)", "Band", {"(ignored)", "X", "", "Y", "", true}), "Run (Remix)",
       "Band"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownTitle(c.song, AsciiFont), c.title) << c.what;
    EXPECT_EQ(ShownArtist(c.song, AsciiFont), c.artist) << c.what;
    // The one-line form must be the same title with the tab turned into a space, so it is derived
    // here and not listed per case.
    std::string line = c.title;
    if (const std::size_t tab = line.find('\t'); tab != std::string::npos) line[tab] = ' ';
    EXPECT_EQ(ShownTitleLine(c.song, AsciiFont), line) << c.what;
  }
}

TEST(SongShownText, BpmReadOut) {
  struct Case {
    const char* displayBpm;
    int storedMin, storedMax;
    bool shown;
    int minBpm, maxBpm;
  };
  // A display BPM of "*" only hides the read-out; the range is still filled from the stored
  // values.
  const Case cases[] = {
      {"", 120, 180, true, 120, 180},
      {"150", 150, 150, true, 150, 150},
      {"100:200", 100, 200, true, 100, 200},
      {"*", 120, 180, false, 120, 180},
      {"", 150, 0, true, 150, 150},  // no maximum: the minimum stands for both
  };
  for (const Case& c : cases) {
    Song song = PackSong("a.sm", "T", "A", {"", "", "", "", c.displayBpm, true});
    song.minBpm = c.storedMin;
    song.maxBpm = c.storedMax;
    const BpmReadOut readOut = ShownBpmRange(song);
    EXPECT_EQ(readOut.shown, c.shown) << c.displayBpm;
    EXPECT_EQ(readOut.minBpm, c.minBpm) << c.displayBpm;
    EXPECT_EQ(readOut.maxBpm, c.maxBpm) << c.displayBpm;
  }
}

}  // namespace
}  // namespace kv
