/*
 * Converts the pack songs' extra texts between memory and the side file's bytes, and builds the
 * names and keys used to find them. Writing encodes the entries into one buffer and passes it to
 * the safe writer; reading maps the file and decodes it strictly, all or nothing. Encoder and
 * decoder list the fields in the same order, and a change to one needs the same change in the
 * other and a new version number.
 */
#include "library/pack_song_file.h"

#include <algorithm>
#include <filesystem>

#include "common/length_fields.h"
#include "library/dir_walker.h"
#include "library/song_database.h"
#include "platform/mapped_file.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

// The chain stops at the first field that cannot be read. A selectable byte other than 0 or 1 is
// refused as damage, even though the field itself was read.
bool DecodeEntry(FieldReader& in, PackSongEntry& entry) {
  std::uint8_t selectable = 1;
  const bool read = in.Text(entry.group) && in.Text(entry.folder) && in.Text(entry.songFile) &&
                    in.Text(entry.text.subtitle) && in.Text(entry.text.titleTranslit) &&
                    in.Text(entry.text.subtitleTranslit) && in.Text(entry.text.artistTranslit) &&
                    in.Text(entry.text.displayBpm) && in.U8(selectable);
  entry.text.selectable = selectable != 0;
  return read && selectable <= 1;
}

}  // namespace

std::vector<std::uint8_t> EncodePackFile(const std::vector<PackSongEntry>& entries) {
  std::vector<std::uint8_t> out(std::begin(kPackMarker), std::end(kPackMarker));
  PutU32(out, kPackFileVersion);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const PackSongEntry& entry : entries) {
    PutText(out, entry.group);
    PutText(out, entry.folder);
    PutText(out, entry.songFile);
    PutText(out, entry.text.subtitle);
    PutText(out, entry.text.titleTranslit);
    PutText(out, entry.text.subtitleTranslit);
    PutText(out, entry.text.artistTranslit);
    PutText(out, entry.text.displayBpm);
    out.push_back(entry.text.selectable ? 1 : 0);
  }
  return out;
}

bool DecodePackFile(std::span<const std::uint8_t> bytes, std::vector<PackSongEntry>& entries) {
  entries.clear();
  // The size test comes first, so the marker comparison cannot run past a short buffer and the
  // subtraction further down cannot wrap.
  if (bytes.size() < kPackFileHeaderSize || !std::equal(std::begin(kPackMarker), std::end(kPackMarker), bytes.begin())) {
    return false;
  }
  FieldReader in(bytes.subspan(sizeof kPackMarker));
  std::uint32_t version = 0, count = 0;
  if (!in.U32(version) || version != kPackFileVersion || !in.U32(count)) return false;
  // Every entry takes at least its nine fields' bytes: a count beyond what
  // the file can hold is damage, not a reason to reserve memory for it.
  constexpr std::size_t kSmallestEntry = 8 * 4 + 1;
  // With 111 bytes, 99 follow the header, and at 33 bytes each they hold at most 3 entries; a
  // count of 4 is refused before the vector is allocated.
  if (count > (bytes.size() - kPackFileHeaderSize) / kSmallestEntry) return false;
  // Decoded into a local list, so a failure halfway leaves the caller's list empty, not partly
  // filled.
  std::vector<PackSongEntry> read(count);
  for (PackSongEntry& entry : read) {
    if (!DecodeEntry(in, entry)) return false;
  }
  // Bytes left after the last entry mean the count and the contents disagree.
  if (!in.AtEnd()) return false;
  entries = std::move(read);
  return true;
}

bool ReadPackFile(const std::string& path, std::vector<PackSongEntry>& entries) {
  entries.clear();
  MappedFile file;
  if (!file.Open(path)) return false;
  return DecodePackFile(file.Bytes(), entries);
}

bool WritePackFile(const std::string& path, const std::vector<PackSongEntry>& entries) {
  const std::vector<std::uint8_t> bytes = EncodePackFile(entries);
  return WriteFileSafely(path, bytes);
}

// "data/songs.dat" gives the side file in "data"; a bare file name gives just kPackFile, in the
// working folder.
std::string PackFileFor(const std::string& databaseName) {
  const std::filesystem::path folder = std::filesystem::path(databaseName).parent_path();
  return folder.empty() ? std::string(kPackFile) : (folder / kPackFile).string();
}

std::string PackSongKey(std::string_view group, std::string_view folder, std::string_view songFile) {
  // SongKey(group, folder) + '\x01' + SongKey(songFile, ""), built in one
  // string: the scan asks it twice for every pack song.
  std::string key;
  key.reserve(group.size() + folder.size() + songFile.size() + 3);
  for (const std::string_view part : {group, folder, songFile}) {
    // Folds ASCII letters only; other bytes, such as those of UTF-8 characters, pass unchanged.
    // The '\x01' after each part keeps "AB" + "C" apart from "A" + "BC".
    for (const char c : part) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    key += '\x01';
  }
  return key;
}

bool IsPackSongFile(std::string_view songFile) {
  const std::string ext = LowerExtension(songFile);
  return ext == "sm" || ext == "ssc";
}

}  // namespace kv
