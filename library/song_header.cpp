/*
 * Turns a parsed song header into the header fields of a song record. FillSongFromHeader does the
 * copying, and a HeaderFill selects the folder scan's rules or test play's where the two differ.
 * Feet ratings go through ChartFeet, the sample start through SampleStartMs when the gap counts,
 * and the tempo fields through FillBpm.
 */
#include "library/song_header.h"

#include <algorithm>
#include <cmath>

#include "library/song.h"
#include "library/song_format.h"
#include "library/song_text.h"

namespace kv {

// Maps the 14-chart order to the header's 16 feet, stored by style and difficulty; an index out of
// range gives 0.
std::int32_t SongHeader::ChartFeet(int chartIndex) const {
  if (chartIndex < 0 || chartIndex >= kChartCount) return 0;
  const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(chartIndex)];
  return feet[static_cast<std::size_t>(HeaderFeetSlot(slot.style, slot.difficulty))];
}

std::int32_t SongHeader::SampleStartMs() const {
  if (!sampleStartRelative) return sampleStart;
  // Summed in 64 bits so the clamps below can work: 2147483000 + 1000 would overflow 32 bits, and
  // comes out as INT32_MAX.
  const std::int64_t sum = static_cast<std::int64_t>(sampleStart) + SaturateToInt32(gap);
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(sum);
}

HeaderFill ScanHeaderFill() { return HeaderFill{}; }

HeaderFill TestPlayHeaderFill(const SongTiming& timing) {
  HeaderFill fill;
  fill.sampleStartAfterGap = false;
  fill.defaultSampleLength = 15000;
  fill.negativeFeetAsNone = true;
  fill.genreFromHeader = false;
  // Only the address is kept, so timing must outlive the returned fill.
  fill.tempoLists = &timing;
  return fill;
}

namespace {

std::int32_t RoundedBpm(double bpm) { return SaturateToInt32(std::floor(bpm + 0.5)); }

void FillBpm(const SongHeader& header, const HeaderFill& fill, Song& song) {
  if (const SongTiming* timing = fill.tempoLists) {
    song.bpm = timing->startBpm.value_or(0.0);
    // The range starts at the rounded start tempo and widens with each change: start 120 with
    // changes 89.5 and 180.4 gives 90 to 180, while bpm stays 120.
    song.minBpm = song.maxBpm = RoundedBpm(song.bpm);
    // A list left open is not trusted for the range.
    if (!timing->changesTerminated) return;
    for (const NumberPair& change : timing->changes) {
      const std::int32_t tempo = RoundedBpm(change.value);
      song.minBpm = std::min(song.minBpm, tempo);
      song.maxBpm = std::max(song.maxBpm, tempo);
    }
    return;
  }
  song.minBpm = SaturateToInt32(header.minBpm);
  song.maxBpm = SaturateToInt32(header.maxBpm);
  // Tested after the conversion to whole numbers, so a maximum of 0.9 counts as 0 too. With a
  // minimum of 150.7, all three fields become 150.
  if (song.maxBpm == 0) song.maxBpm = song.minBpm;
  song.bpm = song.maxBpm;
}

}  // namespace

void FillSongFromHeader(const SongHeader& header, std::string_view groupFolder, Song& song, const HeaderFill& fill) {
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
  song.sampleStart = fill.sampleStartAfterGap ? header.SampleStartMs() : header.sampleStart;
  // 0 stands for an absent length, so a length written as 0 also gets the default.
  song.sampleLength = header.sampleLength != 0 ? header.sampleLength : fill.defaultSampleLength;
  FillBpm(header, fill, song);
  for (int i = 0; i < kChartCount; ++i) {
    const std::int32_t feet = header.ChartFeet(i);
    song.feet[static_cast<std::size_t>(i)] = fill.negativeFeetAsNone ? std::max(0, feet) : feet;
  }
  song.genres = fill.genreFromHeader ? GenreField(header.genre, groupFolder) : std::string();
  song.pack = header.pack;
}

}  // namespace kv
