#pragma once
// A contact sheet of the loaded skin: a page of text samples, then every
// skin sprite (common images and the arrow set) in a labelled grid over a
// checkerboard, pages of 640 x 480 stacked into one PNG. Needs a started
// video mode (the dummy driver will do).
#include <string>
#include <vector>

namespace kv {

struct Skin;

struct ContactSheetReport {
  int sprites = 0;
  int loaded = 0;
  int pages = 0;
  int width = 0, height = 0;
  std::vector<std::string> missing;
};

class WindowEvents;

// Draws the sheet and saves it as PNG; 1 on success, 0 when it cannot be written.
// With showMs > 0 and the window's events every page is also presented in
// the window for that long.
int SaveSkinContactSheet(Skin& skin, const std::string& path, ContactSheetReport& report, int showMs = 0,
                         WindowEvents* events = nullptr);

}  // namespace kv
