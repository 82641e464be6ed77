/*
 * Opens the 640 x 480 SDL screen, fills and shows it, and closes it again. Window_Init writes
 * environment variables first and then starts SDL and sets the mode, because SDL has to find them
 * in place. The flags in Video record how far a start got, so CloseVideo or the destructor can
 * undo even a failed one. The scaler may leave the screen locked between draws, so filling and
 * presenting go through UnlockScreen before SDL works on the surface.
 */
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

using Table = std::array<std::uint8_t, 256 * 256>;

// The table is filled on the first call and kept until the program ends, so references and row
// pointers into it stay valid. C++ runs the fill once even when several threads make the first
// call together.
const Table& BuildTable() {
  static const Table table = [] {
    Table t{};
    for (int a = 0; a < 256; ++a) {
      // Integer division rounds down: 128 x 128 = 16384 gives 64, while 255 x b gives exactly b.
      for (int b = 0; b < 256; ++b) t[a * 256 + b] = static_cast<std::uint8_t>(a * b / 255);
    }
    return t;
  }();
  return table;
}

constexpr const char* kScreenSaverVariable = "SDL_VIDEO_ALLOW_SCREENSAVER";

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

// Has to run after SDL video is up and before SDL_SetVideoMode, while SDL still reports the
// desktop's own format. Without a format, 32 bits is assumed.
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
  // Leaving here with a zero-sized area keeps a negative width or height from wrapping to a huge
  // Uint16. A rect at x = -10 with w = 50 goes on, with left 0, right 40 and width 40.
  if (right <= left || bottom <= top) return area;
  area.x = static_cast<Sint16>(left);
  area.y = static_cast<Sint16>(top);
  area.w = static_cast<Uint16>(right - left);
  area.h = static_cast<Uint16>(bottom - top);
  return area;
}

}  // namespace

void Video::SwitchScreenSaverOff() {
  // An empty savedScreenSaver_ means that the variable was not set; screenSaverSaved_ tells
  // separately that there is something to restore.
  if (const char* old = std::getenv(kScreenSaverVariable)) savedScreenSaver_ = old;
  screenSaverSaved_ = true;
  setenv(kScreenSaverVariable, "0", 1);
}

void Video::RestoreScreenSaver() {
  if (!screenSaverSaved_) return;
  if (savedScreenSaver_) {
    setenv(kScreenSaverVariable, savedScreenSaver_->c_str(), 1);
  } else {
    unsetenv(kScreenSaverVariable);
  }
  savedScreenSaver_.reset();
  screenSaverSaved_ = false;
}

// CloseVideo clears both flags, so a Video closed by hand is not closed twice.
Video::~Video() {
  if (started_ || screenSaverSaved_) CloseVideo(*this);
}

// Full screen decides first, then a positive windowScale, and last the environment. Text there
// that is not a number reads as 0 and so counts as scaling.
bool ScalingAsked(const VideoOptions& options) {
  if (options.fullScreen) return true;
  if (options.windowScale > 0.0) return options.windowScale != 1.0;
  const char* scale = std::getenv("SDL12COMPAT_WINDOW_SCALING");
  return scale != nullptr && *scale != '\0' && std::strtod(scale, nullptr) != 1.0;
}

bool ChooseDrawingPath(Video& video, const VideoOptions& options) {
  // Undo what an earlier start set, so that a switch to full screen scales.
  for (std::size_t i = 0; i < kSoftwarePath.size(); ++i) {
    // Only variables this Video set are removed; a value the user supplied has its flag false and
    // stays.
    if (video.softwarePathSet_[i]) unsetenv(kSoftwarePath[i][0]);
    video.softwarePathSet_[i] = false;
  }
  if (ScalingAsked(options)) return false;
  for (std::size_t i = 0; i < kSoftwarePath.size(); ++i) {
    if (std::getenv(kSoftwarePath[i][0]) != nullptr) continue;
    setenv(kSoftwarePath[i][0], kSoftwarePath[i][1], 1);
    video.softwarePathSet_[i] = true;
  }
  return true;
}

std::uint8_t MultiplyTable(std::uint8_t a, std::uint8_t b) { return BuildTable()[a * 256 + b]; }
const std::uint8_t* MultiplyTableRow(std::uint8_t a) { return BuildTable().data() + a * 256; }

int OpenAppWindow(Video& video, bool /*sdlBackEnd*/, bool /*fullScreen*/) {
  if (video.started_) return 1;
  // Only the SDL back end is built: "/sdl" is always on.
  BuildTable();
  return 1;
}

