// Image sizes read from the file headers agree with the decoder's on images
// the decoder wrote, and headers that are cut short or damaged are not
// taken (the decoder is then asked instead).
#include "render/image_size.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <vector>

#include "tests/render/render_test_support.h"
#include "render/sprite.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes image files in a scratch folder, byte by byte or through FreeImage, and checks which sizes
// ReadImageHeaderSize returns and which headers it refuses. The byte builders return a whole file
// in memory, which a test may cut or alter before WriteBytes puts it on disk. File names are
// relative, so a ScratchFolder has to be alive before the first write: it sets the working folder
// and removes it with its files at the end.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

// The bytes must exist already, since operator[] neither grows nor checks the vector; bits above
// the sixteenth are dropped by the casts.
void Put16Little(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// A negative height passes through here as two's complement: -96 arrives as 0xFFFFFFA0 and is
// stored as A0 FF FF FF.
void Put32Little(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16Little(b, at, v & 0xFFFF);
  Put16Little(b, at + 2, v >> 16);
}

// A BMP of w x h, 24 bits; the info header of the given size (12 or 40).
Bytes Bmp(int w, int h, std::uint32_t infoSize = 40) {
  // BMP rows are padded to a multiple of four bytes: 90 pixels need 270 bytes, and (270 + 3) & ~3
  // gives 272.
  const int row = (std::abs(w) * 3 + 3) & ~3;
  Bytes b(14 + infoSize + static_cast<std::size_t>(row * std::abs(h)), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32Little(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32Little(b, 10, 14 + infoSize);
  Put32Little(b, 14, infoSize);
  // The 12-byte header has 16-bit sizes, so its planes and depth fields sit at 22 and 24 instead
  // of 26 and 28.
  if (infoSize == 12) {
    Put16Little(b, 18, static_cast<std::uint32_t>(w));
    Put16Little(b, 20, static_cast<std::uint32_t>(h));
    Put16Little(b, 22, 1);
    Put16Little(b, 24, 24);
  } else {
    Put32Little(b, 18, static_cast<std::uint32_t>(w));
    Put32Little(b, 22, static_cast<std::uint32_t>(h));
    Put16Little(b, 26, 1);
    Put16Little(b, 28, 24);
  }
  return b;
}

// SOI, an APP1 segment of `appBytes`, fill bytes, a frame header of the
// given marker, then the scan.
Bytes Jpeg(int w, int h, std::uint8_t frameMarker = 0xC0, std::size_t appBytes = 3000, bool scanFirst = false) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE1};
  // The segment length counts its own two bytes but not the marker: 3000 bytes of content give
  // 3002, stored high byte first as 0B BA.
  b.push_back(static_cast<std::uint8_t>((appBytes + 2) >> 8));
  b.push_back(static_cast<std::uint8_t>(appBytes + 2));
  b.insert(b.end(), appBytes, 0xFF);  // marker-like bytes inside a segment are skipped
  if (scanFirst) b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02});
  // Two fill bytes come before the marker. The length 0x11 is 17: two for itself, one for the
  // precision, two each for height and width, one for the component count and the nine bytes added
  // below. Height comes first, so 640 x 360 is stored as 01 68 02 80.
  b.insert(b.end(), {0xFF, 0xFF, 0xFF, frameMarker, 0x00, 0x11, 0x08, static_cast<std::uint8_t>(h >> 8),
                     static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 3});
  b.insert(b.end(), 9, 0x11);
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return b;
}

TEST(ImageHeaderSize, AgreesWithTheDecoderOnImagesItWrote) {
  test::ScratchFolder folder("header-size");
  struct Case {
    const char* file;
    FREE_IMAGE_FORMAT format;
    ImageFormat ours;
    int bpp;
  } kinds[] = {
      {"a.png", FIF_PNG, ImageFormat::kPng, 24},
      {"b.png", FIF_PNG, ImageFormat::kPng, 32},
      {"c.bmp", FIF_BMP, ImageFormat::kBmp, 24},
      {"d.jpg", FIF_JPEG, ImageFormat::kJpeg, 24},
  };
  // The unequal pairs would show width and height swapped, and sizes above 255 need more than the
  // low byte.
  const std::pair<int, int> sizes[] = {{1, 1}, {90, 90}, {300, 100}, {640, 480}, {257, 3}, {3, 700}};
  for (const Case& kind : kinds) {
    for (auto [w, h] : sizes) {
      FIBITMAP* bitmap = FreeImage_Allocate(w, h, kind.bpp);
      ASSERT_TRUE(FreeImage_Save(kind.format, bitmap, kind.file, 0));
      FreeImage_Unload(bitmap);
      FIBITMAP* header = FreeImage_Load(kind.format, kind.file, FIF_LOAD_NOPIXELS);
      ASSERT_NE(header, nullptr);
      const auto decoded = std::make_tuple(static_cast<int>(FreeImage_GetWidth(header)),
                                           static_cast<int>(FreeImage_GetHeight(header)));
      FreeImage_Unload(header);
      int width = 0, height = 0;
      ASSERT_TRUE(ReadImageHeaderSize(kind.file, kind.ours, width, height)) << kind.file << " " << w << "x" << h;
      EXPECT_EQ(std::make_tuple(width, height), decoded) << kind.file;
      // Without this check, a size that the reader and the decoder both got wrong in the same way
      // would pass.
      EXPECT_EQ(std::make_tuple(width, height), std::make_tuple(w, h)) << kind.file;
    }
  }
}

