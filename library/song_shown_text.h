#pragma once
// What song select shows of a song's texts and tempo: a pack song's
// subtitle as its title's second line, its texts as far as the font can
// draw them (the transliterations standing in for texts it cannot), and
// its BPM read-out as its "#DISPLAYBPM:" asks. A .kvr song shows its title,
// artist and tempo range as stored.
#include <string>

#include "common/glyph_fallback.h"
#include "library/song.h"

namespace kv {

// The title, and for a pack song with a subtitle the subtitle after a tab
// (the title drawing puts what follows a tab on a smaller second line; a
// title of one or two characters keeps it on its line after a space).
std::string ShownTitle(const Song& song, const GlyphTest& has);
std::string ShownArtist(const Song& song, const GlyphTest& has);
// The title and subtitle on one line, for the places with room for one.
std::string ShownTitleLine(const Song& song, const GlyphTest& has);

struct BpmReadOut {
  bool shown = true;  // false for "#DISPLAYBPM:*"
  int minBpm = 0;
  int maxBpm = 0;
};
BpmReadOut ShownBpmRange(const Song& song);

// Whether song select lists the song ("#SELECTABLE:NO" songs are left out;
// a course still plays them).
inline bool ListedInSongSelect(const Song& song) { return song.pack.selectable; }

}  // namespace kv
