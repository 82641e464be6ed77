#include "library/sm_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace kv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Letter case as the C locale has it: ASCII letters only.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The '\n's of [begin, end), eight bytes at a time: counting the lines of a
// chart's note data byte by byte took longer than reading it.
int CountNewlines(const char* begin, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::int64_t count = 0;
  while (end - begin >= 8) {
    // Up to 255 words at a time add their flags byte by byte, then once.
    std::uint64_t flags = 0;
    for (int words = 0; words < 255 && end - begin >= 8; ++words, begin += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, begin, sizeof word);
      const std::uint64_t x = word ^ (kOnes * '\n');  // a '\n' byte becomes 0
      // The high bit of each byte set when that byte is not 0 (no carry
      // crosses from one byte to the next).
      const std::uint64_t nonzero = ((x & kLow7) + kLow7) | x;
      flags += (~nonzero >> 7) & kOnes;
    }
    const std::uint64_t pairs = (flags & 0x00FF00FF00FF00FFull) + ((flags >> 8) & 0x00FF00FF00FF00FFull);
    count += static_cast<std::int64_t>((pairs * 0x0001000100010001ull) >> 48);
  }
  for (; begin < end; ++begin) count += *begin == '\n';
  return static_cast<int>(count);
}

// Reads the tags with two positions in the text: read_, where reading is,
// and kept_, where what is kept ends. Everything but comments is kept, moved
// down over the comments cut out before it; until the first comment the two
// are the same and nothing moves. The scan of a value looks only for the few
// characters that can end or change it, a run at a time.
class TagReader {
 public:
  explicit TagReader(std::string& text) : text_(text), data_(text.data()), size_(text.size()) {}

  std::vector<SmTag> ReadAll() {
    std::vector<SmTag> tags;
    tags.reserve(32);  // a song's tags and a few charts
    while (FindNextTag()) tags.push_back(ReadTag());
    text_.resize(kept_);  // what follows the last tag is not needed
    return tags;
  }

 private:
  // The first c in [from, end), or end.
  std::size_t Find(char c, std::size_t from, std::size_t end) const {
    if (from >= end) return end;
    const void* at = std::memchr(data_ + from, c, end - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data_) : end;
  }

  // The first c at or after read_, or size_. Remembered: reading only moves
  // forward, and what lies at or after read_ is never moved, so no stretch
  // of the text is searched twice for the same character.
  struct Next {
    char c;
    std::size_t at = 0;
    bool known = false;
  };
  std::size_t NextOf(Next& next) {
    if (!next.known || next.at < read_) {
      next.at = Find(next.c, read_, size_);
      next.known = true;
    }
    return next.at;
  }

  bool IsCommentStart(std::size_t i) const { return data_[i] == '/' && i + 1 < size_ && data_[i + 1] == '/'; }

  // The first "//" starting in [from, end), or end.
  std::size_t FindComment(std::size_t from, std::size_t end) const {
    for (std::size_t i = Find('/', from, end); i < end; i = Find('/', i + 1, end)) {
      if (IsCommentStart(i)) return i;
    }
    return end;
  }

  // The first '\n' in [from, end) whose next line starts with '#' (after
  // blanks), or end.
  std::size_t FindTagLine(std::size_t from, std::size_t end) const {
    for (std::size_t hash = Find('#', from, end); hash < end; hash = Find('#', hash + 1, end)) {
      std::size_t at = hash;
      while (at > from && IsBlank(data_[at - 1])) --at;
      if (at > from && data_[at - 1] == '\n') return at - 1;
    }
    return end;
  }

  // Keeps the text up to end, counting its lines.
  void Keep(std::size_t end) {
    line_ += CountNewlines(data_ + read_, data_ + end);
    if (kept_ != read_) std::memmove(data_ + kept_, data_ + read_, end - read_);
    kept_ += end - read_;
    read_ = end;
  }

  // Cuts out the comment at read_, up to its line's end (the '\n' stays).
  void CutComment() { read_ = Find('\n', read_, size_); }

  std::string_view KeptSince(std::size_t start) const { return {data_ + start, kept_ - start}; }

  // Moves to the next '#' outside comments; false at the end.
  bool FindNextTag() {
    while (read_ < size_) {
      const std::size_t hash = NextOf(hash_);
      const std::size_t comment = FindComment(read_, hash);
      if (comment < hash) {
        Keep(comment);
        CutComment();
      } else if (hash < size_) {
        Keep(hash);
        return true;
      } else {
        return false;
      }
    }
    return false;
  }

  SmTag ReadTag() {
    SmTag tag;
    tag.line = line_;
    Keep(read_ + 1);  // the '#'
    std::size_t nameEnd = read_;
    while (nameEnd < size_ && data_[nameEnd] != ':' && data_[nameEnd] != ';' && data_[nameEnd] != '\n' &&
           !IsCommentStart(nameEnd)) {
      ++nameEnd;
    }
    tag.name = Upper(SmText(std::string_view(data_ + read_, nameEnd - read_)));
    Keep(nameEnd);
    if (read_ < size_ && data_[read_] == ':') {
      Keep(read_ + 1);
      ReadValue(tag);
    } else if (read_ < size_ && data_[read_] == ';') {
      Keep(read_ + 1);
    } else {
      tag.unterminated = true;
    }
    return tag;
  }

  void ReadValue(SmTag& tag) {
    const std::size_t start = kept_;
    while (read_ < size_) {
      // An escape or a comment before the ";" is looked at on its own.
      const std::size_t escape = std::min(NextOf(escape_), NextOf(semicolon_));
      const std::size_t stop = FindComment(read_, escape);
      const std::size_t tagLine = FindTagLine(read_, stop);
      if (tagLine < stop) {
        Keep(tagLine);
        tag.value = KeptSince(start);
        tag.unterminated = true;
        Keep(tagLine + 1);
        return;
      }
      Keep(stop);
      if (stop >= size_) break;
      if (data_[stop] == ';') {
        tag.value = KeptSince(start);
        Keep(stop + 1);
        return;
      }
      if (data_[stop] == '\\') {
        Keep(std::min(stop + 2, size_));  // the escaped character stays escaped
      } else {
        CutComment();
      }
    }
    tag.value = KeptSince(start);
    tag.unterminated = true;
  }

  std::string& text_;
  char* data_;
  std::size_t size_;
  std::size_t read_ = 0;
  std::size_t kept_ = 0;
  int line_ = 1;
  Next hash_{'#'};
  Next semicolon_{';'};
  Next escape_{'\\'};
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

std::vector<SmTag> ReadSmTags(std::string& text) { return TagReader(text).ReadAll(); }

std::vector<std::string_view> SplitSmValue(std::string_view value, char separator, std::size_t maxParts) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size() && parts.size() + 1 < maxParts; ++i) {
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
