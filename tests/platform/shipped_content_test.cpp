// The installed game's shipped folders behind the game folder: where a path
// lies there, and how look-ups and listings prefer the player's copy.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/path_resolve.h"
#include "platform/shipped_content.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The first path part picks the folder: Vis in any case goes to the plugin folder, the rest to the
// content folder. The whole part must match, so "Visions" is content. "." parts, doubled slashes
// and a closing slash are dropped. Absolute paths, paths with ".." that climb out, and paths that
// name nothing give an empty result.
TEST(ShippedContent, PathsInTheShippedFolders) {
  const ShippedFolders shipped{"/usr/share/kelvara", "/usr/lib/kelvara"};
  struct Case {
    const char* relative;
    const char* expected;
  };
  for (const Case& c : {Case{"Songs/Demo/One/one.kvr", "/usr/share/kelvara/Songs/Demo/One/one.kvr"},
                        Case{"./Skins//Default/", "/usr/share/kelvara/Skins/Default"},
                        Case{"bonus-1.crs", "/usr/share/kelvara/bonus-1.crs"},
                        Case{"Vis/Trails/trails.svp", "/usr/lib/kelvara/Vis/Trails/trails.svp"},
                        Case{"./vis/Trails", "/usr/lib/kelvara/vis/Trails"},
                        Case{"Visions/x.png", "/usr/share/kelvara/Visions/x.png"},
                        Case{"/home/a/Songs", ""}, Case{"../Songs", ""}, Case{"Songs/../../etc", ""},
                        Case{".", ""}, Case{"", ""}}) {
    EXPECT_EQ(ShippedPath(shipped, c.relative), c.expected) << c.relative;
  }
  // A folder that is not set gives an empty path; the other one does not stand in for it.
  EXPECT_EQ(ShippedPath({"", "/usr/lib/kelvara"}, "Songs/x"), "");
  EXPECT_EQ(ShippedPath({"/usr/share/kelvara", ""}, "Vis/x"), "");
}

// Joining depends on depth as well as name. Folders that hold collections join, such as Songs and
// Songs/Demo, but a single song or skin does not, so its files are not mixed from two copies.
TEST(ShippedContent, WhichListingsJoinTheShippedEntries) {
  struct Case {
    const char* folder;
    bool joins;
  };
  for (const Case& c : {Case{"Songs", true}, Case{"./Skins/", true}, Case{"Courses", true}, Case{"Vis", true},
                        Case{"Songs/Demo", true}, Case{"songs/Demo", true}, Case{"Movies/Random", true},
                        Case{"Songs/Demo/One", false}, Case{"Skins/Default", false}, Case{"Sounds/Default", false},
                        Case{".", false}, Case{"", false}, Case{"/usr/share/kelvara/Songs", false},
                        Case{"../Songs", false}}) {
    EXPECT_EQ(ListingJoinsShipped(c.folder), c.joins) << c.folder;
  }
}

// The shipped folders are found from the program's path: prefix/bin/kelvara leads to
// prefix/share/kelvara and prefix/lib/kelvara. A folder is reported only if it exists, which is
// why the plugin folder stays empty until lib/kelvara is made. The program file itself need not
// exist.
TEST(ShippedContent, FoldersBesideTheProgramsBinFolder) {
  const fs::path root = fs::temp_directory_path() / ("kv_shipped_prefix_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share" / "kelvara");
  const ShippedFolders contentOnly = ShippedFoldersOf(root / "bin" / "kelvara");
  EXPECT_EQ(contentOnly.content, (root / "share" / "kelvara").string());
  EXPECT_EQ(contentOnly.plugins, "");
  fs::create_directories(root / "lib" / "kelvara");
  EXPECT_EQ(ShippedFoldersOf(root / "bin" / "kelvara").plugins, (root / "lib" / "kelvara").string());
  EXPECT_EQ(ShippedFoldersOf(root / "elsewhere" / "deeper" / "kelvara").content, "");
  fs::remove_all(root);
}

