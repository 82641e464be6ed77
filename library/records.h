#pragma once
// Records files: per-song and per-course best results and play counters.
// "kvr2.rec" holds the system set; each profile has its own
// "Profiles/<name>/kvr2-user.rec" of the same format.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

inline constexpr std::size_t kRecordEntryHeaderSize = 296;
inline constexpr std::size_t kRecordSubSize = 48;
inline constexpr std::size_t kRecordKeyWidth = 256;
inline constexpr std::size_t kRecordHolderWidth = 22;
inline constexpr std::size_t kMaxMergeSubRecords = 64;
inline constexpr std::int64_t kPlayCounterCeiling = 2147483615;
inline constexpr const char* kSystemRecordsFile = "kvr2.rec";

// One style and difficulty played.
struct RecordSub {
  std::uint8_t style = 0;        // panels: 4, 6 or 8
  std::uint8_t difficulty = 0;   // 0..3 (0 for courses)
  std::string holder;            // profile name of the system record's holder
  double bestScore = 0.0;
  std::int32_t bestCombo = 0;
  std::uint8_t bestGrade = 0;    // 1 AAA .. 7 E, 0 none
  std::uint32_t longestTime = 0; // course time survived, ms
  std::int32_t mostStages = 0;
  // Mines set off by the play that holds the best score, -1 when not known
  // or its chart had none. Not in the records file: its side file keeps it
  // (library/record_mines_file.h).
  std::int32_t minesHit = -1;
};

struct RecordEntry {
  std::string key;               // "group\song" or "COURSE|name"
  // When the song was first seen (seconds since 1970). Kept in the header's
  // first reserved word, which older files hold as 0.
  std::uint32_t firstSeen = 0;
  std::array<std::int64_t, 3> playCounters{};  // per style index 0 (4), 1 (8), 2 (6 panels)
  std::uint8_t inUse = 0;        // matched to the current library (not read from the file)
  std::vector<RecordSub> subs;
};

// Where FindEntry finds each key (the first entry of that key). It is made
// again whenever the entries have changed in number or storage since it was
// made; code that renames an entry's key in place calls Forget.
struct RecordKeyIndex {
  std::unordered_map<std::string, std::size_t> positions;
  std::size_t size = 0;
  const RecordEntry* storage = nullptr;
  void Forget() {
    positions.clear();
    size = 0;
    storage = nullptr;
  }
};

struct RecordsSet {
  std::vector<RecordEntry> entries;
  std::string owner;             // profile name; empty for the system set
  RecordKeyIndex keyIndex;
  int Count() const { return static_cast<int>(entries.size()); }
};

// Byte images, one codec per record.
std::array<std::uint8_t, kRecordEntryHeaderSize> EncodeRecordEntryHeader(const RecordEntry& entry);
RecordEntry DecodeRecordEntryHeader(std::span<const std::uint8_t, kRecordEntryHeaderSize> bytes,
                                    std::uint8_t* subCount);
std::array<std::uint8_t, kRecordSubSize> EncodeRecordSub(const RecordSub& sub);
RecordSub DecodeRecordSub(std::span<const std::uint8_t, kRecordSubSize> bytes);
// Parses a whole records file image. False (out untouched) when the file is
// shorter than its counts claim.
bool DecodeRecordsFile(std::span<const std::uint8_t> bytes, std::vector<RecordEntry>& out);
// The whole file image of a set (no decay applied).
std::vector<std::uint8_t> EncodeRecordsFile(const RecordsSet& set);

// File of a set: the owner's profile file, or the system file.
std::string RecordsPath(const RecordsSet& set);

// Loads the set's file, and the mines side file beside it. 1 on success, 0 when the file is unreadable (the set
// is then empty, and the damaged file is kept aside as "<file>.bad" so a
// later save cannot destroy what is left of it). A missing profile file is
// seeded from the system set's keys and counters (when one is given) and
// saved at once.
int LoadRecords(RecordsSet& set, const RecordsSet* systemRecords = nullptr);
// The same read, changing nothing on disk (tools that only look).
int LoadRecordsReadOnly(RecordsSet& set);
// Lowers every positive play counter by one, then writes the file safely,
// and its mines side file after it.
int SaveRecords(RecordsSet& set);
// Writes the set with extra headers appended and loads it again.
int AppendAndReload(RecordsSet& set, std::span<const RecordEntry> newEntries);
// The sub-record for style and difficulty, or an all-zero one (its mines hit
// not known).
RecordSub FindBest(const RecordEntry& entry, int style, int difficulty);
// 1 when an existing sub-record was found (and improved as the rules say),
// 0 when a new one was appended. The mines hit follow the best score: a
// higher score brings its own, an equal one the fewer of the two.
int MergeRecord(RecordEntry& entry, int style, int difficulty, bool always, const RecordSub& sub);
// Index of the entry with this key (case-sensitive) or -1; marks it in use.
int FindEntry(RecordsSet& set, std::string_view key);
// Choosing a song adds 32 to its play counter, up to the ceiling.
void RaisePlayCounter(RecordEntry& entry, int styleIndex);

}  // namespace kv
