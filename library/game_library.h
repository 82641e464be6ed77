#pragma once
// The game's one song library: the song table, the collection list and the
// context their builds read, the system records, the courses, the profiles
// and the songs' images. The game makes one and hands it (or the parts a
// caller needs) down; the collection context points into it, so it stays
// where it was made.
#include <array>

#include "common/random_source.h"
#include "library/collections.h"
#include "library/courses.h"
#include "library/profiles.h"
#include "library/records.h"
#include "library/song_images.h"
#include "library/song_table.h"

namespace kv {

struct GameLibrary {
  // The collection context starts with table and systemRecords pointing at
  // the members below, settings, runTime and random at the game's. Screens
  // set the player fields before a build.
  GameLibrary(Settings& settings, RunTimeSettings& runTime, RandomSource& random);
  GameLibrary(const GameLibrary&) = delete;
  GameLibrary& operator=(const GameLibrary&) = delete;

  SongTable table;
  RecordsSet systemRecords;
  CollectionList collections;
  CollectionContext context;
  CourseLibrary courses;
  std::vector<Profile> profiles;
  SongImages images;

  // Lets go of everything loaded (the songs' images first, since the songs
  // point into them); the context keeps its links and settings.
  void Release();
};

// BuildCollections over the library's list and context.
void RebuildCollections(GameLibrary& library, const BuildRequest& request = BuildRequest{});
// loadTable of the library's table with its system records (rebuilding the
// collections where it needs to). Returns the number of songs.
int LoadLibrarySongTable(GameLibrary& library);
// SINGLE, DOUBLE, SOLO: available when some song has a positive sum of its
// BASIC, ANOTHER and MANIAC ratings in that style.
std::array<bool, 3> AvailableModes(const SongTable& table);

}  // namespace kv
