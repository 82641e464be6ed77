#include "library/sm_text.h"

#include <cctype>
#include <cstdint>

namespace kv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Index just past the end of the line holding index i (past its '\n').
std::size_t SkipComment(std::string_view text, std::size_t i) {
  const std::size_t end = text.find('\n', i);
  return end == std::string_view::npos ? text.size() : end;
}

// True when the line starting at i begins with '#' (after blanks).
bool LineStartsTag(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i < text.size() && text[i] == '#';
}

bool IsCommentStart(std::string_view text, std::size_t i) {
  return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/';
}

class TagReader {
 public:
  explicit TagReader(std::string_view text) : text_(text) {}

  std::vector<SmTag> ReadAll() {
    std::vector<SmTag> tags;
    while (FindNextTag()) tags.push_back(ReadTag());
    return tags;
  }

 private:
  void Advance() {
    if (text_[i_] == '\n') ++line_;
    ++i_;
  }

  // Moves to the next '#' outside comments; false at the end.
  bool FindNextTag() {
    while (i_ < text_.size()) {
      if (IsCommentStart(text_, i_)) {
        i_ = SkipComment(text_, i_);
      } else if (text_[i_] == '#') {
        return true;
      } else {
        Advance();
      }
    }
    return false;
  }

  SmTag ReadTag() {
    SmTag tag;
    tag.line = line_;
    ++i_;  // the '#'
    std::string name;
    while (i_ < text_.size() && text_[i_] != ':' && text_[i_] != ';' && text_[i_] != '\n' &&
           !IsCommentStart(text_, i_)) {
      name += text_[i_++];
    }
    tag.name = Upper(SmText(name));
    if (i_ < text_.size() && text_[i_] == ':') {
      ++i_;
      ReadValue(tag);
    } else if (i_ < text_.size() && text_[i_] == ';') {
      ++i_;
    } else {
      tag.unterminated = true;
    }
    return tag;
  }

  void ReadValue(SmTag& tag) {
    while (i_ < text_.size()) {
      // Copy the run up to the next character that means something here.
      const std::size_t special = text_.find_first_of("\\/;\n", i_);
      const std::size_t runEnd = special == std::string_view::npos ? text_.size() : special;
      tag.value.append(text_.substr(i_, runEnd - i_));
      i_ = runEnd;
      if (i_ >= text_.size()) break;
      const char c = text_[i_];
      if (c == '\\' && i_ + 1 < text_.size()) {
        tag.value += c;
        ++i_;
        tag.value += text_[i_];
        Advance();
      } else if (IsCommentStart(text_, i_)) {
        i_ = SkipComment(text_, i_);
      } else if (c == ';') {
        ++i_;
        return;
      } else if (c == '\n') {
        Advance();
        if (LineStartsTag(text_, i_)) {
          tag.unterminated = true;
          return;
        }
        tag.value += '\n';
      } else {
        tag.value += c;
        ++i_;
      }
    }
    tag.unterminated = true;
  }

  std::string_view text_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// Length of the UTF-8 sequence starting at text[i], 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  const std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::vector<SmTag> ReadSmTags(std::string_view text) { return TagReader(text).ReadAll(); }

std::vector<std::string_view> SplitSmValue(std::string_view value, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == separator) {
      parts.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(value.substr(start));
  return parts;
}

std::string SmText(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '\\' && i + 1 < part.size()) ++i;
    out += part[i];
  }
  std::size_t first = 0;
  while (first < out.size() && std::isspace(static_cast<unsigned char>(out[first]))) ++first;
  std::size_t last = out.size();
  while (last > first && std::isspace(static_cast<unsigned char>(out[last - 1]))) --last;
  return out.substr(first, last - first);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string SmTextAsUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace kv
