/*
 * Turns the text of a ".kvr" file into a SongHeader. Each entry point resets the parser and then
 * feeds the prepared text, line by line, to ApplyLine, which tries the known tags on the line and
 * stores what it finds. A repeated tag therefore overwrites the earlier value, and the found flags
 * gathered on the way decide whether the file is accepted. The free functions read the time and
 * tempo notations and do not touch the parser's state.
 */
#include "library/kvr_parser.h"

#include <algorithm>

#include "common/log.h"
#include "common/text.h"
#include "library/song_text.h"
#include "library/song_tokenizer.h"

namespace kv {
namespace {

// The leading "#" matters because a tag may stand anywhere in its line: without it, "TITLE:" would
// also match inside "#DISPLAYTITLE:", and "BPM:" inside "#CHANGEBPM:".
constexpr std::string_view kTitle = "#TITLE:";
constexpr std::string_view kArtist = "#ARTIST:";
constexpr std::string_view kGap = "#GAP:";
constexpr std::string_view kBpm = "#BPM:";
constexpr std::string_view kChangeBpm = "#CHANGEBPM:";
constexpr std::string_view kGenre = "#GENRE:";
constexpr std::string_view kCdTitle = "#CDTITLE:";
constexpr std::string_view kFile = "#FILE:";
constexpr std::string_view kMd5 = "#MD5:";
constexpr std::string_view kDisplayTitle = "#DISPLAYTITLE:";
constexpr std::string_view kDisplayArtist = "#DISPLAYARTIST:";
constexpr std::string_view kSampleStart = "#SAMPLESTART:";
constexpr std::string_view kSampleLength = "#SAMPLELENGTH:";

// Built once, on the first call, because ApplyLine needs the whole table for the lines it
// searches.
const std::array<std::string, kChartCount>& ChartPrefixes() {
  static const std::array<std::string, kChartCount> prefixes = [] {
    std::array<std::string, kChartCount> out;
    for (int i = 0; i < kChartCount; ++i) out[static_cast<std::size_t>(i)] = ChartPrefix(i);
    return out;
  }();
  return prefixes;
}

std::string_view UpToSemicolon(std::string_view value) {
  std::size_t semicolon = value.find(';');
  return semicolon == std::string_view::npos ? value : value.substr(0, semicolon);
}

// One letter is enough to make the item hexadecimal, so "150" is decimal but "1e2" is read as hex
// 1E2, which is 482. A capital "X" does not count.
bool IsHexItem(std::string_view item) {
  return std::any_of(item.begin(), item.end(), [](char c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x';
  });
}

// An "x" is skipped wherever it stands, so "0x12C" gives 0, 1, 2, C and the value 300. Any other
// character that is no hex digit ends the number. The mask drops the high digits: "1234567" keeps
// 234567 (hex).
double ReadHexItem(std::string_view item) {
  std::uint32_t value = 0;
  for (char c : item) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c == 'x') continue;
    else break;
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFFFu;
  }
  return static_cast<double>(value);
}

}  // namespace

// The colon is tested before the point, so the fraction in "1:30.5" belongs to the seconds: 60000
// + 30500 = 90500 ms. Without a colon, "12.5" is seconds and gives 12500, while "12500" is already
// milliseconds. Results beyond the 32-bit range are saturated.
std::int32_t ReadTimeValue(std::string_view value) {
  value = UpToSemicolon(value);
  std::size_t colon = value.find(':');
  if (colon != std::string_view::npos) {
    double minutes = static_cast<double>(ReadInteger(value));
    double seconds = ReadDecimal(value.substr(colon + 1));
    return SaturateToInt32(minutes * 60000.0 + seconds * 1000.0);
  }
  if (value.find('.') != std::string_view::npos) return SaturateToInt32(ReadDecimal(value) * 1000.0);
  return SaturateToInt32(static_cast<double>(ReadInteger(value)));
}

// For "1000=150,2000=0x12C" the items are 1000, 150, 2000 and 0x12C, and the odd positions give
// the tempos 150 and 300. Both separators count alike, so a missing item shifts the pairing of all
// that follow.
std::vector<double> HeaderTempos(std::string_view list) {
  list = UpToSemicolon(list);
  std::vector<std::string_view> items;
  std::size_t start = 0;
  // Runs one step past the end so that the last item, which has no separator after it, is stored
  // too. An empty list thus yields one empty item and falls under the size check below.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',' || list[i] == '=') {
      items.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<double> tempos;
  if (items.size() <= 1) return tempos;
  for (std::size_t i = 1; i < items.size(); i += 2) {
    tempos.push_back(IsHexItem(items[i]) ? ReadHexItem(items[i]) : ReadDecimal(items[i]));
  }
  return tempos;
}

// Whether notes are collected is a setting of the caller and survives the reset.
void KVRParser::reset() {
  header_ = SongHeader{};
  notes_.clear();
}

void KVRParser::Note(std::string text) {
  if (collectNotes_) notes_.push_back(std::move(text));
}

std::string KVRParser::TextValue(std::string_view line, const LineTag& tag, std::size_t width) {
  // Has to come before the note below, which takes the value's last character.
  if (tag.value.empty()) return {};
  if (!tag.EndsInSemicolon()) {
    Note(Format("the line '%.*s' does not end in ';': its last character '%c' is dropped",
                static_cast<int>(std::min<std::size_t>(line.size(), 80)), line.data(), tag.value.back()));
  }
  std::string_view value = tag.Text();
  // Fields are zero-terminated: a NUL byte ends the text.
  std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  // The width counts bytes, so a long text is cut at that byte wherever it falls within a
  // character.
  if (value.size() > width) value = value.substr(0, width);
  return std::string(value);
}

