// kvrtool background FILE: the song file's background section as the stage
// reads it (definitions, events in sixteenths and in ms from the song's
// start) and, for a song without one, the random background's choices.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backgrounds/background_layers.h"
#include "backgrounds/background_script.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"
#include "common/settings.h"
#include "render/arrow_set.h"
#include "gameplay/chart_loader.h"
#include "gameplay/timing.h"
#include "library/chart_index.h"
#include "library/song_format.h"
#include "library/song_tokenizer.h"
#include "platform/path_resolve.h"
#include "render/sprite.h"
#include "stage/chart_options.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"
#include "tools/kvrtool/player_args.h"

namespace kvrtool {
namespace {

// Reports sizes without opening a screen: the tool only reads the files.
class SizeLoader final : public kv::BackgroundImageLoader {
 public:
  // Only the image's size is read, so the content stays untouched. An unreadable file returns 0
  // and leaves the slot as it was.
  int LoadPicture(const std::string& path, bool, int, kv::PictureContent&, kv::BackgroundSlot& slot) override {
    int w = 0;
    int h = 0;
    if (!kv::GetImageFileSize(path, w, h)) return 0;
    slot.tileWidth = w;
    slot.tileHeight = h;
    slot.drawWidth = w;
    slot.drawHeight = h;
    return 1;
  }
  // The frames lie one below another, and their number is the count of durations, which must be
  // filled in before this call. A 64x256 image with four durations and scale 2 gives 64x64 frames
  // and a 128x128 tile.
  int LoadStrip(const std::string& path, bool, int, kv::StripContent& content, kv::BackgroundSlot& slot) override {
    int w = 0;
    int h = 0;
    kv::AnimationStrip& strip = content.strip;
    const int frames = static_cast<int>(strip.durations.size());
    // The frame count is tested before the division, so an empty duration list cannot divide by
    // zero. An image with fewer rows than frames is refused too.
    if (!kv::GetImageFileSize(path, w, h) || frames < 1 || h / frames < 1) return 0;
    const int scale = strip.scale;
    strip.frameWidth = w;
    strip.frameHeight = h / frames;
    slot.tileWidth = w * scale;
    slot.tileHeight = h / frames * scale;
    slot.drawWidth = slot.tileWidth;
    slot.drawHeight = slot.tileHeight;
    return 1;
  }
  // Movies are opened (their size and length are read) but not decoded.
  int LoadMovie(const std::string& path, int quality, std::int64_t startOffsetMs, int brightness,
                kv::MovieContent& movie, kv::BackgroundSlot& slot) override {
    return game.LoadMovie(path, quality, startOffsetMs, brightness, movie, slot);
  }
  std::vector<std::string> ListMovies(const std::string& folder) override { return game.ListMovies(folder); }

 private:
  // The game loader is built from the three members above it, so they must stay declared first:
  // members are constructed in this order and destroyed in reverse.
  kv::MovieLibrary movies;
  kv::VisPluginList noPlugins;  // VIS lines are listed, not loaded
  kv::VisFrame noFrame;
  kv::GameImageLoader game{movies, noPlugins, noFrame, nullptr};  // nothing is drawn
};

// These words go into the JSON as the "kind" value. A kind without a case of its own also reads
// "none".
const char* KindName(kv::BackgroundKind kind) {
  switch (kind) {
    case kv::kBackgroundPicture:
      return "picture";
    case kv::kBackgroundStrip:
      return "strip";
    case kv::kBackgroundMovie:
      return "movie";
    case kv::kBackgroundPlugin:
      return "plug-in";
    case kv::kBackgroundLayerOff:
      return "layer-off";
    default:
      return "none";
  }
}

// Returns the exit code 2 so that a caller can end with it directly. A song file that cannot be
// opened gives 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: kvrtool background FILE [--seed N] [--chart STYLE DIFFICULTY] [--random OFF|AVI|VIS|BOTH]\n"
               "  the chart (default: the first SINGLE chart) gives the last note for the random background;\n"
               "  its movies are listed from Movies/Random below the current folder, as the game does\n");
  return 2;
}

