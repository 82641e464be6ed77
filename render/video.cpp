#include "render/video.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/log.h"
#include "platform/window_events.h"

namespace kv {
namespace {

struct VideoContext {
  bool started = false;      // set at the start of Window_Init, success or not
  bool sdlBackEnd = true;
  bool hardwareSurfaces = false;
  bool screenLocked = false;
  bool sdlVideoUp = false;
  SDL_Surface* screen = nullptr;
  std::thread::id videoThread;  // the thread that draws and presents
  // Screen-saver variable as found before Window_Init switched it off.
  std::optional<std::string> savedScreenSaver;
  bool screenSaverSaved = false;
  std::array<bool, 3> softwarePathSet{};  // which software-path variables Window_Init set
};

VideoContext& Context() {
  static VideoContext context;
  return context;
}

using Table = std::array<std::uint8_t, 256 * 256>;

const Table& BuildTable() {
  static const Table table = [] {
    Table t{};
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) t[a * 256 + b] = static_cast<std::uint8_t>(a * b / 255);
    }
    return t;
  }();
  return table;
}

constexpr const char* kScreenSaverVariable = "SDL_VIDEO_ALLOW_SCREENSAVER";

void SwitchScreenSaverOff() {
  VideoContext& context = Context();
  if (const char* old = std::getenv(kScreenSaverVariable)) context.savedScreenSaver = old;
  context.screenSaverSaved = true;
  setenv(kScreenSaverVariable, "0", 1);
}

void RestoreScreenSaver() {
  VideoContext& context = Context();
  if (!context.screenSaverSaved) return;
  if (context.savedScreenSaver) {
    setenv(kScreenSaverVariable, context.savedScreenSaver->c_str(), 1);
  } else {
    unsetenv(kScreenSaverVariable);
  }
  context.savedScreenSaver.reset();
  context.screenSaverSaved = false;
}

void ApplyWindowScale(double scale) {
  if (scale <= 0.0) return;
  char text[32];
  std::snprintf(text, sizeof text, "%g", scale);
  setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
}

// A window at its natural 640 x 480 needs no scaling: SDL's software
// renderer shows the screen straight from the window's frame buffer, so the
// OpenGL stack (tens of megabytes, and time to load) is never loaded. Full
// screen and "/scale:N" keep the scaling path. Variables the user has set
// are left as they are.
constexpr std::array<std::array<const char*, 2>, 3> kSoftwarePath = {{
    {"SDL12COMPAT_OPENGL_SCALING", "0"},
    {"SDL_RENDER_DRIVER", "software"},
    {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
}};

int DesktopDepth() {
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  if (info == nullptr || info->vfmt == nullptr) return 32;
  return info->vfmt->BitsPerPixel;
}

// The part of rect that lies on the surface (empty when none does).
SDL_Rect ClippedRect(const ScreenRect& rect, const SDL_Surface& surface) {
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.w, surface.w), bottom = std::min(rect.y + rect.h, surface.h);
  SDL_Rect area{};
  if (right <= left || bottom <= top) return area;
  area.x = static_cast<Sint16>(left);
  area.y = static_cast<Sint16>(top);
  area.w = static_cast<Uint16>(right - left);
  area.h = static_cast<Uint16>(bottom - top);
  return area;
}

}  // namespace

bool ScalingAsked(const VideoOptions& options) {
  if (options.fullScreen) return true;
  if (options.windowScale > 0.0) return options.windowScale != 1.0;
  const char* scale = std::getenv("SDL12COMPAT_WINDOW_SCALING");
  return scale != nullptr && *scale != '\0' && std::strtod(scale, nullptr) != 1.0;
}

bool ChooseDrawingPath(const VideoOptions& options) {
  VideoContext& context = Context();
  // Undo what an earlier start set, so that a switch to full screen scales.
  for (std::size_t i = 0; i < kSoftwarePath.size(); ++i) {
    if (context.softwarePathSet[i]) unsetenv(kSoftwarePath[i][0]);
    context.softwarePathSet[i] = false;
  }
  if (ScalingAsked(options)) return false;
  for (std::size_t i = 0; i < kSoftwarePath.size(); ++i) {
    if (std::getenv(kSoftwarePath[i][0]) != nullptr) continue;
    setenv(kSoftwarePath[i][0], kSoftwarePath[i][1], 1);
    context.softwarePathSet[i] = true;
  }
  return true;
}

std::uint8_t MultiplyTable(std::uint8_t a, std::uint8_t b) { return BuildTable()[a * 256 + b]; }
const std::uint8_t* MultiplyTableRow(std::uint8_t a) { return BuildTable().data() + a * 256; }

int OpenAppWindow(bool /*sdlBackEnd*/, bool /*fullScreen*/) {
  VideoContext& context = Context();
  if (context.started) return 1;
  // Only the SDL back end is built: "/sdl" is always on.
  context.sdlBackEnd = true;
  BuildTable();
  return 1;
}

