/*
 * Reads a course file into a Course. LoadCourseFile resets the course, loads the text and hands it
 * to ParseCourseText, which cuts it into lines without comments; ReadCourseLine looks for tags,
 * and a song tag goes on to ReadSongEntry. Songs are resolved through the caller's findSong. An
 * entry that can't be used is logged and noted in course.problems, and reading goes on with the
 * next line.
 */
#include "library/course_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/log.h"
#include "common/text.h"
#include "platform/path_resolve.h"

namespace kv {
namespace {

// The leading "#" belongs to the tag, so this one isn't found inside "#DISPLAYCOURSE:" although
// the rest of the word matches.
constexpr std::string_view kTagCourse = "#COURSE:";
constexpr std::string_view kTagDisplayCourse = "#DISPLAYCOURSE:";
constexpr std::string_view kTagSong = "#SONG:";
constexpr std::string_view kTagLives = "#LIVES:";

bool Has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The '\r' matters because files are opened in binary mode and lines are split at '\n' alone.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The value of a "#TAG:value;" that runs to the end of the line. A value
// without its ";" loses nothing.
std::string LineValue(std::string_view line, std::size_t tagEnd) {
  // Blanks go first so that the ";" is the last character when tested: "Abc;  " gives "Abc".
  std::string_view value = TrimRight(line.substr(tagEnd));
  if (!value.empty() && value.back() == ';') value.remove_suffix(1);
  return std::string(value);
}

// Leading decimal number of text (after blanks), or fallback.
int LeadingNumber(std::string_view text, int fallback) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
  long value = 0;
  // Holding the value at 100000 keeps a long run of digits from overflowing. Reading stops at the
  // first other character, so "12abc" gives 12.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(value * 10 + (text[i] - '0'), 100000L);
  return static_cast<int>(negative ? -value : value);
}

// The keyword is what is searched for in the file, value is what goes into the modifier slot, and
// text is what is shown; "2.0x" is shown as "2x".
struct ModifierKeyword {
  std::string_view keyword;
  std::uint8_t value;
  std::string_view text;
};
struct ModifierGroup {
  int slot;
  std::vector<ModifierKeyword> keywords;
};

// In the order the modifier text is built; within a group the first keyword
// found wins.
const std::vector<ModifierGroup>& ModifierGroups() {
  // Built on the first call and shared afterwards. The views point at string literals, which live
  // as long as the program.
  static const std::vector<ModifierGroup> groups = {
      {kCourseOther, {{"LITTLE", 1, "LITTLE"}, {"FLAT", 2, "FLAT"}, {"SOLO", 3, "SOLO"}, {"CLASSICAL", 4, "ALTETERNATE"}}},
      {kCourseTurn, {{"LEFT", 1, "LEFT"}, {"MIRROR", 2, "MIRROR"}, {"RIGHT", 3, "RIGHT"}, {"SHUFFLE", 4, "SHUFFLE"}}},
      {kCourseAppear, {{"HIDDEN", 1, "HIDDEN"}, {"SUDDEN", 2, "SUDDEN"}, {"STEALTH", 3, "STEALTH"}}},
      {kCourseScroll, {{"REVERSE", 1, "REVERSE"}}},
      {kCourseSpeed,
       {{"1.5x", 1, "1.5x"}, {"2.0x", 2, "2x"}, {"3.0x", 3, "3x"}, {"4.0x", 4, "4x"}, {"5.0x", 5, "5x"},
        {"8.0x", 6, "8x"}, {"0.5x", 7, "0.5x"}, {"0.75x", 8, "0.75x"}}},
      {kCourseFreeze, {{"NOFREEZE", 1, "NOFREEZE"}}},
      {kCourseBoost, {{"BOOST", 1, "BOOST"}}},
      {kCoursePower, {{"POWER-DROP", 1, "POWER DROP"}, {"DEATH", 2, "DEATH"}}},
      {kCourseDark, {{"DARK", 1, "DARK"}}},
  };
  return groups;
}

// Fields of a song entry: every "\" is read as ":", and ":" and ";" separate.
std::vector<std::string> SplitEntry(std::string_view text, int& separators) {
  // Starts with one field and adds one per separator, so there is always one field more than
  // separators. ReadSongEntry relies on this: more than 2 separators means that f[2] exists.
  std::vector<std::string> fields(1);
  separators = 0;
  for (char c : text) {
    if (c == '\\' || c == ':' || c == ';') {
      ++separators;
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// "a" or "a..b", kept within 1..99 with the maximum not below the minimum.
void ReadLevelRange(std::string_view field, CourseEntry& entry) {
  // "3..7" gives 3 to 7 and "5" gives 5 to 5. A reversed "8..2" becomes 8 to 8, and a field
  // without a number becomes 1 to 1.
  int low = LeadingNumber(field, 0);
  const std::size_t dots = field.find("..");
  int high = dots == std::string_view::npos ? low : LeadingNumber(field.substr(dots + 2), low);
  auto clampLevel = [](int v) { return std::clamp(v, 1, 99); };
  low = clampLevel(low);
  high = std::max(clampLevel(high), low);
  entry.levelMin = static_cast<std::uint8_t>(low);
  entry.levelMax = static_cast<std::uint8_t>(high);
}

// A "*" in the first field makes a random entry with a level range in the second. Otherwise the
// fields are group, song, difficulty and optional modifiers. The entry is stored only once all
// checks have passed.
void ReadSongEntry(std::string_view text, Course& course, const CourseSongFinder& findSong) {
  int n = 0;
  const std::vector<std::string> f = SplitEntry(text, n);
  CourseEntry entry;
  if (n > 1 && Has(f[0], "*")) {
    entry.random = true;
    ReadLevelRange(f[1], entry);
    if (n > 2) entry.hasModifiers = ReadCourseModifiers(f[2], entry);
  } else if (n > 2) {
    const CourseSongMatch match = findSong ? findSong(f[0], f[1]) : CourseSongMatch{};
    // The song is counted as missing instead of stored, so that MissingSongsText can report it.
    if (match.song < 0) {
      LogPrintf("- Could not find song %s/%s\n", f[0].c_str(), f[1].c_str());
      course.problems.push_back("could not find song " + f[0] + "/" + f[1]);
      ++course.missingSongs;
      return;
    }
    entry.song = match.song;
    entry.collectionIndex = match.collection;
    entry.songIndex = match.songIndex;
    entry.difficulty = static_cast<std::uint8_t>(CourseDifficultyFromText(f[2]));
    if (n > 3) entry.hasModifiers = ReadCourseModifiers(f[3], entry);
  } else {
    LogPrintf("- Song entry not understood: %s\n", std::string(text).c_str());
    course.problems.push_back("song entry not understood: " + std::string(text));
    return;
  }
  // Checked after the look-up, so a song that can't be found counts as missing even when the
  // course is already full.
  if (course.EntryCount() >= kMaxCourseEntries) {
    LogPrintf("- More than %d songs, song entry left out: %s\n", kMaxCourseEntries, std::string(text).c_str());
    course.problems.push_back("more than 64 songs, left out: " + std::string(text));
    return;
  }
  entry.valid = true;
  course.entries.push_back(std::move(entry));
}

// Each tag is tested on its own, not in an else chain, so a line may carry several. A tag may
// stand anywhere in the line, and a later line overwrites the values of an earlier one.
void ReadCourseLine(std::string_view line, Course& course, const CourseSongFinder& findSong) {
  if (std::size_t at = line.find(kTagCourse); at != std::string_view::npos) {
    course.name = LineValue(line, at + kTagCourse.size()).substr(0, kCourseNameWidth);
  }
  if (std::size_t at = line.find(kTagDisplayCourse); at != std::string_view::npos) {
    course.displayTitle = LineValue(line, at + kTagDisplayCourse.size());
    course.hasDisplayTitle = true;
  }
  if (Has(line, "#REPEAT:YES;") || Has(line, "#RANDOMIZE:YES;")) course.repeat = true;
  if (std::size_t at = line.find(kTagLives); at != std::string_view::npos) {
    course.livesCourse = true;
    // A lives course needs a life to start with.
    const int lives = LeadingNumber(line.substr(at + kTagLives.size()), kDefaultCourseLives);
    course.lives = static_cast<std::uint8_t>(std::clamp(lives, 1, kMaxCourseLives));
  }
  if (Has(line, "#COMBO:PERFECT")) course.comboPerfect = true;
  if (Has(line, "#COMBOMODE:1;")) course.comboMode = 1;
  if (Has(line, "#COMBOMODE:2;")) course.comboMode = 2;
  if (std::size_t at = line.find(kTagSong); at != std::string_view::npos) {
    ReadSongEntry(TrimRight(line.substr(at + kTagSong.size())), course, findSong);
  }
}

}  // namespace

std::string Course::KindText() const {
  if (livesCourse) return Format(repeat ? "%d lives, Repeats" : "%d lives", lives);
  return repeat ? "Standard, Repeats" : "Standard";
}

std::string Course::MissingSongsText() const {
  if (missingSongs <= 0) return {};
  // Stored and missing entries together: 8 stored and 2 missing read "2 of 10 songs not found".
  // Entries left out for other reasons aren't counted.
  const int named = EntryCount() + missingSongs;
  return Format(named == 1 ? "%d of %d song not found" : "%d of %d songs not found", missingSongs, named);
}

// The order of the tests matters: "SMANIAC" contains "MANIAC", so it has to be tested first. Text
// without a known word gives 0.
int CourseDifficultyFromText(std::string_view field) {
  if (Has(field, "TRICK")) return 1;
  if (Has(field, "ANOTHER") || Has(field, "STANDARD")) return 1;
  if (Has(field, "SMANIAC")) return 3;
  if (Has(field, "MANIAC")) return 2;
  if (Has(field, "HEAVY")) return 2;
  return 0;
}

// Fills the modifier slots and builds the matching text, with at most one keyword per group. Slots
// without a keyword keep their value. An award is read too but doesn't count towards the result.
bool ReadCourseModifiers(std::string_view field, CourseEntry& entry) {
  bool any = false;
  std::string text;
  for (const ModifierGroup& group : ModifierGroups()) {
    for (const ModifierKeyword& k : group.keywords) {
      if (!Has(field, k.keyword)) continue;
      entry.modifiers[static_cast<std::size_t>(group.slot)] = k.value;
      text += std::string(k.text) + ",";
      any = true;
      break;
    }
  }
  for (int k = 1; k <= 7; ++k) {
    if (!Has(field, Format("%dRANDOM", k))) continue;
    entry.randomModifiers = static_cast<std::uint8_t>(k);
    text += Format("%d RANDOM,", k);
    any = true;
    break;
  }
  if (std::size_t at = field.find("AWARD"); at != std::string_view::npos) {
    // 5 is the length of "AWARD", so the number is read right behind the word. Without one the
    // entry keeps its preset award.
    const int award = LeadingNumber(field.substr(at + 5), -1);
    if (award >= 0) entry.award = static_cast<std::uint8_t>(std::min(award, 255));
  }
  // Each part was added with a comma behind it, so the last comma is removed; an empty text has
  // none to remove.
  if (!text.empty()) text.pop_back();
  entry.modifierText = text;
  return any;
}

// Adds to the course it is given, so the caller has to pass a fresh one. The combo mode is set
// before the lines are read, so that a "#COMBOMODE" tag can override the default. The result is 1
// if at least one entry was stored.
int ParseCourseText(std::string_view text, Course& course, const CourseSongFinder& findSong,
                    int defaultComboMode) {
  course.comboMode = static_cast<std::uint8_t>(std::clamp(defaultComboMode, 1, 2));
  course.valid = true;
  std::size_t start = 0;
  // The last line needs no line break: end then becomes the text size, and start moves one past
  // it, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Comments run from "//" to the end of the line.
    if (std::size_t comment = line.find("//"); comment != std::string_view::npos) line = line.substr(0, comment);
    ReadCourseLine(line, course, findSong);
    start = end + 1;
  }
  return course.entries.empty() ? 0 : 1;
}

std::string CourseFileStem(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  if (slash != std::string_view::npos) fileName = fileName.substr(slash + 1);
  // Cuts at the first dot, not the last, so "courses/mix.v2.crs" gives "mix".
  return std::string(fileName.substr(0, fileName.find('.')));
}

int LoadCourseFile(const std::string& path, Course& course, int kind, const CourseSongFinder& findSong,
                   int defaultComboMode) {
  // Clears whatever an earlier load left behind, since the parser only adds entries and sets
  // flags.
  course = Course{};
  course.kind = kind;
  course.fileStem = CourseFileStem(path);
  LogPrintf(kind < 0 ? "Analysing bonus song file: %s\n" : "Analysing CRS file: %s\n", path.c_str());
  std::ifstream in(ResolvePath(path), std::ios::binary);
  if (!in) {
    LogPrintf("- Could not open %s\n", path.c_str());
    course.problems.push_back("could not open " + path);
    return 0;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!ParseCourseText(text.str(), course, findSong, defaultComboMode)) {
    LogWrite("- No songs found for this course - ignoring.\n");
    course.problems.push_back("no songs found for this course");
    return 0;
  }
  return 1;
}

}  // namespace kv
