// kvrtool play FILE STYLE DIFFICULTY [options]: plays the chart with the
// game's own timing and judgement against a simulated clock and music
// channel (no window, no sound) and prints, as JSON, each note's due time,
// each press with its offset and grade, and each player's stage result.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "common/random_source.h"
#include "render/arrow_set.h"
#include "gameplay/chart_loader.h"
#include "gameplay/judge.h"
#include "stage/stage_simulation.h"
#include "gameplay/player_play.h"
#include "gameplay/press_offsets.h"
#include "library/song_format.h"
#include "library/song_header.h"
#include "stage/chart_options.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/player_args.h"
#include "tools/kvrtool/song_json.h"

namespace kvrtool {
namespace {

// Looked up by position, so the order must follow the grade numbers, with entry 5, NONE, as the
// fallback for notes whose grade has no name here.
const char* const kGradeNames[6] = {"PERFECT", "GREAT", "GOOD", "BOO", "MISS", "NONE"};

// The text goes to stderr, which leaves stdout for the JSON. The return value is the exit code for
// a bad command line, so callers can end with "return Usage()"; files that cannot be used end with
// 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool play FILE STYLE DIFFICULTY [options]\n"
               "  STYLE SINGLE|DOUBLE|COUPLE|SOLO, DIFFICULTY BASIC|ANOTHER|MANIAC|SMANIAC\n"
               "  --fps N             frames per second of the simulated loop (default 60)\n"
               "  --auto              the automatic player (Auto Play ON)\n"
               "  --offset MS         the simulated player steps MS after each due time (negative: early)\n"
               "  --jitter MS         plus a random -MS..MS per note (--seed N, default 1)\n"
               "  --release-early MS  let go of freezes MS before their end\n"
               "  --miss I,J,...      never step on these notes (indexes of the note list)\n"
               "  --mod SLOT=VALUE    a modifier (speed, boost, ..., power), by name or number\n"
               "  --settings FILE     a kvr2.cfg (windows, Global GAP, Difficulty, Combo Type, Auto Play)\n"
               "  --stage N           stage number (0: the demo), --max-stage N, --course (nonstop rules)\n"
               "  --quantize          presses wait for the next frame instead of getting their own\n"
               "Times are ms of music time; a press's offset is note - press (positive: early).\n"
               "A result's pressOffsets read out its judged presses as press - note (positive: late).\n");
  return 2;
}

// Accepts a text when strtol can read it as base 10 up to its very end: "12" passes, while "12x"
// and the empty text fail. The output is overwritten even on failure, so look at the result before
// using it. Range checks are left to the caller.
bool ParseInt(const std::string& text, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

// Works like ParseInt but with strtod, so fractions, signs and exponents pass: "-12.5" and "1e2"
// are both read to the end.
bool ParseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

// Splits the text at commas and appends to the list, so a second --miss adds to the first. "3,7"
// gives 3 and 7; "3,,7" fails because ParseInt refuses the empty item; an empty text fails because
// nothing was added. Items read before a bad one stay in the list.
bool ParseIndexList(const std::string& text, std::vector<int>& out) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    long v = 0;
    if (!ParseInt(item, v) || v < 0) return false;
    out.push_back(static_cast<int>(v));
  }
  return !out.empty();
}

// Collects the command line before anything is loaded. The simulation options are filled in
// directly, while modifiers and the settings path stay as text until RunPlay has the objects they
// apply to.
struct Arguments {
  kv::PlaySimulationOptions sim;
  std::vector<std::string> mods;
  std::string settingsPath;
};

