// Text helpers: case-blind comparison as skin and sound-set names use it.
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Runs CompareNoCase and NextLine over tables of inputs and expected results. A failed row prints
// its input and the loop goes on, so one run shows every bad row.
TEST(Text, CompareNoCaseOrdersLikeTheLowerCaseText) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Default", "default", 0}, {"DEFAULT", "Default", 0}, {"", "", 0},   {"a", "B", -1},
      {"B", "a", 1},             {"Night", "nightfall", -1}, {"zz", "Z", 1}, {"Skin_2", "skin_10", 1},
  };
  for (const Case& c : cases) {
    const int r = CompareNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so only its sign counts. "Skin_2" sorts after "skin_10"
    // because '2' > '1'; digits are not read as numbers.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Text, NextLineTakesLinesWithoutTheirEnds) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}}, {"\n\nx", {"", "", "x"}},
      {"only", {"only"}},        {"cr\r", {"cr"}},
  };
  for (const Case& c : cases) {
    // NextLine shortens this view as it goes, which is what ends the loop below.
    std::string_view text = c.text;
    std::vector<std::string> lines;
    while (!text.empty()) lines.emplace_back(NextLine(text));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace kv
