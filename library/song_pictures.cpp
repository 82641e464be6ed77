/*
 * Settles the banner first, then the background, since the search for a background by shape must
 * leave the chosen banner out. Both go from names to shapes through LastWhere or a loop that runs
 * to the end, so the last match wins. Without a match the name stays empty.
 */
#include "library/song_pictures.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "library/song_scan.h"

namespace kv {
namespace {

// These repeat the values of ImageKind in song_scan.cpp, which ClassifyImage returns as int;
// change both together.
constexpr int kSquareBanner = 1;
constexpr int kWideBanner = 2;
constexpr int kBackground = 3;

std::string Folded(std::string_view name) {
  std::string out(name);
  // Makes spellings comparable: ".\Art\BG.PNG" becomes "art/bg.png" once the loop below drops the
  // "./".
  for (char& c : out) c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
  while (out.rfind("./", 0) == 0) out.erase(0, 2);
  return out;
}

bool SameName(const FolderPicture& picture, std::string_view named) {
  return !named.empty() && Folded(picture.name) == Folded(named);
}

bool CalledBanner(const FolderPicture& picture) {
  const std::string name = Folded(picture.name);
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.substr(0, dot) == "banner";
}

bool ShownByScript(const FolderPicture& picture, const SongFilePictures& named) {
  return std::any_of(named.script.begin(), named.script.end(),
                     [&](const std::string& name) { return SameName(picture, name); });
}

// A banner chosen by name is wide unless its size says square.
std::uint8_t WideFlag(const FolderPicture& picture) {
  // A 400x200 banner has ratio 2.0, which is no known kind, and still counts as wide.
  return ClassifyImage(picture.width, picture.height) == kSquareBanner ? 0 : 1;
}

const FolderPicture* LastWhere(const std::vector<FolderPicture>& pictures, auto&& take) {
  const FolderPicture* found = nullptr;
  for (const FolderPicture& picture : pictures) {
    if (take(picture)) found = &picture;
  }
  return found;
}

}  // namespace

SongPictureChoice ChooseSongPictures(const std::vector<FolderPicture>& pictures, const SongFilePictures& named) {
  SongPictureChoice choice;
  const FolderPicture* banner = LastWhere(pictures, [&](const FolderPicture& p) { return SameName(p, named.banner); });
  if (!banner) banner = LastWhere(pictures, CalledBanner);
  if (banner) {
    choice.banner = banner->name;
    choice.wideBanner = WideFlag(*banner);
  } else {
    for (const FolderPicture& picture : pictures) {
      // The song file's background is passed over too, even when it has a banner's shape.
      if (ShownByScript(picture, named) || SameName(picture, named.background)) continue;
      const int kind = ClassifyImage(picture.width, picture.height);
      if (kind == kSquareBanner || kind == kWideBanner) {
        choice.banner = picture.name;
        choice.wideBanner = kind == kWideBanner ? 1 : 0;
      }
    }
  }
  const FolderPicture* background =
      LastWhere(pictures, [&](const FolderPicture& p) { return SameName(p, named.background); });
  if (!background) {
    background = LastWhere(pictures, [&](const FolderPicture& p) {
      // A banner chosen by name can have a background's shape, such as 640x480 (ratio 1.33), and
      // would otherwise fill both roles.
      return p.name != choice.banner && ClassifyImage(p.width, p.height) == kBackground;
    });
  }
  if (background) choice.background = background->name;
  return choice;
}

}  // namespace kv
