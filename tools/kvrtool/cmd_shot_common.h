#pragma once
// Shared by menu-shot and screen-shot, which draw a menu screen on the dummy
// video driver: their common options, the script of menu buttons, and the
// game folder they draw in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/game_library.h"
#include "library/records.h"
#include "library/song_scan.h"
#include "library/song_table.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/video.h"
#include "tools/kvrtool/screen_capture.h"

namespace kvrtool {

inline constexpr std::uint32_t kShotFrame = 16;  // ms of screen time a frame

struct ShotOptions {
  std::string out;
  std::string game;                  // --game: an existing game folder, read as it is
  std::string data;                  // --data: a source data folder for a scratch game folder
  std::vector<std::string> script;   // button names, "wait:MS"
  int players = 1;                   // 1 player 1, 2 both, 3 player 2 only
};

// Takes args[i] and its value when it is one of the common options (--game,
// --data, --players, --press), moving i to the value. False otherwise.
inline bool ReadShotOption(const std::vector<std::string>& args, std::size_t& i, ShotOptions& shot) {
  if (i + 1 >= args.size()) return false;
  const std::string& a = args[i];
  if (a == "--game") {
    shot.game = args[++i];
  } else if (a == "--data") {
    shot.data = args[++i];
  } else if (a == "--players") {
    const std::string& v = args[++i];
    shot.players = v == "2" ? 2 : v == "p2" ? 3 : 1;
  } else if (a == "--press") {
    std::stringstream list(args[++i]);
    std::string item;
    while (std::getline(list, item, ',')) {
      if (!item.empty()) shot.script.push_back(item);
    }
  } else {
    return false;
  }
  return true;
}

// Whether player p (0 or 1) plays, by --players.
inline bool ShotPlayerJoined(int players, int p) {
  return players == 2 || (p == 0 && players == 1) || (p == 1 && players == 3);
}

// Runs the button script: each button is one frame of input followed by 30
// idle frames (half a second); "wait:MS" runs idle frames; then idle frames
// up to `until` ms. Idling stops early once done() says so. False (with the
// message printed) on an unknown button name.
template <typename Frame, typename Done>
bool RunShotScript(const char* command, const std::vector<std::string>& script, std::uint32_t until,
                   std::uint32_t& now, Frame frame, Done done) {
  for (const std::string& step : script) {
    int idle = 30;
    if (step.rfind("wait:", 0) == 0) {
      idle = std::atoi(step.c_str() + 5) / static_cast<int>(kShotFrame);
    } else {
      const std::uint32_t mask = MenuButtonMask(step);
      if (mask == 0) {
        std::fprintf(stderr, "kvrtool %s: unknown button '%s'\n", command, step.c_str());
        return false;
      }
      now += kShotFrame;
      frame(now, mask);
    }
    for (int i = 0; i < idle && !done(); ++i) frame(now += kShotFrame, 0u);
  }
  while (now + kShotFrame <= until && !done()) frame(now += kShotFrame, 0u);
  return true;
}

// The game folder a shot is drawn in, entered, with the dummy video
// started: the --game folder, or a scratch one linked to the --data folder
// ("data" by default). When it goes, the skin and font are freed, the video
// closed, the previous folder entered again and a scratch folder removed.
class ShotGame {
 public:
  ShotGame() = default;
  ShotGame(const ShotGame&) = delete;
  ShotGame& operator=(const ShotGame&) = delete;
  ~ShotGame() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (library_) library_->Release();  // the songs' images go before the video
    if (video_) {
      kv::FreeSkinImages(skin_);
      kv::FreeFont(skin_.font);
      kv::CloseVideo(display_);
    }
    if (entered_) fs::current_path(previous_, ec);
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }

  // tag names the scratch folder; required is the part the data folder must
  // have. False, with the message printed, when the folder cannot be made
  // or entered, or the video does not start.
  bool Open(const char* command, const ShotOptions& shot, const char* tag, const char* required) {
    namespace fs = std::filesystem;
    std::string game = shot.game;
    if (game.empty()) {
      const std::string data = shot.data.empty() ? "data" : shot.data;
      if (!MakeScratchGame(data, tag, required, scratch_)) {
        std::fprintf(stderr, "kvrtool %s: no %s folder in '%s'\n", command, required, data.c_str());
        return false;
      }
      game = scratch_.string();
    }
    std::error_code ec;
    previous_ = fs::current_path(ec);
    fs::current_path(game, ec);
    if (ec) {
      std::fprintf(stderr, "kvrtool %s: cannot enter '%s'\n", command, game.c_str());
      return false;
    }
    entered_ = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    skin_.video = &display_;
    kv::OpenAppWindow(display_, true, false);
    if (kv::Window_Init(display_, window_, kv::VideoOptions{}) != 0) {
      std::fprintf(stderr, "video start failed\n");
      return false;
    }
    video_ = true;
    return true;
  }

  // The skin, the font, and the songs with the system records, read only:
  // a --game folder is not changed. A scratch folder's songs are scanned
  // first.
  // The library's collections are built with the tool's settings, which
  // must outlive this ShotGame.
  void LoadSkinAndSongs(kv::Settings& settings, kv::RunTimeSettings& runTime) {
    library_.emplace(settings, runTime, random_);
    kv::ReadSkinConfig(skin_.record);
    kv::LoadMainFont(skin_.video, skin_.font, skin_.Name());
    kv::LoadImages(skin_, 0);
    kv::EnsureAllSkinSheets(skin_);  // the pictures show every image
    if (!scratch_.empty() && std::filesystem::exists(kv::kSongsFolder)) {
      kv::ScanStatus status;
      status.waitForFrames = false;  // no screen shows the scan here
      kv::RunSongScan(kv::kSongsFolder, "kvr2.sng", status);
    }
    kv::GameLibrary& library = *library_;
    kv::LoadRecordsReadOnly(library.systemRecords);
    kv::loadTable(library.table, library.systemRecords, [&library] { kv::RebuildCollections(library); },
                  kv::SystemWallClock, false);
  }

  // The songs LoadSkinAndSongs read, with their collections and records.
  kv::GameLibrary& Library() { return *library_; }
  // The skin the shot is drawn with (the Default skin).
  kv::Skin& Skin() { return skin_; }

 private:
  std::filesystem::path scratch_;
  std::filesystem::path previous_;
  bool entered_ = false;
  bool video_ = false;
  kv::AppWindow window_;
  kv::Video display_;  // made before the skin that draws on it
  kv::Skin skin_;
  kv::RandomSource random_;                 // the tool's draws: the same pictures every run
  std::optional<kv::GameLibrary> library_;  // made by LoadSkinAndSongs
};

}  // namespace kvrtool
