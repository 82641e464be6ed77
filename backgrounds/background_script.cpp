/*
 * Turns a song's text into background definitions and timed events, or invents a random background
 * when no section was found. SetUpBackground clears the script, lists the random movies and reads
 * the song. ReadBackgroundScript then takes the lines outside the section first, because they can
 * reseed the generator and change the random start and movie list that GenerateRandomBackground
 * uses at the end. A definition line passes through ReadDefinition, which loads its content
 * through the BackgroundImageLoader and then applies the line's modifiers. The event list refers
 * to definitions by index, and everything is gathered in one BackgroundScript.
 */
#include "backgrounds/background_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "common/log.h"
#include "common/settings.h"
#include "library/song_tokenizer.h"
#include "platform/content_reach.h"
#include "platform/path_resolve.h"
#include "render/skin_config.h"

namespace kv {
namespace {

// Script numbers are doubles of any size: whole numbers are clamped into
// the int range before they are used.
int ToInt(double v) {
  // NaN alone differs from itself. It has to go before the clamp, which would pass it on to a cast
  // with undefined behaviour.
  if (!(v == v)) return 0;
  // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2; callers that want
  // rounding down use floor first.
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The sum is made in double, so it cannot overflow before it is clamped. The addend is rounded
// down: 640 plus 10.7 gives 650.
std::int32_t AddClamped(std::int32_t a, double b) {
  return static_cast<std::int32_t>(std::clamp(static_cast<double>(a) + std::floor(b), -2147483648.0, 2147483647.0));
}

// One limit for both axes: draw heights are capped by this width-based value too.
constexpr double kMaxDrawSize = 4.0 * kScreenWidth;

// Case-sensitive, and the word may stand anywhere in the line, so flags need no fixed order.
bool Holds(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

// After a keyword: to the next space, ";" or line end; a quoted value to
// its closing quote.
std::optional<std::string_view> KeywordValue(std::string_view line, std::string_view keyword) {
  // The first occurrence counts; a repeated keyword later in the line is ignored.
  const std::size_t at = line.find(keyword);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + keyword.size());
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    // Spaces and semicolons survive inside quotes. Without a closing quote, find gives npos and
    // the rest of the line is the value.
    return rest.substr(0, rest.find('"'));
  }
  // A keyword with nothing after it gives an empty value, not nullopt, so callers can tell
  // "present but empty" from "absent".
  return rest.substr(0, rest.find_first_of(" ;\r\t"));
}

// A missing keyword and an empty value both give an empty list. Callers compare the size with what
// they need, so a half-written pair is ignored.
std::vector<double> NumbersOf(std::string_view line, std::string_view keyword, std::size_t limit) {
  const auto value = KeywordValue(line, keyword);
  return value ? ReadScriptNumbers(*value, limit) : std::vector<double>{};
}

double NumberOf(std::string_view line, std::string_view keyword, double fallback) {
  const std::vector<double> v = NumbersOf(line, keyword, 1);
  return v.empty() ? fallback : v[0];
}

// The id is the single character before the first colon: "7:" gives 7, "A:" gives 10 and "Z:"
// gives 35, the last of the 36 definitions. "0", lower case and anything else give -1, so a script
// line cannot fill definition 0.
int DefinitionId(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return -1;
  const char c = line[colon - 1];
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// "ANIMATE:" n,d1..dn, or n alone: two beats of the start tempo spread
// over the frames.
std::vector<std::uint16_t> StripDurations(const std::vector<double>& values, double startBpm) {
  const int frames = std::clamp(values.empty() ? 1 : ToInt(values[0]), 1, kMaxStripFrames);
  std::vector<std::uint16_t> durations;
  if (values.size() <= 1) {
    // A tempo of zero or less would break the division, so it counts as 500 ms a beat, the same as
    // 120 BPM.
    const double beatMs = startBpm > 0.0 ? 60000.0 / startBpm : 500.0;
    // The cap keeps each frame's share within the 16 bits a duration has.
    const int total = ToInt(std::min(2.0 * beatMs, 65535.0 * frames));
    const int each = total / frames;
    for (int i = 0; i < frames; ++i) {
      // The last frame takes the remainder so that the strip keeps its full length: three frames
      // at 120 BPM share 1000 ms as 333, 333 and 334.
      const int d = i + 1 == frames ? total - each * (frames - 1) : each;
      durations.push_back(static_cast<std::uint16_t>(std::clamp(d, 0, 65535)));
    }
    return durations;
  }
  // Frames without a duration of their own repeat the one before: "4,80,120" gives 80, 120, 120,
  // 120.
  int previous = 100;
  for (int i = 0; i < frames; ++i) {
    int d = previous;
    if (static_cast<std::size_t>(i + 1) < values.size()) {
      d = static_cast<int>(std::clamp(values[i + 1], -1.0, 65535.0));
      // Zero, negative and below-one durations become 500 ms, and frames that repeat this one
      // inherit the 500.
      if (d <= 0) d = 500;
    }
    durations.push_back(static_cast<std::uint16_t>(d));
    previous = d;
  }
  return durations;
}

// MULT, MOVE, KEEPPOS, POSITION, TILED, SPACING, STRETCH and FADE.
void ApplyModifiers(std::string_view line, BackgroundSlot& d) {
  // All three factors are needed; a shorter list leaves the tint alone.
  const std::vector<double> mult = NumbersOf(line, "MULT:", 3);
  if (mult.size() == 3) {
    // Factors are clamped to 0..1 and truncated, the first going into the highest byte: "1,0.5,0"
    // becomes 255, 127, 0, or 0xFF7F00.
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0); };
    d.tint = channel(mult[0]) << 16 | channel(mult[1]) << 8 | channel(mult[2]);
  }
  const std::vector<double> move = NumbersOf(line, "MOVE:", 2);
  if (move.size() == 2) {
    d.moving = true;
    d.velocityX = move[0];
    d.velocityY = move[1];
  }
  if (Holds(line, "KEEPPOS")) d.keepPosition = true;
  const std::vector<double> position = NumbersOf(line, "POSITION:", 2);
  if (position.size() == 2) {
    d.x = position[0];
    d.y = position[1];
  }
  // A value below 1 hides the layer, and "TILED:" with no number reads as 0 and hides it too.
  // Layer 0 is exempt.
  if (KeywordValue(line, "TILED:") && NumberOf(line, "TILED:", 0.0) < 1.0 && d.layer > 0) d.drawn = false;
  const std::vector<double> spacing = NumbersOf(line, "SPACING:", 2);
  // The gap is added to the tile size the loader has set, so this must run after loading. Zero and
  // negative gaps are ignored, and fractions are rounded down.
  if (spacing.size() == 2 && d.layer > 0) {
    if (spacing[0] > 0) d.tileWidth = AddClamped(d.tileWidth, spacing[0]);
    if (spacing[1] > 0) d.tileHeight = AddClamped(d.tileHeight, spacing[1]);
  }
  const std::vector<double> stretch = NumbersOf(line, "STRETCH:", 5);
  if (!stretch.empty()) {
    // The order is width, height, target width, target height, time. Missing entries read as 0,
    // which leaves the sizes unchanged but sets the time to 0.
    auto at = [&](std::size_t i) { return i < stretch.size() ? stretch[i] : 0.0; };
    // Draw sizes beyond a few screens only cost time.
    if (at(0) > 0) d.drawWidth = std::min(at(0), kMaxDrawSize);
    if (at(1) > 0) d.drawHeight = std::min(at(1), kMaxDrawSize);
    if (at(2) > 0) d.stretchTargetWidth = ToInt(std::min(at(2), kMaxDrawSize));
    if (at(3) > 0) d.stretchTargetHeight = ToInt(std::min(at(3), kMaxDrawSize));
    if (at(4) >= 0) d.stretchTime = ToInt(at(4));
    // Only a target that was given replaces the draw size.
    if (d.stretchTime < 1) {
      // With no time to stretch over, the target applies at once: "STRETCH:320,240,640,480" has
      // time 0 and draws at 640 x 480 from the start.
      if (d.stretchTargetWidth > 0) d.drawWidth = d.stretchTargetWidth;
      if (d.stretchTargetHeight > 0) d.drawHeight = d.stretchTargetHeight;
    }
    // A tile smaller than the drawn picture grows to the target size if one is given, else to the
    // draw size. With tile 100, draw 320 and target 640 the tile becomes 640.
    const auto tile = [](std::int32_t& size, double drawSize, std::int32_t target) {
      if (size < drawSize) size = target > 0 ? target : ToInt(drawSize);
    };
    tile(d.tileWidth, d.drawWidth, d.stretchTargetWidth);
    tile(d.tileHeight, d.drawHeight, d.stretchTargetHeight);
  }
  const std::vector<double> fade = NumbersOf(line, "FADE:", 3);
  // Start alpha, target alpha and time, for layers above 0. Alphas are capped at 255, and a zero
  // or missing one keeps the slot's earlier value.
  if (!fade.empty() && d.layer > 0) {
    auto at = [&](std::size_t i) { return i < fade.size() ? fade[i] : 0.0; };
    if (at(0) > 0) d.alpha = std::min(255.0, at(0));
    if (at(1) > 0) d.fadeTarget = static_cast<std::int32_t>(std::min(255.0, at(1)));
    if (at(2) >= 0) d.fadeTime = ToInt(at(2));
    // Without a fade time the target is reached at once: "FADE:255,128" starts at 128.
    if (d.fadeTime == 0 && d.fadeTarget > 0) d.alpha = d.fadeTarget;
  }
}

// A plug-in on layer 0, its frame at SVP Quality x 10 %; empty when it
// does not load.
bool LoadPluginDefinition(const std::string& path, const BackgroundOptions& options, BackgroundImageLoader& loader,
                          BackgroundSlot& d) {
  // The layer is forced before loading, so it stays 0 even when the load fails.
  d.layer = 0;
  auto plugin = std::make_shared<PluginContent>();
  if (path.empty() || !loader.LoadPlugin(path, options.svpQuality * 10, options.bgBrightness, *plugin, d)) {
    d.content.reset();
    return false;
  }
  // The slot gets the content after the loader has succeeded, so a failed load leaves no
  // half-filled plug-in behind.
  d.content = std::move(plugin);
  d.firstActivationPending = true;
  return true;
}

// A movie definition at the options' quality, `startAt` seconds in; empty
// when it cannot be played.
bool LoadMovieDefinition(const std::string& path, double startAt, const BackgroundOptions& options,
                         BackgroundImageLoader& loader, BackgroundSlot& d) {
  auto movie = std::make_shared<MovieContent>();
  // Seconds to milliseconds, 1.5 giving 1500. ReadDefinition limits the start to a billion seconds
  // either way, so the product fits 64 bits.
  const auto offset = static_cast<std::int64_t>(startAt * 1000.0);
  if (path.empty() || !loader.LoadMovie(path, options.aviQuality * 10, offset, options.bgBrightness, *movie, d)) {
    d.content.reset();
    return false;
  }
  d.content = std::move(movie);
  d.firstActivationPending = true;
  // A movie fills the screen whatever sizes the loader left in the slot. ReadDefinition applies
  // STRETCH and SPACING afterwards, on top of these.
  d.tileWidth = kScreenWidth;
  d.tileHeight = kScreenHeight;
  d.drawWidth = kScreenWidth;
  d.drawHeight = kScreenHeight;
  return true;
}

// A definition line; the id's layer number is kept from its earlier lines.
void ReadDefinition(std::string_view line, int id, const BackgroundOptions& options, BackgroundImageLoader& loader,
                    BackgroundScript& script) {
  BackgroundSlot& d = script.definitions[static_cast<std::size_t>(id)];
  const std::uint8_t layer = d.layer;
  // A later line for the same id replaces the earlier one instead of adding to it; the layer is
  // the one thing carried over, as MOVIE and OFF lines do not set it themselves.
  d = BackgroundSlot{};
  d.layer = layer;
  d.id = static_cast<std::uint8_t>(id);
  if (KeywordValue(line, "LAYER:")) {
    d.layer = static_cast<std::uint8_t>(std::clamp(ToInt(NumberOf(line, "LAYER:", 0.0)), 0, 3));
    const std::string name(KeywordValue(line, "FILE:").value_or(""));
    d.file = name;
    const std::string path = ScriptFilePath(options.songFolder, name, options.namedFolder);
    // Layers above 0 are loaded with a colour key, layer 0 without.
    const bool key = d.layer > 0;
    int loaded = 0;
    if (KeywordValue(line, "ANIMATE:")) {
      auto content = std::make_shared<StripContent>();
      AnimationStrip& strip = content->strip;
      // The list holds the frame count before the durations, hence one number more than the frame
      // limit. The durations must be in place before LoadStrip, which expects them.
      strip.durations = StripDurations(NumbersOf(line, "ANIMATE:", kMaxStripFrames + 1), options.startBpm);
      strip.totalDuration = 0;
      for (std::uint16_t v : strip.durations) strip.totalDuration += v;
      // Beyond the screen's width a bigger scale shows nothing more.
      strip.scale = std::clamp(ToInt(NumberOf(line, "SIZE:", 1.0)), 1, kScreenWidth);
      loaded = !path.empty() && loader.LoadStrip(path, key, options.bgBrightness, *content, d);
      d.content = std::move(content);
    } else {
      auto content = std::make_shared<PictureContent>();
      loaded = !path.empty() && loader.LoadPicture(path, key, options.bgBrightness, *content, d);
      d.content = std::move(content);
    }
    // A failed load skips the modifiers and does not mark the script active, but the layer number
    // stays for later lines of this id.
    if (!loaded) {
      // A line that only sets the layer has no file to tell about.
      if (!name.empty()) LogPrintf("Background %c: cannot load '%s'\n", line[line.find(':') - 1], name.c_str());
      d.content.reset();
      return;
    }
  } else if (const auto movie = KeywordValue(line, "MOVIE:")) {
    // With movies off the definition stays empty, without even a file name.
    if (options.aviQuality == 0) return;
    d.file = std::string(*movie);
    d.keepTime = Holds(line, "KEEPTIME");
    // A negative start holds the first frame that long.
    const double startAt = std::clamp(NumberOf(line, "STARTAT:", 0.0), -1e9, 1e9);
    if (!LoadMovieDefinition(ScriptFilePath(options.songFolder, *movie, options.namedFolder), startAt, options, loader, d)) {
      // The character before the colon exists here, since DefinitionId accepted the line because
      // of it.
      LogPrintf("Background %c: cannot play the movie '%s'\n", line[line.find(':') - 1], d.file.c_str());
      return;
    }
  } else {
    if (const auto vis = KeywordValue(line, "VIS:")) {
      const std::string name(*vis);
      d.file = name;
      LogPrintf("Loading %s...\n", name.c_str());
      if (options.svpQuality != 0) {
        // A loaded plug-in returns at once, so MULT, STRETCH and the other modifiers do not touch
        // it.
        if (LoadPluginDefinition(ScriptFilePath(options.songFolder, name, options.namedFolder), options, loader, d)) {
          script.active = true;
          return;
        }
        LogPrintf("Background %c: cannot load plug-in '%s'\n", line[line.find(':') - 1], name.c_str());
      }
    }
    // The layer comes from an earlier line of the same id. An OFF line returns without marking the
    // script active.
    if (Holds(line, "OFF") && d.layer > 0) d.content = std::make_shared<LayerOffContent>();
    return;
  }
  // Reached by loaded pictures, strips and movies; the modifiers come last because they adjust
  // sizes set while loading.
  script.active = true;
  ApplyModifiers(line, d);
}

// Replaces the movie list but not the folder. Names are trimmed and empty ones dropped: " a.avi,
// ,b.avi;" leaves a.avi and b.avi. Whether the files exist is not looked at here.
void ReadRandomList(std::string_view rest, BackgroundScript& script) {
  rest = rest.substr(0, rest.find(';'));
  script.randomMovies.clear();
  while (!rest.empty() && script.randomMovies.size() < kMaxRandomListNames) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) name.remove_suffix(1);
    if (!name.empty()) script.randomMovies.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

// "#RANDFOLDER:" names a folder in the song's folder, or one named from the
// game folder as "Movies\Random" is ("Movies\Other"): the song's folder is
// looked in first, and the game folder when that holds no movies.
void ReadRandomFolder(std::string_view name, const BackgroundOptions& options, BackgroundImageLoader& loader,
                      BackgroundScript& script) {
  std::string path = ScriptFilePath(options.songFolder, name, options.namedFolder);
  std::vector<std::string> movies = path.empty() ? std::vector<std::string>{} : loader.ListMovies(path);
  // A name starting with "." was already looked up from the game folder, so a second try would
  // repeat the first.
  if (movies.empty() && !path.empty() && name.front() != '.') {
    const std::string fromGame = ScriptFilePath(options.songFolder, "./" + std::string(name), options.namedFolder);
    std::vector<std::string> found = fromGame.empty() ? std::vector<std::string>{} : loader.ListMovies(fromGame);
    // The game folder's path is taken over when it has movies; otherwise the path from the first
    // lookup stays.
    if (!found.empty()) {
      path = fromGame;
      movies = std::move(found);
    }
  }
  LogPrintf("RANDOM FOLDER now: %s\n", path.c_str());
  script.randomFolder = path;
  // The old list is replaced even when nothing was found.
  script.randomMovies = std::move(movies);
  if (script.randomMovies.size() > kMaxRandomMovies) script.randomMovies.resize(kMaxRandomMovies);
}

// Lines outside the section.
void ReadOutsideLine(std::string_view line, const BackgroundOptions& options, BackgroundImageLoader& loader,
                     MersenneTwister& random, BackgroundScript& script) {
  if (KeywordValue(line, "#RANDSEED:")) {
    // A negative seed wraps into the unsigned range: -1 becomes 4294967295.
    random.Seed(static_cast<std::uint32_t>(ToInt(std::floor(NumberOf(line, "#RANDSEED:", 0)))));
  }
  if (KeywordValue(line, "#RANDSTART:")) {
    // Before the song's start or far beyond any chart means nothing.
    script.randomStart = std::clamp(ToInt(NumberOf(line, "#RANDSTART:", kDefaultRandomStart)), 0, 1000000);
  }
  if (const auto folder = KeywordValue(line, "#RANDFOLDER:")) {
    ReadRandomFolder(*folder, options, loader, script);
  }
  const std::size_t list = line.find("#RANDLIST:");
  // The list is cut from the raw line, past the keyword's 10 characters, because KeywordValue
  // would stop at the first space in a file name. Coming after "#RANDFOLDER:", it wins when both
  // stand on one line.
  if (list != std::string_view::npos) ReadRandomList(line.substr(list + 10), script);
}

}  // namespace

