/*
 * Gives each song of the table a heap-held set of sprites and text chains, and points the song's
 * fields into it. CreateSongImages has to run first: loadTitleImages pairs songs with sets by
 * index, so the table must keep its order in between. releaseSongImages undoes both.
 */
#include "library/song_images.h"

namespace kv {
namespace {

std::string SongFolder(const Song& song) { return "Songs/" + song.group + "/" + song.folder + "/"; }

}  // namespace

void CreateSongImages(SongImages& images, SongTable& table) {
  releaseSongImages(images, table);
  auto& sets = images.sets;
  for (Song& song : table.songs) {
    // The songs keep raw pointers into the set, so it is allocated on its own: growing the vector
    // then moves no set.
    sets.push_back(std::make_unique<SongImageSet>());
    SongImageSet& set = *sets.back();
    song.bannerImage = &set.banner;
    song.backgroundImage = &set.background;
    song.cdTitleImage = &set.cdTitle;
  }
}

void loadTitleImages(Video* video, SongImages& images, SongTable& table) {
  auto& sets = images.sets;
  for (std::size_t i = 0; i < table.songs.size() && i < sets.size(); ++i) {
    Song& song = table.songs[i];
    SongImageSet& set = *sets[i];
    if (song.hasDisplayTitle && !song.titleChain) {
      set.title = std::make_unique<RichTextNode>();
      ParseRichText(video, *set.title, song.displayTitle, SongFolder(song));
      song.titleChain = set.title.get();
    }
    if (song.hasDisplayArtist && !song.artistChain) {
      set.artist = std::make_unique<RichTextNode>();
      ParseRichText(video, *set.artist, song.displayArtist, SongFolder(song));
      song.artistChain = set.artist.get();
    }
  }
}

void releaseSongImages(SongImages& images, SongTable& table) {
  for (auto& set : images.sets) {
    set->banner.Free();
    set->background.Free();
    set->cdTitle.Free();
    if (set->title) FreeRichText(*set->title);
    if (set->artist) FreeRichText(*set->artist);
  }
  images.sets.clear();
  // The sets are gone, so these pointers would dangle. A null chain also lets loadTitleImages
  // build it again.
  for (Song& song : table.songs) {
    song.bannerImage = nullptr;
    song.backgroundImage = nullptr;
    song.cdTitleImage = nullptr;
    song.titleChain = nullptr;
    song.artistChain = nullptr;
  }
}

}  // namespace kv
