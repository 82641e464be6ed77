// Fuzzes the song header reader over arbitrary song file text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/display_text.h"
#include "library/kvr_parser.h"

// Parses the input as a song header, checks that both titles fit their widths, then passes the
// display title on to ParseDisplayText, which therefore never gets one longer than
// kHeaderDisplayWidth here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::KVRParser parser;
  parser.collectAuthorNotes(true);
  parser.parseText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.kvr");
  const kv::SongHeader& h = parser.header();
  if (h.title.size() > kv::kHeaderTitleWidth || h.displayTitle.size() > kv::kHeaderDisplayWidth) __builtin_trap();
  (void)parser.sampleStartMs();
  kv::ParseDisplayText(h.displayTitle, "Songs/Group/Song");
  return 0;
}
