/*
 * Splits a display text into single characters and image items, and turns each image name into a
 * path through ContentPath. ParseDisplayText scans left to right and asks DisplayImagePath for
 * every name between braces.
 */
#include "library/display_text.h"

#include "platform/path_resolve.h"

namespace kv {

std::string DisplayImagePath(std::string_view name, std::string_view songFolder) {
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  const bool drive = name.size() >= 2 && name[1] == ':';
  // One leading dot keeps the name as it is, but two do not: "../a.png" in "Songs/X" becomes
  // "Songs/X/../a.png".
  const bool programRelative = !name.empty() && name[0] == '.' && (name.size() < 2 || name[1] != '.');
  if (absolute || drive || programRelative || songFolder.empty()) return ContentPath(name);
  std::string path(songFolder);
  if (path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return ContentPath(path);
}

std::vector<DisplayItem> ParseDisplayText(std::string_view text, std::string_view songFolder) {
  std::vector<DisplayItem> items;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      std::size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view name = text.substr(i + 1, close - i - 1);
        if (!name.empty()) {
          DisplayItem item;
          item.isImage = true;
          item.imagePath = DisplayImagePath(name, songFolder);
          items.push_back(std::move(item));
        }
        i = close + 1;
        continue;
      }
    }
    // An unclosed "{" falls through to here, so the scan advances one byte and goes on.
    DisplayItem item;
    item.character = text[i];
    items.push_back(std::move(item));
    ++i;
  }
  return items;
}

}  // namespace kv
