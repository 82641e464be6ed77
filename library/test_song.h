#pragma once
// Test play: one song read straight from the folder named on the command
// line, without the song database.
#include <string>

#include "library/song.h"

namespace kv {

// Fills song from the folder: the song file (a name a song format reads,
// library/song_format.h), the music file (a name holding ".wav", ".mp3" or
// ".ogg", or the "#FILE:" tag when that file opens), the banner and
// background pictures by their shape, and the header (test play's fill,
// library/song_header.h). The group field holds the folder path and the song folder field is
// empty. False when the folder holds no song file that can be read.
bool loadTestSong(const std::string& folder, Song& song);

}  // namespace kv
