#pragma once
// The records screen, run from the title menu: the user picks a profile (or
// the system records) on the picture carousel, browses the best result of
// every song per style and difficulty and of every course, and resets an
// entry or the whole set. RecordsScreen is the state and input handling,
// driven per frame with the button mask; records_screen_view.h draws it;
// ShowRecords runs it in the screen loop.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/records.h"
#include "screens/profile_carousel.h"

namespace kv {

struct RunTimeSettings;
struct Settings;

struct Course;
struct GameLibrary;
struct Profile;
class ProfilePictures;
struct ScreenDevices;
struct SongTable;
class Sprite;

inline constexpr const char* kCoursesCollectionName = "[NONSTOP COURSES]";
inline constexpr int kRecordsSongColumns = 11;
inline constexpr int kRecordsCourseColumns = 3;
inline constexpr int kRecordsVisibleRows = 14;
inline constexpr int kRecordsMenuEntries = 3;
inline constexpr const char* kRecordsMenu[kRecordsMenuEntries] = {"Return", "Reset", "Reset All"};

// One folder of the browser: songs (song table indexes) or courses (indexes
// into the course list).
struct RecordsCollection {
  std::string name;
  std::vector<int> items;
  bool courses = false;
};

struct RecordsScreenSetup {
  bool chooseProfile = false;             // "User Profiles" ON: the carousel first
  std::vector<RecordsCollection> collections;
  const SongTable* table = nullptr;
  const std::vector<Course>* courses = nullptr;
  RecordsSet* systemRecords = nullptr;
  std::vector<Profile>* profiles = nullptr;
  // Loads the chosen profile's records (AttachProfileRecords).
  std::function<void(Profile&)> attachRecords;
};

enum class RecordsLevel { kProfile, kCollections, kItems, kMenu };

struct RecordsFrameEvents {
  std::vector<int> sounds;  // SoundEffectId, in order
};

// The style (panels) and difficulty of a chart column: songs 0..3 SINGLE,
// 4..7 DOUBLE, 8..10 SOLO; courses one column per style.
struct RecordsColumn {
  int panels = 4;
  int difficulty = 0;
};
RecordsColumn SongColumn(int column);
RecordsColumn CourseColumn(int column);

// The mines line of a best result: "MINES HIT: n" for a best play of a
// chart with mines, else empty.
std::string RecordMinesText(const RecordSub& best);

// First visible row of a list of count rows with the cursor on row cursor:
// the window scrolls once the cursor passes the sixth row and stops when
// the last row is shown.
int RecordsListTop(int cursor, int count);

class RecordsScreen {
 public:
  explicit RecordsScreen(RecordsScreenSetup setup);

  RecordsFrameEvents Frame(std::uint32_t t, std::uint32_t buttons);
  bool Done() const { return done_; }

  // ---- Read by the view and the tests ----
  RecordsLevel Level() const { return level_; }
  const ProfileCarousel& Carousel() const { return carousel_; }
  const std::vector<RecordsCollection>& Collections() const { return setup_.collections; }
  int CollectionCursor() const { return collection_; }
  const RecordsCollection* CurrentCollection() const;
  int ItemCursor() const { return item_; }
  int Column() const { return column_; }
  int ColumnCount() const;
  int MenuCursor() const { return menu_; }
  // The records shown: the system set or the chosen profile's.
  RecordsSet* Records() const { return records_; }
  Profile* ShownProfile() const { return shownProfile_; }
  bool Changed() const { return changed_; }
  const RecordsScreenSetup& Setup() const { return setup_; }

  // The name of an item of the current collection, its records key, its
  // entry in the shown records (null when it has none) and its best result
  // for a column.
  std::string ItemName(int item) const;
  std::string ItemKey(int item) const;
  const RecordEntry* ItemEntry(int item) const;
  RecordSub ItemBest(int item, int column) const;
  // Whether the system records hold the same best as the shown profile's
  // for the item and column (always false for the system records).
  bool SystemHoldsSame(int item, int column) const;
  const Course* ItemCourse(int item) const;

 private:
  void ChooseRecords(int cursor);
  void ProfileInput(std::uint32_t t, std::uint32_t buttons, RecordsFrameEvents& events);
  void CollectionInput(std::uint32_t buttons, RecordsFrameEvents& events);
  void ItemInput(std::uint32_t buttons, RecordsFrameEvents& events);
  void MenuInput(std::uint32_t buttons, RecordsFrameEvents& events);
  int ItemCount() const;
  RecordEntry* MutableEntry(int item) const;
  const RecordEntry* FindIn(const RecordsSet* set, const std::string& key) const;

  RecordsScreenSetup setup_;
  RecordsLevel level_ = RecordsLevel::kCollections;
  ProfileCarousel carousel_;
  RecordsSet* records_ = nullptr;
  Profile* shownProfile_ = nullptr;
  int collection_ = 0;
  int item_ = 0;
  int column_ = 0;
  int menu_ = 0;
  bool changed_ = false;
  bool done_ = false;
};

// The records screen over the dimmed title picture. The collections are
// the song library's folders with every song (and, when courses exist,
// "[NONSTOP COURSES]"); a reset set is written safely on leaving, and a
// profile's records are let go again. pictures are those of the library's
// profiles. The build of the collections starts from the first sort method
// and keeps the settings' remembered folder.
void ShowRecords(Sprite& titlePicture, GameLibrary& library, ProfilePictures& pictures, Settings& settings,
                 RunTimeSettings& runTime, ScreenDevices& devices);

}  // namespace kv
