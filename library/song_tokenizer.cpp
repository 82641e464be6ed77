/*
 * Loads a song file into the caller's string, cleans it in place and looks up tags in it. The
 * lookups return views rather than copies, so the string must outlive them and stay unchanged.
 * FindTag ignores line ends, while SplitBackgroundSection goes through the lines once and sorts
 * them for its reader; BackgroundSectionPictures builds on that split.
 */
#include "library/song_tokenizer.h"

#include <algorithm>

#include "platform/file_read.h"
#include "platform/path_resolve.h"

namespace kv {

// Overwriting instead of erasing keeps the length and the LFs, so line splitting is unaffected. A
// "//" within a value counts as well, and blanks any ";" after it on that line.
void BlankComments(std::string& text) {
  std::size_t at = 0;
  while ((at = text.find("//", at)) != std::string::npos) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = at; i < end; ++i) text[i] = ' ';
    at = end;
  }
}

void PrepareSongText(std::string& text) {
  // Most files have no CR at all: nothing moves until the first.
  std::size_t out = text.find('\r');
  if (out != std::string::npos) {
    // `out` trails `i`, closing the gaps in one pass without a second buffer. Only a CR directly
    // before an LF goes; a lone one stays.
    for (std::size_t i = out; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      text[out++] = text[i];
    }
    text.resize(out);
  }
  BlankComments(text);
}

SongTextStatus ReadSongText(const std::string& path, std::string& text) {
  text.clear();
  // The path as written opens in almost every case; only when it does not
  // are its names looked up ignoring letter case.
  const std::string asWritten = ContentPath(path);
  FileReadStatus read = ReadRegularFile(asWritten, text);
  // Only a failed open is tried again, and only if the lookup gives a different path. Running out
  // of memory is reported at once.
  if (read == FileReadStatus::kCannotOpen) {
    const std::string resolved = ResolvePath(path);
    if (resolved != asWritten) read = ReadRegularFile(resolved, text);
  }
  switch (read) {
    case FileReadStatus::kCannotOpen: return SongTextStatus::kCannotOpen;
    case FileReadStatus::kNoMemory: return SongTextStatus::kNoMemory;
    case FileReadStatus::kOk: break;
  }
  if (text.empty()) return SongTextStatus::kEmpty;
  PrepareSongText(text);
  return SongTextStatus::kOk;
}

// Passing `end` back as `from` finds the next occurrence: in "#A:1;#A:2" the tag "#A:" first gives
// "1" with end 5, then an unterminated "2" with end 9. A miss leaves end at 0, so a loop must test
// `found`.
TagToken FindTag(std::string_view text, std::string_view tag, std::size_t from) {
  TagToken token;
  const std::size_t at = from <= text.size() ? text.find(tag, from) : std::string_view::npos;
  if (at == std::string_view::npos) return token;
  token.found = true;
  const std::size_t start = at + tag.size();
  const std::size_t semicolon = text.find(';', start);
  if (semicolon == std::string_view::npos) {
    token.value = text.substr(start);
    token.end = text.size();
    return token;
  }
  token.terminated = true;
  token.value = text.substr(start, semicolon - start);
  token.end = semicolon + 1;
  return token;
}

BackgroundSectionText SplitBackgroundSection(std::string_view text, bool readSection) {
  BackgroundSectionText split;
  bool inside = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    // The text's own CR-LF endings are gone; an unended last line may keep a CR.
    if (end == text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!inside) {
      if (readSection && line.find("#BACKGROUND:") != std::string_view::npos) {
        inside = split.found = true;
      } else if (MayHoldTag(line)) {
        split.outsideLines.push_back(line);
      }
    } else if (line.find("#END;") != std::string_view::npos) {
      // This test comes before the script's, so a line holding both ends the section.
      break;
    } else if (const std::size_t script = line.find("SCRIPT:"); script != std::string_view::npos) {
      // 7 is the length of "SCRIPT:". The script's own lines are not tested for "#END;", so
      // without a ";" it takes the rest of the text. Moving `end` to the LF after the ";" skips
      // what else stands on that line.
      const std::size_t from = at + script + 7;
      const std::size_t stop = std::min(text.find(';', from), text.size());
      split.scripts.push_back(text.substr(from, stop - from));
      end = std::min(text.find('\n', stop), text.size());
    } else if (MayHoldTag(line)) {
      split.definitionLines.push_back(line);
    }
    at = end + 1;
  }
  return split;
}

std::vector<std::string_view> BackgroundSectionPictures(std::string_view text) {
  std::vector<std::string_view> names;
  // The loop binds directly to a member of the returned struct, which keeps that temporary alive
  // until the loop ends.
  for (std::string_view line : SplitBackgroundSection(text, true).definitionLines) {
    const std::size_t at = line.find("FILE:");
    if (at == std::string_view::npos) continue;
    std::string_view value = line.substr(at + 5);
    // Quotes let a name hold blanks: "my bg.png" in quotes is taken whole, while unquoted it would
    // end at "my". With no closing quote the name runs to the line's end.
    if (!value.empty() && value.front() == '"') {
      value.remove_prefix(1);
      value = value.substr(0, value.find('"'));
    } else {
      value = value.substr(0, value.find_first_of(" ;\r\t"));
    }
    if (!value.empty()) names.push_back(value);
  }
  return names;
}

}  // namespace kv
