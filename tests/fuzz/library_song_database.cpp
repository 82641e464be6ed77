// Fuzzes the song database reader: an arbitrary kvr2.sng is opened (or
// rebuilt), walked record by record and closed without a crash; every live
// record it lists has a key in order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/song_database.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kv::fuzz::WriteInput("kvr2.sng", data, size);
  kv::SongDatabase db;
  if (!db.open(path)) return 0;
  std::string previous;
  for (bool more = db.first(); more; more = db.next()) {
    if (kv::CompareKeys(previous, db.CurrentKey()) > 0) __builtin_trap();
    previous = db.CurrentKey();
  }
  db.close();
  return 0;
}
