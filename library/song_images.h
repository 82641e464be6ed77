#pragma once
// The per-song images owned beside the song table: banner, background and CD
// title sprites (loaded by song select when shown) and the item chains of
// the display title and artist.
#include <memory>
#include <vector>

#include "library/song_table.h"
#include "render/font.h"
#include "render/sprite.h"

namespace kv {

struct SongImageSet {
  Sprite banner;
  Sprite background;
  Sprite cdTitle;
  std::unique_ptr<RichTextNode> title;
  std::unique_ptr<RichTextNode> artist;
};

// One set per song of the table, in table order; the Songs point into it.
struct SongImages {
  std::vector<std::unique_ptr<SongImageSet>> sets;
};

// Creates the three empty sprites of every song of the table.
void CreateSongImages(SongImages& images, SongTable& table);
// Builds the title and artist chains of songs that have display texts and no
// chain yet, relative to "Songs/<group>/<song>/".
void loadTitleImages(Video* video, SongImages& images, SongTable& table);
// Releases every song's sprites and chains and clears the references.
void releaseSongImages(SongImages& images, SongTable& table);

}  // namespace kv
