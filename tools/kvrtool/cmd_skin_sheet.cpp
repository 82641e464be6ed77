// kvrtool skin-sheet: loads a skin with the game's own loaders and saves a
// contact sheet of every skin sprite (and a page of text samples) as one
// PNG, so that a person can look at a whole skin at once. Runs on SDL's
// dummy video driver unless SDL_VIDEODRIVER says otherwise or --show asks
// for the pages in a real window.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/settings.h"
#include "common/text.h"
#include "platform/window_events.h"
#include "render/contact_sheet.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"

namespace kvrtool {
namespace {

constexpr const char* kUsage = "skin-sheet OUT.png [SKIN] [GAME_FOLDER] [--show MS] [--scale N] [--fullscreen]";

int RunSkinSheet(const std::vector<std::string>& all) {
  // "--show MS" presents every page in the window for MS milliseconds;
  // "--scale N" and "--fullscreen" start the video as "/scale:N" and
  // "/fullscreen" would.
  std::vector<std::string> args;
  int showMs = 0;
  kv::VideoOptions options;
  options.colourDepth = 32;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--show" && i + 1 < all.size()) {
      showMs = std::atoi(all[++i].c_str());
    } else if (all[i] == "--scale" && i + 1 < all.size()) {
      options.windowScale = std::atof(all[++i].c_str());
    } else if (all[i] == "--fullscreen") {
      options.fullScreen = true;
    } else {
      args.push_back(all[i]);
    }
  }
  if (args.empty() || args.size() > 3) {
    std::fprintf(stderr, "usage: kvrtool %s\n", kUsage);
    return 2;
  }
  namespace fs = std::filesystem;
  const std::string out = fs::absolute(args[0]).string();
  const std::string skin = args.size() > 1 ? args[1] : "Default";
  if (args.size() > 2) {
    std::error_code error;
    fs::current_path(args[2], error);
    if (error) {
      std::fprintf(stderr, "kvrtool skin-sheet: cannot enter '%s'\n", args[2].c_str());
      return 1;
    }
  }
  if (showMs <= 0) setenv("SDL_VIDEODRIVER", "dummy", 0);
  kv::Settings settings;
  kv::CopyToField(settings.skinName, kv::kSettingsNameWidth, skin);
  kv::Video display;
  kv::OpenAppWindow(display, true, false);
  kv::AppWindow window;
  if (kv::Window_Init(display, window, options) != 0) {
    std::fprintf(stderr, "kvrtool skin-sheet: Could not initialize video surface\n");
    return 1;
  }
  kv::BuildSkinList(settings);
  kv::Skin shown;
  shown.video = &display;
  kv::UseSkin(shown, kv::FieldText(settings.skinName, kv::kSettingsNameWidth));
  kv::ResetFont(shown.font);
  const int font = kv::LoadMainFont(shown.video, shown.font, shown.Name());
  kv::LoadImages(shown, 0);
  kv::EnsureAllSkinSheets(shown);  // the pictures show every image
  kv::ContactSheetReport report;
  kv::WindowEvents events;
  const int saved = kv::SaveSkinContactSheet(shown, out, report, showMs, &events);
  Json json;
  json.BeginObject()
      .Value("out", out)
      .Value("skin", shown.Name())
      .Value("author", shown.record.author)
      .Value("font", font == 1)
      .Value("saved", saved == 1)
      .Value("width", report.width)
      .Value("height", report.height)
      .Value("pages", report.pages)
      .Value("sprites", report.sprites)
      .Value("loaded", report.loaded);
  json.BeginArray("missing");
  for (const std::string& name : report.missing) json.Item(name);
  json.End().End().Print();
  kv::FreeSkinImages(shown);
  kv::FreeFont(shown.font);
  kv::CloseVideo(display);
  return saved ? 0 : 1;
}

}  // namespace
}  // namespace kvrtool

// The command's name holds a hyphen, which the registration macro cannot take.
static const kvrtool::CommandRegistration kvrtool_registration_skin_sheet(
    "skin-sheet", kvrtool::kUsage, kvrtool::RunSkinSheet);
