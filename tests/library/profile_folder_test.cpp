// Making a profile folder: which names are refused, a fresh profile.dat the
// game reads back, the picture kept as user.png, and a picture that is no
// PNG refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/profile_folder.h"
#include "library/profiles.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(ProfileFolder, NamesThatCannotNameAProfile) {
  testing::TempWorkingFolder folder;
  fs::create_directories("Profiles/Alice");
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {{"Bob", true},          {"Fifteen chars 1", true}, {"", false},
                        {"Sixteen chars 12", false}, {".hidden", false},   {"../up", false},
                        {"a/b", false},         {"a\\b", false},          {"tab\there", false},
                        {"ALICE", false},       {"Alice", false}};
  for (const Case& c : cases) EXPECT_EQ(ProfileNameProblem(c.name).empty(), c.accepted) << "'" << c.name << "'";
}

TEST(ProfileFolder, NewProfileIsReadBackByTheGame) {
  testing::TempWorkingFolder folder;
  std::vector<Profile> table;
  std::string error;
  const fs::path picture = fs::path(KELVARA_SOURCE_DIR) / "data/Skins/Default/kvr2-profile-default.png";
  ASSERT_EQ(CreateProfileFolder("Alice", picture.string(), error), 1) << error;
  ASSERT_EQ(CreateProfileFolder("Bob", "", error), 1) << error;
  EXPECT_EQ(fs::file_size("Profiles/Alice/profile.dat"), kProfileSize);
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("Profiles/Alice/user.png"), testing::TempWorkingFolder::ReadBytes(picture));
  EXPECT_FALSE(fs::exists("Profiles/Bob/user.png"));
  ASSERT_EQ(LoadProfiles(table), 2);
  EXPECT_EQ(table[0].name, "Alice");
  EXPECT_EQ(table[1].name, "Bob");
  EXPECT_FALSE(fs::exists("Profiles/Alice/profile.dat.bad"));
  EXPECT_EQ(CreateProfileFolder("alice", "", error), 0);
  EXPECT_FALSE(error.empty());
}

TEST(ProfileFolder, PictureThatIsNoPngIsRefusedBeforeAnythingIsWritten) {
  testing::TempWorkingFolder folder;
  testing::TempWorkingFolder::WriteBytes("notes.png", {'h', 'e', 'l', 'l', 'o'});
  std::string error;
  EXPECT_EQ(CreateProfileFolder("Carol", "notes.png", error), 0);
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
  EXPECT_EQ(CreateProfileFolder("Carol", "missing.png", error), 0);
  EXPECT_FALSE(fs::exists("Profiles/Carol"));
}

}  // namespace
}  // namespace kv
