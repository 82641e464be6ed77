/*
 * Keeps records sets in memory and on disk, and answers lookups and merges new results into them.
 * Loading reads a whole file, decodes it into entries and then lets the mines file fill in the one
 * value the records format lacks. Every write goes through one helper that puts out the records
 * first and the mines second. Key lookups use an index built on demand, which both loading
 * functions discard before they replace the entries.
 */
#include "library/records.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/bytes.h"
#include "common/log.h"
#include "common/text.h"
#include "library/record_mines_file.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

// exists tells a file that did not open from an empty one, which opens but later fails to decode
// because it lacks the 4-byte count.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works on a copy, so the set itself does not gain the extra entries. If the records file fails,
// the mines file is not touched and the old pair stays together; a failure of the mines file alone
// is only logged and still counts as success.
bool WriteEntries(const RecordsSet& set, std::span<const RecordEntry> extra) {
  RecordsSet whole;
  whole.owner = set.owner;
  whole.entries = set.entries;
  whole.entries.insert(whole.entries.end(), extra.begin(), extra.end());
  const std::string path = RecordsPath(set);
  if (!WriteFileSafely(path, EncodeRecordsFile(whole))) return false;
  if (!WriteRecordMines(whole, path)) LogPrintf("Error writing the mines file of %s\n", path.c_str());
  return true;
}

// The mines beside the records just read; a missing side file is said once
// per load, and written again at the set's next save.
void ReadMinesBeside(RecordsSet& set, const std::string& path) {
  if (ReadRecordMines(set, path) || set.entries.empty()) return;
  LogPrintf("Mines file %s is missing or of another version; mines hit not known until played again\n",
            RecordMinesPathFor(path).c_str());
}

}  // namespace

std::array<std::uint8_t, kRecordEntryHeaderSize> EncodeRecordEntryHeader(const RecordEntry& entry) {
  std::array<std::uint8_t, kRecordEntryHeaderSize> bytes{};
  ByteWriter writer(bytes);
  writer.Text(entry.key, kRecordKeyWidth);
  writer.U32(entry.firstSeen);  // 256: first-seen time
  writer.U32(0);  // 260 reserved
  for (std::int64_t counter : entry.playCounters) writer.I64(counter);  // 264
  writer.U8(entry.inUse);                                                // 288
  // The count has one byte, so it stops at 255. EncodeRecordsFile applies the same limit to the
  // sub-records it writes; if the two differed, a reader would lose its place in the file.
  writer.U8(static_cast<std::uint8_t>(std::min<std::size_t>(entry.subs.size(), 255)));  // 289
  writer.U16(0);  // 290 padding
  writer.U32(0);  // 292 in-memory address: written as 0
  return bytes;
}

RecordEntry DecodeRecordEntryHeader(std::span<const std::uint8_t, kRecordEntryHeaderSize> bytes,
                                    std::uint8_t* subCount) {
  ByteReader reader(bytes);
  RecordEntry entry;
  entry.key = std::string(reader.Text(kRecordKeyWidth));
  entry.firstSeen = reader.U32();
  // Steps over the reserved word at 260; the jump to 289 below likewise passes over the stored
  // in-use byte.
  reader.At(264);
  for (std::int64_t& counter : entry.playCounters) counter = reader.I64();
  reader.At(289);
  *subCount = reader.U8();
  entry.inUse = 0;  // the in-use mark is never taken from the file
  return entry;
}

std::array<std::uint8_t, kRecordSubSize> EncodeRecordSub(const RecordSub& sub) {
  std::array<std::uint8_t, kRecordSubSize> bytes{};
  ByteWriter writer(bytes);
  writer.U8(sub.style);
  writer.U8(sub.difficulty);
  writer.Text(sub.holder, kRecordHolderWidth);
  writer.F64(sub.bestScore);   // 24
  writer.I32(sub.bestCombo);   // 32
  writer.U8(sub.bestGrade);    // 36
  // The grade ends at 37, so three zero bytes pad the next field to offset 40.
  writer.At(40);
  writer.U32(sub.longestTime); // 40
  writer.I32(sub.mostStages);  // 44
  return bytes;
}

// minesHit keeps its default of -1 here, until the mines file supplies a value.
RecordSub DecodeRecordSub(std::span<const std::uint8_t, kRecordSubSize> bytes) {
  ByteReader reader(bytes);
  RecordSub sub;
  sub.style = reader.U8();
  sub.difficulty = reader.U8();
  sub.holder = std::string(reader.Text(kRecordHolderWidth));
  sub.bestScore = reader.F64();
  sub.bestCombo = reader.I32();
  sub.bestGrade = reader.U8();
  reader.At(40);
  sub.longestTime = reader.U32();
  sub.mostStages = reader.I32();
  return sub;
}

