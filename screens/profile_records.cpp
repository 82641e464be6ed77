/*
 * Gives AttachProfileRecords the course names and the songs' "group\folder" keys, both in table
 * order, so courses and songs must be loaded before the call.
 */
#include "screens/profile_records.h"

#include <string>

#include "library/courses.h"
#include "library/profiles.h"
#include "library/song_table.h"

namespace kv {

int AttachGameProfileRecords(Profile& profile, std::vector<int>* courseEntries) {
  std::vector<std::string> courseNames;
  for (const Course& course : GameCourses().courses) courseNames.push_back(course.name);
  std::vector<std::string> songKeys;
  for (const Song& song : GameSongTable().songs) songKeys.push_back(song.group + "\\" + song.folder);
  return AttachProfileRecords(profile, courseNames, songKeys, courseEntries);
}

}  // namespace kv
