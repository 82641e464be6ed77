#pragma once
// What a pack song (.sm or .ssc) says that the stored Song record has no
// field for. It lives in the pack side file (library/pack_song_file.h) and
// rides along with the song in memory.
#include <cstddef>
#include <string>

namespace kv {

// The longest text kept (bytes of UTF-8, cut between characters).
inline constexpr std::size_t kPackTextWidth = 1024;

struct PackSongText {
  std::string subtitle;
  std::string titleTranslit;
  std::string subtitleTranslit;
  std::string artistTranslit;
  std::string displayBpm;  // "#DISPLAYBPM:" as written: "*", "a", "a:b" or empty
  bool selectable = true;  // false: left out of song select (a course still plays it)

  bool operator==(const PackSongText&) const = default;
};

}  // namespace kv