// An entry with two sub-records takes 296 + 2 * 48 = 392 bytes, so a file holding just that entry
// is 396 bytes long.
std::vector<std::uint8_t> EncodeRecordsFile(const RecordsSet& set) {
  std::vector<std::uint8_t> bytes(4);
  ByteWriter(bytes).U32(static_cast<std::uint32_t>(set.entries.size()));
  for (const RecordEntry& entry : set.entries) {
    auto header = EncodeRecordEntryHeader(entry);
    bytes.insert(bytes.end(), header.begin(), header.end());
    const std::size_t subs = std::min<std::size_t>(entry.subs.size(), 255);
    for (std::size_t s = 0; s < subs; ++s) {
      auto sub = EncodeRecordSub(entry.subs[s]);
      bytes.insert(bytes.end(), sub.begin(), sub.end());
    }
  }
  return bytes;
}

std::string RecordsPath(const RecordsSet& set) {
  if (set.owner.empty()) return kSystemRecordsFile;
  return "Profiles/" + set.owner + "/kvr2-user.rec";
}

bool DecodeRecordsFile(std::span<const std::uint8_t> bytes, std::vector<RecordEntry>& out) {
  if (bytes.size() < 4) return false;
  ByteReader reader(bytes);
  // Held in 64 bits so that the multiplication below cannot wrap, even for the largest 32-bit
  // count. That check also limits what reserve may ask for.
  const std::uint64_t count = reader.U32();
  if (bytes.size() < 4 + count * kRecordEntryHeaderSize) return false;
  std::size_t pos = 4;
  std::vector<RecordEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    // Needed despite the check above, which counted headers only: sub-records of earlier entries
    // may have used up the room. pos never passes the end, so the subtraction cannot wrap.
    if (bytes.size() - pos < kRecordEntryHeaderSize) return false;
    std::uint8_t subCount = 0;
    RecordEntry entry = DecodeRecordEntryHeader(
        std::span<const std::uint8_t, kRecordEntryHeaderSize>(bytes.data() + pos, kRecordEntryHeaderSize), &subCount);
    pos += kRecordEntryHeaderSize;
    if (bytes.size() - pos < subCount * kRecordSubSize) return false;
    for (int s = 0; s < subCount; ++s) {
      entry.subs.push_back(
          DecodeRecordSub(std::span<const std::uint8_t, kRecordSubSize>(bytes.data() + pos, kRecordSubSize)));
      pos += kRecordSubSize;
    }
    entries.push_back(std::move(entry));
  }
  out = std::move(entries);
  return true;
}

int LoadRecords(RecordsSet& set, const RecordsSet* systemRecords) {
  set.entries.clear();
  // A lookup trusts the index while entry count and storage address match, which could happen by
  // chance after a reload, so it is dropped explicitly.
  set.keyIndex.Forget();
  const std::string path = RecordsPath(set);
  bool exists = false;
  std::vector<std::uint8_t> bytes = ReadWholeFile(path, &exists);
  if (exists) {
    if (DecodeRecordsFile(bytes, set.entries)) {
      ReadMinesBeside(set, path);
      return 1;
    }
    set.entries.clear();
    // Keep the damaged file so that the next save does not wipe what is left.
    if (KeepFileAside(path)) {
      LogPrintf("Records file %s could not be read; kept as %s.bad\n", path.c_str(), path.c_str());
    } else {
      LogPrintf("Records file %s could not be read\n", path.c_str());
    }
    return 0;
  }
  // Only a profile's set is seeded, and never from itself or from an empty system set.
  if (systemRecords != nullptr && !set.owner.empty() && &set != systemRecords && !systemRecords->entries.empty()) {
    for (const RecordEntry& source : systemRecords->entries) {
      // Sub-records and the first-seen time are not copied, so the profile starts without results.
      RecordEntry copy;
      copy.key = source.key;
      copy.playCounters = source.playCounters;
      set.entries.push_back(std::move(copy));
    }
    // Saving also lowers the counters just copied: a system counter of 32 becomes 31 in the new
    // profile, in memory as well as in the file.
    SaveRecords(set);
  }
  return 1;
}

int LoadRecordsReadOnly(RecordsSet& set) {
  set.entries.clear();
  set.keyIndex.Forget();
  bool exists = false;
  const std::string path = RecordsPath(set);
  std::vector<std::uint8_t> bytes = ReadWholeFile(path, &exists);
  if (!exists) return 1;
  if (!DecodeRecordsFile(bytes, set.entries)) return 0;
  // The result is ignored on purpose of the return value: without the mines file the records still
  // count as loaded, with their mines not known.
  ReadRecordMines(set, path);
  return 1;
}

// The decay changes the set in memory, so it happens on each call even if the write then fails.
// One song choice adds 32, which takes 32 saves to wear off; a counter at zero stays there.
int SaveRecords(RecordsSet& set) {
  for (RecordEntry& entry : set.entries) {
    for (std::int64_t& counter : entry.playCounters) {
      if (counter > 0) --counter;
    }
  }
  WriteEntries(set, {});  // a file that cannot be written is skipped silently
  return 1;
}

