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
  std::string name;       // upper case
  std::string value;      // comments removed, escapes kept (see SplitSmValue)
  int line = 0;           // 1-based line of the "#"
  bool unterminated = false;  // ended by the next "#" line, not by ";"
};

// Every tag of the file in file order.
std::vector<SmTag> ReadSmTags(std::string_view text);

// Splits a value at each unescaped separator (":" between the fields of a
// chart, "," between list items, "=" inside an item). The parts keep their
// escapes; an empty value gives one empty part.
std::vector<std::string_view> SplitSmValue(std::string_view value, char separator);

// A part as text: escapes removed, blanks at both ends trimmed.
std::string SmText(std::string_view part);

// True when text is valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
// Texts in the file as UTF-8: valid UTF-8 is kept, anything else is read as
// Latin-1 and converted.
std::string SmTextAsUtf8(std::string_view text);

}  // namespace kv