// A game folder and a shipped prefix side by side; the game folder current.
class ShippedLookUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            (std::string("kv_shipped_") + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    shipped_ = {(root_ / "share").string(), (root_ / "lib").string()};
    // The sets overlap on purpose: song One and skin Default exist on both sides, one.ogg only in
    // the shipped copy of One, and Mine only in the game folder.
    for (const char* file : {"share/Songs/Demo/One/one.kvr", "share/Songs/Demo/One/one.ogg",
                             "share/Songs/Demo/Two/two.kvr", "share/Songs/Other/Three/three.kvr",
                             "share/Skins/Default/kvr2-skin.cfg", "share/Skins/Shipped/kvr2-skin.cfg",
                             "share/Courses/demo.crs", "lib/Vis/Bars/bars.svp", "game/Songs/Demo/One/one.kvr",
                             "game/Songs/Mine/Four/four.kvr", "game/Skins/Default/kvr2-skin.cfg"}) {
      Write(file);
    }
    previous_ = fs::current_path();
    // Look-ups of relative paths start from here, so share and lib can be reached only through the
    // shipped folders or by an explicit "../".
    fs::current_path(root_ / "game");
  }
  // Leaves the game folder before the tree that holds it is deleted.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  void Write(const std::string& file) const {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << file;
  }
  // Keeps the order ListFolder gives, because the listing test checks that the player's entries
  // come first. Folders get a closing "/" so that one comparison covers both name and kind.
  std::vector<std::string> Names(const std::string& folder, bool& opened) const {
    std::vector<FolderItem> items;
    opened = ListFolder(folder, items, true, shipped_);
    std::vector<std::string> names;
    for (const FolderItem& item : items) names.push_back(item.name + (item.isFolder ? "/" : ""));
    return names;
  }
  fs::path root_;
  fs::path previous_;
  ShippedFolders shipped_;
};

// The fallback works file by file: one.ogg comes from the shipped folder even though the game
// folder has its own Songs/Demo/One. Case is ignored on both sides, and a match in the game folder
// wins. A path found nowhere comes back as given, and one that starts with "../" is not looked up
// in the shipped folders.
TEST_F(ShippedLookUpTest, ThePlayersFileWinsAndTheShippedOneFillsIn) {
  const std::string share = (root_ / "share").string();
  struct Case {
    const char* given;
    std::string resolved;
  };
  for (const Case& c : {Case{"Songs/Demo/One/one.kvr", "Songs/Demo/One/one.kvr"},
                        Case{"songs/demo/one/ONE.KVR", "Songs/Demo/One/one.kvr"},
                        Case{"Songs/Demo/One/one.ogg", share + "/Songs/Demo/One/one.ogg"},
                        Case{"Songs\\Demo\\Two\\two.kvr", share + "/Songs/Demo/Two/two.kvr"},
                        Case{"songs/OTHER/three/three.KVR", share + "/Songs/Other/Three/three.kvr"},
                        Case{"Courses", share + "/Courses"},
                        Case{".\\Vis\\Bars\\bars.svp", (root_ / "lib").string() + "/Vis/Bars/bars.svp"},
                        Case{"Songs/Demo/Gone/gone.kvr", "Songs/Demo/Gone/gone.kvr"},
                        Case{"../share/Courses/demo.crs", "../share/Courses/demo.crs"}}) {
    EXPECT_EQ(ResolvePath(c.given, shipped_), c.resolved) << c.given;
  }
}

TEST_F(ShippedLookUpTest, ListingsJoinByNameWithThePlayersEntriesFirst) {
  struct Case {
    const char* folder;
    std::vector<std::string> names;  // the player's entries in any order, then the shipped ones in any order
    // How many of the names, counted from the front, come from the game folder. For "Songs" it is
    // 2: Demo and Mine are the player's, then Other is added, and the shipped Demo is not listed
    // again.
    std::size_t own;
  };
  const std::vector<Case> cases = {
      {"Songs", {"Demo/", "Mine/", "Other/"}, 2},
      {"Songs/Demo", {"One/", "Two/"}, 1},
      {"Skins", {"Default/", "Shipped/"}, 1},
      // One song, one skin: read whole from the game folder when it has it.
      {"Songs/Demo/One", {"one.kvr"}, 1},
      {"Skins/Default", {"kvr2-skin.cfg"}, 1},
      // Missing from the game folder: the shipped one.
      {"Songs/Other/Three", {"three.kvr"}, 0},
      {"Courses", {"demo.crs"}, 0},
      {"Vis/Bars", {"bars.svp"}, 0},
  };
  for (const Case& c : cases) {
    bool opened = false;
    std::vector<std::string> names = Names(c.folder, opened);
    EXPECT_TRUE(opened) << c.folder;
    // Stops here on a wrong count, since the sorts below step "own" places into the list and could
    // otherwise pass its end.
    ASSERT_EQ(names.size(), c.names.size()) << c.folder;
    // The two parts are sorted separately because a folder's own order is not fixed. Sorting the
    // whole list would hide a shipped entry placed before a player's.
    std::sort(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(c.own));
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(c.own), names.end());
    EXPECT_EQ(names, c.names) << c.folder;
  }
  // Starts as true so that the false below must come from the call: a folder missing on both sides
  // counts as not opened.
  bool opened = true;
  EXPECT_TRUE(Names("Songs/Nowhere", opened).empty());
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace kv