// Writes through WriteEntries rather than SaveRecords, so the play counters do not decay here.
int AppendAndReload(RecordsSet& set, std::span<const RecordEntry> newEntries) {
  if (!WriteEntries(set, newEntries)) {
    // Reloading now would bring back the old file and drop unsaved changes:
    // keep everything in memory instead.
    for (const RecordEntry& entry : newEntries) {
      RecordEntry copy = entry;
      copy.inUse = 0;
      set.entries.push_back(std::move(copy));
    }
    LogWrite("done\n");
    return 1;
  }
  LogWrite("done\n");
  // The reload replaces all entries: pointers and references to the old ones become invalid, and
  // every in-use mark is back to 0 until FindEntry sets it again.
  LoadRecords(set);
  return 1;
}

// Returns a copy, so changing the result does not change the entry.
RecordSub FindBest(const RecordEntry& entry, int style, int difficulty) {
  for (const RecordSub& sub : entry.subs) {
    if (sub.style == style && sub.difficulty == difficulty) return sub;
  }
  RecordSub none;
  none.style = static_cast<std::uint8_t>(style);
  none.difficulty = static_cast<std::uint8_t>(difficulty);
  return none;
}

int MergeRecord(RecordEntry& entry, int style, int difficulty, bool always, const RecordSub& sub) {
  for (RecordSub& stored : entry.subs) {
    if (stored.style != style || stored.difficulty != difficulty) continue;
    // Without always, a play whose grade is outside 1 to 7 changes nothing, yet the call still
    // returns 1 because the sub-record was found.
    if (always || (sub.bestGrade >= 1 && sub.bestGrade <= 7)) {
      // Must run before bestScore is raised below, or a better score would look like a tie. With
      // 90 points and 5 mines stored, a play of 90 with 3 mines stores 3, while one of 95 with
      // mines not known stores -1.
      if (sub.bestScore > stored.bestScore) {
        stored.minesHit = sub.minesHit;
      } else if (sub.bestScore == stored.bestScore && sub.minesHit >= 0 &&
                 (stored.minesHit < 0 || sub.minesHit < stored.minesHit)) {
        stored.minesHit = sub.minesHit;
      }
      // Each best is raised on its own, so the stored values can come from different plays.
      stored.bestScore = std::max(stored.bestScore, sub.bestScore);
      stored.bestCombo = std::max(stored.bestCombo, sub.bestCombo);
      stored.mostStages = std::max(stored.mostStages, sub.mostStages);
      stored.longestTime = std::max(stored.longestTime, sub.longestTime);
      // A lower number is the better grade, but 0 means none: it never replaces a grade, and any
      // grade replaces it.
      if (sub.bestGrade != 0 && (stored.bestGrade == 0 || sub.bestGrade < stored.bestGrade)) {
        stored.bestGrade = sub.bestGrade;
      }
    }
    return 1;
  }
  // The limit affects new sub-records only; existing ones are still improved above. The return
  // value is 0 here as well as after an append.
  if (entry.subs.size() >= kMaxMergeSubRecords) {
    LogPrintf("Record for %s has %d sub-records already; play not stored\n", entry.key.c_str(),
              static_cast<int>(entry.subs.size()));
    return 0;
  }
  // The style and difficulty arguments override those in sub, and the holder is left blank
  // whatever sub carries.
  RecordSub added = sub;
  added.style = static_cast<std::uint8_t>(style);
  added.difficulty = static_cast<std::uint8_t>(difficulty);
  added.holder.clear();
  entry.subs.push_back(std::move(added));
  return 0;
}

namespace {

void MakeKeyIndex(RecordsSet& set) {
  RecordKeyIndex& index = set.keyIndex;
  index.Forget();
  index.positions.reserve(set.entries.size());
  // emplace keeps the first position of a repeated key, so lookups return the earliest entry.
  for (std::size_t i = 0; i < set.entries.size(); ++i) index.positions.emplace(set.entries[i].key, i);
  index.size = set.entries.size();
  index.storage = set.entries.data();
}

}  // namespace

int FindEntry(RecordsSet& set, std::string_view key) {
  RecordKeyIndex& index = set.keyIndex;
  if (index.size != set.entries.size() || index.storage != set.entries.data()) MakeKeyIndex(set);
  auto it = index.positions.find(std::string(key));
  // This notices a rename only when the old key is looked up. A search for the new key would just
  // miss in the old index, which is why renaming code has to call Forget.
  if (it != index.positions.end() && set.entries[it->second].key != key) {
    // An entry was renamed in place: the index is out of date.
    MakeKeyIndex(set);
    it = index.positions.find(std::string(key));
  }
  if (it == index.positions.end()) return -1;
  set.entries[it->second].inUse = 1;
  return static_cast<int>(it->second);
}

void RaisePlayCounter(RecordEntry& entry, int styleIndex) {
  if (styleIndex < 0 || styleIndex > 2) return;
  // The test comes before the addition, so the highest value reached is 2147483614 + 32 =
  // 2147483646, still within a signed 32-bit range. A style index outside 0 to 2 is ignored.
  if (entry.playCounters[styleIndex] < kPlayCounterCeiling) entry.playCounters[styleIndex] += 32;
}

}  // namespace kv
