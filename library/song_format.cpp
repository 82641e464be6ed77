/*
 * Picks a song-file reader by a name's extension and hands it the file's text. One table drives
 * this: FormatOf finds the row, the row's position is the file's rank within a folder, and its
 * function builds the reader. OpenSongFile takes the text from disk and SongFileFromText from
 * memory; ReadSongHeader uses both, so that an empty file still gets a reader.
 */
#include "library/song_format.h"

#include <array>

#include "common/log.h"
#include "common/text.h"
#include "library/kvr_format.h"
#include "library/sm_format.h"

namespace kv {
namespace {

// Makes the format's reader from prepared text (library/song_tokenizer.h).
using MakeSongFile = std::unique_ptr<SongFile> (*)(std::string preparedText);

struct SongFormat {
  std::string_view extension;  // lower case, without the "."
  MakeSongFile make;
};

std::unique_ptr<SongFile> MakeKvr(std::string preparedText) { return std::make_unique<KvrSongFile>(std::move(preparedText)); }
// SM and SSC share one reader class; the flag tells it which of the two it has.
std::unique_ptr<SongFile> MakeSm(std::string preparedText) { return std::make_unique<SmSongFile>(std::move(preparedText), false); }
std::unique_ptr<SongFile> MakeSsc(std::string preparedText) { return std::make_unique<SmSongFile>(std::move(preparedText), true); }

// A folder holding more than one song file plays the first of this order.
constexpr std::array<SongFormat, 3> kFormats = {{
    {"kvr", MakeKvr},
    {"ssc", MakeSsc},
    {"sm", MakeSm},
}};

// Compares what follows the last dot with each row, folding only A to Z, so "Song.SSC" finds the
// ssc row. The result points into kFormats, which SongFileRank needs; a name without a dot gives
// null.
const SongFormat* FormatOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view extension = name.substr(dot + 1);
  for (const SongFormat& format : kFormats) {
    if (extension.size() != format.extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size() && same; ++i) {
      char c = extension[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == format.extension[i];
    }
    if (same) return &format;
  }
  return nullptr;
}

}  // namespace

bool IsSongFileName(std::string_view name) { return FormatOf(name) != nullptr; }

int SongFileRank(std::string_view name) {
  const SongFormat* format = FormatOf(name);
  // The distance from the table's start is the row number: 0 for kvr, 1 for ssc, 2 for sm.
  return format ? static_cast<int>(format - kFormats.data()) : -1;
}

std::unique_ptr<SongFile> OpenSongFile(const std::string& path, SongTextStatus* status) {
  const SongFormat* format = FormatOf(path);
  // Set before the format check, so a name that no format reads reports kCannotOpen too.
  if (status) *status = SongTextStatus::kCannotOpen;
  if (!format) return nullptr;
  std::string text;
  const SongTextStatus read = ReadSongText(path, text);
  if (status) *status = read;
  if (read != SongTextStatus::kOk) return nullptr;
  return format->make(std::move(text));
}

std::unique_ptr<SongFile> SongFileFromText(std::string text, std::string_view path) {
  const SongFormat* format = FormatOf(path);
  if (!format) return nullptr;
  // The readers expect prepared text, and this text comes as stored.
  PrepareSongText(text);
  return format->make(std::move(text));
}

bool ReadSongHeader(const std::string& path, std::unique_ptr<SongFile>& file, SongHeader& header,
                    std::vector<std::string>* notes, SongTextStatus* status) {
  // Cleared first, so a failed read leaves no values of an earlier song.
  header = SongHeader{};
  LogWrite("parseFile('");
  LogWrite(path);
  LogWrite("')\n");
  SongTextStatus read = SongTextStatus::kCannotOpen;
  file = OpenSongFile(path, &read);
  if (status) *status = read;
  switch (read) {
    case SongTextStatus::kCannotOpen:
      LogWrite(Format("KVRParser::parseFile - Error accessing '%s'\n", path.c_str()));
      return false;
    case SongTextStatus::kNoMemory:
      return false;
    case SongTextStatus::kEmpty:
      // An empty file is read as one without any tag (and says so in the log).
      file = SongFileFromText(std::string(), path);
      break;
    case SongTextStatus::kOk:
      break;
  }
  // The failing cases have returned with file empty; from here the reader's own verdict on the
  // required tags decides.
  return file && file->ReadHeader(header, path, notes);
}

}  // namespace kv
