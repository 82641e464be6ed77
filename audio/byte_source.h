#pragma once
// Where a decoder reads its file bytes from: a file on disk or a memory image.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes; returns the bytes read (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // whence as fseek (SEEK_SET, SEEK_CUR, SEEK_END); returns the new offset or -1.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t Tell() const = 0;
  virtual std::int64_t Size() const = 0;
};

// nullptr when the file cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
std::unique_ptr<ByteSource> OpenMemorySource(std::shared_ptr<const std::vector<std::uint8_t>> image);

}  // namespace kv