std::int32_t Window_Init(AppWindow& window, const VideoOptions& options) {
  VideoContext& context = Context();
  context.started = true;
  context.videoThread = std::this_thread::get_id();
  ApplyWindowScale(options.windowScale);
  LogWrite(ChooseDrawingPath(options) ? "Drawing path: software (natural size)\n" : "Drawing path: scaled\n");
  SwitchScreenSaverOff();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogPrintf("SDL video could not start: %s\n", SDL_GetError());
    return kVideoInitFailed;
  }
  context.sdlVideoUp = true;
  const bool hardware = options.surfaceMode == 1;
  Uint32 flags = hardware ? (SDL_HWSURFACE | SDL_DOUBLEBUF) : 0;
  int depth = 0;
  if (options.fullScreen) {
    flags |= SDL_FULLSCREEN;
    depth = options.colourDepth == 16 ? 16 : 32;
  } else {
    depth = options.colourDepth == 16 ? 16 : DesktopDepth();
    if (options.colourDepth == 32) depth = 32;
    if (depth != 16 && depth != 32) {
      LogPrintf("Desktop colour depth %d is neither 16 nor 32 bits\n", depth);
      return kVideoInitFailed;
    }
  }
  SDL_Surface* screen = SDL_SetVideoMode(640, 480, depth, flags);
  if (screen == nullptr) {
    LogPrintf("SDL_SetVideoMode failed: %s\n", SDL_GetError());
    return kVideoInitFailed;
  }
  context.screen = screen;
  context.hardwareSurfaces = hardware;
  context.screenLocked = false;
  if (options.fullScreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_WM_SetCaption(kWindowCaption, kWindowIconTitle);
  window.screen = screen;
  return 0;
}

void ClearScreen(int r, int g, int b) {
  SDL_Surface* screen = Context().screen;
  if (screen == nullptr) return;
  UnlockScreen();
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, static_cast<Uint8>(r),
                                           static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

void ClearScreenRect(const ScreenRect& rect, int r, int g, int b) {
  SDL_Surface* screen = Context().screen;
  if (screen == nullptr || rect.w <= 0 || rect.h <= 0) return;
  UnlockScreen();
  SDL_Rect area = ClippedRect(rect, *screen);
  if (area.w == 0 || area.h == 0) return;
  SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, static_cast<Uint8>(r),
                                         static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

void PumpWindowEvents(WindowEvents& events) {
  // The movie thread pumps too; the screen's lock belongs to the drawing thread.
  if (std::this_thread::get_id() == Context().videoThread) UnlockScreen();
  events.PumpAndDispatchWindowEvents();
}

void PresentFrame(WindowEvents& events) {
  UnlockScreen();
  events.PumpAndDispatchWindowEvents();
  SDL_Surface* screen = Context().screen;
  if (screen == nullptr) return;
  if (Context().hardwareSurfaces) {
    SDL_Flip(screen);
  } else {
    SDL_UpdateRect(screen, 0, 0, 0, 0);
  }
}

bool PartialPresentAvailable() { return !Context().hardwareSurfaces; }

void PresentScreenRects(WindowEvents& events, std::span<const ScreenRect> rects) {
  if (!PartialPresentAvailable()) {
    PresentFrame(events);
    return;
  }
  UnlockScreen();
  events.PumpAndDispatchWindowEvents();
  SDL_Surface* screen = Context().screen;
  if (screen == nullptr) return;
  std::vector<SDL_Rect> areas;
  areas.reserve(rects.size());
  for (const ScreenRect& rect : rects) {
    if (rect.w <= 0 || rect.h <= 0) continue;
    SDL_Rect area = ClippedRect(rect, *screen);
    if (area.w > 0 && area.h > 0) areas.push_back(area);
  }
  if (!areas.empty()) SDL_UpdateRects(screen, static_cast<int>(areas.size()), areas.data());
}

void CloseVideo() {
  VideoContext& context = Context();
  RestoreScreenSaver();
  UnlockScreen();
  // The screen surface belongs to SDL; quitting the subsystem frees it.
  context.screen = nullptr;
  if (context.sdlVideoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context.sdlVideoUp = false;
  context.started = false;
}

bool VideoStarted() { return Context().started; }
SDL_Surface* ScreenSurface() { return Context().screen; }
bool HardwareSurfaces() { return Context().hardwareSurfaces; }

void LockScreenForScaler() {
  VideoContext& context = Context();
  if (context.screenLocked || context.screen == nullptr) return;
  if (SDL_MUSTLOCK(context.screen) && SDL_LockSurface(context.screen) != 0) return;
  context.screenLocked = true;
}

void UnlockScreen() {
  VideoContext& context = Context();
  if (!context.screenLocked) return;
  if (context.screen != nullptr && SDL_MUSTLOCK(context.screen)) SDL_UnlockSurface(context.screen);
  context.screenLocked = false;
}

}  // namespace kv
