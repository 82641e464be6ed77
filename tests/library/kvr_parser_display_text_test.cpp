// Display texts: characters and brace-enclosed image names, and where each
// image name is looked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/display_text.h"

namespace kv {
namespace {

// Images become their path in square brackets and characters stay as they are, so a whole chain
// compares as one string.
std::string Describe(const std::vector<DisplayItem>& items) {
  std::string out;
  for (const DisplayItem& item : items) out += item.isImage ? "[" + item.imagePath + "]" : std::string(1, item.character);
  return out;
}

// Image names are looked for under the song's folder unless they start with a backslash, a drive
// or ".\"; "..\" still starts from the song's folder. Empty braces yield nothing, and an unclosed
// brace is ordinary text.
TEST(DisplayTextTest, ItemChains) {
  struct Case {
    const char* text;
    const char* items;
  } cases[] = {
      {"Plain", "Plain"},
      {"A{logo.png}B", "A[Songs/G/S/logo.png]B"},
      {"{a.png}{b.png}", "[Songs/G/S/a.png][Songs/G/S/b.png]"},
      {"{sub\\pic.png}", "[Songs/G/S/sub/pic.png]"},
      {"{\\abs\\pic.png}", "[/abs/pic.png]"},
      {"{C:\\pic.png}", "[C:/pic.png]"},
      {"{.\\Skins\\pic.png}", "[./Skins/pic.png]"},
      {"{..\\pic.png}", "[Songs/G/S/../pic.png]"},
      {"{}x", "x"},
      {"open {brace", "open {brace"},
      {"}", "}"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseDisplayText(c.text, "Songs\\G\\S")), c.items) << c.text;
}

}  // namespace
}  // namespace kv
