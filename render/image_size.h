#pragma once
// An image's width and height read straight from its file header (PNG's
// IHDR chunk, the BMP info header, a JPEG frame header), without the
// decoder: the song scan sizes every banner and background of a library.
#include <string>

#include "render/image_loading.h"

namespace kv {

// True with the size when the header of the given format is whole and
// plausible; false otherwise (callers then ask the decoder).
bool ReadImageHeaderSize(const std::string& path, ImageFormat format, int& width, int& height);

}  // namespace kv
