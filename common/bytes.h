/*
 * Stores integers, doubles and fixed-width texts as little-endian bytes in a span the caller owns,
 * and reads them back. Both classes keep a cursor that a read or write moves by the full width of
 * the field, while At places it freely to skip gaps. The span is checked byte by byte: past its
 * end writes are dropped and reads give zero, yet the cursor still advances and no error is
 * reported.
 */
#pragma once
// Little-endian reading and writing of stored records, one field at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kv {

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> out) : out_(out) {}
  void At(std::size_t offset) { pos_ = offset; }
  void U8(std::uint8_t v) { Put(v, 1); }
  void U16(std::uint16_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); }
  void I64(std::int64_t v) { Put(static_cast<std::uint64_t>(v), 8); }
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put(bits, 8);
  }
  // A zero-terminated text field of width bytes (always terminated).
  void Text(std::string_view text, std::size_t width) {
    // The last byte is zero even when the text is too long: at width 4, "ABCDE" is stored as A, B,
    // C, 0.
    for (std::size_t i = 0; i < width; ++i) {
      std::uint8_t c = (i + 1 < width && i < text.size()) ? static_cast<std::uint8_t>(text[i]) : 0;
      if (pos_ + i < out_.size()) out_[pos_ + i] = c;
    }
    pos_ += width;
  }
  void Raw(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) U8(b);
  }
  std::size_t Position() const { return pos_; }

 private:
  void Put(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) {
      // Lowest byte first: 0x1234 goes out as 0x34, then 0x12.
      if (pos_ < out_.size()) out_[pos_] = static_cast<std::uint8_t>(v >> (8 * i));
      ++pos_;
    }
  }
  std::span<std::uint8_t> out_;
  std::size_t pos_ = 0;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
  void At(std::size_t offset) { pos_ = offset; }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Get(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Get(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Get(4)); }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(4))); }
  std::int64_t I64() { return static_cast<std::int64_t>(Get(8)); }
  double F64() {
    std::uint64_t bits = Get(8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Reads a text field of width bytes; stops at the first NUL.
  std::string_view Text(std::size_t width) {
    // The view points into the input bytes, so it must not outlive them. Clamping both ends makes
    // a field past the end come out empty.
    std::size_t start = pos_ < in_.size() ? pos_ : in_.size();
    std::size_t end = pos_ + width < in_.size() ? pos_ + width : in_.size();
    std::size_t n = 0;
    while (start + n < end && in_[start + n] != 0) ++n;
    pos_ += width;
    return {reinterpret_cast<const char*>(in_.data()) + start, n};
  }
  std::size_t Position() const { return pos_; }

 private:
  std::uint64_t Get(int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      // The cast comes before the shift because a byte promotes only to int, too narrow for the
      // shifts of an 8-byte value.
      if (pos_ < in_.size()) v |= static_cast<std::uint64_t>(in_[pos_]) << (8 * i);
      ++pos_;
    }
    return v;
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

}  // namespace kv
