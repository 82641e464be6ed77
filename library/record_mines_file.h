#pragma once
// The mines side file beside a records file ("kvr2.rec" has
// "kvr2-mines.dat", "Profiles/<name>/kvr2-user.rec" has
// "kvr2-user-mines.dat"): for every sub-record whose best play was of a
// chart with mines, the mines that play set off. The records file has no
// field for them and keeps its layout.
//
// Layout (little-endian): the 4-byte marker "KVMN", the version (u32), the
// entry count (u32); then per entry the record key as a u32 byte length and
// its bytes, the style (u8, panels), the difficulty (u8) and the mines hit
// (u32). EncodeRecordMinesFile / DecodeRecordMinesFile are the only code
// that touches those bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {

struct RecordsSet;

inline constexpr std::uint32_t kRecordMinesFileVersion = 1;
inline constexpr std::size_t kRecordMinesHeaderSize = 12;
inline constexpr std::uint8_t kRecordMinesMarker[4] = {'K', 'V', 'M', 'N'};

struct RecordMinesEntry {
  std::string key;              // the record entry's key
  std::uint8_t style = 0;       // as the sub-record: panels
  std::uint8_t difficulty = 0;
  std::uint32_t minesHit = 0;

  bool operator==(const RecordMinesEntry&) const = default;
};

std::vector<std::uint8_t> EncodeRecordMinesFile(const std::vector<RecordMinesEntry>& entries);
// False for bytes without the marker, of another version, or cut short
// (entries then holds nothing).
bool DecodeRecordMinesFile(std::span<const std::uint8_t> bytes, std::vector<RecordMinesEntry>& entries);

// The side file that goes with a records file's path.
std::string RecordMinesPathFor(const std::string& recordsPath);

// The entries of a set's sub-records whose mines hit are known.
std::vector<RecordMinesEntry> RecordMinesOf(const RecordsSet& set);
// Puts each entry's mines hit into the sub-record of its key, style and
// difficulty (the first entry of that key); entries without one are dropped.
void ApplyRecordMines(RecordsSet& set, const std::vector<RecordMinesEntry>& entries);

// Reads the side file of a set into its sub-records. False, changing
// nothing, when the file is missing, of another version or damaged: the
// mines of those records are then not known, and the next save of the set
// writes the file again from what is.
bool ReadRecordMines(RecordsSet& set, const std::string& recordsPath);
// Writes it whole beside the old one and renames it over that.
bool WriteRecordMines(const RecordsSet& set, const std::string& recordsPath);

}  // namespace kv
