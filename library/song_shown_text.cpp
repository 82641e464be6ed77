#include "library/song_shown_text.h"

#include <algorithm>

#include "library/pack_song_file.h"

namespace kv {

namespace {

// The title drawing splits no line before its third character: a shorter
// title takes its subtitle after a space on the one line.
constexpr std::size_t kShortestSplitTitle = 3;

}  // namespace

std::string ShownTitle(const Song& song, const GlyphTest& has) {
  if (!IsPackSongFile(song.songFile)) return song.title;
  std::string shown = TextForFont(song.title, song.pack.titleTranslit, has);
  if (song.pack.subtitle.empty()) return shown;
  shown += shown.size() < kShortestSplitTitle ? ' ' : '\t';
  return shown + TextForFont(song.pack.subtitle, song.pack.subtitleTranslit, has);
}

std::string ShownArtist(const Song& song, const GlyphTest& has) {
  if (!IsPackSongFile(song.songFile)) return song.artist;
  return TextForFont(song.artist, song.pack.artistTranslit, has);
}

std::string ShownTitleLine(const Song& song, const GlyphTest& has) {
  std::string shown = ShownTitle(song, has);
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  return shown;
}

BpmReadOut ShownBpmRange(const Song& song) {
  BpmReadOut readOut;
  // A fixed or ranged "#DISPLAYBPM:" is already the stored range (the scan
  // takes it in place of the tempo list's); only the hidden one is left.
  readOut.shown = song.pack.displayBpm != "*";
  readOut.minBpm = song.minBpm;
  readOut.maxBpm = std::max(song.maxBpm, song.minBpm);
  return readOut;
}

}  // namespace kv
