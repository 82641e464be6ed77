// The song-file tokenizer: text preparation, the chart lookup (to the next
// ";", across lines) and the header lookup (to the line's end, less the last
// character).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/song_tokenizer.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Checks the tokenizer through tables of inputs and expected results, each walked by one loop that
// carries on after a mismatch and reports the input or case name. Two kinds of lookup are covered:
// one takes a whole text and may cross lines, the other takes a single line. Raw text goes through
// PrepareSongText before it is split into background section parts, and ReadSongText is expected
// to return text already prepared that way. Only the file-reading test touches the disk; the
// others work on strings in memory.
TEST(SongTokenizerTest, ChartLookupRunsToTheNextSemicolon) {
  struct Case {
    std::string text;
    std::string tag;
    // Where the search starts. In "#BPM:1;#BPM:2;" a start of 1 misses the first tag and finds the
    // second at 7. A start past the end, such as 8 in a text of 7 characters, is allowed and finds
    // nothing.
    std::size_t from;
    bool found;
    // False together with found means that no ";" followed, so the value runs to the end of the
    // text.
    bool terminated;
    std::string value;
    // One past the closing ";", or the text's length if there is none: in
    // "#SINGLE:BASIC:5:24\n68;\n" the value starts at 16, the ";" is at 21 and end is 22. It is 0
    // when the tag is not found, so check found before resuming a search from it.
    std::size_t end;
  } cases[] = {
      {"#BPM:120;", "#BPM:", 0, true, true, "120", 9},
      {"#SINGLE:BASIC:5:24\n68;\n", "SINGLE:BASIC:5:", 0, true, true, "24\n68", 22},
      {"#BPM:120", "#BPM:", 0, true, false, "120", 8},
      {"#GAP:;", "#GAP:", 0, true, true, "", 6},
      {"#BPM:1;#BPM:2;", "#BPM:", 0, true, true, "1", 7},
      {"#BPM:1;#BPM:2;", "#BPM:", 1, true, true, "2", 14},
      {"#CHANGEBPM:4=100;", "CHANGEBPM:", 0, true, true, "4=100", 17},
      {"#TITLE:a;b;\n", "#TITLE:", 0, true, true, "a", 9},
      {"#TITLE:a;b;\n", "#ARTIST:", 0, false, false, "", 0},
      {"#BPM:1;", "#BPM:", 8, false, false, "", 0},
      {"", "#BPM:", 0, false, false, "", 0},
  };
  for (const Case& c : cases) {
    const TagToken token = FindTag(c.text, c.tag, c.from);
    EXPECT_EQ(token.found, c.found) << c.text;
    EXPECT_EQ(token.terminated, c.terminated) << c.text;
    EXPECT_EQ(std::string(token.value), c.value) << c.text;
    EXPECT_EQ(token.end, c.end) << c.text;
  }
}

TEST(SongTokenizerTest, HeaderLookupRunsToTheLineEndLessItsLastCharacter) {
  struct Case {
    std::string line;
    // Matched anywhere in the line, so the leading "#" matters: "TITLE:" is found inside
    // "#DISPLAYTITLE:", but "#TITLE:" is not.
    std::string tag;
    bool found;
    std::string value;
    // The value less its last character, whatever that is: "Song" without a ";" becomes "Son", and
    // two trailing blanks lose just one. An empty value stays empty.
    std::string text;
    // Tells whether the character that Text() drops is a semicolon, so a caller can notice when a
    // real letter was cut off.
    bool endsInSemicolon;
  } cases[] = {
      {"#TITLE:Song;", "#TITLE:", true, "Song;", "Song", true},
      {"junk #TITLE:Song;", "#TITLE:", true, "Song;", "Song", true},
      {"#TITLE:Song", "#TITLE:", true, "Song", "Son", false},
      {"#TITLE:a;b;", "#TITLE:", true, "a;b;", "a;b", true},
      {"#TITLE:Song;  ", "#TITLE:", true, "Song;  ", "Song; ", false},
      {"#TITLE:", "#TITLE:", true, "", "", false},
      {"#TITLE:;", "#TITLE:", true, ";", "", true},
      {"#DISPLAYTITLE:x;", "TITLE:", true, "x;", "x", true},
      {"#DISPLAYTITLE:x;", "#TITLE:", false, "", "", false},
      {"#ARTIST:Someone;", "#TITLE:", false, "", "", false},
  };
  for (const Case& c : cases) {
    const LineTag tag = FindLineTag(c.line, c.tag);
    EXPECT_EQ(tag.found, c.found) << c.line;
    EXPECT_EQ(std::string(tag.value), c.value) << c.line;
    EXPECT_EQ(std::string(tag.Text()), c.text) << c.line;
    EXPECT_EQ(tag.EndsInSemicolon(), c.endsInSemicolon) << c.line;
  }
}

