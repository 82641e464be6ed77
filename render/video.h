#pragma once
// The window and the video mode (SDL 1.2 through sdl12-compat). The logical
// screen is always 640 x 480; full screen shows it scaled to the display
// with its aspect kept, a window honours SDL12COMPAT_WINDOW_SCALING (which
// the "/scale:N" switch sets for the user).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace kv {

class WindowEvents;

// Window_Init's failure code.
inline constexpr std::int32_t kVideoInitFailed = static_cast<std::int32_t>(0x80004005u);
inline constexpr const char* kWindowCaption = "Kelvara (SDL)";
inline constexpr const char* kWindowIconTitle = "IDI_DANCEICON";

// What Window_Init receives from the start-up state.
struct VideoOptions {
  bool fullScreen = false;
  int colourDepth = 0;       // 16 asks for 16 bits; anything else: automatic
  int surfaceMode = 0;       // 1 = "/hw": hardware surfaces, double buffer
  int minTextureSize = 0;    // "/minsize:" (kept for the 3D back end)
  bool oneLarger = false;    // "/v5hack" (kept for the 3D back end)
  double windowScale = 0.0;  // "/scale:N"; 0 = leave SDL12COMPAT_WINDOW_SCALING as it is
};

// The SDL back end has no window object of its own; the holder receives the
// screen surface.
struct AppWindow {
  SDL_Surface* screen = nullptr;
};

// The window's state: whether video started, the screen surface and its
// lock, and what Window_Init changed in the environment, to be put back.
// The game owns one (opened by start-up, closed at shutdown) and hands it to
// what draws and presents; tools, benches and tests make their own.
class Video {
 public:
  Video() = default;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video();

 private:
  friend int OpenAppWindow(Video&, bool, bool);
  friend std::int32_t Window_Init(Video&, AppWindow&, const VideoOptions&);
  friend bool ChooseDrawingPath(Video&, const VideoOptions&);
  friend void PumpWindowEvents(Video&, WindowEvents&);
  friend void PresentFrame(Video&, WindowEvents&);
  friend bool PartialPresentAvailable(const Video&);
  friend void CloseVideo(Video&);
  friend bool VideoStarted(const Video&);
  friend SDL_Surface* ScreenSurface(const Video&);
  friend bool HardwareSurfaces(const Video&);
  friend void LockScreenForScaler(Video&);
  friend void UnlockScreen(Video&);
  void SwitchScreenSaverOff();
  void RestoreScreenSaver();

  bool started_ = false;  // set at the start of Window_Init, success or not
  bool hardwareSurfaces_ = false;
  bool screenLocked_ = false;
  bool sdlVideoUp_ = false;
  SDL_Surface* screen_ = nullptr;
  std::thread::id videoThread_;  // the thread that draws and presents
  // Screen-saver variable as found before Window_Init switched it off.
  std::optional<std::string> savedScreenSaver_;
  bool screenSaverSaved_ = false;
  std::array<bool, 3> softwarePathSet_{};  // which software-path variables Window_Init set
};

// Chooses the back end before the window opens (only SDL is built: the
// flag is recorded, the multiplication table built). Does nothing once video
// has started. Returns 1.
int OpenAppWindow(Video& video, bool sdlBackEnd, bool fullScreen);
// Opens the 640 x 480 video mode. 0 on success, kVideoInitFailed otherwise.
std::int32_t Window_Init(Video& video, AppWindow& window, const VideoOptions& options);
// Whether the screen is shown scaled: full screen, "/scale:N" other than 1,
// or SDL12COMPAT_WINDOW_SCALING other than 1 in the environment.
bool ScalingAsked(const VideoOptions& options);
// Sets up the drawing path for the next video start: the software path
// (no OpenGL) for a window at its natural size, the scaling path otherwise.
// Leaves variables the user has set alone. True for the software path.
bool ChooseDrawingPath(Video& video, const VideoOptions& options);
// Fills the whole back buffer. No video (null): nothing is drawn.
void ClearScreen(Video* video, int r, int g, int b);
// A part of the logical screen, in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
// Fills one part of the back buffer (clipped to the screen).
void ClearScreenRect(Video* video, const ScreenRect& rect, int r, int g, int b);
// Shows the frame: unlocks the screen, hands every pending SDL event to
// the window events (platform/window_events.h), updates the screen.
void PresentFrame(Video& video, WindowEvents& events);
// Whether PresentScreenRects shows only the parts it is given: not with
// hardware surfaces, whose double buffer is flipped whole.
bool PartialPresentAvailable(const Video& video);
// PresentFrame for a frame that changed only in these parts: the rest of
// the window keeps what it showed. Without PartialPresentAvailable it is
// PresentFrame. No parts: events are handled, nothing is shown anew.
void PresentScreenRects(Video& video, WindowEvents& events, std::span<const ScreenRect> rects);
// The event half of PresentFrame, without showing anything (movie thread).
void PumpWindowEvents(Video& video, WindowEvents& events);
// Restores the screen-saver setting, frees the screen, shuts SDL video down.
// The Video's destructor does it too when it was not done.
void CloseVideo(Video& video);

bool VideoStarted(const Video& video);
// The screen surface (null before Window_Init succeeds).
SDL_Surface* ScreenSurface(const Video& video);
// Whether images are made as hardware surfaces ("/hw").
bool HardwareSurfaces(const Video& video);

// ⌊a × b / 255⌋, built by OpenAppWindow (and on first use).
std::uint8_t MultiplyTable(std::uint8_t a, std::uint8_t b);
const std::uint8_t* MultiplyTableRow(std::uint8_t a);

// Screen lock kept by the scaler across draws.
void LockScreenForScaler(Video& video);
void UnlockScreen(Video& video);

}  // namespace kv
