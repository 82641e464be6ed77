#pragma once
// A whole file mapped read-only into memory: the song database is read this
// way, so that a large library's records are neither copied nor zero-filled
// before the scan looks at them, and only the pages it touches are read.
#include <cstdint>
#include <span>
#include <string>

namespace kv {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False (and nothing mapped) when the file cannot be opened or mapped; an
  // empty file maps as no bytes.
  bool Open(const std::string& path);
  void Close();
  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kv