TEST(SongTokenizerTest, LinesSkipEmptyOnes) {
  struct Case {
    std::string text;
    // Only lines of no length are skipped; a line of two blanks is still handed over. A last line
    // needs no line feed.
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"a\n\nb\n", {"a", "b"}},
      {"\n\n#BPM:1;\n  \n", {"#BPM:1;", "  "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    ForEachLine(c.text, [&](std::string_view line) { seen.emplace_back(line); });
    EXPECT_EQ(seen, c.lines) << c.text;
  }
}

TEST(SongTokenizerTest, PreparationDropsCarriageReturnsAndBlanksComments) {
  struct Case {
    std::string text;
    // A comment is overwritten blank for character, up to the line's end: "x // c" keeps its own
    // blank and gains four, so it stays six characters long. A carriage return goes only when a
    // line feed follows, which is why "a\rb" is unchanged.
    std::string prepared;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\rb"},
      {"x // c\ny", "x     \ny"},
      {"a // c\r\nb", "a     \nb"},
      {"#BPM:1; //", "#BPM:1;   "},
      {"a/b", "a/b"},
  };
  for (const Case& c : cases) {
    // PrepareSongText edits its argument in place, so it gets a copy and the original stays
    // available for the failure message.
    std::string text = c.text;
    PrepareSongText(text);
    EXPECT_EQ(text, c.prepared) << c.text;
  }
}

TEST(SongTokenizerTest, ReadingAFile) {
  // Declared first so that it is in place before the relative paths below are created, and lasts
  // until they have been read. The files are written in binary mode so that "\r\n" reaches the
  // disk unchanged on any platform.
  testing::TempWorkingFolder folder;
  { std::ofstream("song.kvr", std::ios::binary) << "#BPM:120; // x\r\n#GAP:0;\r\n"; }
  { std::ofstream("empty.kvr", std::ios::binary); }
  // A folder with a song file's name must count as one that cannot be opened, not as an empty
  // file.
  std::filesystem::create_directories("folder.kvr");
  struct Case {
    std::string path;
    SongTextStatus status;
    std::string text;
  } cases[] = {
      {"song.kvr", SongTextStatus::kOk, "#BPM:120;     \n#GAP:0;\n"},
      {"empty.kvr", SongTextStatus::kEmpty, ""},
      {"missing.kvr", SongTextStatus::kCannotOpen, ""},
      {"folder.kvr", SongTextStatus::kCannotOpen, ""},
      // Written on a system that ignores letter case.
      {"SONG.KVR", SongTextStatus::kOk, "#BPM:120;     \n#GAP:0;\n"},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a failed or empty read clears the caller's string instead of
    // leaving old text in it.
    std::string text = "left over";
    EXPECT_EQ(ReadSongText(c.path, text), c.status) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
}

TEST(SongTokenizerTest, BackgroundSectionSplit) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;  // as read from the file
    // When false, the marker line is treated like any other line and found stays false even if the
    // section is there.
    bool readSection;
    bool found;
    // Holds only lines with a colon, so "#END;" is missing here even when the section is not read.
    // Once a section has been read, lines after its end marker are dropped as well.
    Lines outside;
    Lines definitions;
    // Text from after "SCRIPT:" up to the next ";". The search for that ";" ignores line ends and
    // markers, and the rest of its line is lost: in "SCRIPT:12\n3.4; 5:OFF" the script is
    // "12\n3.4" and "5:OFF" is never listed as a definition.
    Lines scripts;
  } cases[] = {
      {"no section: every line with a colon is outside", "#TITLE:x;\nplain\n#RANDSEED:4;\n", true, false,
       {"#TITLE:x;", "#RANDSEED:4;"}, {}, {}},
      {"a section: the lines before it are outside, those after it are not read",
       "#RANDSTART:8;\n#BACKGROUND:\n1:LAYER:1 FILE:a.png\n2:OFF\nSCRIPT:1.2;\n#END;\n#RANDSEED:4;\n", true, true,
       {"#RANDSTART:8;"}, {"1:LAYER:1 FILE:a.png", "2:OFF"}, {"1.2"}},
      {"section lines without a colon are left out", "#BACKGROUND:\n1 OFF\n\n2:OFF\n#END;\n", true, true, {},
       {"2:OFF"}, {}},
      {"section not read: its lines are outside lines", "#BACKGROUND:\n1:OFF\nSCRIPT:1;\n#END;\n", false, false,
       {"#BACKGROUND:", "1:OFF", "SCRIPT:1;"}, {}, {}},
      {"a script runs across lines to its semicolon; reading goes on after that line",
       "#BACKGROUND:\nSCRIPT:12\n3.4; 5:OFF\n6:OFF\n#END;\n", true, true, {}, {"6:OFF"}, {"12\n3.4"}},
      {"a script's semicolon may be the end marker's: the section goes on",
       "#BACKGROUND:\nSCRIPT:12\n#END;\n7:OFF\n#END;\n8:OFF\n", true, true, {}, {"7:OFF"}, {"12\n#END"}},
      {"every script is kept, in order", "#BACKGROUND:\nSCRIPT:1;\nSCRIPT:2;\n", true, true, {}, {},
       {"1", "2"}},
      {"an unended script runs to the text's end", "#BACKGROUND:\nSCRIPT:1.2\n3", true, true, {}, {}, {"1.2\n3"}},
      {"no end marker: the section runs to the text's end", "#BACKGROUND:\n1:OFF\n2:OFF", true, true, {},
       {"1:OFF", "2:OFF"}, {}},
      {"the markers stand anywhere in their lines", " x #BACKGROUND: y\n1:OFF\n x #END; y\n", true, true, {},
       {"1:OFF"}, {}},
      {"CR-LF endings and comments are gone", "#RANDSEED:4;// seed\r\n#BACKGROUND:\r\n1:OFF // off\r\n#END;\r\n",
       true, true, {"#RANDSEED:4;       "}, {"1:OFF       "}, {}},
      {"a comment hides a marker", "// #BACKGROUND:\n1:OFF\n", true, false, {"1:OFF"}, {}, {}},
      {"a CR ending the last line is dropped", "#BACKGROUND:\n1:OFF\r", true, true, {}, {"1:OFF"}, {}},
      {"a CR before a CR-LF stays", "#BACKGROUND:\n1:OFF\r\r\n", true, true, {}, {"1:OFF\r"}, {}},
      {"empty text", "", true, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Preparing comes first so that a marker inside a comment is blanked before the split looks
    // for it. The blanks remain, which is why some expected lines end in seven of them.
    PrepareSongText(text);
    const BackgroundSectionText split = SplitBackgroundSection(text, c.readSection);
    EXPECT_EQ(split.found, c.found) << c.name;
    EXPECT_EQ(Lines(split.outsideLines.begin(), split.outsideLines.end()), c.outside) << c.name;
    EXPECT_EQ(Lines(split.definitionLines.begin(), split.definitionLines.end()), c.definitions) << c.name;
    EXPECT_EQ(Lines(split.scripts.begin(), split.scripts.end()), c.scripts) << c.name;
  }
}

TEST(SongTokenizerTest, BackgroundSectionPictures) {
  struct Case {
    const char* text;
    // Names come only from inside the section. An unquoted name ends at a blank or ";", while a
    // quoted one keeps its blanks and loses its quotes. An empty "FILE:" gives no name, nor does a
    // "FILE:" within a script. The expected views point at string literals, which outlive the
    // loop.
    std::vector<std::string_view> names;
  } cases[] = {
      {"#TITLE:x;\n1:LAYER:1 FILE:before.png\n#BACKGROUND:\n1:LAYER:1 FILE:a.png MOVE:1,0\n"
       "2:LAYER:2 FILE:\"with space.png\" SIZE:2\n3:MOVIE:clip.avi\n#END;\n4:LAYER:1 FILE:after.png\n",
       {"a.png", "with space.png"}},
      {"#BACKGROUND:\n1:LAYER:1 FILE:sub\\b.bmp;\nSCRIPT:1;\n", {"sub\\b.bmp"}},
      {"#BACKGROUND:\n1:LAYER:1 FILE:\nSCRIPT:FILE:1;\n#END;", {}},
      {"1:LAYER:1 FILE:a.png\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BackgroundSectionPictures(c.text), c.names) << c.text;
}

}  // namespace
}  // namespace kv
