#pragma once
// A small JSON writer for kvrtool's output.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kvrtool {

class Json {
 public:
  // A JSON string of text. Valid UTF-8 passes through as it is; every byte
  // that is not part of a valid UTF-8 sequence (old 8-bit names, damaged
  // files) is written as the escaped Latin-1 character of that byte, \u00XX,
  // so the output is valid UTF-8 for any input.
  static std::string Quote(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const std::size_t length = c < 0x80 ? 1 : Utf8SequenceLength(text.substr(i));
      if (length > 1) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
      ++i;
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c >= 0x80) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    return out + "\"";
  }

  // The length of the well-formed UTF-8 sequence at the start of text (2..4),
  // or 0: no overlong forms, no surrogates, nothing above U+10FFFF.
  static std::size_t Utf8SequenceLength(std::string_view text) {
    auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    auto continuation = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
      return byte(k) >= low && byte(k) <= high;
    };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
      const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
      return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
      return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
  }

  Json& BeginObject(std::string_view key = {}) { return Open(key, '{'); }
  Json& BeginArray(std::string_view key = {}) { return Open(key, '['); }
  Json& End() {
    const char close = stack_.back().close;
    const bool empty = stack_.back().count == 0;
    stack_.pop_back();
    if (!empty) Newline();
    out_ += close;
    return *this;
  }
  Json& Value(std::string_view key, std::string_view text) { return Raw(key, Quote(text)); }
  Json& Value(std::string_view key, const char* text) { return Raw(key, Quote(text)); }
  Json& Value(std::string_view key, const std::string& text) { return Raw(key, Quote(text)); }
  Json& Value(std::string_view key, bool v) { return Raw(key, v ? "true" : "false"); }
  Json& Value(std::string_view key, long long v) { return Raw(key, std::to_string(v)); }
  Json& Value(std::string_view key, int v) { return Raw(key, std::to_string(v)); }
  Json& Value(std::string_view key, unsigned v) { return Raw(key, std::to_string(v)); }
  Json& Value(std::string_view key, double v) {
    if (!std::isfinite(v)) return Raw(key, "null");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return Raw(key, buffer);
  }
  // Array elements.
  template <typename T>
  Json& Item(const T& v) { return Value({}, v); }

  void Print(std::FILE* out = stdout) const { std::fprintf(out, "%s\n", out_.c_str()); }
  const std::string& Text() const { return out_; }

 private:
  struct Level {
    char close;
    int count;
  };
  void Newline() {
    out_ += '\n';
    out_.append(stack_.size() * 2, ' ');
  }
  void Prefix(std::string_view key) {
    if (!stack_.empty()) {
      if (stack_.back().count++ > 0) out_ += ',';
      Newline();
      if (!key.empty() || stack_.back().close == '}') out_ += Quote(key) + ": ";
    }
  }
  Json& Open(std::string_view key, char open) {
    Prefix(key);
    out_ += open;
    stack_.push_back({open == '{' ? '}' : ']', 0});
    return *this;
  }
  Json& Raw(std::string_view key, const std::string& value) {
    Prefix(key);
    out_ += value;
    return *this;
  }
  std::string out_;
  std::vector<Level> stack_;
};

}  // namespace kvrtool
