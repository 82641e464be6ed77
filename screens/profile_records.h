#pragma once
// A chosen profile's records, made ready for the game's library: loaded,
// with an entry for every course and song.
#include <vector>

namespace kv {

struct Profile;

// AttachProfileRecords with the game's courses and songs. courseEntries
// (when given) receives, per course of the course list, its entry index.
int AttachGameProfileRecords(Profile& profile, std::vector<int>* courseEntries = nullptr);

}  // namespace kv
