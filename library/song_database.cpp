#include "library/song_database.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>

#include "common/bytes.h"
#include "library/dir_walker.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

bool ByteLess(std::string_view a, std::string_view b) { return CompareKeys(a, b) < 0; }

std::string IndexKey(int list, const Song& s) {
  const std::string sep(1, '\x01');
  switch (list) {
    case 0: return UpperCase(s.title);
    case 1: return UpperCase(s.artist) + sep + UpperCase(s.title);
    case 2: return UpperCase(s.group) + sep + UpperCase(s.title);
    default: return UpperCase(s.genres) + sep + UpperCase(s.title);
  }
}

}  // namespace

std::string SongKey(std::string_view group, std::string_view folder) {
  return UpperCase(group) + '\x01' + UpperCase(folder);
}

int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string EncodeScanMark(std::filesystem::file_time_type reference) {
  return std::to_string(static_cast<long long>(reference.time_since_epoch().count())) + "\n";
}

std::filesystem::file_time_type DecodeScanMark(std::string_view text) {
  using Time = std::filesystem::file_time_type;
  long long ticks = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  if (error != std::errc{} || end == text.data() || (end != text.data() + text.size() && *end != '\n')) {
    return Time::min();
  }
  return Time(Time::duration(ticks));
}

// Before anything is written: the reference time of this scan goes into the
// mark, and the mark's own time (the file system's clock) is when the scan
// started.
void SongDatabase::StartScanMark() {
  const std::string mark = name_ + kScanMarkSuffix;
  std::error_code error;
  markWasThere_ = std::filesystem::exists(mark, error);
  if (markWasThere_) {
    std::ifstream in(mark, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    referenceTime_ = std::min(referenceTime_, DecodeScanMark(text));
    std::printf(" The last scan did not finish: checking against the time before it.\n");
  }
  // A plain write: the mark is put on disk only once the database is about
  // to change (MakeScanMarkDurable), so a scan that finds nothing to do
  // waits for no disk. A mark torn by a crash reads as no time, which is
  // the safe side.
  const std::string text = EncodeScanMark(referenceTime_);
  {
    std::ofstream out(mark, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    markWritten_ = static_cast<bool>(out);
  }
  if (markWritten_) scanStart_ = std::filesystem::last_write_time(mark, error);
  if (!markWritten_ || error) {
    scanStart_ = std::filesystem::file_time_type::clock::now();
    return;
  }
  // File times advance in ticks. Wait until the mark's time moves on, so that
  // every change from now on is strictly newer than scanStart_, while a file
  // written before the scan is not (at most ~2 s on coarse file systems). A
  // mark torn by a kill here reads as no time: every song is read again.
  for (int attempt = 0; attempt < 2500; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ofstream(mark, std::ios::binary | std::ios::trunc) << text;
    const auto now = std::filesystem::last_write_time(mark, error);
    if (error || now != scanStart_) break;
  }
}

// Before the first byte of the database is overwritten in place, the mark
// with its older time is on disk, so that not even a power cut can leave a
// half-written database with a time that hides the songs still to do.
bool SongDatabase::MakeScanMarkDurable() {
  if (!markWritten_) return true;
  std::unique_ptr<std::FILE, FileCloser> mark(std::fopen((name_ + kScanMarkSuffix).c_str(), "rb"));
  return mark && FlushToDisk(mark.get());
}

// After the database is complete on disk: it takes the scan's start time
// (a change made during the scan is newer, so the next scan sees it), then
// the mark goes. A kill before that leaves the mark and its older time.
void SongDatabase::FinishScanMark() {
  std::error_code error;
  if (rebuilt_) {
    const std::string temp = name_ + kRebuildSuffix;
    std::filesystem::last_write_time(temp, scanStart_, error);
    std::filesystem::rename(temp, name_, error);
    if (error) {
      std::printf("Error\nCouldn't replace DB '%s'.\n", name_.c_str());
      return;  // the mark stays: the old database is checked against its old time
    }
  } else if (changed_ || markWasThere_) {
    std::filesystem::last_write_time(name_, scanStart_, error);
    if (error) return;
  }
  if (markWritten_ || markWasThere_) std::filesystem::remove(name_ + kScanMarkSuffix, error);
}

double SongDatabase::Slack(const SongDatabaseHeader& header) {
  if (header.slotCount <= 0) return 0.0;
  return 100.0 - static_cast<double>(header.liveCount) * 100.0 / header.slotCount;
}

SongDatabase::~SongDatabase() { close(); }

bool SongDatabase::open(const std::string& name) {
  std::printf("Using DB '%s'\n Checking for existing DB...", name.c_str());
  name_ = name;
  rebuilt_ = false;
  std::error_code error;
  if (!std::filesystem::exists(name, error)) {
    std::printf("NOT FOUND\n");
    referenceTime_ = std::filesystem::file_time_type::min();
    StartScanMark();
    return Rebuild();
  }
  referenceTime_ = std::filesystem::last_write_time(name, error);
  if (error) referenceTime_ = std::filesystem::file_time_type::min();
  StartScanMark();
  std::printf("OK\n Opening current DB...");
  file_.reset(std::fopen(name.c_str(), "r+b"));
  if (!file_) {
    std::printf("Error\nCouldn't open DB for writing.\n");
    return false;
  }
  std::printf("OK\n Checking DB format...");
  std::array<std::uint8_t, kSongDatabaseHeaderSize> raw{};
  const bool headerRead = std::fread(raw.data(), 1, raw.size(), file_.get()) == raw.size();
  ByteReader r(raw);
  header_.version = r.U8();
  r.At(4);
  header_.liveCount = r.I32();
  header_.slotCount = r.I32();
  const auto fileSize = std::filesystem::file_size(name, error);
  const bool plausible = headerRead && header_.slotCount >= 0 && header_.liveCount >= 0 &&
                         header_.liveCount <= header_.slotCount &&
                         kSongDatabaseHeaderSize + static_cast<std::uint64_t>(header_.slotCount) * kSongSize <= fileSize;
  if (header_.version != kSongDatabaseVersion || !plausible) {
    // A damaged header is treated like an old format: the scan rebuilds it.
    std::printf("Error\n Outdated DB found.\n");
    file_.reset();
    return Rebuild();
  }
  std::printf("OK\n %d songs in DB\n DB slack space: %.2f%%\n", header_.liveCount, Slack(header_));
  if (Slack(header_) >= 10.0) {
    std::printf(" Slack is too high. Forcing full rebuild.\n");
    file_.reset();
    return Rebuild();
  }
  std::printf(" Loading current songs...");
  // The records are mapped, not copied: only the names that order them are
  // decoded here, and a record is decoded in full when the scan reaches it.
  // Changed records are kept apart and written at the close.
  list_.clear();
  changedSlots_.clear();
  const std::size_t wanted = static_cast<std::size_t>(header_.slotCount) * kSongSize;
  readSlots_ = 0;
  if (mapped_.Open(name) && mapped_.Bytes().size() >= kSongDatabaseHeaderSize) {
    const std::size_t got = std::min(wanted, mapped_.Bytes().size() - kSongDatabaseHeaderSize);
    readSlots_ = static_cast<std::int32_t>(got / kSongSize);
  }
  const std::int32_t readSlots = readSlots_;
  int live = 0;
  for (std::int32_t slot = 0; slot < readSlots; ++slot) {
    const SongRecordKey record = DecodeSongKey(SlotBytes(slot));
    if (record.deleted != 0) continue;
    list_.push_back({slot, SongKey(record.group, record.folder)});
    ++live;
  }
  header_.liveCount = live;  // trust the records over a stale count
  std::stable_sort(list_.begin(), list_.end(), [](const Entry& a, const Entry& b) { return ByteLess(a.key, b.key); });
  cursor_ = 0;
  std::printf("Done\n");
  return true;
}

// The new database is written beside the old one, which stays whole until
// the new one is complete and renamed over it.
bool SongDatabase::Rebuild() {
  std::printf(" Creating new DB...");
  const std::string temp = name_ + kRebuildSuffix;
  file_.reset(std::fopen(temp.c_str(), "w+b"));
  if (!file_) {
    std::printf("Error creating DB\n");
    return false;
  }
  std::printf("OK\n");
  header_ = SongDatabaseHeader{};
  list_.clear();
  mapped_.Close();
  changedSlots_.clear();
  readSlots_ = 0;
  cursor_ = 0;
  changed_ = false;
  rebuilt_ = true;
  referenceTime_ = std::filesystem::file_time_type::min();
  // An empty database is still a valid one, even when no song is found.
  WriteHeader();
  return true;
}

std::span<const std::uint8_t, kSongSize> SongDatabase::SlotBytes(std::int32_t slot) const {
  if (auto changed = changedSlots_.find(slot); changed != changedSlots_.end()) return changed->second;
  const std::size_t offset = kSongDatabaseHeaderSize + static_cast<std::size_t>(slot) * kSongSize;
  return std::span<const std::uint8_t, kSongSize>(mapped_.Bytes().data() + offset, kSongSize);
}

bool SongDatabase::HasSlot(std::int32_t slot) const {
  return slot >= 0 && (slot < readSlots_ || changedSlots_.count(slot) > 0);
}

bool SongDatabase::ReadSlot(std::int32_t slot, Song& out) {
  if (!HasSlot(slot)) return false;
  out = DecodeSong(SlotBytes(slot));
  return true;
}

bool SongDatabase::WriteSlot(std::int32_t slot, const Song& record) {
  if (slot < 0) return false;
  Song stored = record;
  stored.deleted = 0;
  changedSlots_[slot] = EncodeSong(stored);
  return true;
}

// Every changed record goes to the file at the close, neighbouring slots
// together in writes of up to kWriteRun records.
bool SongDatabase::WriteChangedSlots() {
  constexpr std::int32_t kWriteRun = 256;
  std::vector<std::uint8_t> run;
  auto at = changedSlots_.begin();
  while (at != changedSlots_.end()) {
    const std::int32_t first = at->first;
    std::int32_t next = first;
    run.clear();
    for (; at != changedSlots_.end() && at->first == next && next - first < kWriteRun; ++at, ++next) {
      run.insert(run.end(), at->second.begin(), at->second.end());
    }
    const long offset = static_cast<long>(kSongDatabaseHeaderSize + static_cast<std::size_t>(first) * kSongSize);
    if (std::fseek(file_.get(), offset, SEEK_SET) != 0 ||
        std::fwrite(run.data(), 1, run.size(), file_.get()) != run.size()) {
      return false;
    }
  }
  return true;
}

bool SongDatabase::WriteHeader() {
  std::array<std::uint8_t, kSongDatabaseHeaderSize> raw{};
  ByteWriter w(raw);
  w.U8(header_.version);
  w.At(4);
  w.I32(header_.liveCount);
  w.I32(header_.slotCount);
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
  return std::fwrite(raw.data(), 1, raw.size(), file_.get()) == raw.size();
}

void SongDatabase::ReadCurrent() {
  if (AtEnd() || !ReadSlot(list_[cursor_].slot, current_)) current_ = Song{};
}

bool SongDatabase::first() {
  cursor_ = 0;
  ReadCurrent();
  return !AtEnd();
}

bool SongDatabase::next() {
  if (!AtEnd()) ++cursor_;
  ReadCurrent();
  return !AtEnd();
}

bool SongDatabase::write(const Song& record, bool append) {
  if (!file_) return false;
  changed_ = true;
  if (append) {
    const std::int32_t slot = header_.slotCount;
    if (!WriteSlot(slot, record)) {
      std::printf("Writing song failed.\n");
      return false;
    }
    ++header_.slotCount;
    ++header_.liveCount;
    Entry entry{slot, SongKey(record.group, record.folder)};
    auto at = std::upper_bound(list_.begin(), list_.end(), entry,
                               [](const Entry& a, const Entry& b) { return ByteLess(a.key, b.key); });
    const std::size_t position = static_cast<std::size_t>(at - list_.begin());
    list_.insert(at, std::move(entry));
    if (position <= cursor_) ++cursor_;  // the cursor stays on its record (or at the end)
    return true;
  }
  if (AtEnd() || !WriteSlot(list_[cursor_].slot, record)) {
    std::printf("Writing song failed.\n");
    return false;
  }
  current_ = record;
  return true;
}

bool SongDatabase::remove() {
  if (!file_ || AtEnd()) return false;
  changed_ = true;
  const std::int32_t slot = list_[cursor_].slot;
  if (!changedSlots_.count(slot)) {
    const auto bytes = SlotBytes(slot);
    std::copy(bytes.begin(), bytes.end(), changedSlots_[slot].begin());
  }
  changedSlots_[slot][0] = 1;  // the record's deleted marker
  --header_.liveCount;
  list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  ReadCurrent();
  return true;
}

std::vector<std::vector<std::int32_t>> BuildSongIndexLists(const std::vector<std::pair<std::int32_t, Song>>& live) {
  std::vector<std::vector<std::int32_t>> lists(4);
  for (int list = 0; list < 4; ++list) {
    std::vector<std::pair<std::string, std::int32_t>> keyed;
    keyed.reserve(live.size());
    for (const auto& [slot, song] : live) keyed.emplace_back(IndexKey(list, song), slot);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return ByteLess(a.first, b.first); });
    for (const auto& item : keyed) lists[list].push_back(item.second);
  }
  return lists;
}

