/*
 * Turns the menu buttons of either player into moves through the records browser, and resolves its
 * cursors to record entries. Frame passes the buttons to the handler of the current level, which
 * may move a cursor, change the level or end the screen. The levels share records_, the set being
 * shown. A lookup goes from a row to the collection's stored index, from there to a key, and from
 * the key to an entry of that set. Resets edit the set in place and raise changed_, which
 * ShowRecords reads to decide whether to save.
 */
#include "screens/records_screen.h"

#include <algorithm>
#include <utility>

#include "audio/sound_effects.h"
#include "input/menu_input.h"
#include "library/course_file.h"
#include "library/profiles.h"
#include "library/song_table.h"

namespace kv {
namespace {

constexpr int kShift = kMenuPlayer2Shift;
constexpr int kRowsBeforeScroll = 5;  // the window moves once the cursor passes the sixth row

// The second player's bits are the first player's moved up by kShift, so one mask tests both.
bool Either(std::uint32_t buttons, std::uint32_t button) {
  return (buttons & (button | (button << kShift))) != 0;
}

bool Decide(std::uint32_t buttons) { return Either(buttons, kMenuStart) || Either(buttons, kMenuUpRight); }
bool Back(std::uint32_t buttons) { return (buttons & kMenuEscape) != 0 || Either(buttons, kMenuUpLeft); }

// Up and Down over count entries, wrapping. Returns whether it moved.
bool MoveVertically(std::uint32_t buttons, int count, int& cursor) {
  // An empty list has to leave here, or the modulo below would divide by zero.
  if (count <= 0) return false;
  if (Either(buttons, kMenuDown)) {
    cursor = (cursor + 1) % count;
    return true;
  }
  if (Either(buttons, kMenuUp)) {
    // Adding count first keeps the result from going negative: from row 0 of 14 it gives 13.
    cursor = (cursor + count - 1) % count;
    return true;
  }
  return false;
}

}  // namespace

// Column 9 gives 6 panels and difficulty 1. Unlike CourseColumn this does not clamp, so the caller
// must stay within 0 to 10.
RecordsColumn SongColumn(int column) {
  if (column < 4) return {4, column};
  if (column < 8) return {8, column - 4};
  return {6, column - 8};
}

RecordsColumn CourseColumn(int column) {
  static constexpr int kPanels[kRecordsCourseColumns] = {4, 8, 6};
  return {kPanels[std::clamp(column, 0, kRecordsCourseColumns - 1)], 0};
}

std::string RecordMinesText(const RecordSub& best) {
  // Grade 0 stands for no best play and a negative count for no mines figure; a count of 0 is
  // still printed.
  if (best.bestGrade == 0 || best.minesHit < 0) return {};
  return "MINES HIT: " + std::to_string(best.minesHit);
}

// With 20 rows the last top is 6: cursor 5 gives 0, cursor 6 gives 1, and cursor 12 would give 7
// but is held at 6. Up to 14 rows the top stays 0.
int RecordsListTop(int cursor, int count) {
  const int last = std::max(0, count - kRecordsVisibleRows);
  return std::clamp(cursor - kRowsBeforeScroll, 0, last);
}

RecordsScreen::RecordsScreen(RecordsScreenSetup setup) : setup_(std::move(setup)) {
  const int profiles = setup_.profiles ? static_cast<int>(setup_.profiles->size()) : 0;
  carousel_.Reset(profiles, 0);
  if (setup_.chooseProfile) {
    // records_ stays null on this level; ChooseRecords sets it before the browsing levels are
    // reached.
    level_ = RecordsLevel::kProfile;
  } else {
    records_ = setup_.systemRecords;
  }
}

const RecordsCollection* RecordsScreen::CurrentCollection() const {
  if (collection_ < 0 || collection_ >= static_cast<int>(setup_.collections.size())) return nullptr;
  return &setup_.collections[static_cast<std::size_t>(collection_)];
}

int RecordsScreen::ItemCount() const {
  const RecordsCollection* c = CurrentCollection();
  return c ? static_cast<int>(c->items.size()) : 0;
}

int RecordsScreen::ColumnCount() const {
  const RecordsCollection* c = CurrentCollection();
  return c && c->courses ? kRecordsCourseColumns : kRecordsSongColumns;
}

const Course* RecordsScreen::ItemCourse(int item) const {
  const RecordsCollection* c = CurrentCollection();
  if (!c || !c->courses || !setup_.courses || item < 0 || item >= ItemCount()) return nullptr;
  // The row leads to a stored number, which is itself an index into the course list, so both are
  // range checked.
  const int index = c->items[static_cast<std::size_t>(item)];
  if (index < 0 || index >= static_cast<int>(setup_.courses->size())) return nullptr;
  return &(*setup_.courses)[static_cast<std::size_t>(index)];
}

std::string RecordsScreen::ItemName(int item) const {
  const RecordsCollection* c = CurrentCollection();
  if (!c || item < 0 || item >= ItemCount()) return {};
  if (c->courses) {
    const Course* course = ItemCourse(item);
    return course ? course->name : std::string();
  }
  const int index = c->items[static_cast<std::size_t>(item)];
  if (!setup_.table || index < 0 || index >= static_cast<int>(setup_.table->songs.size())) return {};
  const Song& song = setup_.table->songs[static_cast<std::size_t>(index)];
  return song.title.empty() ? song.folder : song.title;
}

std::string RecordsScreen::ItemKey(int item) const {
  const RecordsCollection* c = CurrentCollection();
  if (!c || item < 0 || item >= ItemCount()) return {};
  if (c->courses) {
    const Course* course = ItemCourse(item);
    return course ? course->RecordKey() : std::string();
  }
  const int index = c->items[static_cast<std::size_t>(item)];
  if (!setup_.table || index < 0 || index >= static_cast<int>(setup_.table->songs.size())) return {};
  const Song& song = setup_.table->songs[static_cast<std::size_t>(index)];
  // The key uses group and folder, not the title, so songs that share a title keep separate
  // entries.
  return song.group + "\\" + song.folder;
}

const RecordEntry* RecordsScreen::FindIn(const RecordsSet* set, const std::string& key) const {
  if (set == nullptr || key.empty()) return nullptr;
  for (const RecordEntry& entry : set->entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Const, yet it hands out a writable entry, because records_ only points at the set. The pointer
// holds until entries are added to or removed from the set.
RecordEntry* RecordsScreen::MutableEntry(int item) const {
  if (records_ == nullptr) return nullptr;
  const std::string key = ItemKey(item);
  const int index = key.empty() ? -1 : FindEntry(*records_, key);
  return index < 0 ? nullptr : &records_->entries[static_cast<std::size_t>(index)];
}

const RecordEntry* RecordsScreen::ItemEntry(int item) const { return MutableEntry(item); }

RecordSub RecordsScreen::ItemBest(int item, int column) const {
  const RecordEntry* entry = ItemEntry(item);
  const RecordsCollection* c = CurrentCollection();
  if (entry == nullptr || c == nullptr) return RecordSub{};
  const RecordsColumn at = c->courses ? CourseColumn(column) : SongColumn(column);
  return FindBest(*entry, at.panels, at.difficulty);
}

bool RecordsScreen::SystemHoldsSame(int item, int column) const {
  if (shownProfile_ == nullptr || setup_.systemRecords == nullptr) return false;
  const RecordSub own = ItemBest(item, column);
  if (own.bestGrade == 0) return false;
  const RecordEntry* system = FindIn(setup_.systemRecords, ItemKey(item));
  const RecordsCollection* c = CurrentCollection();
  if (system == nullptr || c == nullptr) return false;
  const RecordsColumn at = c->courses ? CourseColumn(column) : SongColumn(column);
  const RecordSub best = FindBest(*system, at.panels, at.difficulty);
  // Only the scores are compared; the grades need not match.
  return best.bestGrade != 0 && best.bestScore == own.bestScore;
}

RecordsFrameEvents RecordsScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  RecordsFrameEvents events;
  carousel_.Update(t);
  if (done_) return events;
  // One handler runs per call, so a press that changes the level is not also acted on by the new
  // level in the same frame.
  switch (level_) {
    case RecordsLevel::kProfile: ProfileInput(t, buttons, events); break;
    case RecordsLevel::kCollections: CollectionInput(buttons, events); break;
    case RecordsLevel::kItems: ItemInput(buttons, events); break;
    case RecordsLevel::kMenu: MenuInput(buttons, events); break;
  }
  return events;
}

void RecordsScreen::ChooseRecords(int cursor) {
  Profile* profile = nullptr;
  // Cursor 0 is the system set and cursor n is profile n - 1, so 3 picks element 2. A cursor out
  // of range also falls back to the system records.
  if (setup_.profiles && cursor >= 1 && cursor <= static_cast<int>(setup_.profiles->size())) {
    profile = &(*setup_.profiles)[static_cast<std::size_t>(cursor - 1)];
  }
  shownProfile_ = profile;
  if (profile == nullptr) {
    records_ = setup_.systemRecords;
    return;
  }
  if (setup_.attachRecords) setup_.attachRecords(*profile);
  // Points into the caller's profile vector, which must not be resized while this screen is in
  // use.
  records_ = &profile->records;
}

void RecordsScreen::ProfileInput(std::uint32_t t, std::uint32_t buttons, RecordsFrameEvents& events) {
  if (Back(buttons)) {
    done_ = true;
    return;
  }
  if (Either(buttons, kMenuRight) && carousel_.Start(-1, t)) events.sounds.push_back(kSfxSelect);
  if (Either(buttons, kMenuLeft) && carousel_.Start(+1, t)) events.sounds.push_back(kSfxSelect);
  if (Decide(buttons)) {
    // Finish comes before the cursor is read, so the choice is not taken in the middle of a step.
    carousel_.Finish();
    ChooseRecords(carousel_.Cursor());
    level_ = RecordsLevel::kCollections;
    events.sounds.push_back(kSfxStart);
  }
}

void RecordsScreen::CollectionInput(std::uint32_t buttons, RecordsFrameEvents& events) {
  if (Back(buttons)) {
    done_ = true;
    return;
  }
  if (MoveVertically(buttons, static_cast<int>(setup_.collections.size()), collection_)) {
    events.sounds.push_back(kSfxSelect);
  }
  // ItemCount already refers to the collection just moved to. An empty one cannot be entered, so
  // the item level starts with a valid row 0. The column is reset as well, because song column 10
  // would lie past the 3 course columns.
  if ((Decide(buttons) || Either(buttons, kMenuRight)) && ItemCount() > 0) {
    level_ = RecordsLevel::kItems;
    item_ = 0;
    column_ = 0;
    events.sounds.push_back(kSfxStart);
  }
}

void RecordsScreen::ItemInput(std::uint32_t buttons, RecordsFrameEvents& events) {
  if (Back(buttons)) {
    level_ = RecordsLevel::kCollections;
    events.sounds.push_back(kSfxSelect);
    return;
  }
  if (MoveVertically(buttons, ItemCount(), item_)) events.sounds.push_back(kSfxSelect);
  if (Either(buttons, kMenuLeft)) {
    events.sounds.push_back(kSfxSelect);
    if (column_ == 0) {
      level_ = RecordsLevel::kCollections;
      return;
    }
    --column_;
  }
  if (Either(buttons, kMenuRight)) {
    events.sounds.push_back(kSfxSelect);
    column_ = std::min(column_ + 1, ColumnCount() - 1);
  }
  if (Decide(buttons)) {
    level_ = RecordsLevel::kMenu;
    menu_ = 0;
    events.sounds.push_back(kSfxStart);
  }
}

void RecordsScreen::MenuInput(std::uint32_t buttons, RecordsFrameEvents& events) {
  if (Back(buttons)) {
    level_ = RecordsLevel::kItems;
    events.sounds.push_back(kSfxSelect);
    return;
  }
  if (MoveVertically(buttons, kRecordsMenuEntries, menu_)) events.sounds.push_back(kSfxSelect);
  // Only Start confirms here. Up-Right opens this menu from the item level but cannot pick an
  // entry in it.
  if (!Either(buttons, kMenuStart)) return;
  if (menu_ == 1) {
    if (RecordEntry* entry = MutableEntry(item_); entry != nullptr && !entry->subs.empty()) {
      // Drops the results but keeps the entry and its key, so positions in the set do not shift.
      entry->subs.clear();
      changed_ = true;
    }
  } else if (menu_ == 2 && records_ != nullptr) {
    for (RecordEntry& entry : records_->entries) {
      // Tested before the clear, so resetting a set that holds no results does not cause a save.
      if (!entry.subs.empty()) changed_ = true;
      entry.subs.clear();
    }
  }
  events.sounds.push_back(menu_ == 0 ? kSfxStart : kSfxSwitch);
  level_ = RecordsLevel::kItems;
}

}  // namespace kv
