/*
 * Converts songs to and from the fixed-size records of the song database, and packs a song's
 * genres into one text field. EncodeSong and DecodeSong must walk the same fields in the same
 * order, with the same jumps. GenreField builds the text that GenrePieces takes apart again.
 */
#include "library/song.h"

#include "common/bytes.h"

namespace kv {

// Starts from zeros, so the bytes jumped over by At stay 0. The offsets noted beside the fields
// depend on all the widths before them, so changing one width shifts everything up to the next At.
std::array<std::uint8_t, kSongSize> EncodeSong(const Song& s) {
  std::array<std::uint8_t, kSongSize> bytes{};
  ByteWriter w(bytes);
  w.U8(s.deleted);
  w.Text(s.group, kSongNameWidth);
  w.Text(s.folder, kSongNameWidth);
  w.Text(s.genres, kSongNameWidth);
  w.Text(s.title, kSongNameWidth);
  w.Text(s.artist, kSongNameWidth);
  w.Text(s.cdTitle, kSongNameWidth);
  w.Text(s.songFile, kSongNameWidth);
  w.Text(s.backgroundFile, kSongNameWidth);
  w.Text(s.bannerFile, kSongNameWidth);
  w.Text(s.displayTitle, kSongLongWidth);
  w.Text(s.displayArtist, kSongLongWidth);
  w.Text(s.musicFile, kSongLongWidth);
  w.Text(s.md5, kSongMd5Width);
  w.U8(s.newMark);               // 3905
  w.U8(s.cdTitleState);
  w.U8(s.hasDisplayTitle);
  w.U8(s.hasDisplayArtist);
  w.U8(s.scratchHasBanner);
  w.U8(s.scratchHasBackground);
  w.U8(s.wideBanner);            // 3911
  w.At(3913);
  w.U8(s.pickedByCourse);
  w.At(3916);
  w.I32(s.sampleStart);
  w.I32(s.sampleLength);
  w.I32(s.songLength);
  w.F64(s.bpm);                  // 3928
  w.I32(s.minBpm);
  w.I32(s.maxBpm);
  w.I32(s.titleColour);          // 3944
  for (std::int32_t f : s.feet) w.I32(f);  // 3948
  w.At(4008);  // 4004..4007: padding
  for (const auto& chart : s.radar) {      // 4008
    for (double v : chart) w.F64(v);
  }
  // 4568..4599: image and record references, written as 0.
  w.At(4600);
  w.U8(s.selectable);
  return bytes;
}

// Decodes just the leading fields, which spares building the other strings when only a song's
// identity is needed. It relies on deleted, group and folder staying first in EncodeSong.
SongRecordKey DecodeSongKey(std::span<const std::uint8_t, kSongSize> bytes) {
  ByteReader r(bytes);
  SongRecordKey key;
  key.deleted = r.U8();
  key.group = std::string(r.Text(kSongNameWidth));
  key.folder = std::string(r.Text(kSongNameWidth));
  return key;
}

Song DecodeSong(std::span<const std::uint8_t, kSongSize> bytes) {
  ByteReader r(bytes);
  Song s;
  s.deleted = r.U8();
  s.group = std::string(r.Text(kSongNameWidth));
  s.folder = std::string(r.Text(kSongNameWidth));
  s.genres = std::string(r.Text(kSongNameWidth));
  s.title = std::string(r.Text(kSongNameWidth));
  s.artist = std::string(r.Text(kSongNameWidth));
  s.cdTitle = std::string(r.Text(kSongNameWidth));
  s.songFile = std::string(r.Text(kSongNameWidth));
  s.backgroundFile = std::string(r.Text(kSongNameWidth));
  s.bannerFile = std::string(r.Text(kSongNameWidth));
  s.displayTitle = std::string(r.Text(kSongLongWidth));
  s.displayArtist = std::string(r.Text(kSongLongWidth));
  s.musicFile = std::string(r.Text(kSongLongWidth));
  s.md5 = std::string(r.Text(kSongMd5Width));
  s.newMark = r.U8();
  s.cdTitleState = r.U8();
  s.hasDisplayTitle = r.U8();
  s.hasDisplayArtist = r.U8();
  s.scratchHasBanner = r.U8();
  s.scratchHasBackground = r.U8();
  s.wideBanner = r.U8();
  r.At(3913);
  s.pickedByCourse = r.U8();
  r.At(3916);
  s.sampleStart = r.I32();
  s.sampleLength = r.I32();
  s.songLength = r.I32();
  s.bpm = r.F64();
  s.minBpm = r.I32();
  s.maxBpm = r.I32();
  s.titleColour = r.I32();
  for (std::int32_t& f : s.feet) f = r.I32();
  r.At(4008);
  for (auto& chart : s.radar) {
    for (double& v : chart) v = r.F64();
  }
  r.At(4600);
  s.selectable = r.U8();
  return s;
}

// Each genre ends up with a bar on both sides: "Pop,Rock" becomes "|Pop||Rock|", so a search for
// "|Pop|" matches whole genres only. Spaces around commas are kept. Without a tag, the group
// folder serves as the genre.
std::string GenreField(std::string_view genreTag, std::string_view groupFolder) {
  std::string field = "|";
  if (genreTag.empty()) {
    field += groupFolder;
  } else {
    for (char c : genreTag) {
      if (c == ',') {
        field += "||";
      } else {
        field += c;
      }
    }
  }
  field += "|";
  return field;
}

// Empty pieces are dropped, so the doubled bars in "|Pop||Rock|" leave just "Pop" and "Rock". Text
// without bars comes back as one piece, and an empty field gives none.
std::vector<std::string> GenrePieces(std::string_view field) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= field.size()) {
    std::size_t bar = field.find('|', start);
    // The end of the text acts as a last bar; start then becomes size + 1, which ends the loop.
    if (bar == std::string_view::npos) bar = field.size();
    if (bar > start) pieces.emplace_back(field.substr(start, bar - start));
    start = bar + 1;
  }
  return pieces;
}

}  // namespace kv
