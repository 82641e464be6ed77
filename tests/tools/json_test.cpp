// kvrtool's JSON texts: valid UTF-8 for any bytes, with the bytes that are
// not UTF-8 kept as escaped Latin-1 characters.
#include "tools/kvrtool/json.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kvrtool {
namespace {

// A strict check of the output, written apart from the writer's own one:
// decodes every sequence to its code point and checks its range.
bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0) return false;
    unsigned long point = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= more; ++k) {
      if (i + static_cast<std::size_t>(k) >= text.size()) return false;
      const unsigned char d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d >> 6) != 0x2) return false;
      point = (point << 6) | (d & 0x3F);
    }
    const unsigned long lowest[] = {0, 0x80, 0x800, 0x10000};
    if (point < lowest[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

TEST(KvrtoolJson, QuotedTextIsValidUtf8) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;  // the JSON text, quotes included
  } cases[] = {
      {"plain", "Song 1", "\"Song 1\""},
      {"escapes", "a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
      {"byte 0xFF", "key\xFF", "\"key\\u00ff\""},
      {"Latin-1 e acute", "Caf\xE9", "\"Caf\\u00e9\""},
      {"UTF-8 e acute", "Caf\xC3\xA9", "\"Caf\xC3\xA9\""},
      {"UTF-8 euro and emoji", "\xE2\x82\xAC \xF0\x9F\x8E\xB5", "\"\xE2\x82\xAC \xF0\x9F\x8E\xB5\""},
      {"overlong slash", "\xC0\xAF", "\"\\u00c0\\u00af\""},
      {"overlong three bytes", "\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},
      {"surrogate", "\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
      {"cut sequence at the end", "ab\xE2\x82", "\"ab\\u00e2\\u0082\""},
      {"lone continuation", "\x80z", "\"\\u0080z\""},
  };
  for (const Case& c : cases) {
    const std::string quoted = Json::Quote(c.in);
    EXPECT_EQ(quoted, c.out) << c.what;
    EXPECT_TRUE(IsValidUtf8(quoted)) << c.what;
  }
}

TEST(KvrtoolJson, RandomBytesGiveValidUtf8KeysAndValues) {
  std::mt19937 random(22);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 256);
    Json json;
    json.BeginObject().Value(bytes, bytes).End();
    EXPECT_TRUE(IsValidUtf8(json.Text())) << round;
  }
}

TEST(KvrtoolJson, CheckerRefusesBrokenUtf8) {
  // The checker itself must see the faults the writer avoids.
  for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << static_cast<int>(static_cast<unsigned char>(bad[0]));
  }
  EXPECT_TRUE(IsValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"));
}

}  // namespace
}  // namespace kvrtool
