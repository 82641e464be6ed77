#pragma once
// The text of a .sm or .ssc song file: a list of "#NAME:value;" tags. A value
// may span lines and ends at its ";"; "//" starts a comment up to the line's
// end wherever it stands; a backslash escapes the next character. A tag whose
// ";" is missing ends at the next line that starts with "#", so one broken
// tag does not swallow the rest of the file.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct SmTag {
  std::string name;        // upper case
  std::string_view value;  // comments removed, escapes kept (see SplitSmValue); held by the text read
  int line = 0;            // 1-based line of the "#"
  bool unterminated = false;  // ended by the next "#" line, not by ";"
};

// Every tag of the file in file order. The values are views into text: its
// comments are cut out in place (the text only shrinks, and a file without
// comments is not moved at all), so no value is copied.
std::vector<SmTag> ReadSmTags(std::string& text);

// Splits a value at each unescaped separator (":" between the fields of a
// chart, "," between list items, "=" inside an item). The parts keep their
// escapes; an empty value gives one empty part. At most maxParts parts: the
// last holds the rest of the value, separators and all.
std::vector<std::string_view> SplitSmValue(std::string_view value, char separator,
                                           std::size_t maxParts = static_cast<std::size_t>(-1));

// A part as text: escapes removed, blanks at both ends trimmed.
std::string SmText(std::string_view part);

// True when text is valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
// Texts in the file as UTF-8: valid UTF-8 is kept, anything else is read as
// Latin-1 and converted.
std::string SmTextAsUtf8(std::string_view text);

}  // namespace kv
