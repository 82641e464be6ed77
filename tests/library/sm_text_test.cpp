// The .sm/.ssc tag reader: tags, multi-line values, comments, escapes and a
// missing ";".
#include "library/sm_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Texts are cut into tags by ReadSmTags, and the tests compare name, value, line number and
// whether the closing ";" was missing. Values keep their backslashes at that stage; SplitSmValue
// cuts them at separators that are not escaped, and SmText then trims and unescapes a part. That
// order matters, since unescaping first would turn a protected separator into a real one.
// SmTextAsUtf8 is checked last, on bytes that are and are not valid UTF-8. In a TagCase the three
// lists run in parallel, one entry for each expected tag.
struct TagCase {
  const char* what;
  const char* text;
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::vector<bool> unterminated;
};

// Without a ";" a value ends at the next line whose first non-blank character is "#", and the line
// break before it is not part of the value. With a ";" the line breaks inside the value stay, as
// in "4=140\n".
TEST(SmTags, ReadsEveryTagOfTheText) {
  const TagCase cases[] = {
      {"one tag", "#TITLE:Song;", {"TITLE"}, {"Song"}, {false}},
      {"names in any case", "#title:a;#Artist:b;", {"TITLE", "ARTIST"}, {"a", "b"}, {false, false}},
      {"value over lines", "#BPMS:0=120,\n4=140\n;", {"BPMS"}, {"0=120,\n4=140\n"}, {false}},
      {"comment removed", "#TITLE:Song // old name\n;", {"TITLE"}, {"Song \n"}, {false}},
      {"commented tag skipped", "// #TITLE:Nope;\n#TITLE:Yes;", {"TITLE"}, {"Yes"}, {false}},
      {"escaped ; kept", "#TITLE:A\\;B;", {"TITLE"}, {"A\\;B"}, {false}},
      {"missing ; ends at next # line", "#TITLE:Song\n#ARTIST:Me;", {"TITLE", "ARTIST"}, {"Song", "Me"}, {true, false}},
      {"# line after blanks ends it", "#TITLE:Song\n  #ARTIST:Me;", {"TITLE", "ARTIST"}, {"Song", "Me"}, {true, false}},
      {"missing ; at the end", "#TITLE:Song", {"TITLE"}, {"Song"}, {true}},
      {"empty value", "#NOTEDATA:;", {"NOTEDATA"}, {""}, {false}},
      {"no colon", "#NOTEDATA;#A:b;", {"NOTEDATA", "A"}, {"", "b"}, {false, false}},
      {"text between tags ignored", "junk\n#A:1;more junk\n#B:2;", {"A", "B"}, {"1", "2"}, {false, false}},
      {"# inside a value line kept", "#A:x#y;", {"A"}, {"x#y"}, {false}},
      // Values after a comment are read where the text moved to.
      {"values after comments", "#A:x // c\n;// d\n#B:1\n2 //e\n3;#C:\\//f;", {"A", "B", "C"},
       {"x \n", "1\n2 \n3", "\\//f"}, {false, false, false}},
      {"escaped line end keeps a # line", "#A:x\\\n#B;", {"A"}, {"x\\\n#B"}, {false}},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader gets a named string of its own, because removing comments moves text; it stays
    // alive while the tags are compared.
    std::string text = c.text;
    const std::vector<SmTag> tags = ReadSmTags(text);
    // Has to stop the test on a mismatch, as the loop indexes the expected lists by the number of
    // tags read.
    ASSERT_EQ(tags.size(), c.names.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(tags[i].name, c.names[i]);
      EXPECT_EQ(tags[i].value, c.values[i]);
      EXPECT_EQ(tags[i].unterminated, c.unterminated[i]);
    }
  }
}

TEST(SmTags, CountsLinesAcrossLongValues) {
  // Lines of every length, so that the count runs over whole words, word
  // runs longer than it adds at once, and the bytes left over.
  for (const int lines : {1, 7, 8, 9, 300, 3000}) {
    SCOPED_TRACE(lines);
    std::string text = "#NOTES:";
    // Line lengths run from 0 to 10 characters, so the line breaks fall at changing distances. The
    // digits never start a line with "#", which would end the value early.
    for (int i = 0; i < lines; ++i) text += std::string(static_cast<std::size_t>(i % 11), '0') + "\n";
    text += ";\n#NEXT:1;";
    const std::vector<SmTag> tags = ReadSmTags(text);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1].line, lines + 2);
  }
}

TEST(SmTags, CountsLinesForTheLog) {
  std::string text = "#A:1;\n\n#B:two\nlines;\n#C:3;";
  const std::vector<SmTag> tags = ReadSmTags(text);
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].line, 1);
  EXPECT_EQ(tags[1].line, 3);
  EXPECT_EQ(tags[2].line, 5);
}

// Splitting leaves the backslash in the part, and only SmText takes it away. Two separators in a
// row give an empty part, and an empty value still gives one part, so a caller always finds a
// first one.
TEST(SmValues, SplitAtUnescapedSeparatorsAndUnescape) {
  const std::vector<std::string_view> parts = SplitSmValue("a:b\\:c::d", ':');
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], "b\\:c");
  EXPECT_EQ(SmText(parts[1]), "b:c");
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(SplitSmValue("", ',').size(), 1u);
  EXPECT_EQ(SmText("  \\\\x \n"), "\\x");
}

// One invalid sequence makes the whole text Latin-1, with each byte from 0x80 up becoming two:
// 0xE9 turns into 0xC3 0xA9. The truncated "\xe3\x81" therefore gives four bytes.
TEST(SmValues, TextsAreUtf8OrReadAsLatin1) {
  struct Case {
    std::string in, out;
    bool valid;
  };
  const Case cases[] = {
      {"plain", "plain", true},
      {"caf\xc3\xa9", "caf\xc3\xa9", true},                 // UTF-8 kept
      {"caf\xe9", "caf\xc3\xa9", false},                    // Latin-1 e-acute
      {"\xc0\xaf", "\xc3\x80\xc2\xaf", false},              // overlong "/" is not UTF-8
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80", false},  // a surrogate is not either
      {"\xe3\x81\x82", "\xe3\x81\x82", true},               // Japanese kept
      {"\xe3\x81", "\xc3\xa3\xc2\x81", false},              // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(IsValidUtf8(c.in), c.valid);
    EXPECT_EQ(SmTextAsUtf8(c.in), c.out);
  }
}

}  // namespace
}  // namespace kv
