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
  static std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
          } else {
            out += static_cast<char>(c);  // other bytes pass through as they are
          }
      }
    }
    return out + "\"";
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
