/*
 * Loads, saves and looks up player profiles and links them to their records. LoadProfiles fills
 * the table from the folders under "Profiles", decoding each fixed-size profile.dat; SaveProfile
 * encodes one back. Record entries are not part of that file: a loaded profile starts with none,
 * and AttachProfileRecords loads them and adds what is missing for the current courses and songs.
 * The folder's name is the profile's identity and overrides any name stored in the file.
 */
#include "library/profiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "common/bytes.h"
#include "common/log.h"
#include "platform/safe_write.h"

namespace kv {
namespace {

inline constexpr std::size_t kAppendBatch = 2048;

template <typename T, typename Put>
void PutAll(const std::array<T, 3>& values, Put put) {
  for (const T& v : values) put(v);
}

std::string ProfileFile(std::string_view name) { return "Profiles/" + std::string(name) + "/profile.dat"; }

// Ignores case and puts the shorter name first when one begins the other, so "ann" precedes
// "Anna". Names that differ only in case compare equal, which is why the caller uses a stable
// sort.
bool NameLess(const Profile& a, const Profile& b) {
  const std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a.name[i]));
    int cb = std::tolower(static_cast<unsigned char>(b.name[i]));
    if (ca != cb) return ca < cb;
  }
  return a.name.size() < b.name.size();
}

Profile ReadProfileFolder(const std::string& name) {
  const std::string path = ProfileFile(name);
  std::ifstream in(path, std::ios::binary);
  Profile profile;
  // A folder without a readable profile.dat still gives a profile, marked new and otherwise at its
  // defaults.
  if (!in) {
    profile.newProfile = 1;
  } else {
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Bytes beyond kProfileSize are ignored; a shorter file is not decoded in part but set aside,
    // so that the next save does not overwrite it.
    if (bytes.size() >= kProfileSize) {
      profile = DecodeProfile(std::span<const std::uint8_t, kProfileSize>(bytes.data(), kProfileSize));
    } else {
      profile.newProfile = 1;
      if (KeepFileAside(path)) LogPrintf("Profile file %s could not be read; kept as %s.bad\n", path.c_str(), path.c_str());
    }
  }
  // Done for all three outcomes. A folder that was renamed by hand therefore carries its new name
  // into the profile and its records.
  profile.name = name;
  profile.records.owner = name;
  profile.records.entries.clear();
  profile.inUse = 0;
  return profile;
}

}  // namespace

std::array<std::uint8_t, kProfileSize> EncodeProfile(const Profile& profile) {
  // Starts as zeros, so the gaps that At skips are written as zeros and equal profiles give equal
  // bytes.
  std::array<std::uint8_t, kProfileSize> bytes{};
  ByteWriter w(bytes);
  w.U8(profile.newProfile);
  w.U8(0);  // in use: in memory only
  w.Text(profile.name, kProfileNameWidth);            // 2
  for (std::uint8_t m : profile.lastModifiers) w.U8(m);  // 18
  w.At(40);
  w.Text(profile.records.owner, kProfileNameWidth);   // 40 (28..39: in memory only, zeros)
  PutAll(profile.bestSongScore, [&](double v) { w.F64(v); });          // 56
  PutAll(profile.totalSongSteps, [&](double v) { w.F64(v); });         // 80
  PutAll(profile.totalSongPerfects, [&](double v) { w.F64(v); });      // 104
  PutAll(profile.bestSongCombo, [&](std::uint32_t v) { w.U32(v); });   // 128
  PutAll(profile.songsCleared, [&](std::int32_t v) { w.I32(v); });     // 140
  PutAll(profile.totalCourseSteps, [&](double v) { w.F64(v); });       // 152
  PutAll(profile.totalCoursePerfects, [&](double v) { w.F64(v); });    // 176
  PutAll(profile.bestCourseCombo, [&](std::uint32_t v) { w.U32(v); }); // 200
  PutAll(profile.highestCourseStage, [&](std::uint32_t v) { w.U32(v); });  // 212
  PutAll(profile.longestCourseTime, [&](std::uint32_t v) { w.U32(v); });   // 224
  // Twelve bytes from 224 end at 236; the jump brings the doubles that follow to a multiple of 8.
  // DecodeProfile has to make the same jump.
  w.At(240);  // 236..239: padding
  PutAll(profile.bestCourseScore, [&](double v) { w.F64(v); });        // 240
  PutAll(profile.bestCoursePercentage, [&](double v) { w.F64(v); });   // 264
  return bytes;
}

