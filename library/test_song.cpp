/*
 * Builds one Song from a folder on disk in two passes. The first goes through the sorted file
 * names and settles the music, the pictures and the song file by name and shape. The second opens
 * the chosen song file, reads its header and fills the song from it, after which a music tag that
 * opens replaces the music found by name. The song is written to from the start, so a false return
 * can leave it partly changed.
 */
#include "library/test_song.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "library/song_format.h"
#include "library/song_header.h"
#include "platform/path_resolve.h"
#include "render/sprite.h"

namespace kv {
namespace {

// Changes ASCII letters only and ignores the locale, so the other bytes of a UTF-8 name stay as
// they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Contains(std::string_view lowered, std::string_view part) { return lowered.find(part) != std::string_view::npos; }

bool FileOpens(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// The picture classes of a test-play folder, by width / height.
void ClassifyPicture(const std::string& path, const std::string& name, Song& song) {
  int width = 0, height = 0;
  if (!GetImageFileSize(path, width, height) || height <= 0) return;
  const double a = static_cast<double>(width) / height;
  // The ranges exclude their end values: 100x100 gives 1.0, a square banner; 256x80 gives 3.2, a
  // wide one; 640x480 gives 1.33, a background. A shape between the ranges is ignored. Both banner
  // shapes share one field, so the last match in name order wins.
  if (a > 0.95 && a < 1.05 && height >= 51) {
    song.bannerFile = name;
    song.wideBanner = 0;
  } else if (a > 3 && a < 3.5 && height > 50) {
    song.bannerFile = name;
    song.wideBanner = 1;
  } else if (a > 1.3 && a < 1.4 && height > 50) {
    song.backgroundFile = name;
  }
}

}  // namespace

bool loadTestSong(const std::string& folderArgument, Song& song) {
  const std::string folder = ResolvePath(folderArgument);
  song.musicFile.clear();
  song.md5.clear();
  song.sampleStart = 0;
  song.sampleLength = 15000;
  LogPrintf("%s/*\n", folderArgument.c_str());

  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    names.push_back(entry.path().filename().string());
  }
  // A folder that cannot be opened gives an empty loop and leaves its error here.
  if (ec) return false;
  // Directory order is unspecified; sorting makes every "last name wins" choice below repeatable.
  std::sort(names.begin(), names.end());

  std::string songFile;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.') continue;
    const std::string lowered = Lower(name);
    const std::string path = folder + "/" + name;
    if (Contains(lowered, ".wav") || Contains(lowered, ".mp3") || Contains(lowered, ".ogg")) {
      song.musicFile = path;
    } else if (IsSongFileName(lowered)) {
      // The last name wins between files of one format (the folder order), as
      // before; a preferred format wins over the others.
      if (songFile.empty() || SongFileRank(lowered) <= SongFileRank(Lower(songFile))) songFile = name;
    } else if (Contains(lowered, ".png")) {
      ClassifyPicture(path, name, song);
    }
  }
  if (songFile.empty()) return false;

  const std::string songPath = folder + "/" + songFile;
  const std::unique_ptr<SongFile> file = OpenSongFile(songPath);
  if (!file) return false;
  SongHeader header;
  file->ReadHeader(header, songPath, nullptr);  // missing tags are the stage's concern here
  const SongTiming timing = file->HeaderTiming();

  song.group = folder;
  song.folder.clear();
  song.songFile = songFile;
  song.titleChain = nullptr;
  song.artistChain = nullptr;
  FillSongFromHeader(header, folder, song, TestPlayHeaderFill(timing));

  // A tag whose file does not open changes nothing here.
  if (!header.musicFile.empty()) {
    const std::string tagged = ResolvePath(folder + "/" + ContentPath(header.musicFile));
    if (FileOpens(tagged)) song.musicFile = tagged;
  }
  return true;
}

}  // namespace kv
