// kvrtool chart FILE STYLE DIFFICULTY [--mod SLOT=VALUE ...] [--seed N]:
// the Chart the chart loader builds for one style and difficulty, as JSON.
// What the reader ignored or could not use goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/random_source.h"
#include "common/settings.h"
#include "gameplay/chart_loader.h"
#include "library/song_format.h"
#include "platform/path_resolve.h"
#include "render/arrow_set.h"
#include "stage/chart_options.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/player_args.h"
#include "tools/kvrtool/song_json.h"

namespace kvrtool {
namespace {

// Loads one chart of a song file and writes it as a single JSON document. RunChart checks the
// style and difficulty words, sets up two players, applies the options to them, and reads the
// header for the feet rating that decides whether a load is tried at all. The modifiers have to be
// in the players before the load, because the loader is handed that same array. TempoJson and
// PlayerJson, which calls NoteJson for each note, then turn the filled structures into text. Once
// the arguments are accepted a document is printed even when nothing was loaded.
const char* const kKindNames[8] = {"Tap", "Freeze", "FreezeHeld", "FreezeEnding", "Judged", "FreezeOk", "Gone",
                                   "Removed"};

std::string NoteJson(const kv::Note& n, std::size_t index) {
  std::string o = "{\"index\":" + std::to_string(index);
  o += ",\"position\":" + JsonNumber(n.position);
  o += ",\"endPosition\":" + JsonNumber(n.endPosition);
  // The kind indexes the eight names, so 7 gives "Removed"; the test keeps a kind of 8 or more
  // from reading past the table and prints "?" instead.
  o += ",\"kind\":" + JsonString(n.kind < 8 ? kKindNames[n.kind] : "?");
  o += ",\"column\":" + std::to_string(n.column);
  o += ",\"x\":" + std::to_string(n.x);
  o += ",\"y\":" + std::to_string(n.y);
  o += ",\"baseY\":" + JsonNumber(n.baseY);
  o += ",\"noteNumber\":" + std::to_string(n.noteNumber);
  o += ",\"jumpLink\":" + std::to_string(n.jumpLink);
  o += ",\"freezeLink\":" + std::to_string(n.freezeLink);
  o += ",\"jumpWithFreeze\":" + JsonBool(n.jumpWithFreeze != 0);
  o += ",\"colourBank\":" + std::to_string(n.colourBank);
  o += ",\"colourFrame\":" + std::to_string(n.colourFrame);
  o += ",\"image\":" + std::to_string(n.imageIndex);
  o += ",\"holdImage\":" + JsonBool(n.holdImage != 0);
  o += ",\"visible\":" + JsonBool(n.visible != 0);
  o += ",\"grade\":" + std::to_string(n.grade);
  return o + "}";
}

std::string PlayerJson(const kv::PlayerPlay& p) {
  const kv::Chart& c = p.chart;
  std::string o = "{\"player\":" + std::to_string(p.playerNumber);
  o += ",\"laneBaseX\":" + std::to_string(p.laneBaseX);
  o += ",\"pixelsPerBeat\":" + std::to_string(p.pixelsPerBeat);
  o += ",\"pixelsPerMs\":" + JsonNumber(p.pixelsPerMs);
  o += ",\"noteCount\":" + std::to_string(c.Count());
  o += ",\"maxDancePoints\":" + std::to_string(c.maxDancePoints);
  o += ",\"freezeCount\":" + std::to_string(c.freezeCount);
  o += ",\"extraJumpArrows\":" + std::to_string(c.extraJumpArrows);
  o += ",\"scoreDivisor\":" + std::to_string(c.scoreDivisor);
  o += ",\"comboType\":" + std::to_string(c.comboType);
  o += ",\"comboThreshold\":" + std::to_string(c.comboThreshold);
  o += ",\"notes\":[";
  // The first note follows a bare line break and later ones a comma and a line break, which puts
  // each note on its own line; a chart with no notes gives an empty array.
  for (std::size_t i = 0; i < c.notes.size(); ++i) o += (i ? ",\n" : "\n") + NoteJson(c.notes[i], i);
  return o + "]}";
}

std::string TempoJson(const kv::TempoLists& t) {
  std::string o = "{\"startBpm\":" + JsonNumber(t.startBpm);
  o += ",\"stageGap\":" + std::to_string(t.stageGap);
  o += ",\"changes\":[";
  for (std::size_t i = 0; i < t.changes.size(); ++i) {
    // The separator is wrapped in std::string because two plain character pointers cannot be
    // joined with +.
    o += std::string(i ? "," : "") + "{\"position\":" + JsonNumber(t.changes[i].position) +
         ",\"bpm\":" + JsonNumber(t.changes[i].bpm) + "}";
  }
  o += "],\"stops\":[";
  for (std::size_t i = 0; i < t.stops.size(); ++i) {
    o += std::string(i ? "," : "") + "{\"position\":" + JsonNumber(t.stops[i].position) +
         ",\"milliseconds\":" + JsonNumber(t.stops[i].milliseconds) + "}";
  }
  return o + "]}";
}

// Starts from the note set and lets each counted player override it, so the last player with the
// solo or classic modifier decides: classic for player 1 and solo for player 2 gives the solo set.
int ArrowSetFor(const kv::PlayerPlay* players, int count) {
  int set = kv::kArrowSetNote;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t other = players[i].modifiers[kv::kModOther];
    if (other == kv::kOtherSolo) set = kv::kArrowSetSolo;
    if (other == kv::kClassic) set = kv::kArrowSetClassic;
  }
  return set;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool chart FILE STYLE DIFFICULTY [--mod SLOT=VALUE ...] [--seed N]\n"
               "  STYLE SINGLE|DOUBLE|COUPLE|SOLO, DIFFICULTY BASIC|ANOTHER|MANIAC|SMANIAC\n"
               "  SLOT speed|boost|appear|turn|other|dark|scroll|freeze|power, VALUE its name or number\n");
  return 2;
}

