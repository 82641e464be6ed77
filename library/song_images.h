#pragma once
// The per-song images owned by the song table: banner, background and CD
// title sprites (loaded by song select when shown) and the item chains of
// the display title and artist.
#include "library/song_table.h"

namespace kv {

// Creates the three empty sprites of every song of the table.
void CreateSongImages(SongTable& table);
// Builds the title and artist chains of songs that have display texts and no
// chain yet, relative to "Songs/<group>/<song>/".
void loadTitleImages(SongTable& table);
// Releases every song's sprites and chains and clears the references.
void releaseSongImages(SongTable& table);

}  // namespace kv