// Fills in what the settings hold. Tempo, last note, seed, folders and the plug-in list keep their
// defaults until the caller sets them.
BackgroundOptions BackgroundOptionsFrom(const Settings& s) {
  BackgroundOptions o;
  o.processScripts = s.processBgScripts != 0;
  o.randomAnimations = s.randomAnimations % 4;
  o.aviQuality = s.aviQuality;
  o.svpQuality = s.svpQuality;
  o.numberToUse = s.numberToUse;
  o.pluginToUse = s.pluginToUse;
  o.bgBrightness = std::clamp<int>(s.bgBrightness, 50, 100);
  return o;
}

std::vector<double> ReadScriptNumbers(std::string_view value, std::size_t limit) {
  std::vector<double> out;
  if (value.empty()) return out;
  // An empty piece counts as 0, so later numbers keep their places: "1,,3" gives 1, 0, 3 and "1,"
  // gives 1, 0.
  while (out.size() < limit) {
    const std::size_t comma = value.find(',');
    const std::string_view piece = value.substr(0, comma);
    // Decided for each piece on its own. An "e" counts as a hexadecimal digit, so exponents such
    // as 1e5 are not read as decimals.
    if (piece.find_first_of("ABCDEFabcdefx") != std::string_view::npos) {
      out.push_back(static_cast<double>(ParseSkinNumber(piece)));
    } else {
      // strtod needs a terminated string, which a view into the line is not.
      const std::string text(piece);
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // Text that is no number, or a number too big for a double, becomes 0, so decimal pieces
      // stay finite for the callers.
      out.push_back(end == text.c_str() || !std::isfinite(v) ? 0.0 : v);
    }
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}


std::string ScriptFilePath(const std::string& songFolder, std::string_view name, const std::string& namedFolder) {
  const std::string path = RelativeContentPath(name);
  if (path.empty()) {
    if (!name.empty()) {
      LogPrintf("Refused background file '%.*s': outside the game folder\n", static_cast<int>(name.size()), name.data());
    }
    return "";
  }
  // "./Movies/a.avi" is taken from the game folder, "a.avi" from the song's folder. The refusal
  // check comes after resolving, so it judges the path that would be opened.
  const std::string resolved = name.front() == '.' ? ResolvePath(path) : ResolvePath(songFolder + "/" + path);
  return ContentRefused(resolved, ContentKind::kFileOrFolder, "background file", namedFolder) ? std::string() : resolved;
}

std::string FileInFolder(const std::string& folder, std::string_view name, const std::string& namedFolder) {
  const std::string path = RelativeContentPath(name);
  if (path.empty() || folder.empty()) return {};
  // Unlike in ScriptFilePath, a leading "." has no special meaning: the name is joined to the
  // folder either way.
  const std::string resolved = ResolvePath(folder + "/" + path);
  return ContentRefused(resolved, ContentKind::kFile, "background file", namedFolder) ? std::string() : resolved;
}

// Leaves the random start, folder and movie list alone; SetUpBackground resets those itself.
void ResetDefinitions(BackgroundScript& script) {
  for (BackgroundSlot& d : script.definitions) d = BackgroundSlot{};
  script.events.clear();
  script.sectionRead = false;
  script.active = false;
  script.random = RandomBackground{};
}

// One pass with a running time and a step of 2 by default; brackets change the step. "(12)3" puts
// 1 at 0, 2 at 1 and 3 at 2.
std::vector<BackgroundEvent> WalkBackgroundScript(std::string_view script) {
  std::vector<BackgroundEvent> events;
  double t = 0.0;
  double s = 2.0;
  bool afterStep = false;
  for (char c : script) {
    bool step = false;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      // Digits sort below letters in ASCII, so one comparison tells them apart; "A" is definition
      // 10.
      events.push_back({t, c >= 'A' ? c - 'A' + 10 : c - '0'});
      t += s;
      step = true;
    } else if (c == '.') {
      t += s;
      step = true;
    } else if (c == ',') {
      // Takes back the step just made, so "1,2" starts both at the same time. It works directly
      // after a definition or "."; any other character in between, even a space, cancels it.
      if (afterStep) t -= s;
    } else if (c == '(') {
      s = 1.0;
    } else if (c == '[') {
      s = 2.0 / 3.0;
    } else if (c == '{') {
      s = 0.25;
    } else if (c == '`') {
      s = 1.0 / 12.0;
    } else if (c == '<') {
      // A zero step: everything up to the closing bracket falls on one time.
      s = 0.0;
    } else if (c == ')' || c == ']' || c == '}' || c == '>' || c == '\'') {
      // Any closing mark returns to the default step, not to that of an enclosing bracket.
      s = 2.0;
    }
    afterStep = step;
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const BackgroundEvent& a, const BackgroundEvent& b) { return a.time < b.time; });
  return events;
}

