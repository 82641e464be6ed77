/*
 * Finds the skins that can be chosen and reads one skin's settings file. BuildSkinList passes the
 * saved name through ListSkins and writes the result back, so the settings end up naming a listed
 * skin. ReadSkinConfig fills a record without using that list.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/settings.h"
#include "common/text.h"
#include "render/image_loading.h"
#include "platform/folder_listing.h"
#include "platform/path_resolve.h"
#include "render/skin_config.h"

namespace kv {
namespace {


bool CanOpen(const std::string& path) {
  std::ifstream file(ResolvePath(path), std::ios::binary);
  return file.good();
}

}  // namespace

int ReadSkinConfig(SkinRecord& skin) {
  // Resetting first means a missing file leaves the reset values in the record, not those of an
  // earlier skin.
  ResetSkinRecord(skin);
  std::ifstream file(ResolvePath(SkinFilePath(skin.name, kSkinConfigFile)),
                     std::ios::binary);
  if (!file) return 0;
  std::ostringstream text;
  text << file.rdbuf();
  ApplySkinConfigText(skin, text.str());
  return 1;
}

std::vector<std::string> ListSkins(const std::string& skinsFolder, std::string& currentSkin) {
  std::vector<std::string> names{kDefaultSkinName};
  std::vector<std::string> entries;
  std::vector<FolderItem> items;
  ListFolder(ResolvePath(skinsFolder), items);  // the game folder's skins, then the shipped ones
  for (const FolderItem& item : items) {
    if (item.isFolder) entries.push_back(item.name);
  }
  std::sort(entries.begin(), entries.end());  // the listing order of the folder is not fixed
  bool matched = false;
  for (const std::string& name : entries) {
    // The limit counts the default skin, and the cut falls in the case-sensitive order sorted
    // above.
    if (names.size() >= static_cast<std::size_t>(kMaxSkins)) break;
    if (name.empty() || name[0] == '.' || CompareNoCase(name, kDefaultSkinName) == 0) continue;
    if (!CanOpen(skinsFolder + "/" + name + "/" + kSkinConfigFile)) continue;
    names.push_back(name);
    if (name == currentSkin) matched = true;
  }
  // Sorting from the second element keeps the default skin first.
  std::stable_sort(names.begin() + 1, names.end(), [](const std::string& a, const std::string& b) {
    return CompareNoCase(a, b) < 0;
  });
  // The match is exact in case; a current skin that was skipped or cut off gives way to the
  // default.
  if (!matched) currentSkin = kDefaultSkinName;
  return names;
}

std::vector<std::string> BuildSkinList(Settings& settings) {
  std::string current(FieldText(settings.skinName, kSettingsNameWidth));
  std::vector<std::string> list = ListSkins(kSkinsFolder, current);
  CopyToField(settings.skinName, kSettingsNameWidth, current);
  return list;
}

}  // namespace kv
