#pragma once
// The game's one song library: the song table, the collection list and what
// their builds need, wired to the game's settings and system records.
#include <array>

#include "library/collections.h"
#include "library/song_table.h"

namespace kv {

// table = GameSongTable(), records = SystemRecords(); the game points
// settings, runTime and random at its own before a build. Screens set the
// player fields before a build.
CollectionContext& GameCollectionContext();
// BuildCollections over the game's list and context.
void RebuildCollections(const BuildRequest& request = BuildRequest{});
// loadTable of the game's table (rebuilding the collections where it needs
// to). Returns the number of songs.
int LoadGameSongTable();
// SINGLE, DOUBLE, SOLO: available when some song has a positive sum of its
// BASIC, ANOTHER and MANIAC ratings in that style.
std::array<bool, 3> AvailableModes(const SongTable& table);

}  // namespace kv
