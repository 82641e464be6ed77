#pragma once
// The pack side file kvr2-pack.dat, beside the song database: the texts of
// every pack song that the Song record has no field for, keyed by the
// song's group folder, song folder and song file.
//
// Layout (little-endian): the 4-byte marker "KVPK", the version (u32), the
// entry count (u32); then per entry the texts group, folder, song file,
// subtitle, title transliteration, subtitle transliteration, artist
// transliteration and DISPLAYBPM, each as a u32 byte length and its bytes,
// and SELECTABLE as one byte (1 yes, 0 no). EncodePackFile / DecodePackFile
// are the only code that touches those bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/pack_song_text.h"

namespace kv {

inline constexpr const char* kPackFile = "kvr2-pack.dat";
inline constexpr std::uint32_t kPackFileVersion = 1;
inline constexpr std::size_t kPackFileHeaderSize = 12;
inline constexpr std::uint8_t kPackMarker[4] = {'K', 'V', 'P', 'K'};

struct PackSongEntry {
  std::string group;
  std::string folder;
  std::string songFile;
  PackSongText text;

  bool operator==(const PackSongEntry&) const = default;
};

std::vector<std::uint8_t> EncodePackFile(const std::vector<PackSongEntry>& entries);
// False for bytes without the marker, of another version, or cut short
// (entries then holds nothing).
bool DecodePackFile(std::span<const std::uint8_t> bytes, std::vector<PackSongEntry>& entries);

// Reads the side file at path; false when it is missing, of another
// version or damaged (the scan then reads the pack songs' files again).
bool ReadPackFile(const std::string& path, std::vector<PackSongEntry>& entries);
// Writes it whole beside the old one and renames it over that.
bool WritePackFile(const std::string& path, const std::vector<PackSongEntry>& entries);

// How entries are matched with songs: the song key (letter case ignored,
// as the database orders songs) and the song file's name.
std::string PackSongKey(std::string_view group, std::string_view folder, std::string_view songFile);

// The side file that goes with a song database file name.
std::string PackFileFor(const std::string& databaseName);
// Whether a song file name is one of a pack's (.sm, .ssc).
bool IsPackSongFile(std::string_view songFile);

}  // namespace kv
