// Fuzzes the course file reader over arbitrary course file text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/course_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Every song named "S" of group "G" exists, so fixed entries are kept too.
  auto find = [](std::string_view group, std::string_view song) {
    return group == "G" && song == "S" ? kv::CourseSongMatch{0, 0, 0} : kv::CourseSongMatch{};
  };
  kv::Course course;
  const int result = kv::ParseCourseText(text, course, find, 1);
  if (result != (course.entries.empty() ? 0 : 1)) __builtin_trap();
  if (course.EntryCount() > kv::kMaxCourseEntries || course.name.size() > kv::kCourseNameWidth) __builtin_trap();
  if (course.lives < 1 || course.lives > kv::kMaxCourseLives) __builtin_trap();
  if (course.comboMode < 1 || course.comboMode > 2) __builtin_trap();
  for (const kv::CourseEntry& e : course.entries) {
    if (e.levelMin < 1 || e.levelMax > 99 || e.levelMin > e.levelMax || e.difficulty > 3) __builtin_trap();
    if (e.randomModifiers > 7 || (!e.random && e.song != 0)) __builtin_trap();
  }
  (void)course.KindText();
  return 0;
}
