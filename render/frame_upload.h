#pragma once
// Writing whole frames of 0xAARRGGBB pixels into a created Sprite (the
// movie and plug-in frames): one pass, no allocation.
#include <cstdint>

#include "render/sprite.h"

namespace kv {

// Copies width x height pixels (rows top first, rowLength pixels apart) into
// the sprite's image, each or'ed with orMask (0xFF000000 makes them opaque).
// The sizes must match the image. 1 on success, 0 when the sprite is not a
// 32- or 24-bit image of that size or cannot be locked.
int UploadArgbFrame(Sprite& sprite, const std::uint32_t* pixels, int width, int height, int rowLength,
                    std::uint32_t orMask);

}  // namespace kv