// Works in four steps: parse the switches, load a chart for its tempo and last note, read the
// background script with them, then print the result as JSON. The first argument is the song file,
// so the switches start at index 1.
int RunBackground(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& path = args[0];
  std::uint32_t seed = 1;
  std::string styleWord = "SINGLE";
  // Stays -1 unless --chart is given, which lets the chart loop below try each difficulty in turn.
  int difficulty = -1;
  kv::BackgroundOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // A switch counts only when its values follow it. A trailing --seed, or --chart with a single
    // word, falls through to the usage text.
    if (args[i] == "--seed" && i + 1 < args.size()) {
      seed = static_cast<std::uint32_t>(std::strtoul(args[++i].c_str(), nullptr, 10));
    } else if (args[i] == "--chart" && i + 2 < args.size()) {
      styleWord = args[++i];
      difficulty = kv::DifficultyFromWord(args[++i]);
      // Rejecting unknown words here keeps the later StyleFromWord result from being negative.
      if (kv::StyleFromWord(styleWord) < 0 || difficulty < 0) return Usage();
    } else if (args[i] == "--random" && i + 1 < args.size()) {
      const std::string v = args[++i];
      const char* names[] = {"OFF", "AVI", "VIS", "BOTH"};
      int found = -1;
      // The index of the word becomes the setting itself, so BOTH gives 3. The order of the names
      // must match the kRandom constants compared further down.
      for (int k = 0; k < 4; ++k) found = v == names[k] ? k : found;
      if (found < 0) return Usage();
      options.randomAnimations = found;
    } else {
      return Usage();
    }
  }
  std::string text;
  const kv::SongTextStatus status = kv::ReadSongText(path, text);
  // An empty file is a song without a section, as the stage reads it.
  if (status != kv::SongTextStatus::kOk && status != kv::SongTextStatus::kEmpty) {
    std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
    return 1;
  }
  kv::SongHeader header;
  std::unique_ptr<kv::SongFile> file;
  kv::ReadSongHeader(path, file, header);
  const int style = kv::StyleFromWord(styleWord);
  kv::TempoLists tempo;
  kv::PlayerPlay players[2];
  int loadedDifficulty = -1;
  // The settings' defaults: Global GAP 0, Combo Type MAX.
  const kv::LoadChartOptions chartOptions = kv::ChartOptionsFrom(kv::Settings{}, kv::kArrowSetNone);
  // Goes up through the difficulties and stops at the first chart that loads. With --chart, every
  // other difficulty is passed over, so a failed load is not replaced by a neighbouring chart.
  for (int d = 0; d < kv::kDifficultyCount && loadedDifficulty < 0; ++d) {
    if (difficulty >= 0 && d != difficulty) continue;
    const int chart = kv::ChartIndex(style, d);
    // A negative index means that the style has no such difficulty. It counts as 0 feet and is
    // skipped below.
    const std::int32_t feet = chart >= 0 ? header.ChartFeet(chart) : 0;
    // The rating is stored in one byte, where 256 would become 0, so only 1 to 255 are accepted.
    if (feet <= 0 || feet >= 256) continue;
    // Clears whatever a failed attempt left in the players. The rating is written after
    // SetUpPlayers and before the chart is loaded.
    for (kv::PlayerPlay& p : players) p = kv::PlayerPlay{};
    SetUpPlayers(players, style, styleWord, d);
    for (kv::PlayerPlay& p : players) p.footRating = static_cast<std::uint8_t>(feet);
    if (kv::LoadChartFile(path, players, 2, tempo, chartOptions) == 1) loadedDifficulty = d;
  }
  // A missing chart is only reported, not treated as an error: the script is still read, with the
  // last note at 0.
  if (loadedDifficulty < 0)
    std::fprintf(stderr, "%s: no %s chart loaded; times use 120 BPM\n", path.c_str(), styleWord.c_str());
  // Also covers a chart that loaded without a positive tempo, since the event times are worked out
  // from this value.
  if (tempo.startBpm <= 0) tempo.startBpm = 120.0;

  options.startBpm = tempo.startBpm;
  options.lastNotePosition = loadedDifficulty >= 0 ? kv::ComputeLastNotePosition(players, 2) : 0.0;
  options.seed = seed;
  options.songFolder = std::filesystem::path(path).parent_path().string();
  // A bare file name such as "song.kvr" has an empty parent path, which here means the current
  // folder.
  if (options.songFolder.empty()) options.songFolder = ".";
  // The song named here may lie outside the current folder: its own files open.
  options.namedFolder = options.songFolder;
  SizeLoader loader;
  kv::BackgroundScript script;
  kv::ResetDefinitions(script);
  // As the game does, from the game folder (the current folder).
  if (options.randomAnimations == kv::kRandomAvi || options.randomAnimations == kv::kRandomBoth) {
    // The list must be ready before the script is read, because the random picks are printed below
    // as indexes into it.
    script.randomFolder = kv::ResolvePath("Movies/Random");
    script.randomMovies = loader.ListMovies(script.randomFolder);
  }
  // Tempo, last note, seed and folders must all be set in the options by now. This call fills the
  // definitions, the events and any random background printed below.
  kv::ReadBackgroundScript(kv::SplitBackgroundSection(text, options.processScripts), options, loader, script);

  Json j;
  j.BeginObject();
  j.Value("file", path);
  j.Value("section", script.sectionRead);
  j.Value("seed", static_cast<long long>(seed));
  j.Value("startBpm", tempo.startBpm);
  j.Value("lastNote", options.lastNotePosition);
  j.BeginArray("definitions");
  for (const kv::BackgroundSlot& d : script.definitions) {
    const kv::BackgroundKind kind = kv::KindOf(d);
    // A slot that names a file but holds no content is still listed, with the kind "none". Only
    // slots with neither are left out.
    if (kind == kv::kBackgroundNone && d.file.empty()) continue;
    j.BeginObject();
    j.Value("id", static_cast<int>(d.id));
    j.Value("kind", KindName(kind));
    j.Value("layer", static_cast<int>(d.layer));
    if (!d.file.empty()) j.Value("file", d.file);
    if (kind == kv::kBackgroundPicture || kind == kv::kBackgroundStrip) {
      j.Value("tile", std::to_string(d.tileWidth) + "x" + std::to_string(d.tileHeight));
      j.Value("position", std::to_string(d.x) + "," + std::to_string(d.y));
      if (d.moving) j.Value("move", std::to_string(d.velocityX) + "," + std::to_string(d.velocityY));
      j.Value("drawn", d.drawn);
      j.Value("alpha", d.alpha);
      j.Value("tint", static_cast<unsigned>(d.tint));
      j.Value("keepPosition", d.keepPosition);
    }
    if (kind == kv::kBackgroundMovie) {
      // The size and times need the movie's own frame type. With any other type they are left out,
      // while the two keep flags are still printed.
      if (auto* movie = dynamic_cast<kv::MovieFrames*>(d.content->Frames())) {
        const kv::MovieClip& clip = movie->Clip();
        j.Value("movieSize", std::to_string(clip.SourceWidth()) + "x" + std::to_string(clip.SourceHeight()));
        j.Value("decodedSize", std::to_string(clip.Width()) + "x" + std::to_string(clip.Height()));
        j.Value("lengthMs", static_cast<long long>(clip.LengthMs()));
        j.Value("startAtMs", static_cast<long long>(clip.StartOffset()));
      }
      j.Value("keepTime", d.keepTime);
      j.Value("keepPosition", d.keepPosition);
    }
    // The cast gives null for an empty slot or another kind of content, so only strips list their
    // frame times.
    if (const auto* strip = dynamic_cast<const kv::StripContent*>(d.content.get())) {
      j.BeginArray("frameMs");
      for (std::uint16_t ms : strip->strip.durations) j.Value({}, static_cast<int>(ms));
      j.End();
    }
    j.End();
  }
  j.End();
  j.BeginArray("events");
  for (const kv::BackgroundEvent& e : script.events) {
    j.BeginObject();
    j.Value("sixteenth", e.time);
    // Applies the tempo changes on the way. At a steady 120 BPM a sixteenth lasts 125 ms, so
    // events 16 sixteenths apart are 2000 ms apart.
    j.Value("ms", kv::PositionToChartTime(tempo.changes, tempo.startBpm, e.time));
    j.Value("id", e.id);
    j.End();
  }
  j.End();
  // The random part appears only when a random background was actually generated.
  if (script.random.generated) {
    const kv::RandomBackground& r = script.random;
    j.BeginObject("random");
    j.Value("movies", r.movies);
    j.Value("plugins", r.plugins);
    j.Value("beats", r.beats);
    j.Value("effects", r.effects);
    j.Value("slots", r.slots);
    j.BeginArray("picks");
    for (const kv::RandomPick& p : r.picks) {
      j.BeginObject();
      j.Value("plugin", p.plugin);
      j.Value("index", p.index);
      // Plug-in picks do not index the movie list, so they get no movie name. The cast turns a
      // negative index into a huge one, which the same bound then rejects.
      if (!p.plugin && static_cast<std::size_t>(p.index) < script.randomMovies.size()) {
        j.Value("movie", script.randomMovies[static_cast<std::size_t>(p.index)]);
      }
      j.End();
    }
    j.End();
    j.End();
  }
  // Closes the outermost object. Each Begin above needs its own End before the text is printed.
  j.End();
  j.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(background, "background FILE [--seed N] [--chart STYLE DIFFICULTY]", RunBackground);

}  // namespace kvrtool
