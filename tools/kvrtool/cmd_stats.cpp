// kvrtool stats FILE: the step statistics of every rated chart (radar
// values, song length and the figures of the log report), as JSON, with the
// music the folder scan would play and a warning for each chart that runs
// past the end of it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/song.h"
#include "audio/decoder.h"
#include "library/song_format.h"
#include "library/song_scan.h"
#include "library/step_statistics.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/song_json.h"

namespace kvrtool {
namespace {

// Messages go to stderr and the JSON alone goes to stdout, in one write at the end. Exit codes: 2
// for a wrong argument count, 1 when the file could not be read, 0 otherwise. An unreadable file
// still produces a JSON object, with an empty charts array.
int RunStats(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool stats FILE\n");
    return 2;
  }
  const std::string& path = args[0];
  kv::SongHeader header;
  std::unique_ptr<kv::SongFile> songFile;
  std::vector<std::string> notes;
  kv::SongTextStatus status = kv::SongTextStatus::kCannotOpen;
  const bool accepted = kv::ReadSongHeader(path, songFile, header, &notes, &status);
  for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());
  // The status, not the return value, decides whether charts are analysed: a file that is not
  // accepted but has status kOk still gets its statistics, and accepted is only reported. Since
  // status starts as kCannotOpen, success has to be set explicitly.
  const bool readable = status == kv::SongTextStatus::kOk;

  // The record the folder scan would build from this header.
  kv::Song song;
  const std::filesystem::path file(path);
  // The group is the name of the folder two levels above the file: Songs/Pack/Tune/tune.txt gives
  // "Pack". A relative path with fewer than two folders, such as Tune/tune.txt, gives an empty
  // group.
  kv::FillSongFromHeader(header, file.parent_path().parent_path().filename().string(), song);

  const std::string music = kv::FolderMusicFile(file.parent_path().string(), header.musicFile);
  // An empty name means there is no music file to check, so no message is printed for it.
  const kv::MusicFileCheck musicCheck = music.empty() ? kv::MusicFileCheck{} : kv::CheckMusicFile(music);
  if (!music.empty() && !musicCheck.opens) {
    std::fprintf(stderr, "%s: the music file %s cannot be played: %s\n", path.c_str(), music.c_str(),
                 musicCheck.reason.c_str());
  }
  // Filled inside the chart loop and closed only when the output is put together. A length of 1
  // means that just the bracket is there, which is how the loop knows whether a comma is needed.
  std::string warnings = "[";

  std::string charts = "[";
  if (readable) {
    // songFile is dereferenced only in this branch, after the status has confirmed a successful
    // read.
    const kv::StatisticsTempo tempo = songFile->HeaderTiming();
    for (const std::string& note : kv::TempoLimitNotes(tempo)) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());
    bool first = true;
    for (int i = 0; i < kv::kChartCount; ++i) {
      const int feet = song.feet[static_cast<std::size_t>(i)];
      // Zero or less marks a chart slot without a rating; it gets no entry at all, so the charts
      // array can be shorter than kChartCount.
      if (feet <= 0) continue;
      const kv::ChartSlot& slot = kv::kChartSlots[static_cast<std::size_t>(i)];
      const std::string chartName = kv::ChartHeader(i, feet);
      // Both results are declared inside the loop so that no figures carry over from the previous
      // chart when an analysis fails.
      kv::ChartStatistics s;
      double radar[kv::kRadarCount] = {};
      // The chart is looked up by its slot index and rating together. A failed analysis does not
      // end the loop: the chart is still listed, with analysed set to false, so readers of the
      // JSON must check that field before using the figures.
      const bool found = kv::analyseChart(songFile->StatisticsChart(kv::StatisticsKey(i, feet)), chartName, slot.style == 1, radar, song, tempo, &s);
      if (!found) std::fprintf(stderr, "%s: %s could not be analysed (missing, unterminated or without arrows)\n",
                               path.c_str(), chartName.c_str());
      std::string c = "{\"style\":" + JsonString(kv::kStyleWords[slot.style]);
      c += ",\"difficulty\":" + JsonString(kv::kDifficultyWords[slot.difficulty]);
      c += ",\"feet\":" + std::to_string(feet);
      c += ",\"header\":" + JsonString(chartName);
      c += ",\"analysed\":" + JsonBool(found);
      c += ",\"radar\":[";
      for (int r = 0; r < kv::kRadarCount; ++r) c += std::string(r ? "," : "") + JsonNumber(radar[r]);
      c += "],\"songLengthMs\":" + std::to_string(s.songLengthMs);
      c += ",\"arrows\":" + std::to_string(s.arrows);
      c += ",\"jumps\":" + std::to_string(s.jumps);
      c += ",\"offbeatSteps\":" + std::to_string(s.offbeatSteps);
      c += ",\"offbeatWeight\":" + JsonNumber(s.offbeatWeight);
      c += ",\"freezeSeconds\":" + JsonNumber(s.freezeMs / 1000.0);
      c += ",\"lastArrowMs\":" + JsonNumber(s.lastArrowMs);
      // The gap is added to bring the last arrow onto the music's time line: a gap of 500 and a
      // last arrow at 90000 are compared with the music length as 90500. Without playable music or
      // a successful analysis there is nothing to compare, and the empty string stands for no
      // warning.
      const std::string past =
          musicCheck.opens && found ? kv::ChartPastMusicWarning(header.gap + s.lastArrowMs, musicCheck.lengthMs) : "";
      if (!past.empty()) {
        std::fprintf(stderr, "%s: %s %s\n", path.c_str(), chartName.c_str(), past.c_str());
        warnings += (warnings.size() > 1 ? "," : "") + JsonString(chartName + " " + past);
      }
      charts += (first ? "\n" : ",\n") + c + "}";
      first = false;
    }
  } else {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
  }
  charts += "]";

  std::string out = "{\"file\":" + JsonString(path);
  out += ",\"accepted\":" + JsonBool(accepted);
  out += ",\"title\":" + JsonString(song.title);
  // Read from song after the loop, because song is also passed to analyseChart for each rated
  // chart.
  out += ",\"songLengthMs\":" + std::to_string(song.songLength);
  out += ",\"musicFile\":" + JsonString(music);
  out += ",\"musicOpens\":" + JsonBool(musicCheck.opens);
  out += ",\"musicLengthMs\":" + JsonNumber(musicCheck.lengthMs);
  out += ",\"warnings\":" + warnings + "]";
  out += ",\"charts\":" + charts + "}\n";
  std::fputs(out.c_str(), stdout);
  return readable ? 0 : 1;
}

}  // namespace

// Registers the command through a static object, so no central list needs editing; the first
// argument is turned into the command's name.
KVRTOOL_COMMAND(stats, "stats FILE   (step statistics and radar values of every rated chart as JSON)", RunStats);

}  // namespace kvrtool
