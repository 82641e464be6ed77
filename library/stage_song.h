#pragma once
// Which song a stage plays: the test song, the one under song select's
// cursor, or the demo's random pick.
#include <functional>

#include "library/collections.h"
#include "library/song_table.h"

namespace kv {

// In test play the test song (the table's first); otherwise the song under
// the collection list's cursor in collection `folder` (song select leaves
// the cursor on the chosen song). Null when there is none.
Song* CurrentSong(SongTable& table, const CollectionList& list, int folder, bool testPlay);

struct DemoPick {
  Song* song = nullptr;  // null: no playable song was found
  int difficulty = -1;   // BASIC, ANOTHER or MANIAC
  int footRating = 0;
  bool battle = false;   // both players play the battle chart
};

// The demo's song: a random collection and a random song in it; half the
// time its battle chart when it has one, else the first of BASIC, ANOTHER
// and MANIAC (SINGLE) that it has. A song with neither is drawn again, up to
// 64 draws. randomBelow(n) gives 0..n-1.
DemoPick PickDemoSong(SongTable& table, const CollectionList& list, const std::function<int(int n)>& randomBelow);

}  // namespace kv
