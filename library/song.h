#pragma once
// One entry of the song table. Its 4608-byte image is also one record of the
// song database kvr2.sng; EncodeSong / DecodeSong (song.cpp) are the only
// code that touches those bytes. The image and record references at offsets
// 4568..4599 are written as 0 and ignored on load; the real ones live here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/pack_song_text.h"

namespace kv {

inline constexpr std::size_t kSongSize = 4608;
inline constexpr int kFeetRatings = 14;
inline constexpr int kRadarValues = 5;

class Sprite;
struct RecordEntry;
struct RichTextNode;

struct Song {
  std::uint8_t deleted = 0;          // 0     database record marker
  std::string group;                 // 1     group folder (test play: the folder path)
  std::string folder;                // 257   song folder
  std::string genres;                // 513   "|A||B|"
  std::string title;                 // 769
  std::string artist;                // 1025
  std::string cdTitle;               // 1281
  std::string songFile;              // 1537
  std::string backgroundFile;        // 1793
  std::string bannerFile;            // 2049
  std::string displayTitle;          // 2305
  std::string displayArtist;         // 2817
  std::string musicFile;             // 3329
  std::string md5;                   // 3841
  std::uint8_t newMark = 0;          // 3905  file: status 0/2/3; loaded: 1 new
  std::uint8_t cdTitleState = 0;     // 3906
  std::uint8_t hasDisplayTitle = 0;  // 3907
  std::uint8_t hasDisplayArtist = 0; // 3908
  std::uint8_t scratchHasBanner = 0; // 3909
  std::uint8_t scratchHasBackground = 0;  // 3910
  std::uint8_t wideBanner = 0;       // 3911  0 square, 1 wide
  std::uint8_t pickedByCourse = 0;   // 3913  run-time
  std::int32_t sampleStart = 0;      // 3916  ms
  std::int32_t sampleLength = 13000; // 3920  ms
  std::int32_t songLength = 0;       // 3924  ms
  double bpm = 0.0;                  // 3928
  std::int32_t minBpm = 0;           // 3936
  std::int32_t maxBpm = 0;           // 3940
  std::int32_t titleColour = 0;      // 3944  run-time
  std::array<std::int32_t, kFeetRatings> feet{};                           // 3948
  std::array<std::array<double, kRadarValues>, kFeetRatings> radar{};      // 4008
  std::uint8_t selectable = 0;       // 4600  run-time

  // Run-time references (not part of the byte image).
  Sprite* bannerImage = nullptr;
  Sprite* backgroundImage = nullptr;
  Sprite* cdTitleImage = nullptr;
  RichTextNode* titleChain = nullptr;
  RichTextNode* artistChain = nullptr;
  RecordEntry* systemRecord = nullptr;
  std::array<RecordEntry*, 2> profileRecord{};
  // A pack song's texts from the pack side file (default for .kvr songs).
  PackSongText pack;
};

// Field widths in bytes (each text is zero-terminated within its width).
inline constexpr std::size_t kSongNameWidth = 256;
inline constexpr std::size_t kSongLongWidth = 512;
inline constexpr std::size_t kSongMd5Width = 64;

std::array<std::uint8_t, kSongSize> EncodeSong(const Song& song);
Song DecodeSong(std::span<const std::uint8_t, kSongSize> bytes);
// Only what orders and finds a record (its marker and folder names), for the
// scan's listing of a database without decoding every record in full.
struct SongRecordKey {
  std::uint8_t deleted = 0;
  std::string group;
  std::string folder;
};
SongRecordKey DecodeSongKey(std::span<const std::uint8_t, kSongSize> bytes);

// Genre form: "|" + text with every "," as "||" + "|"; the group folder's
// name when there is no "#GENRE:".
std::string GenreField(std::string_view genreTag, std::string_view groupFolder);
// The pieces of a genre field, empty pieces skipped.
std::vector<std::string> GenrePieces(std::string_view field);

}  // namespace kv