bool SongDatabase::WriteIndex() {
  std::vector<std::pair<std::int32_t, Song>> live;
  live.reserve(list_.size());
  for (const Entry& entry : list_) {
    Song record;
    if (ReadSlot(entry.slot, record)) live.emplace_back(entry.slot, std::move(record));
  }
  const auto lists = BuildSongIndexLists(live);
  std::vector<std::uint8_t> raw(4 * live.size() * 4);
  ByteWriter w(raw);
  for (const auto& list : lists) {
    for (std::int32_t slot : list) w.I32(slot);
  }
  const long offset = static_cast<long>(kSongDatabaseHeaderSize + static_cast<std::uint64_t>(header_.slotCount) * kSongSize);
  if (std::fseek(file_.get(), offset, SEEK_SET) != 0) return false;
  // No live songs: an empty index (and no write of an empty buffer).
  if (!raw.empty() && std::fwrite(raw.data(), 1, raw.size(), file_.get()) != raw.size()) return false;
  std::fflush(file_.get());
  // Drop a longer index left over from an earlier close.
  if (!TruncateOpenFile(file_.get(), static_cast<std::uint64_t>(offset) + raw.size())) return false;
  return true;
}

void SongDatabase::close() {
  if (!file_) return;
  if (changed_) {
    if ((!rebuilt_ && !MakeScanMarkDurable()) || !WriteChangedSlots()) {
      // The mark stays, and a rebuild is not put in place: the next scan
      // checks every song against the time before this one.
      std::printf("Writing song failed.\n");
      file_.reset();
      mapped_.Close();
      changedSlots_.clear();
      changed_ = false;
      return;
    }
    std::printf("\nReindexing DB... ");
    // Index first, header last: the header never claims records or an index
    // that are not on disk yet.
    WriteIndex();
    FlushToDisk(file_.get());
    WriteHeader();
    FlushToDisk(file_.get());
    std::printf("OK\n");
  } else if (rebuilt_) {
    FlushToDisk(file_.get());
  }
  file_.reset();
  mapped_.Close();
  changedSlots_.clear();
  FinishScanMark();
  changed_ = false;
}

}  // namespace kv
