#pragma once
// MD5 message digest (RFC 1321), used to check that a song's music file is
// the one its step file was written against.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class Md5 {
 public:
  Md5();
  void Update(const void* data, std::size_t length);
  // The 16-byte digest; the object must not be updated afterwards.
  std::array<std::uint8_t, 16> Finish();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 4> state_;
  std::uint64_t bitCount_ = 0;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
};

// 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::array<std::uint8_t, 16>& digest);
std::string Md5OfBytes(const void* data, std::size_t length);
inline std::string Md5OfText(std::string_view text) { return Md5OfBytes(text.data(), text.size()); }
// Digest of a whole file; empty when it cannot be read.
std::string Md5OfFile(const std::string& path);

}  // namespace kv
