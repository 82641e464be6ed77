#pragma once
// User profiles: one folder per profile under "Profiles", holding
// "profile.dat" (the 288-byte profile record) and its own records file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/records.h"

namespace kv {

inline constexpr std::size_t kProfileSize = 288;
inline constexpr std::size_t kProfileNameWidth = 16;
inline constexpr std::size_t kMaxProfiles = 64;
inline constexpr std::size_t kMaxProfileNameLength = 15;

class Sprite;

struct Profile {
  std::uint8_t newProfile = 0;   // 1 when the folder had no readable profile.dat
  std::uint8_t inUse = 0;        // in use by a player this game (never read from the file)
  std::string name;              // always the folder's name
  std::array<std::uint8_t, 9> lastModifiers{};
  Sprite* picture = nullptr;     // created when the profile is selected
  RecordsSet records;            // owner = name
  std::array<double, 3> bestSongScore{};
  std::array<double, 3> totalSongSteps{};
  std::array<double, 3> totalSongPerfects{};
  std::array<std::uint32_t, 3> bestSongCombo{};
  std::array<std::int32_t, 3> songsCleared{};
  std::array<double, 3> totalCourseSteps{};
  std::array<double, 3> totalCoursePerfects{};
  std::array<std::uint32_t, 3> bestCourseCombo{};
  std::array<std::uint32_t, 3> highestCourseStage{};
  std::array<std::uint32_t, 3> longestCourseTime{};
  std::array<double, 3> bestCourseScore{};
  std::array<double, 3> bestCoursePercentage{};
};

std::array<std::uint8_t, kProfileSize> EncodeProfile(const Profile& profile);
Profile DecodeProfile(std::span<const std::uint8_t, kProfileSize> bytes);

// The table's profile at index; nullptr for -1 (no profile) or an index the
// table does not have. Players keep indexes, since a reload moves the records.
Profile* ProfileAt(std::vector<Profile>& table, int index);
const Profile* ProfileAt(const std::vector<Profile>& table, int index);

// Fills the profile table from every profile folder, sorted by name
// (case-insensitive). Returns the number of profiles.
// A profile.dat that cannot be read is kept aside as "profile.dat.bad" and
// the profile starts fresh.
int LoadProfiles(std::vector<Profile>& table);
// 1 on success, 0 when the file cannot be written.
int SaveProfile(const Profile& profile);
// Loads the profile's records (a new profile's seeded from the system set)
// and makes sure every course ("COURSE|name") and song ("group\song") has an
// entry. courseEntries receives, per course, the index of its entry.
int AttachProfileRecords(Profile& profile, const RecordsSet& systemRecords, std::span<const std::string> courseNames,
                         std::span<const std::string> songKeys, std::vector<int>* courseEntries);

}  // namespace kv
