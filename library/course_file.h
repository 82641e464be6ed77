#pragma once
// Course files (".crs"): a nonstop course's name, rules and song entries.
// The reader works on the file's text; finding a fixed entry's song is asked
// of the caller, so the rules can be tried without a song library.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/course_entry.h"

namespace kv {

inline constexpr int kMaxCourses = 64;
inline constexpr int kMaxCourseEntries = 64;
inline constexpr int kMaxCourseLives = 10;
inline constexpr int kDefaultCourseLives = 4;
inline constexpr std::size_t kCourseNameWidth = 63;
inline constexpr std::uint8_t kAwardByFeet = 255;
inline constexpr int kFirstBonusCourse = -1;   // "bonus-1.crs"
inline constexpr int kSecondBonusCourse = -2;  // "bonus-2.crs"

// The nine modifier slots of an entry, in the player's order.
enum CourseModifierSlot : int {
  kCourseSpeed = 0, kCourseBoost, kCourseAppear, kCourseTurn, kCourseOther,
  kCourseDark, kCourseScroll, kCourseFreeze, kCoursePower, kCourseModifierSlots
};

struct Course {
  std::string name;                 // #COURSE
  std::string fileStem;             // names the banner "Courses/<stem>.png"
  std::string displayTitle;         // #DISPLAYCOURSE
  bool hasDisplayTitle = false;
  int kind = 0;                     // list index; -1 / -2 the bonus courses
  bool repeat = false;              // #REPEAT:YES; or #RANDOMIZE:YES;
  bool livesCourse = false;
  std::uint8_t lives = kDefaultCourseLives;
  bool comboPerfect = false;
  std::uint8_t comboMode = 1;       // 1 or 2
  bool valid = false;               // the file could be read
  std::int32_t dancePointTotal = 0;
  int systemRecord = -1;            // index of "COURSE|name" in the system records
  std::array<int, 2> playerRecords{-1, -1};
  std::vector<CourseEntry> entries;
  std::vector<std::string> problems;  // what the reader dropped, for authors
  int missingSongs = 0;             // song entries naming a song the library lacks

  int EntryCount() const { return static_cast<int>(entries.size()); }
  // "1 of 2 songs not found" for a course that lost entries; "" otherwise.
  std::string MissingSongsText() const;
  // Text shown for the course's kind on course select.
  std::string KindText() const;
  // "COURSE|name": the course's key in the records files.
  std::string RecordKey() const { return "COURSE|" + name; }
};

// Where a fixed entry's song is: table index (-1 when not found) and its
// place in the collection list.
struct CourseSongMatch {
  int song = -1;
  int collection = -1;
  int songIndex = -1;
};
using CourseSongFinder = std::function<CourseSongMatch(std::string_view group, std::string_view song)>;

// The slots, modifier text, random modifier count and award that a
// modifier field names. Returns whether any modifier keyword matched.
bool ReadCourseModifiers(std::string_view field, CourseEntry& entry);
// The difficulty a fixed entry's difficulty field names (0..3).
int CourseDifficultyFromText(std::string_view field);

// Reads a whole course file's text into course (kind and file stem are the
// caller's). defaultComboMode: the Combo Type setting + 1. Returns 1 when the
// course has at least one valid entry.
int ParseCourseText(std::string_view text, Course& course, const CourseSongFinder& findSong,
                    int defaultComboMode);

// Reads the file at path (kind: list index or -1 / -2), logging as the
// game does. Returns 1 when the course has at least one entry.
int LoadCourseFile(const std::string& path, Course& course, int kind, const CourseSongFinder& findSong,
                   int defaultComboMode);

// The file name's text before its first ".".
std::string CourseFileStem(std::string_view fileName);

}  // namespace kv