void ReadBackgroundScript(const BackgroundSectionText& section, const BackgroundOptions& options,
                          BackgroundImageLoader& loader, BackgroundScript& script) {
  MersenneTwister random(options.seed);
  for (std::string_view line : section.outsideLines) ReadOutsideLine(line, options, loader, random, script);
  if (section.found) script.sectionRead = true;
  for (std::string_view line : section.definitionLines) {
    const int id = DefinitionId(line);
    // Lines without a usable id give -1 and are skipped.
    if (id > 0) ReadDefinition(line, id, options, loader, script);
  }
  for (std::string_view text : section.scripts) {
    std::vector<BackgroundEvent> events = WalkBackgroundScript(text);
    script.events.insert(script.events.end(), events.begin(), events.end());
  }
  // Each SCRIPT text counts from 0, so several have to be merged by time. The stable sort keeps
  // events of equal time in the order they were read.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const BackgroundEvent& a, const BackgroundEvent& b) { return a.time < b.time; });
  // A section that was found rules out the random background, even if none of its definitions
  // loaded.
  if (!script.sectionRead && options.randomAnimations != kRandomOff) {
    LogWrite("Generating random background...\n");
    GenerateRandomBackground(options, random, loader, script);
  }
  LogWrite("defined background...\n");
}

void ReadBackgroundScript(std::string_view songText, const BackgroundOptions& options, BackgroundImageLoader& loader,
                          BackgroundScript& script) {
  // A copy, because PrepareSongText works on the text in place.
  std::string text(songText);
  PrepareSongText(text);
  ReadBackgroundScript(SplitBackgroundSection(text, options.processScripts), options, loader, script);
}

