#pragma once
// Display texts ("#DISPLAYTITLE:", "#DISPLAYARTIST:"): ordinary characters
// drawn with the font, and image file names between braces drawn as images.
// This is the item chain as data; the fonts draw it.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct DisplayItem {
  bool isImage = false;
  char character = 0;     // when !isImage
  std::string imagePath;  // when isImage: the path to load, "/" separated
};

// The image file name is kept as it is when it begins with a backslash (or
// "/"), has a colon as its second character, or begins with a dot not followed
// by a second dot; otherwise it is taken relative to songFolder. A "{" with
// no closing "}" and the text after it are ordinary characters; "{}" gives
// nothing.
std::vector<DisplayItem> ParseDisplayText(std::string_view text, std::string_view songFolder);

// The path of one image name as above (before the "\" to "/" change).
std::string DisplayImagePath(std::string_view name, std::string_view songFolder);

}  // namespace kv
