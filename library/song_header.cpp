/*
 * Turns a parsed song header into the fields of a Song record, working out the chart order of the
 * feet ratings and the effective sample start on the way.
 */
#include "library/song_header.h"

#include "library/song.h"
#include "library/song_text.h"

namespace kv {

std::int32_t SongHeader::ChartFeet(int chartIndex) const {
  if (chartIndex < 0 || chartIndex >= kChartCount) return 0;
  const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(chartIndex)];
  return feet[static_cast<std::size_t>(HeaderFeetSlot(slot.style, slot.difficulty))];
}

std::int32_t SongHeader::SampleStartMs() const {
  if (!sampleStartRelative) return sampleStart;
  // Added in 64 bits, since two 32-bit values can overflow, then clamped: a relative start of 5000
  // with a gap of -250 gives 4750.
  const std::int64_t sum = static_cast<std::int64_t>(sampleStart) + SaturateToInt32(gap);
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(sum);
}

void FillSongFromHeader(const SongHeader& header, std::string_view groupFolder, Song& song) {
  song.title = header.title;
  song.artist = header.artist;
  song.cdTitle = header.cdTitle;
  song.cdTitleState = header.cdTitle.empty() ? 0 : 1;
  song.displayTitle = header.displayTitle;
  song.displayArtist = header.displayArtist;
  song.hasDisplayTitle = header.displayTitle.empty() ? 0 : 1;
  song.hasDisplayArtist = header.displayArtist.empty() ? 0 : 1;
  song.md5 = header.md5;
  song.newMark = header.status;
  song.sampleStart = header.SampleStartMs();
  song.sampleLength = header.sampleLength != 0 ? header.sampleLength : 13000;
  song.minBpm = SaturateToInt32(header.minBpm);
  song.maxBpm = SaturateToInt32(header.maxBpm);
  // Must come before bpm is taken from the maximum: a header with minimum 150 and maximum 0 ends
  // with 150 in all three fields.
  if (song.maxBpm == 0) song.maxBpm = song.minBpm;
  song.bpm = song.maxBpm;
  for (int i = 0; i < kChartCount; ++i) song.feet[static_cast<std::size_t>(i)] = header.ChartFeet(i);
  song.genres = GenreField(header.genre, groupFolder);
}

}  // namespace kv
