#pragma once
// The profiles' pictures ("Profiles/<name>/user.png"), one sprite per
// profile of the profile table, owned here. A profile chosen for a game
// keeps its picture (Profile::picture points at it) until the game ends;
// the others are released when the screen that loaded them ends.
#include <memory>
#include <vector>

#include "render/sprite.h"

namespace kv {

struct Profile;

class ProfilePictures {
 public:
  // Loads the picture of every profile of the table that has none loaded.
  // A missing or broken user.png leaves that profile without one.
  void LoadAll();
  // The picture shown for a carousel cursor: the profile's own, else the
  // skin's default picture (also for cursor 0, "No User/System").
  Sprite& ForCursor(int cursor);
  // Frees every picture except those of profiles in use by a player, whose
  // Profile::picture is set to theirs.
  void ReleaseUnused();
  // Frees the picture of one profile and clears its Profile::picture.
  void Release(Profile& profile);
  bool HasOwnPicture(int profileIndex) const;

 private:
  std::vector<std::unique_ptr<Sprite>> pictures_;  // by profile table index
};

// The game's one set.
ProfilePictures& GameProfilePictures();

// "Profiles/<name>/user.png".
std::string ProfilePicturePath(const Profile& profile);

}  // namespace kv