// The reads advance through the buffer one after another, so their order and widths must mirror
// EncodeProfile exactly.
Profile DecodeProfile(std::span<const std::uint8_t, kProfileSize> bytes) {
  ByteReader r(bytes);
  Profile p;
  p.newProfile = r.U8();
  // The value is dropped, but the read is still needed to move on to the name at offset 2.
  r.U8();  // in use: never taken from the file
  p.name = std::string(r.Text(kProfileNameWidth));
  for (std::uint8_t& m : p.lastModifiers) m = r.U8();
  r.At(40);
  p.records.owner = std::string(r.Text(kProfileNameWidth));
  for (double& v : p.bestSongScore) v = r.F64();
  for (double& v : p.totalSongSteps) v = r.F64();
  for (double& v : p.totalSongPerfects) v = r.F64();
  for (std::uint32_t& v : p.bestSongCombo) v = r.U32();
  for (std::int32_t& v : p.songsCleared) v = r.I32();
  for (double& v : p.totalCourseSteps) v = r.F64();
  for (double& v : p.totalCoursePerfects) v = r.F64();
  for (std::uint32_t& v : p.bestCourseCombo) v = r.U32();
  for (std::uint32_t& v : p.highestCourseStage) v = r.U32();
  for (std::uint32_t& v : p.longestCourseTime) v = r.U32();
  r.At(240);
  for (double& v : p.bestCourseScore) v = r.F64();
  for (double& v : p.bestCoursePercentage) v = r.F64();
  return p;
}

// Null for an index outside the table, negative ones included. The pointer leads into the vector,
// so it is no longer valid once the table is reloaded or grows.
Profile* ProfileAt(std::vector<Profile>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

const Profile* ProfileAt(const std::vector<Profile>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

int LoadProfiles(std::vector<Profile>& table) {
  table.clear();
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator("Profiles", error)) {
    // An entry whose type cannot be determined is skipped like a plain file, without ending the
    // scan.
    std::error_code dirError;
    if (!item.is_directory(dirError)) continue;
    std::string name = item.path().filename().string();
    // The leading "." also keeps out the temporary folders in which CreateProfileFolder works.
    if (name.empty() || name.size() > kMaxProfileNameLength || name[0] == '.') continue;
    names.push_back(std::move(name));
  }
  // Directory order is arbitrary on Linux; take the first 64 in name order
  // so the same profiles are seen on every start.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (table.size() >= kMaxProfiles) {
      LogPrintf("Profile %s left out: more than %d profiles\n", name.c_str(), static_cast<int>(kMaxProfiles));
      continue;
    }
    table.push_back(ReadProfileFolder(name));
  }
  // The sort above compares bytes and decides which profiles are kept; this one ignores case and
  // sets the table's order. By bytes "Zoe" comes before "ann", here after it.
  std::stable_sort(table.begin(), table.end(), NameLess);
  return static_cast<int>(table.size());
}

// The target folder comes from the profile's name. Of the records only the owner is in these
// bytes, not the entries.
int SaveProfile(const Profile& profile) {
  const auto bytes = EncodeProfile(profile);
  return WriteFileSafely(ProfileFile(profile.name), bytes) ? 1 : 0;
}

int AttachProfileRecords(Profile& profile, const RecordsSet& systemRecords, std::span<const std::string> courseNames,
                         std::span<const std::string> songKeys, std::vector<int>* courseEntries) {
  RecordsSet& set = profile.records;
  set.owner = profile.name;
  LoadRecords(set, &systemRecords);
  if (courseEntries) courseEntries->clear();
  for (const std::string& course : courseNames) {
    const std::string key = "COURSE|" + course;
    int index = FindEntry(set, key);
    // A missing course is added at once and looked up again, because its position is known only
    // after AppendAndReload.
    if (index < 0) {
      RecordEntry entry;
      entry.key = key;
      entry.inUse = 1;
      AppendAndReload(set, std::span<const RecordEntry>(&entry, 1));
      index = FindEntry(set, key);
    }
    // Pushed whatever the lookup gave, so that courseEntries stays parallel to courseNames.
    if (courseEntries) courseEntries->push_back(index);
  }
  // Built after the courses were added, and hashed so that each song key costs one lookup instead
  // of a walk through all entries.
  std::unordered_set<std::string> known;
  for (const RecordEntry& entry : set.entries) known.insert(entry.key);
  // Full batches join the set in memory and the file is written once with
  // the last, so a large library costs one write, not one per batch.
  std::vector<RecordEntry> batch;
  bool added = false;
  for (const std::string& key : songKeys) {
    if (known.count(key)) continue;
    RecordEntry entry;
    entry.key = key;
    entry.inUse = 1;
    // Also makes a key that appears twice in songKeys add just one entry.
    known.insert(key);
    batch.push_back(std::move(entry));
    if (batch.size() == kAppendBatch) {
      set.entries.insert(set.entries.end(), batch.begin(), batch.end());
      batch.clear();
      added = true;
    }
  }
  // With 5000 new songs, two batches of 2048 have joined the set and 904 remain for this call.
  // With exactly 4096 the batch is empty, and only the added flag makes sure the call still
  // happens.
  if (added || !batch.empty()) AppendAndReload(set, batch);
  return 1;
}

}  // namespace kv