// 0 on success, else the exit code.
int ParseOptions(const std::vector<std::string>& args, Arguments& a) {
  // The first three words are FILE, STYLE and DIFFICULTY, and RunPlay has already checked that
  // they are there.
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::string& o = args[i];
    // Each branch below that reads the next word tests this first, and the short-circuit keeps
    // args[i + 1] from being read past the end.
    const bool hasValue = i + 1 < args.size();
    long n = 0;
    double ms = 0;
    if (o == "--auto") {
      a.sim.autoPlay = true;
    } else if (o == "--course") {
      a.sim.course = true;
    } else if (o == "--quantize") {
      a.sim.exactPresses = false;
    } else if (o == "--fps" && hasValue && ParseInt(args[i + 1], n) && n >= 1 && n <= 1000) {
      // The range is tested before the cast, and the extra step of i passes over the value, which
      // would otherwise be taken for an option. A value such as 0 fails the condition and falls
      // through to the error branch.
      a.sim.fps = static_cast<int>(n), ++i;
    } else if (o == "--offset" && hasValue && ParseDouble(args[i + 1], ms)) {
      a.sim.player.offsetMs = ms, ++i;
    } else if (o == "--jitter" && hasValue && ParseDouble(args[i + 1], ms) && ms >= 0) {
      a.sim.player.jitterMs = ms, ++i;
    } else if (o == "--seed" && hasValue && ParseInt(args[i + 1], n) && n >= 0) {
      a.sim.player.seed = static_cast<unsigned>(n), ++i;
    } else if (o == "--release-early" && hasValue && ParseDouble(args[i + 1], ms) && ms >= 0) {
      a.sim.player.releaseEarlyMs = ms, ++i;
    } else if (o == "--miss" && hasValue && ParseIndexList(args[i + 1], a.sim.player.missNotes)) {
      // The condition has already stored the indexes, so all that is left is to step over the
      // value.
      ++i;
    } else if (o == "--mod" && hasValue) {
      // Any text is accepted here; RunPlay finds out whether it names a real modifier once the
      // players are set up.
      a.mods.push_back(args[++i]);
    } else if (o == "--settings" && hasValue) {
      a.settingsPath = args[++i];
    } else if (o == "--stage" && hasValue && ParseInt(args[i + 1], n) && n >= 0 && n <= 99) {
      a.sim.stage = static_cast<int>(n), ++i;
    } else if (o == "--max-stage" && hasValue && ParseInt(args[i + 1], n) && n >= 1 && n <= 6) {
      a.sim.maxStage = static_cast<int>(n), ++i;
    } else {
      // A known option with a missing, unreadable or out-of-range value ends up here too, since
      // its own condition fails.
      std::fprintf(stderr, "kvrtool play: bad option '%s'%s\n", o.c_str(), hasValue ? "" : " (or its value)");
      return Usage();
    }
  }
  return 0;
}

// Works on its own copy of the result, so nothing done here can reach the one the simulation
// filled in.
std::string ResultJson(kv::StageResult r) {
  std::string o = "{\"perfect\":" + std::to_string(r.Count(kv::kPerfect));
  o += ",\"great\":" + std::to_string(r.Count(kv::kGreat));
  o += ",\"good\":" + std::to_string(r.Count(kv::kGood));
  o += ",\"boo\":" + std::to_string(r.Count(kv::kBoo));
  o += ",\"miss\":" + std::to_string(r.Count(kv::kMiss));
  o += ",\"ok\":" + std::to_string(r.FreezeOk());
  o += ",\"maxCombo\":" + std::to_string(r.MaxCombo());
  o += ",\"life\":" + std::to_string(r.LifeLeft());
  o += ",\"jumpsCompleted\":" + std::to_string(r.JumpsCompleted());
  o += ",\"score\":" + JsonNumber(r.Score());
  o += ",\"totalScore\":" + JsonNumber(r.RunningTotal());
  o += ",\"maxDancePoints\":" + std::to_string(r.MaxDancePoints());
  o += ",\"dancePoints\":" + std::to_string(r.DancePoints());
  o += ",\"freezeArrows\":" + std::to_string(r.ChartFreezes());
  o += ",\"jumpNotes\":" + std::to_string(r.ChartJumps());
  o += ",\"minesHit\":" + std::to_string(r.MinesHit());
  // These figures are taken as press minus note, the opposite sign to the offset of each entry in
  // the presses list: a late press counts as positive here and negative there.
  o += ",\"pressOffsets\":{\"count\":" + std::to_string(r.pressOffsets.count) +
       ",\"mean\":" + JsonNumber(r.pressOffsets.Mean()) +
       ",\"standardDeviation\":" + JsonNumber(r.pressOffsets.StandardDeviation()) +
       ",\"text\":" + JsonString(kv::MeanOffsetText(r.pressOffsets)) + "}";
  o += ",\"words\":[";
  // The raw words of the result follow the named fields, so values without a name above can be
  // read as well.
  for (int i = 0; i < kv::kStageResultWords; ++i) o += (i ? "," : "") + std::to_string(r.words[static_cast<std::size_t>(i)]);
  return o + "]}";
}

