#include "common/md5.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kv {
namespace {

struct Md5Case {
  const char* text;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Md5Case kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcTestSuite) {
  for (const Md5Case& c : kRfcSuite) EXPECT_EQ(Md5OfText(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseUpdatesGiveTheSameDigestAsOneUpdate) {
  // Lengths around the 56- and 64-byte padding boundaries.
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    std::string data(length, '\0');
    // The byte pattern repeats only after 256 bytes, so neighbouring 64-byte blocks differ and a
    // skipped or repeated block would change the digest.
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 7 + 3);
    Md5 pieces;
    // Pieces of 13 bytes do not line up with 64-byte blocks: at length 65 the fifth piece covers
    // bytes 52 to 64 and crosses the boundary. The minimum shortens the last piece.
    for (std::size_t i = 0; i < length; i += 13) pieces.Update(data.data() + i, std::min<std::size_t>(13, length - i));
    EXPECT_EQ(Md5Hex(pieces.Finish()), Md5OfText(data)) << length;
  }
}

TEST(Md5, FileDigestAndMissingFile) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("kv_md5_test_" + std::to_string(::getpid()) + ".bin");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("message digest", f);
    std::fclose(f);
  }
  EXPECT_EQ(Md5OfFile(path.string()), "f96b697d7cb7938d525a2f31aaf161d0");
  std::filesystem::remove(path);
  EXPECT_EQ(Md5OfFile(path.string()), "");
}

}  // namespace
}  // namespace kv
