#include "library/song_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "common/bytes.h"
#include "common/log.h"
#include "library/records.h"
#include "library/song_database.h"

namespace kv {
namespace {

inline constexpr std::size_t kRecordBatch = 2048;
// A damaged slot count must not reserve gigabytes before the reads fail.
inline constexpr std::int32_t kReserveLimit = 1 << 16;

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads every live record of kvr2.sng. False when the file is missing or of
// another version.
bool ReadDatabase(std::vector<Song>& out) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(kSongDatabaseFile, "rb"));
  if (!file) return false;
  std::array<std::uint8_t, kSongDatabaseHeaderSize> header{};
  if (std::fread(header.data(), 1, header.size(), file.get()) < 1 || header[0] != kSongDatabaseVersion) return false;
  ByteReader r(header);
  r.At(8);
  const std::int32_t slots = r.I32();
  LogPrintf("%d records\n", slots);
  std::array<std::uint8_t, kSongSize> raw{};
  // The table grows with the library: every live record is listed.
  if (slots > 0) out.reserve(static_cast<std::size_t>(std::min<std::int32_t>(slots, kReserveLimit)));
  for (std::int32_t slot = 0; slot < slots; ++slot) {
    if (std::fread(raw.data(), 1, raw.size(), file.get()) != raw.size()) break;
    if (raw[0] != 0) continue;
    out.push_back(DecodeSong(raw));
  }
  return true;
}

void FillNameLists(SongTable& table) {
  for (const Song& song : table.songs) {
    addName(table.folders, song.group);
    addName(table.artists, song.artist);
    for (const std::string& genre : GenrePieces(song.genres)) addName(table.genres, genre);
  }
}

// A full batch joins the record table in memory; the last one is written
// with everything before it, so a large library is written once and not
// once per batch.
void AddRecords(RecordsSet& records, std::vector<RecordEntry>& batch, bool writeRecords, bool last) {
  if (writeRecords && last) {
    AppendAndReload(records, batch);
  } else {
    records.entries.insert(records.entries.end(), batch.begin(), batch.end());
  }
  batch.clear();
}

void MarkNewSongs(SongTable& table, bool firstRun, std::int64_t now, bool writeRecords) {
  RecordsSet& records = SystemRecords();
  std::vector<RecordEntry> batch;
  bool pendingWrite = false;  // full batches added in memory, not yet written
  for (Song& song : table.songs) {
    const std::string key = song.group + "\\" + song.folder;
    const int index = FindEntry(records, key);
    const std::uint8_t stored = song.newMark;
    if (index >= 0) {
      const RecordEntry& entry = records.entries[static_cast<std::size_t>(index)];
      // One message for the three lines: one write to the log per song.
      LogPrintf("Song '%s'... - %d\nFound first at: %u...\n        Age is: %lld...\n", song.title.c_str(), stored,
                entry.firstSeen, static_cast<long long>(now - entry.firstSeen));
      if (stored == 3) song.newMark = 1;
      else if (stored == 2) song.newMark = 0;
      else song.newMark = (now - static_cast<std::int64_t>(entry.firstSeen)) < kNewSongAge ? 1 : 0;
      continue;
    }
    RecordEntry entry;
    entry.key = key;
    entry.inUse = 1;
    entry.firstSeen = static_cast<std::uint32_t>(firstRun ? now - kFirstRunBackdate : now);
    LogPrintf("NR: %s\n", key.c_str());
    batch.push_back(std::move(entry));
    if (batch.size() == kRecordBatch) {
      AddRecords(records, batch, writeRecords, false);
      pendingWrite = writeRecords;
    }
    if (firstRun) {
      song.newMark = stored == 3 ? 1 : 0;
    } else {
      song.newMark = 1;
      ++table.newSongCount;
    }
  }
  if (!batch.empty() || pendingWrite) AddRecords(records, batch, writeRecords, true);
}

}  // namespace

SongTable& GameSongTable() {
  static SongTable table;
  return table;
}

int addName(std::vector<std::string>& list, std::string_view name) {
  auto at = std::lower_bound(list.begin(), list.end(), name,
                             [](const std::string& a, std::string_view b) { return CompareIgnoringCase(a, b) < 0; });
  if (at != list.end() && CompareIgnoringCase(*at, name) == 0) return static_cast<int>(list.size());
  list.insert(at, std::string(name));
  return static_cast<int>(list.size());
}

std::int64_t SystemWallClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool loadTable(SongTable& table, const std::function<void()>& rebuild, const WallClock& clock, bool writeRecords) {
  table.loadTime = clock();
  const bool firstRun = SystemRecords().entries.empty();
  table.songs.clear();
  table.folders.clear();
  table.artists.clear();
  table.genres.clear();
  table.newSongCount = 0;
  if (!ReadDatabase(table.songs)) return false;
  FillNameLists(table);
  std::stable_sort(table.songs.begin(), table.songs.end(),
                   [](const Song& a, const Song& b) { return CompareIgnoringCase(a.title, b.title) < 0; });
  if (rebuild) rebuild();
  const std::int64_t now = clock();
  table.loadTime = now;
  LogPrintf("Cur time is: %lld\n", static_cast<long long>(now));
  MarkNewSongs(table, firstRun, now, writeRecords);
  if (rebuild) rebuild();
  return true;
}

}  // namespace kv