TEST(ImageHeaderSize, HeadersOfEveryForm) {
  test::ScratchFolder folder("header-forms");
  struct Case {
    const char* name;
    Bytes bytes;
    ImageFormat format;
    bool taken;
    int width, height;
  } cases[] = {
      {"bmp", Bmp(300, 100), ImageFormat::kBmp, true, 300, 100},
      {"top-down bmp", Bmp(128, -96), ImageFormat::kBmp, true, 128, 96},
      {"old bmp header", Bmp(90, 90, 12), ImageFormat::kBmp, true, 90, 90},
      {"bmp of width 0", Bmp(0, 10), ImageFormat::kBmp, false, 0, 0},
      {"bmp cut short", Cut(Bmp(30, 30), 20), ImageFormat::kBmp, false, 0, 0},
      {"jpeg after a long segment", Jpeg(640, 360), ImageFormat::kJpeg, true, 640, 360},
      {"progressive jpeg", Jpeg(256, 80, 0xC2, 10), ImageFormat::kJpeg, true, 256, 80},
      {"jpeg whose scan comes first", Jpeg(64, 64, 0xC0, 10, true), ImageFormat::kJpeg, false, 0, 0},
      {"jpeg table marker only", Jpeg(64, 64, 0xC4, 10), ImageFormat::kJpeg, false, 0, 0},
      {"jpeg cut short", Cut(Jpeg(64, 64), 100), ImageFormat::kJpeg, false, 0, 0},
      {"empty file", Bytes{}, ImageFormat::kPng, false, 0, 0},
      {"bmp read as png", Bmp(90, 90), ImageFormat::kPng, false, 0, 0},
  };
  // The cuts end before the size is complete: 20 bytes of BMP stop halfway through the width at
  // 18, and 100 bytes of JPEG stop within the 3000-byte segment ahead of the frame header.
  for (const Case& c : cases) {
    WriteBytes("image", c.bytes);
    int width = 0, height = 0;
    EXPECT_EQ(ReadImageHeaderSize("image", c.format, width, height), c.taken) << c.name;
    if (c.taken) {
      EXPECT_EQ(std::make_tuple(width, height), std::make_tuple(c.width, c.height)) << c.name;
    }
  }
  int width = 0, height = 0;
  EXPECT_FALSE(ReadImageHeaderSize("missing.png", ImageFormat::kPng, width, height));
}

TEST(ImageHeaderSize, DamagedPngHeadersAreNotTaken) {
  test::ScratchFolder folder("header-png");
  FIBITMAP* bitmap = FreeImage_Allocate(90, 90, 24);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, "good.png", 0));
  FreeImage_Unload(bitmap);
  const Bytes good = ReadBytes("good.png");
  struct Case {
    const char* name;
    std::size_t at;      // byte changed (or the length kept, for cuts)
    bool cut;
  } cases[] = {
      {"signature", 1, false},
      {"chunk type", 13, false},
      {"width under its CRC", 18, false},
      {"CRC", 30, false},
      {"cut in the IHDR chunk", 24, true},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    // Bytes 16 to 23 hold width and height, so a cut at 24 leaves both whole and the chunk still
    // has to be refused. Otherwise one bit is flipped: at 18, the width 90 becomes 0x405A, or
    // 16474, which is possible as a width, so it takes the CRC to give it away.
    if (c.cut) bytes.resize(c.at);
    else bytes[c.at] ^= 0x40;
    WriteBytes("bad.png", bytes);
    int width = 0, height = 0;
    EXPECT_FALSE(ReadImageHeaderSize("bad.png", ImageFormat::kPng, width, height)) << c.name;
  }
  // The size query falls back to the decoder, which refuses them too.
  Bytes cut = good;
  cut.resize(24);
  WriteBytes("cut.png", cut);
  int width = 0, height = 0;
  EXPECT_EQ(GetImageFileSize("cut.png", width, height), 0);
  EXPECT_EQ(GetImageFileSize("good.png", width, height), 1);
  EXPECT_EQ(std::make_tuple(width, height), std::make_tuple(90, 90));
}

}  // namespace
}  // namespace kv
