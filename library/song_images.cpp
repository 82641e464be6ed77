/*
 * Owns the sprites and rich-text chains of the songs in one static list, while each Song holds
 * only raw pointers into it. Creation drops the existing sets, then adds one per song in table
 * order. The text chains are built later by pairing songs and sets by index, so the table must not
 * be reordered in between.
 */
#include "library/song_images.h"

#include <memory>
#include <vector>

#include "render/font.h"
#include "render/sprite.h"

namespace kv {
namespace {

struct SongImageSet {
  Sprite banner;
  Sprite background;
  Sprite cdTitle;
  std::unique_ptr<RichTextNode> title;
  std::unique_ptr<RichTextNode> artist;
};

// One set per song, kept beside the table; the Songs point into it.
std::vector<std::unique_ptr<SongImageSet>>& ImageSets() {
  static std::vector<std::unique_ptr<SongImageSet>> sets;
  return sets;
}

std::string SongFolder(const Song& song) { return "Songs/" + song.group + "/" + song.folder + "/"; }

}  // namespace

void CreateSongImages(SongTable& table) {
  releaseSongImages(table);
  auto& sets = ImageSets();
  for (Song& song : table.songs) {
    // Each set is allocated on its own, so the pointers stored in the Songs stay valid when the
    // vector grows.
    sets.push_back(std::make_unique<SongImageSet>());
    SongImageSet& set = *sets.back();
    song.bannerImage = &set.banner;
    song.backgroundImage = &set.background;
    song.cdTitleImage = &set.cdTitle;
  }
}

void loadTitleImages(SongTable& table) {
  auto& sets = ImageSets();
  for (std::size_t i = 0; i < table.songs.size() && i < sets.size(); ++i) {
    Song& song = table.songs[i];
    SongImageSet& set = *sets[i];
    if (song.hasDisplayTitle && !song.titleChain) {
      set.title = std::make_unique<RichTextNode>();
      ParseRichText(*set.title, song.displayTitle, SongFolder(song));
      song.titleChain = set.title.get();
    }
    if (song.hasDisplayArtist && !song.artistChain) {
      set.artist = std::make_unique<RichTextNode>();
      ParseRichText(*set.artist, song.displayArtist, SongFolder(song));
      song.artistChain = set.artist.get();
    }
  }
}

void releaseSongImages(SongTable& table) {
  for (auto& set : ImageSets()) {
    set->banner.Free();
    set->background.Free();
    set->cdTitle.Free();
    if (set->title) FreeRichText(*set->title);
    if (set->artist) FreeRichText(*set->artist);
  }
  // Destroys the sets, leaving the Songs' pointers dangling until the loop below clears them. The
  // list is shared, so the table passed must be the one it was created for.
  ImageSets().clear();
  for (Song& song : table.songs) {
    song.bannerImage = nullptr;
    song.backgroundImage = nullptr;
    song.cdTitleImage = nullptr;
    song.titleChain = nullptr;
    song.artistChain = nullptr;
  }
}

}  // namespace kv