int SetUpBackground(const std::string& path, const BackgroundOptions& options, BackgroundImageLoader& loader,
                    BackgroundScript& script) {
  ResetDefinitions(script);
  script.randomStart = kDefaultRandomStart;
  script.randomFolder.clear();
  script.randomMovies.clear();
  // Listed before the song is read, so that its "#RANDFOLDER:" and "#RANDLIST:" lines can replace
  // the result.
  if (options.randomAnimations == kRandomAvi || options.randomAnimations == kRandomBoth) {
    LogWrite("Finding random animations...\n");
    script.randomFolder = ResolvePath("Movies/Random");
    script.randomMovies = loader.ListMovies(script.randomFolder);
    if (script.randomMovies.size() > kMaxRandomMovies) script.randomMovies.resize(kMaxRandomMovies);
  }
  std::string text;
  const SongTextStatus status = ReadSongText(path, text);
  // An empty file is a song without a section.
  if (status != SongTextStatus::kOk && status != SongTextStatus::kEmpty) return 0;
  ReadBackgroundScript(SplitBackgroundSection(text, options.processScripts), options, loader, script);
  return 1;
}

void GenerateRandomBackground(const BackgroundOptions& options, MersenneTwister& random, BackgroundImageLoader& loader,
                              BackgroundScript& script) {
  RandomBackground& r = script.random;
  r = RandomBackground{};
  r.generated = true;
  const double h = options.lastNotePosition;
  const double m = script.randomStart;
  // Blocks of 32 sixteenths, rounded up. From 32 to 232 is 6.25 blocks: floor gives 6, which ends
  // at 224, before the last note, so it becomes 7.
  int effects = ToInt(std::floor((h - m) / 32.0));
  if (m + 32.0 * effects < h) ++effects;
  int movies = static_cast<int>(script.randomMovies.size());
  int plugins = options.pluginCount;
  int slots = std::clamp(effects / 3, 4, 12);
  if (options.randomAnimations == kRandomAvi) {
    plugins = 0;
    slots = std::min(slots, movies);
  } else if (options.randomAnimations == kRandomVis) {
    movies = 0;
    if (options.numberToUse == 0) {
      // SINGLE uses one plug-in throughout: two effects make one start event and the end event
      // below.
      effects = 2;
      slots = 1;
    }
  }
  // No more slots than there are different movies and plug-ins; otherwise the search for an unused
  // pick below could not end.
  slots = std::min(slots, movies + plugins);
  if (movies + plugins == 0) effects = 0;
  slots = std::clamp(slots, 1, kBackgroundDefinitions - 1);
  r.movies = movies;
  r.plugins = plugins;
  r.beats = h - m;
  r.effects = effects;
  r.slots = slots;
  LogPrintf("numRAVIs=%d, numvis=%d, beats=%.0f, effects=%d, numavis=%d\n", movies, plugins, h - m, effects, slots);
  // Nothing to show, or the last note does not lie after the random start. The figures above are
  // still filled in, but no picks or events are made.
  if (effects < 1) return;
  LogWrite("Determining AVIs to use...\n");
  int moviesLeft = movies;
  int pluginsLeft = plugins;
  for (int k = 0; k < slots; ++k) {
    RandomPick pick;
    bool usePlugin = options.randomAnimations == kRandomVis;
    if (options.randomAnimations == kRandomBoth) {
      // Movies take the odd turns and plug-ins the even ones, until one kind runs out. Five movies
      // and one plug-in over four slots give movie, plug-in, movie, movie.
      usePlugin = !(((k + 1) % 2 == 1 && moviesLeft > 0) || pluginsLeft == 0);
    }
    pick.plugin = usePlugin;
    // pluginToUse counts from 1; 0 or a number beyond the installed plug-ins falls back to a
    // random choice.
    const bool fixedPlugin =
        usePlugin && options.numberToUse == 0 && options.pluginToUse >= 1 && options.pluginToUse <= plugins;
    // Draws again until the pick is new. A fixed plug-in leaves the loop at once, since drawing
    // again would give the same index.
    for (;;) {
      pick.index = fixedPlugin ? options.pluginToUse - 1 : random.Choose(usePlugin ? plugins : movies);
      const bool seen = std::any_of(r.picks.begin(), r.picks.end(), [&](const RandomPick& p) {
        return p.plugin == pick.plugin && p.index == pick.index;
      });
      if (!seen || fixedPlugin) break;
    }
    (usePlugin ? pluginsLeft : moviesLeft) -= 1;
    LogPrintf("%d = %d\n", k, pick.index);
    r.picks.push_back(pick);
  }
  LogWrite("Loading AVIs...\n");
  for (int k = 0; k < slots; ++k) {
    // Slots fill definitions from 1 up; 0 is left for the closing event.
    BackgroundSlot& d = script.definitions[static_cast<std::size_t>(k + 1)];
    d = BackgroundSlot{};
    d.id = static_cast<std::uint8_t>(k + 1);
    d.keepPosition = true;
    const RandomPick& pick = r.picks[static_cast<std::size_t>(k)];
    if (pick.plugin) {
      const auto at = static_cast<std::size_t>(pick.index);
      // An index without a path gives an empty name, which LoadPluginDefinition turns down.
      d.file = at < options.pluginPaths.size() ? options.pluginPaths[at] : "";
      LogPrintf("(%d) Loading VIS %s...\n", k + 1, d.file.c_str());
      if (options.svpQuality != 0 && LoadPluginDefinition(d.file, options, loader, d)) {
        script.active = true;
      }
    } else {
      d.file = script.randomFolder + "/" + script.randomMovies[static_cast<std::size_t>(pick.index)];
      LogPrintf("(%d) Loading AVI %s...\n", k + 1, d.file.c_str());
      // "#RANDLIST:" names stay inside the folder.
      const std::string path =
          FileInFolder(script.randomFolder, script.randomMovies[static_cast<std::size_t>(pick.index)], options.namedFolder);
      if (options.aviQuality != 0 && LoadMovieDefinition(path, 0.0, options, loader, d)) {
        script.active = true;
      } else {
        LogPrintf("(%d) cannot play the movie: the slot stays empty\n", k + 1);
      }
    }
    // Set again because the loader was handed the whole slot.
    d.keepPosition = true;
  }
  LogWrite("set backgrounds...\n");
  int previous = -1;
  // One event fewer than the effects, each 32 after the last. With 7 effects from 32 they fall on
  // 32 to 192, and the sixth lasts until the end event.
  for (int i = 0; i <= effects - 2; ++i) {
    int slot = 1;
    if (slots > 1) {
      // Redraws so that the same slot does not come twice in a row; this needs at least two slots
      // to end, hence the check above.
      do slot = 1 + random.Choose(slots);
      while (slot == previous);
    }
    script.events.push_back({m + 32.0 * i, slot});
    previous = slot;
  }
  // Definition 0 takes over at the last note.
  script.events.push_back({h, 0});
  LogWrite("set effects...\n");
}

}  // namespace kv
