/*
 * Loads a sprite for each profile by table index and hands out the default picture where that
 * fails. LoadAll comes before a screen draws, ReleaseUnused after it, once the inUse marks are
 * final. Profile::picture points into sprites owned here, so it is set and cleared together with
 * them.
 */
#include "screens/profile_pictures.h"

#include "common/log.h"
#include "platform/path_resolve.h"
#include "render/skin.h"
#include "render/skin_images.h"

namespace kv {

std::string ProfilePicturePath(const Profile& profile) { return "Profiles/" + profile.name + "/user.png"; }

void ProfilePictures::LoadAll() {
  std::vector<Profile>& table = table_;
  if (pictures_.size() < table.size()) pictures_.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!pictures_[i]) pictures_[i] = std::make_unique<Sprite>();
    Sprite& picture = *pictures_[i];
    // Pictures kept from an earlier screen are not read again; failed ones are tried anew.
    if (picture.Loaded()) continue;
    const std::string path = ResolvePath(ProfilePicturePath(table[i]));
    if (!picture.Load(video_, path, 0, 1)) LogPrintf("Profile picture %s not loaded; the default picture stands in\n", path.c_str());
  }
}

bool ProfilePictures::HasOwnPicture(int profileIndex) const {
  if (profileIndex < 0 || static_cast<std::size_t>(profileIndex) >= pictures_.size()) return false;
  const auto& picture = pictures_[static_cast<std::size_t>(profileIndex)];
  return picture && picture->Loaded();
}

Sprite& ProfilePictures::ForCursor(int cursor) {
  // Cursor 0 gives index -1, which HasOwnPicture rejects.
  const int index = cursor - 1;
  if (HasOwnPicture(index)) return *pictures_[static_cast<std::size_t>(index)];
  return defaultPicture_;
}

void ProfilePictures::ReleaseUnused() {
  std::vector<Profile>& table = table_;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    // There may be more sprites than profiles if the table shrank; the surplus ones are freed too.
    Profile* profile = i < table.size() ? &table[i] : nullptr;
    if (profile != nullptr && profile->inUse) {
      profile->picture = HasOwnPicture(static_cast<int>(i)) ? pictures_[i].get() : &defaultPicture_;
      continue;
    }
    if (pictures_[i]) pictures_[i]->Free();
    if (profile != nullptr) profile->picture = nullptr;
  }
}

void ProfilePictures::ReleaseAll() {
  // Pointers are cleared before the sprites they point at are destroyed.
  for (Profile& profile : table_) profile.picture = nullptr;
  pictures_.clear();
}

void ProfilePictures::Release(Profile& profile) {
  std::vector<Profile>& table = table_;
  for (std::size_t i = 0; i < table.size() && i < pictures_.size(); ++i) {
    // Matched by address, so the argument must be the table's own element, not a copy.
    if (&table[i] == &profile && pictures_[i]) pictures_[i]->Free();
  }
  profile.picture = nullptr;
}

}  // namespace kv
