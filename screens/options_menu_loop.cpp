// The options menu in the screen loop, over the dimmed title picture.
#include "render/image_loading.h"
#include "render/skin.h"
#include "screens/options_menu.h"
#include "screens/options_menu_view.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

constexpr int kDimmedTitleAlpha = 64;

// Reloads the title picture when the skin changed, so that the rest of the
// menu and the title screen show the new skin's.
// "Show FPS" shows or hides the menu's frame rate as soon as it changes.
struct OptionsMenuRun {
  OptionsMenuScreen& screen;
  Sprite& titlePicture;
  ScreenDevices& devices;
  OptionsFrameEvents Frame(std::uint32_t now, std::uint32_t buttons) {
    OptionsFrameEvents events = screen.Frame(now, buttons);
    devices.showFrameRate = screen.Values().ShowFpsOn();
    if (screen.TakeTitlePictureStale()) {
      titlePicture.Free();
      LoadPNG(SkinOf(devices).video, SkinOf(devices).Name(), "kvr2-title.png", titlePicture, 0, 1);
      titlePicture.SetAlpha(kDimmedTitleAlpha);
    }
    return events;
  }
  bool Done() const { return screen.Done(); }
};

struct OptionsMenuDraw {
  OptionsMenuView view;
  void Draw(const OptionsMenuRun& run, std::uint32_t now) { view.Draw(run.screen, now); }
};

}  // namespace

int OptionsMenu(Sprite& titlePicture, const OptionsMenuSetup& setup, ScreenDevices& devices) {
  OptionsMenuScreen screen(setup);
  titlePicture.SetAlpha(kDimmedTitleAlpha);
  {
    OptionsMenuRun run{screen, titlePicture, devices};
    OptionsMenuDraw draw{OptionsMenuView(SkinOf(devices), titlePicture)};
    RunScreenLoop(run, draw, devices);
  }
  titlePicture.SetAlpha(255);
  return screen.Flags();
}

}  // namespace kv
