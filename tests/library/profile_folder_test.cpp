// Making a profile folder: which names are refused, a fresh profile.dat the
// game reads back, the picture kept as user.png, and a picture that is no
// PNG refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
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
  // An existing Alice makes both "Alice" and "ALICE" taken, as names are compared without regard
  // to case.
  fs::create_directories("Profiles/Alice");
  struct Case {
    const char* name;
    bool accepted;
  };
  // The limit lies between 15 and 16 characters. The last two refused names are not valid UTF-8:
  // one is made of bytes that never occur in it, the other stops inside a two-byte character,
  // whereas the é in the accepted name is complete.
  const Case cases[] = {{"Bob", true},          {"Fifteen chars 1", true}, {"", false},
                        {"Sixteen chars 12", false}, {".hidden", false},   {"../up", false},
                        {"a/b", false},         {"a\\b", false},          {"tab\there", false},
                        {"ALICE", false},       {"Alice", false},          {" ", false},
                        {"  x  ", false},       {" x", false},             {"x ", false},
                        {"a b", true},          {"caf\xc3\xa9", true},     {"\xff\xfe", false},
                        {"cut\xc3", false}};
  // ProfileNameProblem returns the reason for refusing, so an empty text means that the name is
  // accepted.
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
  // Compared byte for byte: the picture is copied as it is, not encoded again.
  EXPECT_EQ(testing::TempWorkingFolder::ReadBytes("Profiles/Alice/user.png"), testing::TempWorkingFolder::ReadBytes(picture));
  EXPECT_FALSE(fs::exists("Profiles/Bob/user.png"));
  ASSERT_EQ(LoadProfiles(table), 2);
  EXPECT_EQ(table[0].name, "Alice");
  EXPECT_EQ(table[1].name, "Bob");
  // The load sets a profile.dat it cannot use aside under this name, so its absence shows that the
  // fresh file was accepted.
  EXPECT_FALSE(fs::exists("Profiles/Alice/profile.dat.bad"));
  // Nothing is left where it was made.
  for (const auto& item : fs::directory_iterator("Profiles")) {
    EXPECT_NE(item.path().filename().string()[0], '.') << item.path();
  }
  // The name differs from an existing profile just in case, so it is refused with 0 and a reason
  // in error.
  EXPECT_EQ(CreateProfileFolder("alice", "", error), 0);
  EXPECT_FALSE(error.empty());
}

TEST(ProfileFolder, PictureThatIsNoPngIsRefusedBeforeAnythingIsWritten) {
  testing::TempWorkingFolder folder;
  // The name ends in .png but the content is plain text, so a check of the name alone would let it
  // through.
  testing::TempWorkingFolder::WriteBytes("notes.png", {'h', 'e', 'l', 'l', 'o'});
  std::string error;
  EXPECT_EQ(CreateProfileFolder("Carol", "notes.png", error), 0);
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
  EXPECT_EQ(CreateProfileFolder("Carol", "missing.png", error), 0);
  // Both failed calls must leave no folder, or a later try with a good picture would find the name
  // taken.
  EXPECT_FALSE(fs::exists("Profiles/Carol"));
}

// What a killed run can leave: the next start removes what holds nothing of
// the player's, keeps every made profile, and the names can be made again.
TEST(ProfileFolder, LeftoversOfAStoppedRunAreRemovedAtTheNextStart) {
  testing::TempWorkingFolder folder;
  std::string error;
  ASSERT_EQ(CreateProfileFolder("Kept", "", error), 1) << error;
  // A stray .new file beside a finished profile.dat: the file goes, the profile stays.
  testing::TempWorkingFolder::WriteBytes("Profiles/Kept/profile.dat.new", {1, 2});
  // A folder under the making prefix was never finished, whatever it holds.
  testing::TempWorkingFolder::WriteBytes(fs::path("Profiles") / (std::string(kMakingPrefix) + "Half") / "profile.dat.new",
                                         {1});
  // This folder has a proper name but no profile.dat, just .new files, so all of it is removed.
  testing::TempWorkingFolder::WriteBytes("Profiles/OnlyNew/profile.dat.new", {1});
  testing::TempWorkingFolder::WriteBytes("Profiles/OnlyNew/user.png.new", {1});
  fs::create_directories("Profiles/Empty");
  RemoveProfileLeftovers();
  std::vector<std::string> left;
  for (const auto& item : fs::recursive_directory_iterator("Profiles")) left.push_back(item.path().string());
  // A directory is walked in no fixed order, so the paths are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Profiles/Kept", "Profiles/Kept/profile.dat"}));
  // Making the names again would be refused if a folder of that name were still there.
  for (const char* name : {"Half", "OnlyNew", "Empty"}) EXPECT_EQ(CreateProfileFolder(name, "", error), 1) << error;
}

}  // namespace
}  // namespace kv
