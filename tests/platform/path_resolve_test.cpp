// Content paths written on other systems: "\" separators and wrong case.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/path_resolve.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Each test runs inside its own small tree, so relative paths can be resolved against names of
// known case.
class PathResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the tests side by side.
    root_ = fs::temp_directory_path() /
            (std::string("kv_path_resolve_") + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, since a stray folder
    // could change which name matches.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Songs" / "Group One" / "My Song");
    std::ofstream(root_ / "Songs" / "Group One" / "My Song" / "Steps.KVR") << "x";
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  // Steps back to the old working folder before deleting the tree, so the process is not left in a
  // folder that no longer exists.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  fs::path root_;
  fs::path previous_;
};

// A path that is found takes the names on disk, and doubled slashes collapse. A path that is not
// found only has its separators changed: "songs\missing\x.kvr" keeps its small "songs" although
// Songs exists.
TEST_F(PathResolveTest, ResolvesSeparatorsAndCase) {
  struct Case {
    const char* given;
    const char* resolved;
  } cases[] = {
      {"Songs/Group One/My Song/Steps.KVR", "Songs/Group One/My Song/Steps.KVR"},
      {"Songs\\Group One\\My Song\\Steps.KVR", "Songs/Group One/My Song/Steps.KVR"},
      {"songs\\GROUP ONE\\my song\\steps.kvr", "Songs/Group One/My Song/Steps.KVR"},
      {".\\SONGS\\group one\\My Song\\STEPS.kvr", "./Songs/Group One/My Song/Steps.KVR"},
      {"songs//group one/my song/steps.kvr", "Songs/Group One/My Song/Steps.KVR"},
      {"Songs/Nothing/x.kvr", "Songs/Nothing/x.kvr"},
      {"songs\\missing\\x.kvr", "songs/missing/x.kvr"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.given), c.resolved) << c.given;
}

TEST_F(PathResolveTest, AbsolutePaths) {
  std::string upper = (root_ / "SONGS" / "group one").string();
  EXPECT_EQ(ResolvePath(upper), (root_ / "Songs" / "Group One").string());
}

// Songs and songs now exist side by side. "songs" matches exactly and only A.TXT needs the case
// search, while "SONGS" matches neither exactly and must lead to the one that holds Group One.
TEST_F(PathResolveTest, ExactMatchWinsOverCaseVariant) {
  fs::create_directories(root_ / "songs");
  std::ofstream(root_ / "songs" / "a.txt") << "x";
  EXPECT_EQ(ResolvePath("songs/A.TXT"), "songs/a.txt");
  EXPECT_EQ(ResolvePath("SONGS/Group One"), "Songs/Group One");
}

// The extension is what follows the last dot of the last path part, so "dir.kvr/file" and a bare
// "kvr" have none, ".kvr" is all extension, and "a." has an empty one.
TEST(PathTextTest, ContentPathAndExtensions) {
  EXPECT_EQ(ContentPath("a\\b\\c.png"), "a/b/c.png");
  struct Case {
    const char* name;
    const char* ext;
    bool match;
  } cases[] = {
      {"song.KVR", "kvr", true}, {"song.kvr", "kvr", true}, {"song.kvr.bak", "kvr", false},
      {"kvr", "kvr", false},     {"dir.kvr/file", "kvr", false}, {"a.Ogg", "OGG", true},
      {".kvr", "kvr", true},     {"a.", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionIs(c.name, c.ext), c.match) << c.name;
  EXPECT_TRUE(EqualsIgnoringCase("AbC", "aBc"));
  EXPECT_FALSE(EqualsIgnoringCase("AbC", "aBcd"));
}

}  // namespace
}  // namespace kv
