// Fuzzes the records file reader (kvr2.rec, kvr2-user.rec): whatever it
// takes encodes and reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "library/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kv::RecordEntry> entries;
  if (!kv::DecodeRecordsFile(std::span(data, size), entries)) return 0;
  kv::RecordsSet set;
  set.entries = entries;
  const std::vector<std::uint8_t> bytes = kv::EncodeRecordsFile(set);
  std::vector<kv::RecordEntry> again;
  if (!kv::DecodeRecordsFile(bytes, again) || again.size() != entries.size()) __builtin_trap();
  kv::RecordsSet second;
  second.entries = again;
  if (kv::EncodeRecordsFile(second) != bytes) __builtin_trap();
  return 0;
}