std::int32_t Window_Init(Video& video, AppWindow& window, const VideoOptions& options) {
  // Set before anything can fail, so that the destructor cleans up after an early return.
  video.started_ = true;
  video.videoThread_ = std::this_thread::get_id();
  ApplyWindowScale(options.windowScale);
  LogWrite(ChooseDrawingPath(video, options) ? "Drawing path: software (natural size)\n" : "Drawing path: scaled\n");
  video.SwitchScreenSaverOff();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogPrintf("SDL video could not start: %s\n", SDL_GetError());
    return kVideoInitFailed;
  }
  video.sdlVideoUp_ = true;
  const bool hardware = options.surfaceMode == 1;
  Uint32 flags = hardware ? (SDL_HWSURFACE | SDL_DOUBLEBUF) : 0;
  int depth = 0;
  if (options.fullScreen) {
    flags |= SDL_FULLSCREEN;
    depth = options.colourDepth == 16 ? 16 : 32;
  } else {
    depth = options.colourDepth == 16 ? 16 : DesktopDepth();
    if (options.colourDepth == 32) depth = 32;
    // A window that asks for no depth takes the desktop's, so a 24-bit desktop is refused here,
    // while an explicit 16 or 32 passes.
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
  video.screen_ = screen;
  video.hardwareSurfaces_ = hardware;
  video.screenLocked_ = false;
  if (options.fullScreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_WM_SetCaption(kWindowCaption, kWindowIconTitle);
  window.screen = screen;
  return 0;
}

void ClearScreen(Video* video, int r, int g, int b) {
  SDL_Surface* screen = video != nullptr ? ScreenSurface(*video) : nullptr;
  if (screen == nullptr) return;
  UnlockScreen(*video);
  // The casts keep the low 8 bits, so components are expected in 0 to 255; 256 would come out as
  // 0.
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, static_cast<Uint8>(r),
                                           static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

void ClearScreenRect(Video* video, const ScreenRect& rect, int r, int g, int b) {
  SDL_Surface* screen = video != nullptr ? ScreenSurface(*video) : nullptr;
  if (screen == nullptr || rect.w <= 0 || rect.h <= 0) return;
  UnlockScreen(*video);
  SDL_Rect area = ClippedRect(rect, *screen);
  if (area.w == 0 || area.h == 0) return;
  SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, static_cast<Uint8>(r),
                                         static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

// A default thread id equals no running thread, so before Window_Init nothing is unlocked here.
void PumpWindowEvents(Video& video, WindowEvents& events) {
  // The movie thread pumps too; the screen's lock belongs to the drawing thread.
  if (std::this_thread::get_id() == video.videoThread_) UnlockScreen(video);
  events.PumpAndDispatchWindowEvents();
}

void PresentFrame(Video& video, WindowEvents& events) {
  UnlockScreen(video);
  events.PumpAndDispatchWindowEvents();
  // Read after the dispatch, so a handler that closes video leaves null here and not a freed
  // surface.
  SDL_Surface* screen = video.screen_;
  if (screen == nullptr) return;
  if (video.hardwareSurfaces_) {
    SDL_Flip(screen);
  } else {
    SDL_UpdateRect(screen, 0, 0, 0, 0);
  }
}

bool PartialPresentAvailable(const Video& video) { return !video.hardwareSurfaces_; }

void PresentScreenRects(Video& video, WindowEvents& events, std::span<const ScreenRect> rects) {
  if (!PartialPresentAvailable(video)) {
    PresentFrame(video, events);
    return;
  }
  UnlockScreen(video);
  events.PumpAndDispatchWindowEvents();
  SDL_Surface* screen = ScreenSurface(video);
  if (screen == nullptr) return;
  std::vector<SDL_Rect> areas;
  areas.reserve(rects.size());
  for (const ScreenRect& rect : rects) {
    if (rect.w <= 0 || rect.h <= 0) continue;
    // SDL_UpdateRects does no clipping of its own, so parts reaching past the edge are cut here.
    SDL_Rect area = ClippedRect(rect, *screen);
    if (area.w > 0 && area.h > 0) areas.push_back(area);
  }
  if (!areas.empty()) SDL_UpdateRects(screen, static_cast<int>(areas.size()), areas.data());
}

void CloseVideo(Video& video) {
  video.RestoreScreenSaver();
  // Unlocking comes before screen_ is cleared and SDL quits, because UnlockScreen needs the live
  // surface. The steps check their flags, so a second call changes nothing.
  UnlockScreen(video);
  // The screen surface belongs to SDL; quitting the subsystem frees it.
  video.screen_ = nullptr;
  if (video.sdlVideoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video.sdlVideoUp_ = false;
  video.started_ = false;
}

bool VideoStarted(const Video& video) { return video.started_; }
SDL_Surface* ScreenSurface(const Video& video) { return video.screen_; }
bool HardwareSurfaces(const Video& video) { return video.hardwareSurfaces_; }

void LockScreenForScaler(Video& video) {
  if (video.screenLocked_ || video.screen_ == nullptr) return;
  if (SDL_MUSTLOCK(video.screen_) && SDL_LockSurface(video.screen_) != 0) return;
  // Also set when the surface needs no locking, so the flag means that its pixels may be used; a
  // failed lock leaves it false.
  video.screenLocked_ = true;
}

void UnlockScreen(Video& video) {
  if (!video.screenLocked_) return;
  if (video.screen_ != nullptr && SDL_MUSTLOCK(video.screen_)) SDL_UnlockSurface(video.screen_);
  video.screenLocked_ = false;
}

}  // namespace kv
