/*
 * Checks how a message is turned into one line, logged, and offered to a dialog program. The tests
 * steer the dialog choice through environment variables, which belong to the whole process and
 * stay changed after a test ends. The log test also switches the shared log on and off again, and
 * the last test runs real programs to see their input and result codes.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/log.h"

namespace kv {
namespace {

TEST(MessageBox, LineIsCaptionColonText) {
  EXPECT_EQ(MessageBoxLine("Error", "Unable to initialise sound"), "Error: Unable to initialise sound\n");
  EXPECT_EQ(MessageBoxLine("'Songs/A B'", "100% $(rm -rf x)"), "'Songs/A B': 100% $(rm -rf x)\n");
}

// Each step changes one condition from the one before, so the order matters. With a display and
// the x11 driver a dialog is wanted; the dummy driver, KELVARA_NO_DIALOG or the lack of both
// display variables each rules it out.
TEST(MessageBox, NoDialogWithoutDisplayOrOnTheDummyDriver) {
  ::setenv("DISPLAY", ":99", 1);
  ::unsetenv("KELVARA_NO_DIALOG");
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_FALSE(MessageBoxDialogWanted());
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_TRUE(MessageBoxDialogWanted());
  ::setenv("KELVARA_NO_DIALOG", "1", 1);
  EXPECT_FALSE(MessageBoxDialogWanted());
  ::unsetenv("KELVARA_NO_DIALOG");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(MessageBoxDialogWanted());
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(MessageBox, WritesTheLineToTheLog) {
  const auto folder = std::filesystem::temp_directory_path() / ("kv_msgbox_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::unsetenv("DISPLAY");
  LogSetFolder(folder.string());
  LogStart(0);
  ShowMessageBox("ERROR", "Could not create the frame clock's wake-up event...");
  LogDisable();
  LogSetFolder("");
  std::ifstream in(folder / kLogFileName);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "Starting log...\nERROR: Could not create the frame clock's wake-up event...\n");
  std::filesystem::remove_all(folder);
}

TEST(MessageBox, DialogProgramGetsTextVerbatimAndIsKilledWhenItHangs) {
  const auto out = std::filesystem::temp_directory_path() / ("kv_dialog_" + std::to_string(::getpid()));
  // The text reaches the program's standard input unchanged: no shell sees it.
  EXPECT_EQ(RunDialogProgram("sh", {"-c", "cat > \"$0\"", out.string()}, "a \"b\" $(c) `d`\n", 30), 0);
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "a \"b\" $(c) `d`\n");
  std::filesystem::remove(out);
  // A program still running at its limit gives -2, and one that cannot be found gives -1.
  EXPECT_EQ(RunDialogProgram("sleep", {"30"}, "", 1), -2);
  EXPECT_EQ(RunDialogProgram("kelvara-no-such-program", {}, "x", 1), -1);
}

}  // namespace
}  // namespace kv
