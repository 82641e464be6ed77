#pragma once
// The song header: what KVRParser reads from a song file's header tags. Every
// text is cut to its field width (the widths of the header record, which the
// song database copies into its Song records).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/chart_index.h"
#include "library/pack_song_text.h"

namespace kv {

struct Song;
struct SongTiming;

// Text widths in characters (without the terminator).
inline constexpr std::size_t kHeaderTitleWidth = 255;
inline constexpr std::size_t kHeaderArtistWidth = 254;
inline constexpr std::size_t kHeaderMusicFileWidth = 511;
inline constexpr std::size_t kHeaderMd5Width = 63;
inline constexpr std::size_t kHeaderGenreWidth = 254;
inline constexpr std::size_t kHeaderCdTitleWidth = 251;
inline constexpr std::size_t kHeaderDisplayWidth = 511;

// Found-tags bits; a file is accepted when all four are set.
inline constexpr std::uint8_t kFoundTitle = 1;
inline constexpr std::uint8_t kFoundArtist = 2;
inline constexpr std::uint8_t kFoundGap = 4;
inline constexpr std::uint8_t kFoundBpm = 8;
inline constexpr std::uint8_t kFoundRequired = 15;

// Status byte.
inline constexpr std::uint8_t kStatusNone = 0;
inline constexpr std::uint8_t kStatusNormal = 2;
inline constexpr std::uint8_t kStatusNew = 3;

// The 16 header feet are 4 per chart-line style, BASIC..SMANIAC each
// (library/chart_index.h has the styles and the 14-chart order).
inline constexpr int kHeaderFeet = kStyleCount * kDifficultyCount;
inline constexpr int HeaderFeetSlot(int style, int difficulty) { return style * kDifficultyCount + difficulty; }

struct SongHeader {
  std::string title;
  std::string artist;
  float gap = 0.0f;            // ms
  float minBpm = 0.0f;
  float maxBpm = 0.0f;
  std::string musicFile;       // "#FILE:"
  std::string md5;
  std::uint8_t status = kStatusNone;
  std::string genre;
  std::string cdTitle;
  std::int32_t sampleStart = 0;     // ms, as written (without the gap)
  std::int32_t sampleLength = 0;    // ms; 0 when absent
  std::uint8_t sampleStartRelative = 0;
  std::string displayTitle;
  std::string displayArtist;
  // 4 per style in the order SINGLE, DOUBLE, COUPLE, SOLO; BASIC..SMANIAC.
  std::array<std::int32_t, kHeaderFeet> feet{};
  std::uint8_t foundTags = 0;
  PackSongText pack;  // a pack song's texts beyond the record's fields

  // Feet rating of chart index 0..13.
  std::int32_t ChartFeet(int chartIndex) const;
  // The sample start in ms, plus the gap (whole ms) for a "+" start.
  std::int32_t SampleStartMs() const;
};

// Where the song record that test play fills from a header differs from
// the folder scan's.
struct HeaderFill {
  bool sampleStartAfterGap = true;            // a "+" sample start counts from the gap
  std::int32_t defaultSampleLength = 13000;   // ms, when "#SAMPLELENGTH:" is absent
  bool negativeFeetAsNone = false;            // negative feet ratings become 0
  bool genreFromHeader = true;                // false: the genre field stays empty
  // When given: the BPM field is the start tempo and the minimum and maximum
  // are every tempo of the lists rounded (halves up), instead of the
  // header's range truncated.
  const SongTiming* tempoLists = nullptr;
};
HeaderFill ScanHeaderFill();
HeaderFill TestPlayHeaderFill(const SongTiming& timing);

// The header-derived fields of a song-database record: texts, flags,
// status, sample window, BPM fields (scan: whole numbers, maximum 0 becomes
// the minimum, the record's BPM is the maximum), the 14 feet ratings and
// the genre field (group folder name when there is no "#GENRE:").
void FillSongFromHeader(const SongHeader& header, std::string_view groupFolder, Song& song,
                        const HeaderFill& fill = ScanHeaderFill());

}  // namespace kv
