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

TEST(SongTokenizerTest, ChartLookupRunsToTheNextSemicolon) {
  struct Case {
    std::string text;
    std::string tag;
    std::size_t from;
    bool found;
    bool terminated;
    std::string value;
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
    std::string tag;
    bool found;
    std::string value;
    std::string text;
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
    std::string text = c.text;
    PrepareSongText(text);
    EXPECT_EQ(text, c.prepared) << c.text;
  }
}

TEST(SongTokenizerTest, ReadingAFile) {
  testing::TempWorkingFolder folder;
  { std::ofstream("song.kvr", std::ios::binary) << "#BPM:120; // x\r\n#GAP:0;\r\n"; }
  { std::ofstream("empty.kvr", std::ios::binary); }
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
  };
  for (const Case& c : cases) {
    std::string text = "left over";
    EXPECT_EQ(ReadSongText(c.path, text), c.status) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
}

}  // namespace
}  // namespace kv
