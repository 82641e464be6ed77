#pragma once
// The one reader of song-file text. A song file is 8-bit text; a CR before
// an LF is dropped and every "//" comment is overwritten with blanks up to
// its line end before anything is looked up. Two lookups follow from how the
// tags are written:
//  - a header tag stands anywhere in its line, and its value is the rest of
//    that line less the last character (the ";");
//  - a chart tag (and the tempo lists the stage plays) is found anywhere in
//    the text, and its value runs to the next ";", across lines.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SongTextStatus { kOk, kCannotOpen, kEmpty, kNoMemory };

// Reads the whole file at path (resolved as a content path) into text,
// prepared as below.
SongTextStatus ReadSongText(const std::string& path, std::string& text);
// CR-LF to LF and the comment blanking, in place, for text already in memory.
void PrepareSongText(std::string& text);
void BlankComments(std::string& text);

// A tag found by the chart lookup: the first occurrence of the tag at or
// after from, its value up to the next ";" (or the end of the text).
struct TagToken {
  bool found = false;
  bool terminated = false;     // a ";" ends the value
  std::string_view value;      // without the ";"
  std::size_t end = 0;         // offset just after the ";" (the text's size when unterminated)
};
TagToken FindTag(std::string_view text, std::string_view tag, std::size_t from = 0);

// A tag found by the header lookup within one line: value is everything
// after the tag to the line's end.
struct LineTag {
  bool found = false;
  std::string_view value;
  // Whether the line ends in the ";" that the text form drops.
  bool EndsInSemicolon() const { return !value.empty() && value.back() == ';'; }
  // The value less its last character (the ";" when the line is well formed).
  std::string_view Text() const { return value.empty() ? value : value.substr(0, value.size() - 1); }
};
// Inline: the header reader asks it some thirty times a line.
inline LineTag FindLineTag(std::string_view line, std::string_view tag) {
  LineTag found;
  const std::size_t at = line.find(tag);
  if (at == std::string_view::npos) return found;
  found.found = true;
  found.value = line.substr(at + tag.size());
  return found;
}

// Every tag holds a ":": a line without one holds none (most lines of a
// chart's steps).
inline bool MayHoldTag(std::string_view line) { return line.find(':') != std::string_view::npos; }

// The picture names after "FILE:" on the definition lines of the background
// section ("#BACKGROUND:" ... "#END;"), as written (a value in double quotes
// without them), in the order of the text.
std::vector<std::string_view> BackgroundSectionPictures(std::string_view text);

// Calls lineFunction(line) for every non-empty line of the text, in order.
template <typename LineFunction>
void ForEachLine(std::string_view text, LineFunction&& lineFunction) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lineFunction(text.substr(start, end - start));
    start = end + 1;
  }
}

// The background section of a prepared text, split for its reader. The
// section starts at the first line holding "#BACKGROUND:" and ends at the
// first line of it holding "#END;" (or the text's end); nothing after it is
// read. Inside, a line holding "SCRIPT:" gives the script: the text after
// it up to the next ";", across lines, after which reading goes on with the
// line after that ";". Lines are split at LF; a CR ending the last line is
// dropped too. Views point into the text.
struct BackgroundSectionText {
  bool found = false;  // a "#BACKGROUND:" line was read
  // The lines before the section (every line when there is none) that may
  // hold a tag.
  std::vector<std::string_view> outsideLines;
  // The section's other lines that may hold a tag, in order.
  std::vector<std::string_view> definitionLines;
  // Each script's text, without its ";", in order.
  std::vector<std::string_view> scripts;
};
// With readSection false no section is looked for: every line is outside.
BackgroundSectionText SplitBackgroundSection(std::string_view text, bool readSection);

}  // namespace kv
