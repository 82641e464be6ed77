// Which folder the game works in, and entering it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_folder.h"
#include "tests/app/temp_folder.h"
#include "platform/process.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The rows follow the order of precedence: a folder named by the switch, then the working folder
// if it has skins, then XDG_DATA_HOME, then HOME.
TEST(GameFolder, ChoiceFromTheSwitchTheWorkingFolderAndTheEnvironment) {
  struct Case {
    const char* named;
    bool hasSkins;
    // nullptr is a variable that is not set, which is tested apart from one set to an empty text.
    const char* xdg;
    const char* home;
    // An empty result means staying in the current folder, as EnterGameFolder does when handed
    // one.
    std::string folder;
  };
  for (const Case& c : {
           Case{"/srv/kv", true, "/x", "/home/a", "/srv/kv"},
           Case{"games/kv", false, nullptr, "/home/a", "games/kv"},
           Case{"", true, "/x", "/home/a", ""},
           Case{"", false, "/home/a/data", "/home/a", "/home/a/data/kelvara"},
           Case{"", false, "/home/a/data/", "/home/a", "/home/a/data/kelvara"},
           Case{"", false, nullptr, "/home/a", "/home/a/.local/share/kelvara"},
           // A relative or empty XDG_DATA_HOME does not count.
           Case{"", false, "data", "/home/a", "/home/a/.local/share/kelvara"},
           Case{"", false, "", "/home/a", "/home/a/.local/share/kelvara"},
           Case{"", false, nullptr, nullptr, ""},
           Case{"", false, nullptr, "", ""},
       }) {
    const GameFolderChoice choice = ChooseGameFolder(c.named, c.hasSkins, c.xdg, c.home);
    EXPECT_EQ(choice.folder, c.folder) << c.named << " " << (c.xdg ? c.xdg : "(unset)");
  }
}

// Each case enters a folder and comes back, so the others start where they began.
class GameFolderEnterTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = CurrentFolder(); }
  // The current folder belongs to the whole process, so it must be restored even when an assertion
  // ends a test early.
  void TearDown() override { SetCurrentFolder(previous_); }
  std::string previous_;
};

TEST_F(GameFolderEnterTest, AMissingFolderIsMadeWithItsSongsFolderOnce) {
  testing_support::TempFolder temp;
  // Neither "data" nor "kelvara" exists yet, so entering has to make both levels.
  const std::string folder = (temp.Path() / "data" / "kelvara").string();
  const EnteredGameFolder first = EnterGameFolder({folder});
  ASSERT_TRUE(first.ok) << first.problem;
  EXPECT_TRUE(first.madeNow);
  // Both sides are made canonical because the temporary path may run through a symbolic link.
  EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(folder));
  EXPECT_TRUE(fs::is_directory(fs::path(folder) / "Songs"));
  // Going back first makes the second call a real entry. The folder now exists, so madeNow must be
  // false.
  SetCurrentFolder(previous_);
  const EnteredGameFolder again = EnterGameFolder({folder});
  ASSERT_TRUE(again.ok);
  EXPECT_FALSE(again.madeNow);
}

TEST_F(GameFolderEnterTest, StayingAndFailing) {
  const EnteredGameFolder stay = EnterGameFolder({});
  EXPECT_TRUE(stay.ok);
  EXPECT_FALSE(stay.madeNow);
  EXPECT_EQ(CurrentFolder(), previous_);
  testing_support::TempFolder temp;
  // A plain file at the path can be neither entered nor made into a folder.
  temp.Write("plain-file", {'x'});
  const EnteredGameFolder blocked = EnterGameFolder({temp.File("plain-file")});
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.problem.find("plain-file"), std::string::npos) << blocked.problem;
  // A failed entry must leave the process where it was.
  EXPECT_EQ(CurrentFolder(), previous_);
}

TEST(GameFolder, FirstStartNoticeNamesTheFolderAndWhereSongsGo) {
  const std::string notice = FirstStartNotice("/home/a/.local/share/kelvara");
  EXPECT_NE(notice.find("/home/a/.local/share/kelvara"), std::string::npos);
  EXPECT_NE(notice.find("Songs/<group>/<song>/"), std::string::npos);
}

}  // namespace
}  // namespace kv
