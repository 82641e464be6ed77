/*
 * Gathers the library's course names and song keys, in library order, and passes them on to attach
 * a profile's records.
 */
#include "screens/profile_records.h"

#include <string>

#include "library/game_library.h"

namespace kv {

int AttachGameProfileRecords(Profile& profile, const GameLibrary& library, std::vector<int>* courseEntries) {
  std::vector<std::string> courseNames;
  for (const Course& course : library.courses.courses) courseNames.push_back(course.name);
  std::vector<std::string> songKeys;
  // A song's key is its group and folder joined by a backslash.
  for (const Song& song : library.table.songs) songKeys.push_back(song.group + "\\" + song.folder);
  return AttachProfileRecords(profile, library.systemRecords, courseNames, songKeys, courseEntries);
}

}  // namespace kv