// The simulation keeps one list per kind of record for both players together, each record tagged
// with a player index. Every loop here skips the records of the other player, which is why the
// comma depends on a flag and not on the loop position. The index counts from 0 and also selects
// the stage result; the printed player number comes from the player itself.
std::string PlayerJson(const kv::PlayerPlay& p, int index, const kv::PlaySimulationResult& r) {
  std::string o = "{\"player\":" + std::to_string(p.playerNumber);
  o += ",\"feet\":" + std::to_string(p.footRating);
  o += ",\"notes\":[";
  bool first = true;
  for (const kv::NoteTiming& n : r.notes) {
    if (n.player != index) continue;
    // The timing record holds the due time, but the grade is read from the player's own chart,
    // found through the record's note index.
    const kv::Note& note = p.chart.notes[static_cast<std::size_t>(n.index)];
    o += first ? "\n" : ",\n";
    first = false;
    o += "{\"index\":" + std::to_string(n.index) + ",\"number\":" + std::to_string(n.number) +
         ",\"column\":" + std::to_string(n.column) + ",\"position\":" + JsonNumber(n.position) +
         ",\"due\":" + JsonNumber(n.due);
    // Present for freeze notes alone, so a reader of the JSON must treat this field as optional.
    if (n.freeze) o += ",\"freezeEndDue\":" + JsonNumber(n.freezeEndDue);
    // A grade above 5 is printed as NONE, which keeps the lookup inside the table: 7 becomes entry
    // 5.
    o += ",\"grade\":" + JsonString(kGradeNames[note.grade < 6 ? note.grade : 5]) + "}";
  }
  o += "],\"presses\":[";
  first = true;
  for (const kv::PressRecord& press : r.presses) {
    if (press.player != index) continue;
    o += first ? "\n" : ",\n";
    first = false;
    o += "{\"note\":" + std::to_string(press.note) + ",\"time\":" + JsonNumber(press.time) +
         ",\"offset\":" + JsonNumber(press.offset) + ",\"grade\":" + JsonString(kGradeNames[press.arrowGrade]) + "}";
  }
  o += "],\"freezes\":[";
  first = true;
  for (const kv::FreezeRecord& f : r.freezes) {
    if (f.player != index) continue;
    // A freeze record names its body, not the note that starts it. The loop looks for the note
    // whose link equals that body; the last match wins, and -1 is printed if there is none.
    int head = -1;
    for (int i = 0; i < p.chart.Count(); ++i) {
      if (p.chart.notes[static_cast<std::size_t>(i)].freezeLink == f.body) head = i;
    }
    // The std::string around the first piece is needed, because two plain character pointers
    // cannot be joined with +.
    o += std::string(first ? "" : ",") + "{\"note\":" + std::to_string(head) + ",\"result\":" +
         JsonString(f.ok ? "OK" : "NG") + "}";
    first = false;
  }
  o += "],\"mines\":[";
  first = true;
  for (const kv::MineRecord& mine : r.mines) {
    if (mine.player != index) continue;
    o += std::string(first ? "" : ",") + "{\"index\":" + std::to_string(mine.index) + ",\"column\":" +
         std::to_string(mine.column) + ",\"position\":" + JsonNumber(mine.position) + ",\"due\":" +
         JsonNumber(mine.due) + ",\"hit\":" + JsonBool(mine.hit) + "}";
    first = false;
  }
  o += "],\"result\":" + ResultJson(r.results[index]);
  return o + "}";
}

