// Text helpers: case-blind comparison as skin and sound-set names use it.
#include "common/text.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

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
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace kv