void KVRParser::ApplyLine(std::string_view line) {
  if (!MayHoldTag(line)) return;
  SongHeader& h = header_;
  const auto& prefixes = ChartPrefixes();
  // No early exit: every chart prefix is tried on the line, and a later line for the same chart
  // replaces its rating.
  for (int i = 0; i < kChartCount; ++i) {
    const LineTag chart = FindLineTag(line, prefixes[static_cast<std::size_t>(i)]);
    if (!chart.found) continue;
    const ChartSlot& slot = kChartSlots[static_cast<std::size_t>(i)];
    std::int32_t rating = ReadDigits(chart.value);
    h.feet[static_cast<std::size_t>(HeaderFeetSlot(slot.style, slot.difficulty))] = rating;
    if (rating == 0) Note(Format("the chart line %s has the feet rating 0 and counts as no chart", prefixes[static_cast<std::size_t>(i)].c_str()));
  }
  if (const LineTag tag = FindLineTag(line, kSampleStart); tag.found) {
    std::string_view value = tag.value;
    // The "+" is only a marker and is taken off before the time is read: "+10.5" stores 10500 with
    // the relative flag set. The gap is added later, by SampleStartMs.
    h.sampleStartRelative = (!value.empty() && value[0] == '+') ? 1 : 0;
    if (h.sampleStartRelative) value.remove_prefix(1);
    h.sampleStart = ReadTimeValue(value);
  }
  if (const LineTag tag = FindLineTag(line, kSampleLength); tag.found) {
    h.sampleLength = ReadTimeValue(tag.value);
  }
  if (FindLineTag(line, "STATUS:NEW").found) h.status = kStatusNew;
  if (FindLineTag(line, "STATUS:NORMAL").found) h.status = kStatusNormal;
  if (const LineTag tag = FindLineTag(line, kTitle); tag.found) {
    h.title = TextValue(line, tag, kHeaderTitleWidth);
    h.foundTags |= kFoundTitle;
  }
  if (const LineTag tag = FindLineTag(line, kDisplayTitle); tag.found) h.displayTitle = TextValue(line, tag, kHeaderDisplayWidth);
  if (const LineTag tag = FindLineTag(line, kDisplayArtist); tag.found) h.displayArtist = TextValue(line, tag, kHeaderDisplayWidth);
  if (const LineTag tag = FindLineTag(line, kMd5); tag.found) h.md5 = TextValue(line, tag, kHeaderMd5Width);
  if (const LineTag tag = FindLineTag(line, kGap); tag.found) {
    h.gap = SaturateToFloat(ReadDecimal(tag.value));
    h.foundTags |= kFoundGap;
  }
  if (const LineTag tag = FindLineTag(line, kBpm); tag.found) {
    // Starts the tempo range afresh, discarding what earlier lines set. Changes on this line or
    // below then widen it: 150 followed by changes to 75 and 300 gives 75 to 300.
    h.minBpm = h.maxBpm = SaturateToFloat(ReadDecimal(tag.value));
    h.foundTags |= kFoundBpm;
  }
  if (const LineTag tag = FindLineTag(line, kChangeBpm); tag.found) {
    for (double tempo : HeaderTempos(tag.value)) {
      float t = SaturateToFloat(tempo);
      if (t > h.maxBpm) h.maxBpm = t;
      if (t < h.minBpm) h.minBpm = t;
    }
  }
  if (const LineTag tag = FindLineTag(line, kArtist); tag.found) {
    h.artist = TextValue(line, tag, kHeaderArtistWidth);
    h.foundTags |= kFoundArtist;
  }
  if (const LineTag tag = FindLineTag(line, kFile); tag.found) h.musicFile = TextValue(line, tag, kHeaderMusicFileWidth);
  if (const LineTag tag = FindLineTag(line, kGenre); tag.found) h.genre = TextValue(line, tag, kHeaderGenreWidth);
  if (const LineTag tag = FindLineTag(line, kCdTitle); tag.found) h.cdTitle = TextValue(line, tag, kHeaderCdTitleWidth);
}

bool KVRParser::parseText(std::string text, std::string_view path) {
  PrepareSongText(text);
  return parsePrepared(text, path);
}

bool KVRParser::parsePrepared(std::string_view text, std::string_view path) {
  reset();
  return ParsePrepared(text, path);
}

bool KVRParser::ParsePrepared(std::string_view all, std::string_view path) {
  ForEachLine(all, [this](std::string_view line) { ApplyLine(line); });
  // The title, artist, gap and bpm lines are the ones that set bits here, so a single missing one
  // makes the comparison fail. The header keeps what was read either way.
  if (header_.foundTags == kFoundRequired) return true;
  LogWrite(Format("'%.*s' is missing some non-optional tags\n", static_cast<int>(path.size()), path.data()));
  return false;
}

bool KVRParser::parseFile(const std::string& path) {
  std::string text;
  return parseFile(path, text);
}

bool KVRParser::parseFile(const std::string& path, std::string& text) {
  // Reset before the file is opened, so that a failed read leaves an empty header and not the
  // previous song's.
  reset();
  LogWrite("parseFile('");
  LogWrite(path);
  LogWrite("')\n");
  text.clear();
  switch (ReadSongText(path, text)) {
    case SongTextStatus::kCannotOpen:
      LogWrite(Format("KVRParser::parseFile - Error accessing '%s'\n", path.c_str()));
      return false;
    case SongTextStatus::kNoMemory:
      return false;
    // An empty text goes on to the normal parse, which finds no tags, logs that and returns false.
    case SongTextStatus::kEmpty:
    case SongTextStatus::kOk:
      break;
  }
  return ParsePrepared(text, path);
}

}  // namespace kv
