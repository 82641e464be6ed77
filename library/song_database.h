#pragma once
// The song database kvr2.sng: a 12-byte header, one 4608-byte Song record
// per slot (deleted records stay as slack until a rebuild), and four index
// lists written after the slots whenever the database changed.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "library/song.h"
#include "platform/mapped_file.h"

namespace kv {

inline constexpr std::uint8_t kSongDatabaseVersion = 15;
inline constexpr std::size_t kSongDatabaseHeaderSize = 12;
inline constexpr const char* kSongDatabaseFile = "kvr2.sng";
// Beside the database while a scan runs: the quick check's reference time
// from before the scan. A scan that was killed leaves it behind, and the next
// scan checks against that older time, so no change is missed.
inline constexpr const char* kScanMarkSuffix = ".scan";
// A rebuild is written here and renamed over the database when it is done.
inline constexpr const char* kRebuildSuffix = ".new";

// The scan mark's text: the reference time in file-clock ticks.
std::string EncodeScanMark(std::filesystem::file_time_type reference);
// min() (every song is read again) for a text that is not a mark.
std::filesystem::file_time_type DecodeScanMark(std::string_view text);

// Order key of a song: upper-case group, character 1, upper-case song folder.
std::string SongKey(std::string_view group, std::string_view folder);
// Byte-wise (unsigned) comparison of two keys.
int CompareKeys(std::string_view a, std::string_view b);

struct SongDatabaseHeader {
  std::uint8_t version = kSongDatabaseVersion;
  std::int32_t liveCount = 0;
  std::int32_t slotCount = 0;
};

class SongDatabase {
 public:
  SongDatabase() = default;
  ~SongDatabase();
  SongDatabase(const SongDatabase&) = delete;
  SongDatabase& operator=(const SongDatabase&) = delete;

  // Opens (or rebuilds) the database. False when it can neither be opened
  // nor created; the scan then ends with no changes.
  bool open(const std::string& name);
  bool first();
  bool next();
  bool write(const Song& record, bool append);
  bool remove();
  void close();

  bool AtEnd() const { return cursor_ >= list_.size(); }
  const Song& Current() const { return current_; }
  const std::string& CurrentKey() const { return list_[cursor_].key; }
  const SongDatabaseHeader& Header() const { return header_; }
  bool Changed() const { return changed_; }
  // What the quick check compares a song folder's times with: the database
  // file's time, or the older time a killed scan left in the scan mark.
  std::filesystem::file_time_type ReferenceTime() const { return referenceTime_; }
  bool Rebuilt() const { return rebuilt_; }
  // Slack in percent: 100 - live x 100 / slots.
  static double Slack(const SongDatabaseHeader& header);

 private:
  struct Entry {
    std::int32_t slot;
    std::string key;
  };
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  bool Rebuild();
  void StartScanMark();
  bool MakeScanMarkDurable();
  void FinishScanMark();
  std::span<const std::uint8_t, kSongSize> SlotBytes(std::int32_t slot) const;
  bool HasSlot(std::int32_t slot) const;
  bool ReadSlot(std::int32_t slot, Song& out);
  bool WriteSlot(std::int32_t slot, const Song& record);
  bool WriteChangedSlots();
  bool WriteHeader();
  bool WriteIndex();
  void ReadCurrent();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string name_;
  std::filesystem::file_time_type referenceTime_{};
  // The file-system time at which this scan started (the mark's own time);
  // the database takes it at a clean close.
  std::filesystem::file_time_type scanStart_{};
  bool markWasThere_ = false;
  bool markWritten_ = false;
  bool changed_ = false;
  bool rebuilt_ = false;
  SongDatabaseHeader header_;
  Song current_;
  std::vector<Entry> list_;  // live records by song key
  // The file as it was at the open, and the records changed since (written
  // back at the close).
  MappedFile mapped_;
  std::int32_t readSlots_ = 0;
  std::map<std::int32_t, std::array<std::uint8_t, kSongSize>> changedSlots_;
  std::size_t cursor_ = 0;
};

// The four index lists (slot numbers), in the order they are stored.
std::vector<std::vector<std::int32_t>> BuildSongIndexLists(const std::vector<std::pair<std::int32_t, Song>>& live);

}  // namespace kv
