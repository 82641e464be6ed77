/*
 * Turns the song table into the collections of song select, and draws random songs for course
 * entries. BuildCollections runs a fixed chain: link records, remember the cursor from the old
 * list, refill the list, mark selectable songs, sort, rename, place the cursor, then append the
 * bonus or roulette collections. The steps talk to each other through the song table, whose
 * titleColour, selectable and record links are rewritten on every build, while pickedByCourse
 * carries over from one random pick to the next. Collections hold song table indices, with -1 for
 * a roulette entry, and songs and forced must stay the same length.
 */
#include "library/collections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "common/log.h"
#include "common/text.h"
#include "library/chart_index.h"
#include "library/song_shown_text.h"

namespace kv {
namespace {

// 26 letters, 10 digits and "?" make 37, the length of kLetters. SortLetter returns only
// characters from that string, so every title and artist has a collection to go to.
inline constexpr int kLetterCollections = 37;
inline constexpr int kMaxPickAttempts = 200000;
inline constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?";

// Where the cursor stood before a rebuild. It is kept as a song index or a folder name, because
// positions in the list mean nothing once the collections are made anew.
struct Positioning {
  enum Kind { kNone, kSong, kFolder } kind = kNone;
  int song = -1;
  std::string folderName;
};

// Names compared ignoring (ASCII) case meet under this key.
std::string FoldedCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// Drops the count line that RenameWithCounts appends, so "Pop\n(12 songs)" compares as "Pop".
// Without a line break find gives npos and the whole text is returned.
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// Scales a draw of 0..32767 to 0..n-1.
int RandomBelow(CollectionContext& context, int n) {
  // An empty range also gives 0, so a caller that uses the result as an index must know that there
  // is something to index.
  if (n <= 0) return 0;
  const int r = context.random ? context.random() : 0;
  // Dividing by 32768 keeps the largest draw inside the range: with n = 3, 32767 * 3 / 32768 is 2.
  // The product is taken as long long so that a large n can't overflow it.
  return static_cast<int>(static_cast<long long>(std::clamp(r, 0, 32767)) * n / 32768);
}

struct StyleInfo {
  int base = 0;         // first feet-rating index of the style
  int recordStyle = 0;  // play-counter index
  int panels = 4;
};

// The panel count is read back from the style table instead of being copied from the argument, so
// the three fields always describe the same style.
StyleInfo StyleOf(int panels) {
  const int style = PlayStyleOfPanels(panels);
  return {kPlayStyleBases[style], style, kPlayStylePanels[style]};
}

// With maxStage 3, stage 4 is the first extra stage. A maxStage of 6 or more turns extra stages
// off, and a plain build (mode 0) never counts as one.
bool IsExtraStage(const Settings& settings, const BuildRequest& request) {
  return request.mode != 0 && settings.maxStage < 6 && settings.maxStage < request.stage;
}

// How many ratings per style take part in filtering and sorting. Six panels stop at three; the
// other styles gain the fourth with showSm or on an extra stage.
int CountedRatings(const CollectionContext& context, const StyleInfo& style, bool extra) {
  if (style.panels == 6) return 3;
  return (context.showSm || extra) ? 4 : 3;
}

bool HasChart(const Song& song, const StyleInfo& style, int counted) {
  int sum = 0;
  for (int i = 0; i < counted; ++i) {
    // A negative index means there is no rating slot to read, so it is skipped before it can be
    // used as an array position.
    const int index = FeetIndex(style.panels, i);
    if (index >= 0) sum += song.feet[static_cast<std::size_t>(index)];
  }
  return sum > 0;
}

// Joins songs to their records by the key "group\folder", through maps so that each song costs one
// look-up per record set. If a key occurs twice, emplace keeps the first entry. The songs keep
// plain pointers into the record sets, so those sets must outlive the links.
void LinkRecords(SongTable& table, CollectionContext& context) {
  std::unordered_map<std::string, RecordEntry*> system;
  if (context.systemRecords) {
    for (RecordEntry& entry : context.systemRecords->entries) system.emplace(entry.key, &entry);
  }
  std::array<std::unordered_map<std::string, RecordEntry*>, 2> profiles;
  for (int p = 0; p < 2; ++p) {
    if (!context.profileRecords[p]) continue;
    for (RecordEntry& entry : context.profileRecords[p]->entries) profiles[p].emplace(entry.key, &entry);
  }
  for (Song& song : table.songs) {
    const std::string key = song.group + "\\" + song.folder;
    auto it = system.find(key);
    song.systemRecord = it == system.end() ? nullptr : it->second;
    if (song.systemRecord) song.systemRecord->inUse = 1;
    for (int p = 0; p < 2; ++p) {
      auto found = profiles[p].find(key);
      song.profileRecord[p] = found == profiles[p].end() ? nullptr : found->second;
      if (song.profileRecord[p]) song.profileRecord[p]->inUse = 1;
    }
    // Back to the defaults before this build's colours and flags are set. ApplyFolderColours and
    // MarkListedSelectable must therefore run after this function, or their work would be wiped.
    song.titleColour = static_cast<std::int32_t>(kWhite);
    song.selectable = 0;
  }
}

void ApplyFolderColours(SongTable& table, const CollectionContext& context) {
  // Leaving here also keeps the modulo below from dividing by zero. The songs then stay white.
  if (context.folderColours.empty()) return;
  const std::size_t n = context.folderColours.size();
  // The folder list holds each name once ignoring case, so a song matches
  // at most one folder: look it up instead of comparing with every folder.
  std::unordered_map<std::string, std::size_t> folderIndex;
  for (std::size_t i = 0; i < table.folders.size(); ++i) folderIndex.emplace(FoldedCase(table.folders[i]), i);
  for (Song& song : table.songs) {
    auto it = folderIndex.find(FoldedCase(song.group));
    if (it == folderIndex.end()) continue;
    // Colours repeat when there are more folders than colours: with 3 colours, folder 5 takes
    // colour 5 % 3 = 2.
    song.titleColour = static_cast<std::int32_t>(context.folderColours[it->second % n]);
    song.selectable = 1;
  }
}

// Reads the old list through settings.folderIndex, so it must run before BuildCollections clears
// the one and wraps the other. The result stays kNone for an index outside the list, for a
// roulette entry, and for a folder plate during a folder operation.
Positioning Remember(const CollectionList& list, const Settings& settings, const BuildRequest& request, int method,
                     const CollectionContext& context) {
  Positioning pos;
  if (method == kSortAllMusicSeparated && context.player1Collection.empty()) return pos;
  const int current = settings.folderIndex;
  if (current < 0 || current >= list.Count()) return pos;
  const Collection& collection = list.collections[static_cast<std::size_t>(current)];
  if (list.currentItem >= 0 && list.currentItem < collection.Count()) {
    const int song = collection.songs[static_cast<std::size_t>(list.currentItem)];
    if (song >= 0) {
      pos.kind = Positioning::kSong;
      pos.song = song;
    }
  } else if (list.currentItem == -1 && !request.folderOperation) {
    pos.kind = Positioning::kFolder;
    // The old name may still carry its song count, which can differ after the rebuild, so only the
    // first line is kept.
    pos.folderName = FirstLine(collection.name);
  }
  return pos;
}

std::string Caption(int method, bool byFolder) {
  switch (method) {
    case kSortAllMusic: return byFolder ? "All Music (Folder)" : "All Music (Genre)";
    case kSortAllMusicSeparated: return byFolder ? "All Music (Folder/Separated)" : "All Music (Genre/Separated)";
    case kSortDifficulty: return byFolder ? "Difficulty (Folder)" : "Difficulty (Genre)";
    case kSortTitle: return "Title";
    case kSortArtist: return "Artist";
    case kSortBpm: return "BPM";
    default: return "Player's Best";
  }
}

// Creates the collections without songs; FillCollections later matches songs against these names.
// The comparisons lean on the order of SortMethod: up to kSortDifficulty by folder or genre, up to
// kSortArtist by letter, and a single collection for the rest.
void MakeEmptyCollections(CollectionList& list, const SongTable& table, int method, bool byFolder,
                          const std::string& openFolder) {
  std::vector<std::string> names;
  if (method <= kSortDifficulty) {
    names = byFolder ? table.folders : table.genres;
  } else if (method <= kSortArtist) {
    for (int i = 0; i < kLetterCollections; ++i) names.emplace_back(1, kLetters[i]);
  } else {
    names.push_back(method == kSortBpm ? "(BPM)" : "(Player's Best)");
  }
  for (const std::string& name : names) {
    Collection c;
    c.name = name;
    // These methods show their songs without a plate to open. For the others a folder starts open
    // only if its name equals openFolder exactly.
    if (method == kSortAllMusic || method >= kSortBpm) c.folderState = kNotFolder;
    else c.folderState = (!openFolder.empty() && name == openFolder) ? kFolderOpen : kFolderClosed;
    list.collections.push_back(std::move(c));
  }
}

// Adds an all-zero forced choice beside the song, which keeps both vectors aligned by position.
void AddSong(Collection& c, int song) {
  c.songs.push_back(song);
  c.forced.push_back(ForcedChoice{});
}

// courseSongs: the songs the extra stage's course names, listed even when
// their song asks to be left out of song select.
void FillCollections(CollectionList& list, SongTable& table, int method, bool byFolder, const StyleInfo& style,
                     int counted, bool checkCharts, const std::vector<CourseEntry>* courseSongs) {
  const auto namedByCourse = [&](const Song& song) {
    if (!courseSongs) return false;
    // The index comes from the song's address, so the argument must be a reference to an element
    // of table.songs; a copy would give a meaningless index.
    const int index = static_cast<int>(&song - table.songs.data());
    return std::any_of(courseSongs->begin(), courseSongs->end(),
                       [index](const CourseEntry& entry) { return !entry.random && entry.song == index; });
  };
  auto listed = [&](const Song& song) {
    return (ListedInSongSelect(song) || namedByCourse(song)) && (!checkCharts || HasChart(song, style, counted));
  };
  const int n = table.Count();
  // Each song goes to its collections through a look-up made once per
  // build, so a build stays linear in the library for every method but the
  // genre one (whose names match anywhere inside the genre field).
  std::unordered_map<std::string, std::vector<int>> byGroup;
  std::unordered_map<std::string, std::vector<int>> byArtist;
  std::unordered_map<char, std::vector<int>> byLetter;
  if (method <= kSortDifficulty && byFolder) {
    for (int i = 0; i < n; ++i) byGroup[table.songs[static_cast<std::size_t>(i)].group].push_back(i);
  } else if (method == kSortTitle) {
    for (int i = 0; i < n; ++i) byLetter[SortLetter(table.songs[static_cast<std::size_t>(i)].title)].push_back(i);
  } else if (method == kSortArtist) {
    for (int i = 0; i < n; ++i) byArtist[FoldedCase(table.songs[static_cast<std::size_t>(i)].artist)].push_back(i);
  }
  auto addListed = [&](Collection& c, const std::vector<int>& songs) {
    for (int i : songs) {
      if (listed(table.songs[static_cast<std::size_t>(i)])) AddSong(c, i);
    }
  };
  for (Collection& c : list.collections) {
    if (method <= kSortDifficulty && byFolder) {
      auto it = byGroup.find(c.name);
      if (it != byGroup.end()) addListed(c, it->second);
    } else if (method <= kSortDifficulty) {
      for (int i = 0; i < n; ++i) {
        const Song& song = table.songs[static_cast<std::size_t>(i)];
        // A song joins each genre collection whose name occurs in its field, so one with the
        // genres "Pop,Rock" is listed under both "Pop" and "Rock".
        if (song.genres.find(c.name) != std::string::npos && listed(song)) AddSong(c, i);
      }
    } else if (method == kSortTitle) {
      // The names are still single characters here, as made by MakeEmptyCollections, so the first
      // character identifies the collection.
      auto it = byLetter.find(c.name[0]);
      if (it != byLetter.end()) addListed(c, it->second);
    } else if (method == kSortArtist) {
      // Walking the artist list, not the songs, keeps the songs of one artist together and puts
      // the artists in the order of that list.
      for (const std::string& artist : table.artists) {
        if (SortLetter(artist) != c.name[0]) continue;
        auto it = byArtist.find(FoldedCase(artist));
        if (it != byArtist.end()) addListed(c, it->second);
      }
    } else if (method == kSortBpm) {
      for (int i = 0; i < n; ++i) {
        if (listed(table.songs[static_cast<std::size_t>(i)])) AddSong(c, i);
      }
    } else {
      std::vector<std::pair<std::int64_t, int>> played;
      for (int i = 0; i < n; ++i) {
        const Song& song = table.songs[static_cast<std::size_t>(i)];
        if (!listed(song)) continue;
        // A song without a system record counts as played zero times and still takes part, so it
        // can fill up a list with few played songs.
        const std::int64_t value = song.systemRecord ? song.systemRecord->playCounters[static_cast<std::size_t>(style.recordStyle)] : 0;
        played.emplace_back(value, i);
      }
      // The stable sort leaves songs with equal counts in table order. It must come before the
      // cut, which keeps the first kPlayersBestLimit entries.
      std::stable_sort(played.begin(), played.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      if (played.size() > static_cast<std::size_t>(kPlayersBestLimit)) played.resize(kPlayersBestLimit);
      for (const auto& item : played) AddSong(c, item.second);
    }
  }
}

// Indexes the table with each listed song unchecked, so it has to run before AddRoulette puts -1
// into the list.
void MarkListedSelectable(CollectionList& list, SongTable& table) {
  for (Collection& c : list.collections) {
    for (int song : c.songs) table.songs[static_cast<std::size_t>(song)].selectable = 1;
  }
}

const CourseEntry* FindBonusEntry(const std::vector<CourseEntry>* course, int song) {
  if (!course) return nullptr;
  for (const CourseEntry& entry : *course) {
    // An entry marked done no longer matches, so a song already played in this extra stage run
    // isn't offered by it again.
    if (!entry.random && entry.song == song && !entry.done) return &entry;
  }
  return nullptr;
}

// The difficulty is passed separately because a random entry gets its own only from the pick. It
// goes to byte 0, and modifier m to byte m + 1.
ForcedChoice ForcedFrom(const CourseEntry& entry, int difficulty) {
  ForcedChoice forced{};
  forced[0] = static_cast<std::uint8_t>(difficulty);
  for (int m = 0; m < 9; ++m) forced[static_cast<std::size_t>(m + 1)] = entry.modifiers[static_cast<std::size_t>(m)];
  return forced;
}

// Narrows the selectable songs to those a fixed course entry still offers, undoing
// MarkListedSelectable for the others. BuildBonus later gathers its songs by this flag. A song
// listed under several genres gets the same answer each time, since the answer depends only on its
// index.
void MarkBonusSongs(CollectionList& list, SongTable& table, const std::vector<CourseEntry>* course) {
  for (Collection& c : list.collections) {
    for (std::size_t i = 0; i < c.songs.size(); ++i) {
      Song& song = table.songs[static_cast<std::size_t>(c.songs[i])];
      const CourseEntry* entry = FindBonusEntry(course, c.songs[i]);
      song.selectable = entry ? 1 : 0;
      if (entry) {
        c.forced[i] = ForcedFrom(*entry, entry->difficulty);
        song.titleColour = static_cast<std::int32_t>(kBonusRed);
      }
    }
  }
}

// Sorts positions instead of songs, so that songs and their forced choices are moved by one and
// the same order. For maximum BPMs of 180 and 120 the order becomes {1, 0}: new place 0 takes old
// item 1. Equal keys keep the order in which they were filled.
void SortCollections(CollectionList& list, const SongTable& table, int method, const StyleInfo& style, int counted,
                     int defaultDifficulty) {
  for (Collection& c : list.collections) {
    std::vector<std::size_t> order(c.songs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
      const Song& song = table.songs[static_cast<std::size_t>(c.songs[i])];
      return method == kSortDifficulty ? DifficultyKey(song, style.base, counted, defaultDifficulty)
                                       : static_cast<double>(song.maxBpm);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    Collection sorted = c;
    for (std::size_t i = 0; i < order.size(); ++i) {
      sorted.songs[i] = c.songs[order[i]];
      sorted.forced[i] = c.forced[order[i]];
    }
    c = std::move(sorted);
  }
}

// Finds a song in the list: (collection, item) of its first appearance.
bool FindSong(const CollectionList& list, int song, int* collection, int* item) {
  for (int ci = 0; ci < list.Count(); ++ci) {
    const auto& songs = list.collections[static_cast<std::size_t>(ci)].songs;
    auto it = std::find(songs.begin(), songs.end(), song);
    if (it != songs.end()) {
      *collection = ci;
      *item = static_cast<int>(it - songs.begin());
      return true;
    }
  }
  return false;
}

// Tries to put the cursor back where Remember found it. It returns false and leaves the settings
// alone if the song or folder is no longer in the list.
bool PlaceCursor(CollectionList& list, Settings& settings, const Positioning& pos) {
  if (pos.kind == Positioning::kSong) {
    int collection = 0, item = 0;
    if (!FindSong(list, pos.song, &collection, &item)) return false;
    settings.folderIndex = collection;
    list.currentItem = item;
    Collection& c = list.collections[static_cast<std::size_t>(collection)];
    // A cursor on a song needs its folder open, or it would stand on an item that isn't shown.
    if (c.folderState == kFolderClosed) c.folderState = kFolderOpen;
    return true;
  }
  if (pos.kind == Positioning::kFolder) {
    for (int ci = 0; ci < list.Count(); ++ci) {
      // RenameWithCounts may already have run on the new list, so the names are compared by their
      // first line, as they were stored.
      if (FirstLine(list.collections[static_cast<std::size_t>(ci)].name) == pos.folderName) {
        settings.folderIndex = ci;
        // A collection that isn't a folder has no plate to stand on, so the cursor goes to its
        // first item.
        list.currentItem = list.collections[static_cast<std::size_t>(ci)].folderState == kNotFolder ? 0 : -1;
        return true;
      }
    }
  }
  return false;
}

// Leaves at most one folder open. The folder of a restored cursor has priority, then on a re-sort
// the one named after player 1's collection, then the first open one. If the cursor wasn't
// restored it moves to the kept folder, or failing that to the first collection with songs.
void SettleOpenFolders(CollectionList& list, Settings& settings, const CollectionContext& context,
                       const BuildRequest& request, bool placed) {
  int keep = -1;
  if (placed && list.collections[static_cast<std::size_t>(settings.folderIndex)].folderState == kFolderOpen) {
    keep = settings.folderIndex;
  }
  if (keep < 0 && request.mode == 2 && !request.openFolder.empty() && !context.player1Collection.empty()) {
    for (int ci = 0; ci < list.Count(); ++ci) {
      const Collection& c = list.collections[static_cast<std::size_t>(ci)];
      // rfind with position 0 tests for a prefix, so "Pop" also accepts a folder named "Pop Hits";
      // the first match in list order wins.
      if (c.folderState == kFolderOpen && FirstLine(c.name).rfind(FirstLine(context.player1Collection), 0) == 0) {
        keep = ci;
        break;
      }
    }
  }
  if (keep < 0) {
    for (int ci = 0; ci < list.Count(); ++ci) {
      if (list.collections[static_cast<std::size_t>(ci)].folderState == kFolderOpen) {
        keep = ci;
        break;
      }
    }
  }
  for (int ci = 0; ci < list.Count(); ++ci) {
    Collection& c = list.collections[static_cast<std::size_t>(ci)];
    if (c.folderState == kFolderOpen && ci != keep) c.folderState = kFolderClosed;
  }
  if (keep >= 0 && !placed) {
    settings.folderIndex = keep;
    list.currentItem = 0;
    placed = true;
  }
  // No folder is open and no old position was found. If all collections are empty, first stays 0.
  if (!placed) {
    int first = 0;
    for (int ci = 0; ci < list.Count(); ++ci) {
      if (list.collections[static_cast<std::size_t>(ci)].Count() > 0) {
        first = ci;
        break;
      }
    }
    settings.folderIndex = list.Count() > 0 ? first : 0;
    const bool folder = list.Count() > 0 && list.collections[static_cast<std::size_t>(first)].folderState != kNotFolder;
    list.currentItem = folder ? -1 : 0;
  }
}

// Must run after FillCollections, which matches songs by the bare names. From here on names have
// to be compared through FirstLine.
void RenameWithCounts(CollectionList& list) {
  for (Collection& c : list.collections) {
    c.name = c.Count() == 1 ? Format("%s\n(1 song)", c.name.c_str()) : Format("%s\n(%d songs)", c.name.c_str(), c.Count());
  }
}

// Moves a song (with its forced choice) into the bonus collection.
void MoveIntoBonus(CollectionList& list, Collection& bonus, int song, const ForcedChoice& forced) {
  for (Collection& c : list.collections) {
    // The index moves on only when nothing was erased, since erasing shifts the next song into the
    // current place. All copies go, as a song may be listed under several genres.
    for (std::size_t i = 0; i < c.songs.size();) {
      if (c.songs[i] == song) {
        c.songs.erase(c.songs.begin() + static_cast<std::ptrdiff_t>(i));
        c.forced.erase(c.forced.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // The same song can arrive more than once, for example gathered from two genres. The first
  // forced choice stays.
  if (std::find(bonus.songs.begin(), bonus.songs.end(), song) != bonus.songs.end()) return;
  bonus.songs.push_back(song);
  bonus.forced.push_back(forced);
}

// Gives the selector bits that pickRandomSong tests: 1 single, 2 double, 4 solo.
int StyleSelector(int panels) { return panels == 8 ? 2 : panels == 6 ? 4 : 1; }

// Builds the "Bonus" collection: first the songs MarkBonusSongs left selectable, then one pick for
// each random entry, and default picks if that gives nothing. Every song taken is removed from its
// other collections. The bonus collection joins the list only at the end, so the picks can't draw
// from it.
void BuildBonus(CollectionList& list, CollectionContext& context, const BuildRequest& request, const StyleInfo& style) {
  SongTable& table = *context.table;
  Settings& settings = *context.settings;
  LogWrite("Extra stage...\n");
  // With maxStage 3, stage 4 gives 0 for the first extra stage and stage 5 gives 1; the clamp
  // keeps later stages on 1.
  const int k = std::clamp(request.stage - settings.maxStage - 1, 0, 1);
  std::vector<CourseEntry>* course = context.bonusCourses[static_cast<std::size_t>(k)];
  Collection bonus;
  bonus.name = "Bonus";
  // The choices are copied out first, because MoveIntoBonus erases from the very vectors this loop
  // walks.
  std::vector<std::pair<int, ForcedChoice>> chosen;
  for (const Collection& c : list.collections) {
    for (std::size_t i = 0; i < c.songs.size(); ++i) {
      if (table.songs[static_cast<std::size_t>(c.songs[i])].selectable) chosen.emplace_back(c.songs[i], c.forced[i]);
    }
  }
  for (const auto& [song, forced] : chosen) MoveIntoBonus(list, bonus, song, forced);
  // Takes the entry by value, since it sets the style selector to the current style and the course
  // itself must stay unchanged.
  auto addPick = [&](CourseEntry entry, bool secondExtra) {
    entry.styleFactor = static_cast<std::uint8_t>(StyleSelector(style.panels));
    RandomPick pick = pickRandomSong(list, context, entry);
    if (pick.collection < 0) return;
    // The pick holds positions, which MoveIntoBonus shifts when it erases, so the song index has
    // to be read before the move.
    const int song = list.collections[static_cast<std::size_t>(pick.collection)].songs[static_cast<std::size_t>(pick.songIndex)];
    ForcedChoice forced = ForcedFrom(entry, pick.difficulty);
    // Written after ForcedFrom, so these bytes replace the entry's own modifiers in slots 5 and 8.
    if (secondExtra) {
      forced[6] = 1;
      forced[9] = 2;
    }
    MoveIntoBonus(list, bonus, song, forced);
    Song& picked = table.songs[static_cast<std::size_t>(song)];
    picked.titleColour = static_cast<std::int32_t>(kBonusRed);
    picked.selectable = 1;
  };
  if (course) {
    for (const CourseEntry& entry : *course) {
      if (entry.random) addPick(entry, false);
    }
  }
  if (bonus.songs.empty()) {
    // The default bonus entry: any song with a chart of any rating.
    CourseEntry fallback;
    fallback.random = true;
    fallback.levelMin = 1;
    fallback.levelMax = 99;
    const int picks = k == 0 ? 3 : 1;
    for (int i = 0; i < picks; ++i) addPick(fallback, k == 1);
  }
  list.collections.push_back(std::move(bonus));
  settings.folderIndex = list.Count() - 1;
  list.currentItem = 0;
  Collection& added = list.collections.back();
  // With a single extra stage one song, drawn at random, stays selectable, and the cursor is put
  // on it. The others remain in the list but can't be chosen.
  if (settings.extraStages == 1 && !added.songs.empty()) {
    const int keep = RandomBelow(context, added.Count());
    for (int i = 0; i < added.Count(); ++i) {
      table.songs[static_cast<std::size_t>(added.songs[static_cast<std::size_t>(i)])].selectable = i == keep ? 1 : 0;
    }
    list.currentItem = keep;
  }
}

// Runs last, since -1 is no valid table index and the marking and sorting steps don't check for
// it. Appending at the end also leaves settings.folderIndex pointing at the same collection.
void AddRoulette(CollectionList& list, int method) {
  Collection roulette;
  roulette.name = "ROULETTE";
  roulette.folderState = kFolderClosed;
  AddSong(roulette, -1);
  list.collections.push_back(roulette);
  if (method >= kSortAllMusicSeparated && method <= kSortBpm) {
    Collection folder;
    folder.name = "ROULETTE (Folder)";
    AddSong(folder, -1);
    list.collections.push_back(folder);
  }
}

}  // namespace

// Symbols and bytes outside ASCII fall under "?", as does an empty text: "angel" gives 'A', "7th"
// gives '7'.
char SortLetter(std::string_view text) {
  if (text.empty()) return '?';
  char c = text[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  return '?';
}

double DifficultyKey(const Song& song, int styleBase, int countedRatings, int defaultDifficulty) {
  int d = defaultDifficulty;
  // Moves on to the next rating, wrapping round, while the current one is zero. With three counted
  // ratings {5, 0, 0} and default 2, d goes from 2 to 0 and stops there. A song with no rating
  // ends the loop after countedRatings steps, and min keeps the index inside the array.
  for (int tries = 0; tries < countedRatings && song.feet[static_cast<std::size_t>(std::min(styleBase + d, kFeetRatings - 1))] == 0; ++tries) {
    d = (d + 1) % countedRatings;
  }
  const int index = std::min(styleBase + d, kFeetRatings - 1);
  const double b = (4.0 * song.bpm + song.maxBpm + song.minBpm) / 6.0;
  // Tempo factor: 1.0 at a weighted BPM of 150, growing with the distance either way. A steady 180
  // gives 1.03, and the cap of 120 limits it to 1.12.
  const double f = 1.0 + std::min(std::fabs(b - 150.0), 120.0) / 1000.0;
  // A foot weighs 1000, while one radar value adds at most 120 * 1.12 = 134.4, so the rating leads
  // and the radar orders songs within it.
  double key = song.feet[static_cast<std::size_t>(index)] * 1000.0;
  for (int r = 0; r < kRadarValues; ++r) {
    const double value = std::min(song.radar[static_cast<std::size_t>(index)][static_cast<std::size_t>(r)], 120.0);
    // Radar value 3 is added as it is, without the tempo factor.
    key += r == 3 ? value : value * f;
  }
  return key;
}

void BuildCollections(CollectionList& list, CollectionContext& context, const BuildRequest& request) {
  SongTable& table = *context.table;
  Settings& settings = *context.settings;
  const std::string openFolder = FirstLine(request.openFolder);
  const StyleInfo style = StyleOf(context.player1Panels);
  const bool extra = IsExtraStage(settings, request);
  const bool checkCharts = request.mode != 0;
  const int counted = CountedRatings(context, style, extra);
  // An extra stage always uses the plain All Music list. Otherwise the clamp keeps the stored
  // method within the SortMethod values.
  const int method = extra ? kSortAllMusic : std::clamp<int>(context.runTime->currentSortMethod, 0, 6);
  const bool byFolder = settings.sortBy == 1;

  LinkRecords(table, context);
  ApplyFolderColours(table, context);
  const Positioning pos = Remember(list, settings, request, method, context);

  list.collections.clear();
  list.caption = Caption(method, byFolder);
  MakeEmptyCollections(list, table, method, byFolder, openFolder);
  if (list.Count() == 0) settings.folderIndex = 0;
  else settings.folderIndex = ((settings.folderIndex % list.Count()) + list.Count()) % list.Count();

  const std::vector<CourseEntry>* bonusCourse =
      extra ? context.bonusCourses[static_cast<std::size_t>(std::clamp(request.stage - settings.maxStage - 1, 0, 1))] : nullptr;
  FillCollections(list, table, method, byFolder, style, counted, checkCharts, bonusCourse);
  MarkListedSelectable(list, table);
  if (extra) MarkBonusSongs(list, table, bonusCourse);
  // Only these two methods need a second sort; the Player's Best order was already made while
  // filling.
  if (checkCharts && (method == kSortDifficulty || method == kSortBpm)) {
    SortCollections(list, table, method, style, counted, settings.defaultDifficulty);
  }
  if (!context.folderColours.empty()) {
    for (std::size_t i = 0; i < list.collections.size(); ++i) {
      list.collections[i].colour = context.folderColours[i % context.folderColours.size()];
    }
  }
  if (checkCharts && (method == kSortAllMusicSeparated || method == kSortDifficulty)) RenameWithCounts(list);

  const bool placed = list.Count() > 0 && PlaceCursor(list, settings, pos);
  if (checkCharts) {
    SettleOpenFolders(list, settings, context, request, placed);
    // Remember returned nothing for this case, so the folder at the current index is opened and
    // the cursor put on its first song.
    if (method == kSortAllMusicSeparated && context.player1Collection.empty() && list.Count() > 0) {
      list.currentItem = 0;
      list.collections[static_cast<std::size_t>(settings.folderIndex)].folderState = kFolderOpen;
    }
  } else if (!placed) {
    list.currentItem = method == kSortAllMusic ? 0 : list.currentItem;
  }
  if (pos.kind == Positioning::kNone && method == kSortAllMusic) list.currentItem = 0;

  // Comes after the cursor has settled, because BuildBonus moves it to the new collection.
  if (checkCharts && extra) BuildBonus(list, context, request, style);
  if (checkCharts && !extra) AddRoulette(list, method);
  if (method >= kSortBpm && !list.collections.empty()) list.collections.front().folderState = kNotFolder;

  list.totalEntries = 0;
  for (const Collection& c : list.collections) list.totalEntries += c.Count();
}

// Counts the songs that fit, then draws until one is accepted. A returned collection of -1 means
// no pick, and callers must test it before using the positions. The accepted song is marked
// pickedByCourse so that later picks avoid it.
RandomPick pickRandomSong(CollectionList& list, CollectionContext& context, const CourseEntry& entry) {
  SongTable& table = *context.table;
  const int selector = entry.styleFactor;
  static constexpr int kBits[kPlayStyleCount] = {1, 2, 4};
  auto feet = [](const Song& song, int style, int d) {
    return song.feet[static_cast<std::size_t>(FeetIndex(kPlayStylePanels[style], d))];
  };
  // The test for a rating above zero keeps out missing charts even if levelMin is 0.
  auto inRange = [&](int rating) { return rating > 0 && rating >= entry.levelMin && rating <= entry.levelMax; };
  auto candidate = [&](const Song& song) {
    for (int s = 0; s < kPlayStyleCount; ++s) {
      if (!(selector & kBits[s])) continue;
      for (int d = 0; d < kPlayStyleDifficulties[s]; ++d) {
        if (inRange(feet(song, s, d))) return true;
      }
    }
    return false;
  };
  int candidates = 0, fresh = 0, total = 0;
  for (const Collection& c : list.collections) {
    for (int song : c.songs) {
      if (song < 0) continue;
      ++total;
      if (candidate(table.songs[static_cast<std::size_t>(song)])) {
        ++candidates;
        if (!table.songs[static_cast<std::size_t>(song)].pickedByCourse) ++fresh;
      }
    }
  }
  // Every fitting song has been picked before, so their marks are cleared and they may come again.
  // Otherwise each draw of them would be refused below.
  if (candidates > 0 && fresh == 0) {
    for (Song& song : table.songs) {
      if (candidate(song)) song.pickedByCourse = 0;
    }
  }
  RandomPick pick;
  if (total == 0) return pick;
  int entries = 0;
  // Roulette entries are counted too, so that a drawn position agrees with the collection sizes
  // subtracted below.
  for (const Collection& c : list.collections) entries += c.Count();
  // A library where nothing fits must not hang the caller: give up after
  // enough draws.
  for (int attempt = 0; attempt < kMaxPickAttempts; ++attempt) {
    int r = RandomBelow(context, entries);
    int ci = 0;
    // Turns a position in the whole list into a collection. With sizes 3 and 5, r = 4 lands in the
    // second, so larger collections are drawn more often. The item inside is then drawn anew.
    while (ci < list.Count() && r >= list.collections[static_cast<std::size_t>(ci)].Count()) {
      r -= list.collections[static_cast<std::size_t>(ci)].Count();
      ++ci;
    }
    if (ci >= list.Count()) continue;
    const Collection& c = list.collections[static_cast<std::size_t>(ci)];
    const int item = RandomBelow(context, c.Count());
    const int songIndex = c.songs[static_cast<std::size_t>(item)];
    if (songIndex < 0) continue;
    int style = RandomBelow(context, 3);
    if (selector == 1) style = 0;
    else if (selector == 2) style = 1;
    else if (selector == 4) style = 2;
    else if ((selector == 3 && style == 2) || (selector == 5 && style == 1) || (selector == 6 && style == 0)) continue;
    Song& song = table.songs[static_cast<std::size_t>(songIndex)];
    if (song.pickedByCourse) continue;
    int difficulty = -1;
    if (candidates > 0) {
      std::vector<int> order;
      for (int d = 0; d < kPlayStyleDifficulties[style]; ++d) order.push_back(d);
      // Tries the difficulties in random order, each at most once. If none fits in this style,
      // difficulty stays -1 and another song is drawn.
      while (!order.empty()) {
        const int at = RandomBelow(context, static_cast<int>(order.size()));
        const int d = order[static_cast<std::size_t>(at)];
        order.erase(order.begin() + at);
        if (inRange(feet(song, style, d))) {
          difficulty = d;
          break;
        }
      }
    } else {
      // No listed song fits the range, so the range is ignored and the first chart found in this
      // fixed order is taken.
      for (int d : {kAnother, kBasic, kManiac}) {
        if (feet(song, style, d) > 0) {
          difficulty = d;
          break;
        }
      }
    }
    if (difficulty < 0) continue;
    song.pickedByCourse = 1;
    pick.collection = ci;
    pick.songIndex = item;
    pick.style = style;
    pick.difficulty = difficulty;
    return pick;
  }
  LogPrintf("No song could be picked for a random course entry (levels %d..%d)\n", entry.levelMin, entry.levelMax);
  return pick;
}

int PlayersBestMedal(const Song& song, int panels, int item) {
  if (item < 0 || item >= 3 || song.systemRecord == nullptr) return 0;
  const StyleInfo style = StyleOf(panels);
  return song.systemRecord->playCounters[static_cast<std::size_t>(style.recordStyle)] > 0 ? item + 1 : 0;
}

}  // namespace kv
