/*
 * Reads an image's width and height from the first bytes of a PNG, BMP or JPEG file without
 * decoding it. ReadImageHeaderSize picks the parser by format, and each parser checks the header's
 * structure before passing the sizes to Plausible. The results are written only there, so a return
 * of false leaves the caller's width and height unchanged.
 */
#include "render/image_size.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <fstream>
#include <span>

namespace kv {
namespace {

// PNG and JPEG store numbers with the high byte first, BMP with the low byte first, hence the two
// sets of readers.
std::uint32_t Big32(std::span<const std::uint8_t> b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}
std::uint32_t Big16(std::span<const std::uint8_t> b) { return (std::uint32_t{b[0]} << 8) | b[1]; }
std::uint32_t Little32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}
std::uint32_t Little16(std::span<const std::uint8_t> b) { return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8); }

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    // The subtraction turns the low bit into a mask of all ones or all zeros, so the polynomial is
    // applied only when that bit is set.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A file that ends early counts as a failure, even if some bytes were read.
template <std::size_t N>
bool ReadExactly(std::ifstream& in, std::array<std::uint8_t, N>& out) {
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(N));
  return static_cast<std::size_t>(in.gcount()) == N;
}

// The upper limit of 2^24 also guarantees that both values fit an int.
bool Plausible(std::uint32_t w, std::uint32_t h, int& width, int& height) {
  constexpr std::uint32_t kLargest = 1u << 24;
  if (w == 0 || h == 0 || w > kLargest || h > kLargest) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Signature, then the IHDR chunk (length 13), checked by its CRC.
bool PngSize(std::ifstream& in, int& width, int& height) {
  // 33 bytes are the signature (8), chunk length (4), type (4), data (13) and CRC (4).
  std::array<std::uint8_t, 33> b{};
  if (!ReadExactly(in, b)) return false;
  constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!std::equal(kSignature.begin(), kSignature.end(), b.begin())) return false;
  const std::span<const std::uint8_t> all(b);
  if (Big32(all.subspan(8, 4)) != 13 || Big32(all.subspan(12, 4)) != 0x49484452u) return false;  // "IHDR"
  // The CRC covers the type and the data, 4 + 13 = 17 bytes from offset 12, but not the length
  // before them.
  if (Crc32(all.subspan(12, 17)) != Big32(all.subspan(29, 4))) return false;
  return Plausible(Big32(all.subspan(16, 4)), Big32(all.subspan(20, 4)), width, height);
}

// File header, then the info header: the old 12-byte form with 16-bit
// sizes or the later forms with 32-bit ones (a negative height is a
// top-down image).
bool BmpSize(std::ifstream& in, int& width, int& height) {
  // The 14-byte file header and the first 16 bytes of the info header, enough to reach the bit
  // count at offset 28.
  std::array<std::uint8_t, 30> b{};
  if (!ReadExactly(in, b) || b[0] != 'B' || b[1] != 'M') return false;
  const std::span<const std::uint8_t> all(b);
  const std::uint32_t infoSize = Little32(all.subspan(14, 4));
  std::uint32_t w = 0, h = 0, planes = 0, bits = 0;
  // In this form the fields are two bytes wide, so planes and bits sit four bytes earlier than in
  // the later ones.
  if (infoSize == 12) {
    w = Little16(all.subspan(18, 2));
    h = Little16(all.subspan(20, 2));
    planes = Little16(all.subspan(22, 2));
    bits = Little16(all.subspan(24, 2));
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    const auto signedWidth = static_cast<std::int32_t>(Little32(all.subspan(18, 4)));
    const auto signedHeight = static_cast<std::int32_t>(Little32(all.subspan(22, 4)));
    // INT32_MIN has no positive counterpart, so negating it below would overflow.
    if (signedWidth <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) return false;
    w = static_cast<std::uint32_t>(signedWidth);
    // A stored height of -600 gives 600.
    h = static_cast<std::uint32_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    planes = Little16(all.subspan(26, 2));
    bits = Little16(all.subspan(28, 2));
  } else {
    return false;
  }
  if (planes != 1) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  return Plausible(w, h, width, height);
}

// Walks the markers up to the first frame header (SOF0..SOF15 but for the
// table markers DHT, JPG and DAC); the scan data or the end come too early.
bool JpegSize(std::ifstream& in, int& width, int& height) {
  std::array<std::uint8_t, 2> soi{};
  if (!ReadExactly(in, soi) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
  // The bound ends the walk on a file that strings together endless small segments.
  for (int segments = 0; segments < 1024; ++segments) {
    std::array<std::uint8_t, 2> marker{};
    if (!ReadExactly(in, marker) || marker[0] != 0xFF) return false;
    while (marker[1] == 0xFF) {  // fill bytes
      std::array<std::uint8_t, 1> next{};
      if (!ReadExactly(in, next)) return false;
      marker[1] = next[0];
    }
    const std::uint8_t m = marker[1];
    // These markers stand alone; reading a length after them would take the next marker's bytes
    // for one.
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;  // no length
    if (m == 0xD9 || m == 0xDA) return false;
    std::array<std::uint8_t, 2> lengthBytes{};
    if (!ReadExactly(in, lengthBytes)) return false;
    const std::uint32_t length = Big16(lengthBytes);
    // The length includes its own two bytes, so a smaller value cannot be valid and would make the
    // skip below wrap around.
    if (length < 2) return false;
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      std::array<std::uint8_t, 5> f{};  // precision, height, width
      // 7 is the two length bytes plus the five read here.
      if (length < 7 || !ReadExactly(in, f)) return false;
      const std::span<const std::uint8_t> all(f);
      // The frame header stores the height before the width, at offsets 1 and 3.
      return Plausible(Big16(all.subspan(3, 2)), Big16(all.subspan(1, 2)), width, height);
    }
    // A segment of length 16 has 14 bytes left to skip. Seeking past the end need not fail by
    // itself; the next marker read then does.
    in.seekg(static_cast<std::streamoff>(length - 2), std::ios::cur);
    if (!in) return false;
  }
  return false;
}

}  // namespace

bool ReadImageHeaderSize(const std::string& path, ImageFormat format, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  switch (format) {
    case ImageFormat::kPng: return PngSize(in, width, height);
    case ImageFormat::kBmp: return BmpSize(in, width, height);
    case ImageFormat::kJpeg: return JpegSize(in, width, height);
    case ImageFormat::kNone: break;
  }
  return false;
}

}  // namespace kv
