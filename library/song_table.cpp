#include "library/song_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <span>
#include <thread>

#include "common/bytes.h"
#include "common/log.h"
#include "common/text.h"
#include "library/pack_song_file.h"
#include "library/records.h"
#include "library/song_database.h"
#include "platform/mapped_file.h"

namespace kv {
namespace {

inline constexpr std::size_t kRecordBatch = 2048;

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

// Records decoded on one thread; a large library's are split over a few.
inline constexpr std::size_t kRecordsPerDecoder = 1024;
inline constexpr unsigned kMostDecoders = 4;

// Decodes the live records among `slots` into `out`, which holds a place
// for each of them in slot order.
void DecodeLiveRecords(std::span<const std::uint8_t> slots, std::span<const std::size_t> live, std::span<Song> out) {
  for (std::size_t i = 0; i < live.size(); ++i) {
    out[i] = DecodeSong(std::span<const std::uint8_t, kSongSize>(slots.data() + live[i] * kSongSize, kSongSize));
  }
}

// Reads every live record of kvr2.sng, in slot order. False when the file
// is missing or of another version. A slot cut short at the end of the file
// is not read.
bool ReadDatabase(std::vector<Song>& out) {
  MappedFile file;
  if (!file.Open(kSongDatabaseFile) || file.Bytes().empty()) return false;
  const std::span<const std::uint8_t> bytes = file.Bytes();
  if (bytes[0] != kSongDatabaseVersion) return false;
  std::array<std::uint8_t, kSongDatabaseHeaderSize> header{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), header.size()), header.begin());
  ByteReader r(header);
  r.At(8);
  const std::int32_t slotCount = r.I32();
  LogPrintf("%d records\n", slotCount);
  const std::size_t whole = bytes.size() < kSongDatabaseHeaderSize ? 0 : (bytes.size() - kSongDatabaseHeaderSize) / kSongSize;
  const std::size_t slots = slotCount > 0 ? std::min(static_cast<std::size_t>(slotCount), whole) : 0;
  const std::span<const std::uint8_t> records = bytes.subspan(std::min(bytes.size(), kSongDatabaseHeaderSize));
  // The table grows with the library: every live record is listed.
  std::vector<std::size_t> live;
  live.reserve(slots);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (records[slot * kSongSize] == 0) live.push_back(slot);
  }
  out.resize(live.size());
  const unsigned decoders = static_cast<unsigned>(
      std::clamp<std::size_t>(live.size() / kRecordsPerDecoder, 1, std::max(1u, std::min(kMostDecoders, std::thread::hardware_concurrency()))));
  const std::size_t share = (live.size() + decoders - 1) / decoders;
  std::vector<std::jthread> helpers;
  for (unsigned d = 1; d < decoders; ++d) {
    const std::size_t begin = std::min(live.size(), d * share), end = std::min(live.size(), begin + share);
    helpers.emplace_back([=, &live, &out] {
      DecodeLiveRecords(records, std::span(live).subspan(begin, end - begin), std::span(out).subspan(begin, end - begin));
    });
  }
  const std::size_t first = std::min(live.size(), share);
  DecodeLiveRecords(records, std::span(live).first(first), std::span(out).first(first));
  return true;
}