int RunChart(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  const std::string& path = args[0];
  const int style = kv::StyleFromWord(args[1]);
  const int difficulty = kv::DifficultyFromWord(args[2]);
  const int chartIndex = kv::ChartIndex(style, difficulty);
  // The index is tested along with both words, so two known words that have no chart as a pair are
  // refused as well.
  if (style < 0 || difficulty < 0 || chartIndex < 0) {
    std::fprintf(stderr, "kvrtool chart: no chart %s %s\n", args[1].c_str(), args[2].c_str());
    return Usage();
  }
  // Decides how many players count: with this style the modifiers, the arrow set and the output
  // cover both, otherwise just the first.
  const bool couple = style == 2;
  kv::PlayerPlay players[2];
  kvrtool::SetUpPlayers(players, style, args[1], difficulty);
  // A fixed start value, so runs without --seed draw from the same seed; the document repeats the
  // seed used.
  unsigned seed = 1;
  for (std::size_t i = 3; i < args.size(); ++i) {
    // An option in last place has no value after it, fails this test and ends in the usage text.
    if (args[i] == "--mod" && i + 1 < args.size()) {
      const std::string& mod = args[++i];
      bool ok = true;
      // The call stands before "&& ok" so that the second player is still set after a failure on
      // the first; a failure on either leaves ok false.
      for (int p = 0; p < (couple ? 2 : 1); ++p) ok = kv::SetModifierFromText(players[p].Choice(), mod) && ok;
      if (!ok) {
        std::fprintf(stderr, "kvrtool chart: unknown modifier '%s'\n", mod.c_str());
        return Usage();
      }
    } else if (args[i] == "--seed" && i + 1 < args.size()) {
      seed = static_cast<unsigned>(std::strtoul(args[++i].c_str(), nullptr, 10));
    } else {
      return Usage();
    }
  }

  kv::SongHeader header;
  std::unique_ptr<kv::SongFile> file;
  std::vector<std::string> headerNotes;
  // The result is not tested here; the feet rating taken from the header decides below whether
  // loading is tried.
  kv::ReadSongHeader(path, file, header, &headerNotes);
  for (const std::string& note : headerNotes) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());
  const std::int32_t feet = header.ChartFeet(chartIndex);
  // The rating is stored in one byte, so only 1 to 255 are kept and anything else becomes 0;
  // without the test a 300 would be cut to 44.
  for (kv::PlayerPlay& p : players) p.footRating = static_cast<std::uint8_t>(feet > 0 && feet < 256 ? feet : 0);

  kv::RandomSource random(seed);
  std::vector<std::string> notes;
  // The settings' defaults: Global GAP 0, Combo Type MAX.
  kv::LoadChartOptions options = kv::ChartOptionsFrom(kv::Settings{}, kv::kArrowSetNone);
  options.random = random.Draws();
  const int arrowSet = ArrowSetFor(players, couple ? 2 : 1);
  options.noteArrowSet = arrowSet == kv::kArrowSetNote;
  // The loader gets a pointer to this list, so its remarks can be printed once the load is over.
  options.authorNotes = &notes;
  kv::TempoLists tempo;
  int loaded = 0;
  // The same range as for the byte above: a chart whose rating had to be stored as 0 is not
  // loaded.
  if (feet > 0 && feet < 256) {
    // Both players are passed in every style; a second player outside couple is simply left out of
    // the output.
    loaded = kv::LoadChartFile(path, players, 2, tempo, options);
  } else {
    std::fprintf(stderr, "%s: no %s %s chart with a feet rating\n", path.c_str(), args[1].c_str(), args[2].c_str());
  }
  for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", path.c_str(), note.c_str());

  std::string out = "{\"file\":" + JsonString(path);
  out += ",\"style\":" + JsonString(args[1]);
  out += ",\"difficulty\":" + JsonString(args[2]);
  out += ",\"feet\":" + std::to_string(feet);
  out += ",\"seed\":" + std::to_string(seed);
  out += ",\"arrowSet\":" + std::to_string(arrowSet);
  out += ",\"loaded\":" + JsonBool(loaded == 1);
  // Tempo and players appear only after a load that returned 1, so a reader of the JSON should
  // look at "loaded" before using them.
  if (loaded == 1) {
    out += ",\"tempo\":" + TempoJson(tempo);
    out += ",\"stageGap\":" + std::to_string(tempo.stageGap);
    out += ",\"players\":[" + PlayerJson(players[0]);
    if (couple) out += ",\n" + PlayerJson(players[1]);
    out += "]";
  }
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return loaded == 1 ? 0 : 1;
}

}  // namespace

KVRTOOL_COMMAND(chart, "chart FILE STYLE DIFFICULTY [--mod SLOT=VALUE ...] [--seed N]   (the loaded Chart as JSON)",
                RunChart);

}  // namespace kvrtool
