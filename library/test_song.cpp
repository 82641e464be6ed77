/*
 * Builds a Song from a single folder without the song database. The folder scan picks the music,
 * the pictures and the .kvr file by name; the header read from that file then fills the texts,
 * ratings and sample times, and the tempo range is taken from the text directly. A false result
 * does not mean an untouched song, as the scan writes into it before the .kvr file is known to be
 * readable.
 */
#include "library/test_song.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "library/kvr_parser.h"
#include "library/song_text.h"
#include "platform/path_resolve.h"
#include "render/sprite.h"

namespace kv {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Contains(std::string_view lowered, std::string_view part) { return lowered.find(part) != std::string_view::npos; }
bool EndsWith(std::string_view lowered, std::string_view tail) {
  return lowered.size() >= tail.size() && lowered.substr(lowered.size() - tail.size()) == tail;
}

bool FileOpens(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// Halves go up, 149.5 to 150, and tempos beyond the int32 range are clamped.
std::int32_t RoundedBpm(double bpm) { return SaturateToInt32(std::floor(bpm + 0.5)); }

// The picture classes of a test-play folder, by width / height.
void ClassifyPicture(const std::string& path, const std::string& name, Song& song) {
  int width = 0, height = 0;
  if (!GetImageFileSize(path, width, height) || height <= 0) return;
  // Pictures are told apart by shape alone: 256x80 gives 3.2, a wide banner; 640x480 gives 1.33, a
  // background; a square is a normal banner. Other ratios, and heights of 50 or less, are ignored.
  // The height test above also guards this division.
  const double a = static_cast<double>(width) / height;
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
  // A default that stays when the header gives a sample length of 0.
  song.sampleLength = 15000;
  LogPrintf("%s\\*\n", folderArgument.c_str());

  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    names.push_back(entry.path().filename().string());
  }
  // A folder that cannot be listed yields an iterator already at its end, so the loop is skipped
  // and ec tells the reason.
  if (ec) return false;
  // Directory order is unspecified. As the last match wins for each kind of file, sorting makes
  // the choice the same on each run.
  std::sort(names.begin(), names.end());

  std::string songFile;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.') continue;
    const std::string lowered = Lower(name);
    const std::string path = folder + "/" + name;
    // Audio and picture endings may stand anywhere in the name, while ".kvr" has to be its end, so
    // a copy such as "a.kvr.bak" is not taken for the song file.
    if (Contains(lowered, ".wav") || Contains(lowered, ".mp3") || Contains(lowered, ".ogg")) {
      song.musicFile = path;
    } else if (EndsWith(lowered, ".kvr")) {
      songFile = name;
    } else if (Contains(lowered, ".png")) {
      ClassifyPicture(path, name, song);
    }
  }
  if (songFile.empty()) return false;

  std::string text;
  if (ReadSongText(folder + "/" + songFile, text) != SongTextStatus::kOk) return false;
  KVRParser parser;
  parser.parseText(text, folder + "/" + songFile);  // missing tags are the stage's concern here
  const SongHeader& h = parser.header();

  song.group = folder;
  song.folder.clear();
  song.songFile = songFile;
  song.genres.clear();
  song.titleChain = nullptr;
  song.artistChain = nullptr;
  song.title = h.title;
  song.artist = h.artist;
  song.cdTitle = h.cdTitle;
  song.cdTitleState = h.cdTitle.empty() ? 0 : 1;
  song.displayTitle = h.displayTitle;
  song.displayArtist = h.displayArtist;
  song.hasDisplayTitle = h.displayTitle.empty() ? 0 : 1;
  song.hasDisplayArtist = h.displayArtist.empty() ? 0 : 1;
  song.md5 = h.md5;
  song.newMark = h.status;
  song.sampleStart = h.sampleStart;
  if (h.sampleLength != 0) song.sampleLength = h.sampleLength;
  // Negative ratings become 0, which analyseSongText treats as no chart.
  for (int i = 0; i < kChartCount; ++i) song.feet[static_cast<std::size_t>(i)] = std::max(0, h.ChartFeet(i));

  if (!h.musicFile.empty()) {
    const std::string tagged = ResolvePath(folder + "/" + ContentPath(h.musicFile));
    // The file named by the tag replaces the one from the scan only if it opens; otherwise the
    // scan's choice remains.
    if (FileOpens(tagged)) song.musicFile = tagged;
  }

  bool found = false;
  const std::string_view bpmText = TagValue(text, "#BPM:", &found);
  song.bpm = found ? ReadDecimal(bpmText) : 0.0;
  // The range begins at the start tempo and is widened by the changes: 120 with changes to 90 and
  // 180.5 ends as 90 to 181.
  song.minBpm = song.maxBpm = RoundedBpm(song.bpm);
  const std::size_t change = text.find("#CHANGEBPM:");
  // A list without its ";" is ignored, because TagValue would otherwise return everything up to
  // the end of the text and each "=" there would count as a tempo.
  if (change != std::string::npos && text.find(';', change) != std::string::npos) {
    for (const NumberPair& pair : ReadNumberPairs(TagValue(std::string_view(text).substr(change), "#CHANGEBPM:"))) {
      const std::int32_t tempo = RoundedBpm(pair.value);
      song.minBpm = std::min(song.minBpm, tempo);
      song.maxBpm = std::max(song.maxBpm, tempo);
    }
  }
  return true;
}

}  // namespace kv