// By title ignoring case, equal titles in database order. The order is
// found on indices over the titles folded to lower case once, side by side,
// and the songs are moved once: a song is a large record.
void SortByTitle(std::vector<Song>& songs) {
  std::vector<std::string> keys;
  keys.reserve(songs.size());
  for (const Song& song : songs) {
    std::string key = song.title;
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    keys.push_back(std::move(key));
  }
  std::vector<std::size_t> order(songs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Song> sorted;
  sorted.reserve(songs.size());
  for (std::size_t i : order) sorted.push_back(std::move(songs[i]));
  songs = std::move(sorted);
}

// Gives the pack songs their texts from the pack side file. A song it has
// no entry for keeps the defaults (listed, no subtitle) until the next scan
// writes one.
void AttachPackTexts(std::vector<Song>& songs, const std::string& path) {
  std::vector<PackSongEntry> entries;
  if (!ReadPackFile(path, entries)) return;
  std::map<std::string, PackSongText> byKey;
  for (PackSongEntry& entry : entries) byKey.emplace(PackSongKey(entry.group, entry.folder, entry.songFile), std::move(entry.text));
  for (Song& song : songs) {
    if (!IsPackSongFile(song.songFile)) continue;
    auto it = byKey.find(PackSongKey(song.group, song.folder, song.songFile));
    if (it != byKey.end()) song.pack = it->second;
  }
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

// The marking's log lines, handed to the log some songs at a time: one
// write per line would cost more than the marking in a large library.
class LogLines {
 public:
  ~LogLines() { Flush(); }
  void Add(const std::string& line) {
    // The log may be told to leave out lines marked "LOG2": such a line goes
    // alone, so that it cannot take its neighbours with it.
    if (line.find("LOG2") != std::string::npos) {
      Flush();
      LogWrite(line);
      return;
    }
    text_ += line;
    if (text_.size() >= kFlushSize) Flush();
  }
  void Flush() {
    if (!text_.empty()) LogWrite(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kFlushSize = 16 * 1024;
  std::string text_;
};

void MarkNewSongs(SongTable& table, RecordsSet& records, bool firstRun, std::int64_t now, bool writeRecords) {
  LogLines lines;
  std::vector<RecordEntry> batch;
  bool pendingWrite = false;  // full batches added in memory, not yet written
  for (Song& song : table.songs) {
    const std::string key = song.group + "\\" + song.folder;
    const int index = FindEntry(records, key);
    const std::uint8_t stored = song.newMark;
    if (index >= 0) {
      const RecordEntry& entry = records.entries[static_cast<std::size_t>(index)];
      lines.Add(Format("Song '%s'... - %d\nFound first at: %u...\n        Age is: %lld...\n", song.title.c_str(), stored,
                       entry.firstSeen, static_cast<long long>(now - entry.firstSeen)));
      if (stored == 3) song.newMark = 1;
      else if (stored == 2) song.newMark = 0;
      else song.newMark = (now - static_cast<std::int64_t>(entry.firstSeen)) < kNewSongAge ? 1 : 0;
      continue;
    }
    RecordEntry entry;
    entry.key = key;
    entry.inUse = 1;
    entry.firstSeen = static_cast<std::uint32_t>(firstRun ? now - kFirstRunBackdate : now);
    lines.Add(Format("NR: %s\n", key.c_str()));
    batch.push_back(std::move(entry));
    if (batch.size() == kRecordBatch) {
      lines.Flush();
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
  lines.Flush();
  if (!batch.empty() || pendingWrite) AddRecords(records, batch, writeRecords, true);
}

}  // namespace

int addName(std::vector<std::string>& list, std::string_view name) {
  auto at = std::lower_bound(list.begin(), list.end(), name,
                             [](const std::string& a, std::string_view b) { return CompareIgnoringCase(a, b) < 0; });
  if (at != list.end() && CompareIgnoringCase(*at, name) == 0) return static_cast<int>(list.size());
  list.insert(at, std::string(name));
  return static_cast<int>(list.size());
}

std::int64_t SystemWallClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool loadTable(SongTable& table, RecordsSet& systemRecords, const std::function<void()>& rebuild,
               const WallClock& clock, bool writeRecords) {
  table.loadTime = clock();
  const bool firstRun = systemRecords.entries.empty();
  table.songs.clear();
  table.folders.clear();
  table.artists.clear();
  table.genres.clear();
  table.newSongCount = 0;
  if (!ReadDatabase(table.songs)) return false;
  AttachPackTexts(table.songs, PackFileFor(kSongDatabaseFile));
  FillNameLists(table);
  SortByTitle(table.songs);
  if (rebuild) rebuild();
  const std::int64_t now = clock();
  table.loadTime = now;
  LogPrintf("Cur time is: %lld\n", static_cast<long long>(now));
  MarkNewSongs(table, systemRecords, firstRun, now, writeRecords);
  if (rebuild) rebuild();
  return true;
}

}  // namespace kv
