// kvrtool header FILE: the song header the folder scan reads, as JSON.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/display_text.h"
#include "library/sm_format.h"
#include "library/song_format.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/song_json.h"

namespace kvrtool {
namespace {

// Prints the header fields of one song file as JSON, including for a file the reader does not
// accept. RunHeader sends the reader's notes and any refusal to standard error, builds the two
// feet tables, and joins everything into one string that is written at the end. DisplayItems
// splits a display title or artist into image and character entries, using the song's folder that
// RunHeader takes from the file path.
std::string DisplayItems(const std::string& text, const std::string& songFolder) {
  std::string out = "[";
  bool first = true;
  for (const kv::DisplayItem& item : kv::ParseDisplayText(text, songFolder)) {
    out += first ? "" : ",";
    first = false;
    out += item.isImage ? "{\"image\":" + JsonString(item.imagePath) + "}"
                        : "{\"character\":" + JsonString(std::string(1, item.character)) + "}";
  }
  return out + "]";
}

int RunHeader(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool header FILE\n");
    return 2;
  }
  const std::string& path = args[0];
  kv::SongHeader h;
  std::unique_ptr<kv::SongFile> file;
  std::vector<std::string> notes;
  // Kept instead of returning at once: a refused file still gets its full document, and the flag
  // sets both "accepted" and the exit code.
  const bool accepted = kv::ReadSongHeader(path, file, h, &notes);
  for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());
  if (!accepted) std::fprintf(stderr, "%s: not accepted (title, artist, gap and bpm are required)\n", path.c_str());
  // The path without its last part: "Songs/A/a.dwi" gives "Songs/A".
  const std::string folder = std::filesystem::path(path).parent_path().string();

  std::string feet = "{";
  for (int style = 0; style < kv::kStyleCount; ++style) {
    feet += std::string(style ? "," : "") + JsonString(kv::kStyleWords[style]) + ":{";
    for (int d = 0; d < kv::kDifficultyCount; ++d) {
      feet += std::string(d ? "," : "") + JsonString(kv::kDifficultyWords[d]) + ":" +
              std::to_string(h.feet[static_cast<std::size_t>(kv::HeaderFeetSlot(style, d))]);
    }
    feet += "}";
  }
  feet += "}";
  std::string chartFeet = "[";
  // The ratings again, now by chart index through ChartFeet, which is the value the chart command
  // tests before it loads.
  for (int i = 0; i < kv::kChartCount; ++i) chartFeet += std::string(i ? "," : "") + std::to_string(h.ChartFeet(i));
  chartFeet += "]";

  std::string out = "{";
  out += "\"file\":" + JsonString(path);
  out += ",\"accepted\":" + JsonBool(accepted);
  out += ",\"foundTags\":" + std::to_string(h.foundTags);
  out += ",\"title\":" + JsonString(h.title);
  out += ",\"artist\":" + JsonString(h.artist);
  out += ",\"gap\":" + JsonNumber(h.gap);
  out += ",\"minBpm\":" + JsonNumber(h.minBpm);
  out += ",\"maxBpm\":" + JsonNumber(h.maxBpm);
  out += ",\"musicFile\":" + JsonString(h.musicFile);
  out += ",\"md5\":" + JsonString(h.md5);
  out += ",\"status\":" + std::to_string(h.status);
  out += ",\"genre\":" + JsonString(h.genre);
  out += ",\"cdTitle\":" + JsonString(h.cdTitle);
  out += ",\"sampleStart\":" + std::to_string(h.sampleStart);
  out += ",\"sampleStartRelative\":" + JsonBool(h.sampleStartRelative != 0);
  // The computed start stands beside the raw number and its relative flag, so the conversion can
  // be checked from the output.
  out += ",\"sampleStartMs\":" + std::to_string(h.SampleStartMs());
  out += ",\"sampleLength\":" + std::to_string(h.sampleLength);
  out += ",\"displayTitle\":" + JsonString(h.displayTitle);
  out += ",\"displayTitleItems\":" + DisplayItems(h.displayTitle, folder);
  out += ",\"displayArtist\":" + JsonString(h.displayArtist);
  out += ",\"displayArtistItems\":" + DisplayItems(h.displayArtist, folder);
  out += ",\"feet\":" + feet;
  out += ",\"chartFeet\":" + chartFeet;
  // A pack file's tags that the game reads but does not play.
  if (const auto* pack = dynamic_cast<const kv::SmSongFile*>(file.get())) {
    std::string unused = "[";
    // The text begins as "[" with length 1, so a greater length means a tag is already there and a
    // comma is due. For another song format the cast gives null and the key is left out.
    for (const std::string& tag : pack->File().unusedTags) unused += (unused.size() > 1 ? "," : "") + JsonString(tag);
    out += ",\"tagsNotUsed\":" + unused + "]";
  }
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return accepted ? 0 : 1;
}

}  // namespace

KVRTOOL_COMMAND(header, "header FILE   (song header as JSON; exit 1 when the file is not accepted)", RunHeader);

}  // namespace kvrtool
