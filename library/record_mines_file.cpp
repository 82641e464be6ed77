/*
 * Carries the mines-hit counts of a records set to and from a file of their own. Saving collects
 * the known counts from the sub-records, encodes them and hands the bytes to the safe writer.
 * Reading maps the file, decodes it completely into a separate list and only then applies that
 * list to the set. The functions share no state, so the set must already hold its entries when the
 * counts are read.
 */
#include "library/record_mines_file.h"

#include <algorithm>
#include <unordered_map>

#include "common/length_fields.h"
#include "library/records.h"
#include "platform/mapped_file.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

// A key's length field, the two bytes and the count.
constexpr std::size_t kSmallestEntry = 4 + 2 + 4;

// Reads the fields in file order and stops at the first one that fails, which can leave the entry
// half filled; the caller then drops the whole list.
bool DecodeEntry(FieldReader& in, RecordMinesEntry& entry) {
  return in.Text(entry.key) && in.U8(entry.style) && in.U8(entry.difficulty) && in.U32(entry.minesHit);
}

}  // namespace

std::vector<std::uint8_t> EncodeRecordMinesFile(const std::vector<RecordMinesEntry>& entries) {
  std::vector<std::uint8_t> out(std::begin(kRecordMinesMarker), std::end(kRecordMinesMarker));
  PutU32(out, kRecordMinesFileVersion);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const RecordMinesEntry& entry : entries) {
    PutText(out, entry.key);
    out.push_back(entry.style);
    out.push_back(entry.difficulty);
    PutU32(out, entry.minesHit);
  }
  return out;
}

bool DecodeRecordMinesFile(std::span<const std::uint8_t> bytes, std::vector<RecordMinesEntry>& entries) {
  entries.clear();
  // The size test comes first, so std::equal never compares past the end of a short file.
  if (bytes.size() < kRecordMinesHeaderSize ||
      !std::equal(std::begin(kRecordMinesMarker), std::end(kRecordMinesMarker), bytes.begin())) {
    return false;
  }
  FieldReader in(bytes.subspan(sizeof kRecordMinesMarker));
  std::uint32_t version = 0, count = 0;
  if (!in.U32(version) || version != kRecordMinesFileVersion || !in.U32(count)) return false;
  // A count beyond what the file can hold is damage, not a reason to
  // reserve memory for it.
  if (count > (bytes.size() - kRecordMinesHeaderSize) / kSmallestEntry) return false;
  // The count is bounded by now: a 32-byte file has 20 bytes after its header, room for at most 2
  // entries of 10 bytes. Decoding into a local list keeps the caller's empty if a later entry
  // fails.
  std::vector<RecordMinesEntry> read(count);
  for (RecordMinesEntry& entry : read) {
    if (!DecodeEntry(in, entry)) return false;
  }
  // Bytes left over after the last entry also make the file invalid.
  if (!in.AtEnd()) return false;
  entries = std::move(read);
  return true;
}

std::string RecordMinesPathFor(const std::string& recordsPath) {
  constexpr std::string_view kRecordsExtension = ".rec";
  std::string stem = recordsPath;
  // The extension match is case-sensitive, and a path without it keeps its full name: "a.bak"
  // gives "a.bak-mines.dat".
  if (stem.size() >= kRecordsExtension.size() &&
      std::string_view(stem).substr(stem.size() - kRecordsExtension.size()) == kRecordsExtension) {
    stem.resize(stem.size() - kRecordsExtension.size());
  }
  return stem + "-mines.dat";
}

std::vector<RecordMinesEntry> RecordMinesOf(const RecordsSet& set) {
  std::vector<RecordMinesEntry> entries;
  for (const RecordEntry& entry : set.entries) {
    for (const RecordSub& sub : entry.subs) {
      // A negative count means not known and would turn into a huge number in the unsigned field.
      // Zero is a known count and is written.
      if (sub.minesHit < 0) continue;
      entries.push_back({entry.key, sub.style, sub.difficulty, static_cast<std::uint32_t>(sub.minesHit)});
    }
  }
  return entries;
}

void ApplyRecordMines(RecordsSet& set, const std::vector<RecordMinesEntry>& entries) {
  // The pointers hold only while set.entries is not resized, and nothing below does so. emplace
  // ignores a key already present, so the first of several equal keys wins.
  std::unordered_map<std::string, RecordEntry*> byKey;
  byKey.reserve(set.entries.size());
  for (RecordEntry& entry : set.entries) byKey.emplace(entry.key, &entry);
  for (const RecordMinesEntry& mines : entries) {
    const auto found = byKey.find(mines.key);
    if (found == byKey.end()) continue;
    for (RecordSub& sub : found->second->subs) {
      if (sub.style != mines.style || sub.difficulty != mines.difficulty) continue;
      // Without the limit, a count above INT32_MAX would turn negative and read as not known;
      // 3000000000 is stored as 2147483647.
      sub.minesHit = static_cast<std::int32_t>(std::min<std::uint32_t>(mines.minesHit, INT32_MAX));
      break;
    }
  }
}

bool ReadRecordMines(RecordsSet& set, const std::string& recordsPath) {
  MappedFile file;
  if (!file.Open(RecordMinesPathFor(recordsPath))) return false;
  std::vector<RecordMinesEntry> entries;
  if (!DecodeRecordMinesFile(file.Bytes(), entries)) return false;
  ApplyRecordMines(set, entries);
  return true;
}

bool WriteRecordMines(const RecordsSet& set, const std::string& recordsPath) {
  return WriteFileSafely(RecordMinesPathFor(recordsPath), EncodeRecordMinesFile(RecordMinesOf(set)));
}

}  // namespace kv
