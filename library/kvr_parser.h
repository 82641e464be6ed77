#pragma once
// KVRParser: the header reader of the game's own song file (".kvr"), behind
// the song-format seam (library/kvr_format.h). Each header tag is found by
// the tokenizer's line rule: anywhere in its line, its value running to the
// end of the line less the last character (the ";").
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/song_header.h"
#include "library/song_tokenizer.h"

namespace kv {

class KVRParser {
 public:
  // Every text empty; every number, rating, flag and the found tags 0.
  void reset();
  // Reads one song file into the header; true when the title, artist, gap
  // and bpm tags were all found.
  bool parseFile(const std::string& path);
  // The same, handing back the file's text as read and prepared (comments
  // blanked), so that the scan's statistics need not read the file again.
  bool parseFile(const std::string& path, std::string& preparedText);
  // The same over text already in memory (CR-LF and comments are handled
  // here); path names the file in the log.
  bool parseText(std::string text, std::string_view path);
  // The same over text prepared already (library/song_tokenizer.h).
  bool parsePrepared(std::string_view text, std::string_view path);

  const SongHeader& header() const { return header_; }
  // The header read, moved out (the parser's is left empty).
  SongHeader takeHeader() { return std::exchange(header_, SongHeader{}); }
  // The sample start in ms, plus the whole-ms gap for a "+" start.
  std::int32_t sampleStartMs() const { return header_.SampleStartMs(); }

  // Notes for song authors about what was read oddly: tag lines not ending in
  // ";" and chart lines rated 0. Collected only when asked for.
  void collectAuthorNotes(bool on) { collectNotes_ = on; }
  const std::vector<std::string>& authorNotes() const { return notes_; }

 private:
  bool ParsePrepared(std::string_view text, std::string_view path);
  void ApplyLine(std::string_view line);
  std::string TextValue(std::string_view line, const LineTag& tag, std::size_t width);
  void Note(std::string text);

  SongHeader header_;
  bool collectNotes_ = false;
  std::vector<std::string> notes_;
};

// Time values of "#SAMPLESTART:" and "#SAMPLELENGTH:": "M:S" (S may have a
// fraction), seconds with a fraction, or whole milliseconds; truncated.
std::int32_t ReadTimeValue(std::string_view value);
// The tempos of a "#CHANGEBPM:" value as the header reader reads them: the
// list split at every "," and "="; an item with any of A-F, a-f or x is read
// as hexadecimal (24 bits), others as decimal; every second item is a tempo.
// Empty when the list has one item or none.
std::vector<double> HeaderTempos(std::string_view list);

}  // namespace kv
