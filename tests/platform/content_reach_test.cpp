// What content may open: relative names that stay in their folder, real
// paths inside the game folder or a shipped folder, regular files or folders.
#include "platform/content_reach.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shipped_content.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// An empty result stands for a refused name. Backslashes become slashes before the name is judged,
// so "\share\a.ogg" counts as absolute and "..\a.ogg" as climbing out. Dots matter only as a whole
// path part: "a/../../b" leaves its folder, while "..x/a.ogg" and "a..b.ogg" are ordinary names.
TEST(ContentReach, RelativeNamesStayInTheirFolder) {
  const struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"a.ogg", "a.ogg"},         {"sub\\a.ogg", "sub/a.ogg"}, {"./Movies/a.avi", "./Movies/a.avi"},
               {"..\\a.ogg", ""},          {"a/../../b", ""},           {"/etc/passwd", ""},
               {"\\share\\a.ogg", ""},     {"C:\\a.ogg", ""},           {"", ""},
               {"..x/a.ogg", "..x/a.ogg"}, {"a..b.ogg", "a..b.ogg"}};
  for (const Case& c : cases) EXPECT_EQ(RelativeContentPath(c.name), c.path) << c.name;
}

TEST(ContentReach, RealPathsOutsideAndSpecialFilesAreRefusedWithTheirReason) {
  kv::testing::TempWorkingFolder folder;
  // Both sibling folders begin with the game folder's own path as text, so a check that compared
  // plain string prefixes would wrongly take them as inside.
  const fs::path outside = folder.Path().string() + "_outside";
  const fs::path shipped = folder.Path().string() + "_shipped";
  fs::create_directories(outside / "dir");
  fs::create_directories(shipped / "Songs");
  std::ofstream(outside / "f") << "x";
  std::ofstream(shipped / "Songs" / "f") << "x";
  fs::create_directories("Songs/G/S");
  std::ofstream("Songs/G/f") << "x";
  std::ofstream("Songs/G/S/plain") << "x";
  // A link's relative target counts from the folder that holds the link, so this one leads to
  // Songs/G/f, still inside the game folder.
  fs::create_symlink("../f", "Songs/G/S/link-in");
  fs::create_symlink(outside / "f", "Songs/G/S/link-out");
  fs::create_symlink(outside / "dir", "Songs/G/S/dir-out");
  // This link makes the text of a path differ from where it leads. "Songs/G/S/up/../../.."
  // shortens as text to "Songs", but on disk "up" is Songs/G and three steps up from there end
  // above the game folder.
  fs::create_symlink("..", "Songs/G/S/up");
  fs::create_symlink("/dev/null", "Songs/G/S/device");
  // A pipe lies inside the game folder, so only its file type can refuse it. The link to /dev/null
  // above is refused for its place instead.
  ASSERT_EQ(::mkfifo("Songs/G/S/pipe", 0600), 0);
  // A socket made in place (its path is short enough from the working folder).
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "Songs/G/S/sock");
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ShippedFolders folders;
  // Only the content folder is set; the plugin folder stays empty.
  folders.content = shipped.string();

  const struct Case {
    std::string path;
    ContentKind kind;
    const char* reason;
  } cases[] = {
      {"Songs/G/S/plain", ContentKind::kFile, ""},
      {"Songs/G/S/link-in", ContentKind::kFile, ""},
      {"Songs/G/S/up/f", ContentKind::kFile, ""},
      {"Songs/G/S/../f", ContentKind::kFile, ""},
      {(folder.Path() / "Songs/G/f").string(), ContentKind::kFile, ""},
      {(shipped / "Songs" / "f").string(), ContentKind::kFile, ""},
      {"Songs/G/S", ContentKind::kFolder, ""},
      {"Songs/G/S", ContentKind::kFileOrFolder, ""},
      {"Songs/G/S/plain", ContentKind::kFileOrFolder, ""},
      {"Songs/G/S/missing", ContentKind::kFile, "not found"},
      {"Songs/G/S/link-out", ContentKind::kFile, "outside the game folder"},
      {"Songs/G/S/dir-out", ContentKind::kFolder, "outside the game folder"},
      {"Songs/G/S/up/../../..", ContentKind::kFolder, "outside the game folder"},
      {(outside / "f").string(), ContentKind::kFile, "outside the game folder"},
      {"Songs/G/S/device", ContentKind::kFile, "outside the game folder"},
      {"Songs/G/S/pipe", ContentKind::kFile, "not a regular file"},
      {"Songs/G/S/pipe", ContentKind::kFileOrFolder, "not a regular file"},
      {"Songs/G/S/sock", ContentKind::kFile, "not a regular file"},
      {"Songs/G/S", ContentKind::kFile, "not a regular file"},
      {"Songs/G/S/plain", ContentKind::kFolder, "not a folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentRefusal(c.path, c.kind, folders), c.reason) << c.path;
  // Without the shipped folder its files are outside like any other.
  EXPECT_EQ(ContentRefusal((shipped / "Songs" / "f").string(), ContentKind::kFile, ShippedFolders{}),
            "outside the game folder");
  ::close(sock);
  // These two lie beside the temporary folder, not in it, so its destructor does not remove them.
  fs::remove_all(outside);
  fs::remove_all(shipped);
}

}  // namespace
}  // namespace kv
