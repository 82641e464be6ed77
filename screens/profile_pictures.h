#pragma once
// The profiles' pictures ("Profiles/<name>/user.png"), one sprite per
// profile of a profile table, owned here. A profile chosen for a game
// keeps its picture (Profile::picture points at it) until the game ends;
// the others are released when the screen that loaded them ends.
#include <memory>
#include <vector>

#include "library/profiles.h"
#include "render/sprite.h"

namespace kv {

class ProfilePictures {
 public:
  // The pictures of this table's profiles, with the skin's default picture
  // for those that have none; both outlive the pictures.
  // The pictures are drawn on the video (null: none, nothing is drawn).
  ProfilePictures(std::vector<Profile>& table, Sprite& defaultPicture, Video* video)
      : table_(table), defaultPicture_(defaultPicture), video_(video) {}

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
  // Frees every picture and clears every Profile::picture (shutdown).
  void ReleaseAll();
  bool HasOwnPicture(int profileIndex) const;
  std::vector<Profile>& Table() const { return table_; }

 private:
  std::vector<Profile>& table_;
  Sprite& defaultPicture_;
  Video* video_;
  std::vector<std::unique_ptr<Sprite>> pictures_;  // by profile table index
};

// "Profiles/<name>/user.png".
std::string ProfilePicturePath(const Profile& profile);

}  // namespace kv
