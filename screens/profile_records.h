#pragma once
// A chosen profile's records, made ready for the game's library: loaded,
// with an entry for every course and song.
#include <vector>

namespace kv {

struct GameLibrary;
struct Profile;

// AttachProfileRecords with the library's courses, songs and system records.
// courseEntries (when given) receives, per course of the course list, its
// entry index.
int AttachGameProfileRecords(Profile& profile, const GameLibrary& library, std::vector<int>* courseEntries = nullptr);

}  // namespace kv
