/*
 * Reads timed lyric lines from a text and draws the one due at the music's time. Reading goes
 * through the text from top to bottom: colour and offset lines change settings that the timed
 * lines after them take over, so the order in the file matters. Drawing moves a position in the
 * list that only goes forward, works out size, opacity and height from the line's age, and stacks
 * the line's pieces from the top down.
 */
#include "backgrounds/lyrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/log.h"
#include "common/text.h"
#include "gameplay/chart_loader.h"
#include "platform/content_reach.h"
#include "platform/path_resolve.h"
#include "render/font.h"

namespace kv {
namespace {

constexpr long kDayMs = 86400000;

// Hexadecimal digits, "x" as a 0 digit, up to the next ","; anything else
// makes the value 0. Low 24 bits.
std::uint32_t ReadHexColour(std::string_view text) {
  // "0xFF8000" gives FF8000, and of "12345678" only 345678 is left. A space is not a digit, so a
  // value with a blank before it becomes 0.
  std::uint32_t v = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c == 'x')
      digit = 0;
    else
      return 0;
    v = (v << 4 | static_cast<std::uint32_t>(digit)) & 0xFFFFFF;
  }
  return v;
}

// Each channel is scaled on its own and rounded down: 255 at brightness 50 is 127.5, so 127.
std::uint32_t Dimmed(std::uint32_t colour, int brightness) {
  auto channel = [&](int shift) {
    const std::uint32_t c = colour >> shift & 0xFF;
    return static_cast<std::uint32_t>(std::floor(c * brightness * 0.01)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void ReadColourLine(std::string_view values, int brightness, std::array<std::uint32_t, kLyricColours>& colours) {
  if (values.size() <= 1) return;
  int index = 0;
  for (;;) {
    const std::size_t comma = values.find(',');
    // Values past the tenth all land in the last slot, so of twelve values the twelfth stays
    // there. Slots the line does not reach keep their earlier colours.
    colours[static_cast<std::size_t>(std::min(index, kLyricColours - 1))] =
        Dimmed(ReadHexColour(values.substr(0, comma)), brightness);
    ++index;
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string LyricsFileName(std::string_view stepFile) {
  // A name shorter than three characters gives just "lrc".
  std::string name(stepFile.substr(0, stepFile.size() >= 3 ? stepFile.size() - 3 : 0));
  return name + "lrc";
}

std::int32_t ReadTimeTag(std::string_view line, std::size_t& textStart) {
  const std::size_t close = line.find(']');
  // The shortest tag that passes is of the form "[1:2]", with its bracket at index 4.
  if (close == std::string_view::npos || close < 4) return -1;
  // The check starts at index 2, so the minus of "[-1:30]" gets past it and is turned away by the
  // sign test below.
  for (std::size_t i = 2; i < close; ++i) {
    const char c = line[i];
    if (!((c >= '0' && c <= '9') || c == ':' || c == '.')) return -1;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon > close) return -1;
  const std::string minutesText(line.substr(1, colon - 1));
  const std::string secondsText(line.substr(colon + 1, close - colon - 1));
  char* end = nullptr;
  const long minutes = std::strtol(minutesText.c_str(), &end, 10);
  const double seconds = std::strtod(secondsText.c_str(), nullptr);
  if (minutes < 0 || seconds < 0 || !std::isfinite(seconds)) return -1;
  // "[01:02.50]" is 60000 + 2500 = 62500 ms.
  const double ms = std::floor(static_cast<double>(minutes) * 60000.0 + seconds * 1000.0);
  if (ms > 2147483647.0) return -1;
  textStart = close + 1;
  const auto time = static_cast<std::int32_t>(ms);
  return time == 0 ? 1 : time;
}

void Lyrics::Read(std::string_view text, int bgBrightness) {
  Free();
  // The multiplication copies one channel into all three: brightness 50 gives 127, or 0x7F, and so
  // 0x7F7F7F.
  const auto grey = static_cast<std::uint32_t>(std::floor(bgBrightness * 255 * 0.01)) * 0x010101u;
  std::array<std::uint32_t, kLyricColours> colours;
  colours.fill(grey);
  std::int64_t offset = 0;
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    if (line.empty()) continue;
    if (StartsWith(line, "[COLOR]") || StartsWith(line, "[COLOUR]")) {
      ReadColourLine(line.substr(line.find(']') + 1), bgBrightness, colours);
      continue;
    }
    if (StartsWith(line, "[offset:")) {
      // The value starts after the 8 characters of "[offset:"; in "[offset:-250]" the bracket is
      // at 12, so 4 characters are taken. Without a bracket the rest of the line is used.
      const std::string value(
          line.substr(8, line.find(']') == std::string_view::npos ? line.npos : line.find(']') - 8));
      // Kept within bounds, so that any number of offset lines adds up safely.
      const long ms = std::clamp<long>(std::strtol(value.c_str(), nullptr, 10), -kDayMs, kDayMs);
      offset = std::clamp<std::int64_t>(offset + ms, -1000 * kDayMs, 1000 * kDayMs);
      continue;
    }
    std::size_t textStart = 0;
    const std::int32_t time = ReadTimeTag(line, textStart);
    // Lines without a proper time tag, such as "[ti:Name]", are skipped.
    if (time < 0) continue;
    LyricLine l;
    // A positive offset shows the line earlier: tag time 10000 with offset 500 gives 9500. Offset
    // lines add up, and each counts only for the lines below it.
    const std::int64_t shifted = static_cast<std::int64_t>(time) - offset;
    l.time = static_cast<std::int32_t>(std::clamp<std::int64_t>(shifted, INT32_MIN, INT32_MAX));
    l.colours = colours;
    std::string_view words = line.substr(textStart);
    if (words.size() > kLyricTextMax) {
      LogPrintf("Lyric line at %d ms is longer than %zu characters: cut\n", l.time, kLyricTextMax);
      words = words.substr(0, kLyricTextMax);
    }
    l.text = std::string(words);
    // Empty pieces count here but are not drawn: "a||b" has a count of 3 and two drawn pieces, so
    // its placing leaves room for three.
    l.lineCount = 1 + static_cast<std::int32_t>(std::count(l.text.begin(), l.text.end(), '|'));
    lines_.push_back(std::move(l));
  }
}

void Lyrics::Free() {
  lines_.clear();
  current_ = -1;
}

int Lyrics::CurrentAt(double t) {
  if (lines_.empty()) return -1;
  if (current_ < 0) current_ = 0;
  // Passes every line already due: with times 1000, 3000 and 5000, t = 5200 goes straight to the
  // third. Lines stay in file order, so one with a later time holds back those after it. Starting
  // over needs Free or a new Read.
  while (static_cast<std::size_t>(current_ + 1) < lines_.size() &&
         lines_[static_cast<std::size_t>(current_ + 1)].time <= t) {
    ++current_;
  }
  return current_;
}

LyricsLook LyricsLookAt(double elapsed, int lineCount, int y, LyricsGrowth growth) {
  LyricsLook look;
  if (elapsed >= 255.0) {
    look.size = 27;
    look.alpha = 255;
  } else {
    // While growing, opacity equals the size, so the text stays faint: at 200 ms both are 21. At
    // 255 ms it jumps to size 27 and full opacity.
    look.size = static_cast<int>(std::floor(elapsed * 0.10526315789473684));
    look.alpha = look.size;
  }
  const int oneLineTop = static_cast<int>(std::floor(y - look.size * 0.5));
  switch (growth) {
    // With y 370, size 27 and three lines, one line's top is 356 and the block starts at 356 - 54
    // = 302, which puts the last line at 356.
    case LyricsGrowth::kUpward: look.top = oneLineTop - look.size * std::max(0, lineCount - 1); break;
    case LyricsGrowth::kDownward: look.top = oneLineTop; break;
    case LyricsGrowth::kCentred: look.top = static_cast<int>(std::floor(y - look.size * lineCount * 0.5)); break;
  }
  return look;
}

// The pieces point into the given text, which must stay alive and unchanged while they are used.
std::vector<std::string_view> LyricPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t bar = text.find('|');
    if (bar != 0 && !text.substr(0, bar).empty()) pieces.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return pieces;
}

int LoadLyrics(Lyrics& lyrics, const std::string& group, const std::string& folder, const std::string& stepFile,
               int bgBrightness, bool testPlay) {
  // Freed first, so that a failed load does not leave the previous song's lines.
  lyrics.Free();
  const std::string path = ChartFilePath(group, folder, LyricsFileName(stepFile), testPlay);
  LogPrintf("Reading lyrics file '%s'...\n", path.c_str());
  const std::string resolved = ResolvePath(path);
  // Most songs have no lyrics: only a file that is there but refused is told.
  if (ContentRefused(resolved, ContentKind::kFile, "lyrics file")) return 0;
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return 0;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) return 0;
  lyrics.Read(text, bgBrightness);
  return 1;
}

void DrawLyrics(Font& font, Lyrics& lyrics, double t, int y, LyricsGrowth growth) {
  const int current = lyrics.CurrentAt(t);
  if (current < 0) return;
  const LyricLine& line = lyrics.Lines()[static_cast<std::size_t>(current)];
  const double elapsed = t - line.time;
  // The first line is current even before its time; until then nothing is drawn.
  if (elapsed < 0) return;
  const LyricsLook look = LyricsLookAt(elapsed, line.lineCount, y, growth);
  int top = look.top;
  int colourIndex = 0;
  for (std::string_view piece : LyricPieces(line.text)) {
    const int x = 320 - MarkupWidth(font, look.size, piece) / 2;
    // The colour index is handed on, so a colour chosen in one piece carries into the next.
    colourIndex =
        DrawTextColoured(font, look.size, 0, colourIndex, line.colours.data(), kLyricColours, x, top, piece,
                         look.alpha);
    top += look.size;
  }
}

void FreeLyrics(Lyrics& lyrics) { lyrics.Free(); }

}  // namespace kv
