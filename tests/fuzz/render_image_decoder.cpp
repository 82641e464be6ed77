// Fuzzes the image decoding as the game calls it: the size query of the
// folder scan, the header read and the full decode, on a file named by the
// first byte as PNG, JPEG or BMP.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/image_loading.h"
#include "render/sprite.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"image.png", "image.jpg", "image.bmp"};
  const char* name = kNames[size > 0 ? data[0] % 3 : 0];
  const std::string path = kv::fuzz::WriteInput(name, data, size);
  int width = 0, height = 0;
  if (kv::GetImageFileSize(path, width, height) && (width < 0 || height < 0)) __builtin_trap();
  kv::BitmapPtr header = kv::DecodeImageHeader(path);
  kv::BitmapPtr image = kv::DecodeImage(path);
  kv::BitmapPtr png = kv::DecodePng(path);
  return 0;
}
