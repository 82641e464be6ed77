#pragma once
// Shared by the kvrtool commands that draw a screen on the dummy video
// driver: saving the screen as a PNG and naming menu buttons.
#include <FreeImage.h>
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "input/menu_input.h"
#include "render/video.h"

namespace kvrtool {

// Saves the video's screen surface as a 24-bit PNG. 1 on success.
inline int SaveScreenPng(kv::Video* video, const std::string& path) {
  SDL_Surface* screen = video != nullptr ? kv::ScreenSurface(*video) : nullptr;
  if (screen == nullptr) return 0;
  kv::UnlockScreen(*video);
  FIBITMAP* bitmap = FreeImage_Allocate(screen->w, screen->h, 24);
  if (bitmap == nullptr) return 0;
  SDL_LockSurface(screen);
  const int bpp = screen->format->BytesPerPixel;
  for (int y = 0; y < screen->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch;
    BYTE* out = FreeImage_GetScanLine(bitmap, screen->h - 1 - y);  // FreeImage stores the bottom row first
    for (int x = 0; x < screen->w; ++x) {
      std::uint32_t raw = 0;
      std::memcpy(&raw, row + x * bpp, static_cast<std::size_t>(bpp));
      Uint8 r, g, b;
      SDL_GetRGB(raw, screen->format, &r, &g, &b);
      out[FI_RGBA_RED] = r;
      out[FI_RGBA_GREEN] = g;
      out[FI_RGBA_BLUE] = b;
      out += 3;
    }
  }
  SDL_UnlockSurface(screen);
  const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str()) != 0;
  FreeImage_Unload(bitmap);
  return saved ? 1 : 0;
}

// "left", "p2:down", "start", "escape", ... as a menu button mask; 0 for
// unknown names.
inline std::uint32_t MenuButtonMask(std::string name) {
  int shift = 0;
  if (name.rfind("p2:", 0) == 0) {
    shift = kv::kMenuPlayer2Shift;
    name = name.substr(3);
  }
  static const struct {
    const char* name;
    std::uint32_t mask;
  } kNames[] = {{"left", kv::kMenuLeft},   {"right", kv::kMenuRight},   {"up", kv::kMenuUp},
                {"down", kv::kMenuDown},   {"upleft", kv::kMenuUpLeft}, {"upright", kv::kMenuUpRight},
                {"start", kv::kMenuStart}, {"select", kv::kMenuSelect}};
  if (name == "escape") return kv::kMenuEscape;
  for (const auto& n : kNames) {
    if (name == n.name) return n.mask << shift;
  }
  return 0;
}

// A temporary game folder (named after tag and the process) holding links
// to the data folder's Songs, Skins and Sounds. False when the links cannot
// be made or the data lacks the required part.
inline bool MakeScratchGame(const std::filesystem::path& data, const std::string& tag, const char* required,
                            std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  folder = fs::temp_directory_path() / ("kvrtool-" + tag + "-" + std::to_string(getpid()));
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  for (const char* part : {"Songs", "Skins", "Sounds"}) {
    if (fs::exists(data / part)) fs::create_directory_symlink(fs::absolute(data / part), folder / part, ec);
  }
  return !ec && fs::exists(folder / required);
}

}  // namespace kvrtool