// Checks the words, reads the options and settings, sets up the players, loads the chart, runs the
// simulation and then prints. Each step uses what the earlier ones filled in. The JSON is built as
// one string and written at the very end, so a run that fails leaves stdout empty.
int RunPlay(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  const std::string& path = args[0];
  const int style = kv::StyleFromWord(args[1]);
  const int difficulty = kv::DifficultyFromWord(args[2]);
  const int chartIndex = kv::ChartIndex(style, difficulty);
  if (style < 0 || difficulty < 0 || chartIndex < 0) {
    std::fprintf(stderr, "kvrtool play: no chart %s %s\n", args[1].c_str(), args[2].c_str());
    return Usage();
  }
  Arguments a;
  // Any code other than 0 has already been explained on stderr and is passed on as the exit code.
  if (int code = ParseOptions(args, a)) return code;
  // Has to come before the chart options, the simulation and the printed judge windows, which all
  // read these settings. Without --settings the defaults stay in force, and any answer but 1
  // counts as a failure.
  if (!a.settingsPath.empty() && kv::ReadSettingsFile(a.settingsPath, a.sim.settings, 0) != 1) {
    std::fprintf(stderr, "kvrtool play: cannot use settings file '%s'\n", a.settingsPath.c_str());
    return 1;
  }

  // Decides whether the second player is printed. Both players are set up, loaded and simulated in
  // every style.
  const bool couple = style == 2;
  kv::PlayerPlay players[2];
  kvrtool::SetUpPlayers(players, style, args[1], difficulty);
  for (int i = 0; i < 2; ++i) {
    kv::PlayerPlay& p = players[i];
    // Each modifier is given to both players in command line order, and the first one that is not
    // recognised ends the run before the song is opened.
    for (const std::string& mod : a.mods) {
      if (!kv::SetModifierFromText(p.Choice(), mod)) {
        std::fprintf(stderr, "kvrtool play: unknown modifier '%s'\n", mod.c_str());
        return Usage();
      }
    }
  }

  kv::SongHeader header;
  std::unique_ptr<kv::SongFile> file;
  kv::ReadSongHeader(path, file, header);
  const std::int32_t feet = header.ChartFeet(chartIndex);
  // The rating is stored in one byte per player below, so 1 to 255 is the usable range; 256 would
  // wrap to 0. Zero or less is treated as having no such chart.
  if (feet <= 0 || feet >= 256) {
    std::fprintf(stderr, "%s: no %s %s chart with a feet rating\n", path.c_str(), args[1].c_str(), args[2].c_str());
    return 1;
  }
  for (kv::PlayerPlay& p : players) p.footRating = static_cast<std::uint8_t>(feet);

  // The --seed value serves twice: for the simulated player's jitter and for the random draws
  // handed to the chart loader. Changing it can therefore change both.
  kv::RandomSource random(a.sim.player.seed);
  kv::LoadChartOptions options = kv::ChartOptionsFrom(a.sim.settings, kv::kArrowSetNone);
  options.random = random.Draws();
  kv::TempoLists tempo;
  // Fills the players' charts and the tempo lists, and the simulation needs both.
  if (kv::LoadChartFile(path, players, 2, tempo, options) != 1) {
    std::fprintf(stderr, "%s: the %s %s chart cannot be loaded\n", path.c_str(), args[1].c_str(), args[2].c_str());
    return 1;
  }

  kv::PlaySimulationResult result;
  kv::RunPlaySimulation(players, 2, tempo, a.sim, result);

  std::string out = "{\"file\":" + JsonString(path);
  out += ",\"style\":" + JsonString(args[1]);
  out += ",\"difficulty\":" + JsonString(args[2]);
  out += ",\"feet\":" + std::to_string(feet);
  out += ",\"fps\":" + std::to_string(a.sim.fps);
  // The automatic player can be switched on by --auto or by the settings file, so both are looked
  // at.
  out += ",\"auto\":" + JsonBool(a.sim.autoPlay || a.sim.settings.AutoPlayOn());
  out += ",\"stage\":" + std::to_string(a.sim.stage);
  out += ",\"stageGap\":" + std::to_string(tempo.stageGap);
  // Worked out from the same settings the simulation was given, and listed from perfect to boo.
  const kv::JudgeWindows w = kv::WindowsFromSettings(a.sim.settings);
  out += ",\"windows\":[" + std::to_string(w.perfect) + "," + std::to_string(w.great) + "," +
         std::to_string(w.good) + "," + std::to_string(w.boo) + "]";
  out += ",\"frames\":" + std::to_string(result.frames);
  out += ",\"endTime\":" + JsonNumber(result.endMusicTime);
  out += ",\"players\":[" + PlayerJson(players[0], 0, result);
  if (couple) out += ",\n" + PlayerJson(players[1], 1, result);
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(play,
                "play FILE STYLE DIFFICULTY [--fps N] [--auto | --offset MS [--jitter MS --seed N] [--release-early MS] "
                "[--miss I,J,...]] [--mod SLOT=VALUE] [--settings kvr2.cfg] [--stage N] [--max-stage N] [--course]   "
                "(plays the chart headless: due times, presses, stage result)",
                RunPlay);

}  // namespace kvrtool
