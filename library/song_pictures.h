#pragma once
// Which of a song folder's pictures are its banner and its background
// image. A picture the song file names wins: its banner or background tag,
// then a file called banner.*; only then are pictures picked by their size
// (library/song_scan.h, ClassifyImage), a later one of a kind replacing an
// earlier one. A picture the background script shows is part of the
// script, never the banner.
#include <cstdint>
#include <string>
#include <vector>

#include "library/song_format.h"

namespace kv {

struct FolderPicture {
  std::string name;  // the file's name in the folder
  int width = 0;
  int height = 0;
};

struct SongPictureChoice {
  std::string banner;
  std::uint8_t wideBanner = 0;
  std::string background;
};

// pictures in the folder's name order; named as the song file says them.
SongPictureChoice ChooseSongPictures(const std::vector<FolderPicture>& pictures, const SongFilePictures& named);

}  // namespace kv
