#pragma once
// The song file's background section ("#BACKGROUND:" ... "#END;"): the 36
// definitions, the SCRIPT line's events, and the random background made
// when a song has no section. Reading never draws; the pictures are loaded
// through a BackgroundImageLoader so that the tests and kvrtool can read a
// script without a screen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backgrounds/background_content.h"
#include "backgrounds/background_slot.h"
#include "backgrounds/mersenne_twister.h"

namespace kv {

struct BackgroundSectionText;
struct Settings;

inline constexpr int kDefaultRandomStart = 32;
inline constexpr std::size_t kMaxRandomMovies = 512;
inline constexpr std::size_t kMaxRandomListNames = 256;

enum RandomAnimations : int { kRandomOff = 0, kRandomAvi = 1, kRandomVis = 2, kRandomBoth = 3 };

struct BackgroundOptions {
  bool processScripts = true;
  int randomAnimations = kRandomBoth;
  int aviQuality = 5;     // 0 = OFF
  int svpQuality = 5;     // 0 = OFF
  int numberToUse = 1;    // 0 = SINGLE
  int pluginToUse = 0;    // 0 = any
  int bgBrightness = 80;  // percent
  double startBpm = 120.0;
  double lastNotePosition = 0.0;  // sixteenths: the latest last note of the players
  std::uint32_t seed = 0;         // the generator's seed before any "#RANDSEED:"
  std::string songFolder;         // where the script's file names are looked for
  std::string namedFolder;        // a song folder named from outside the game folder (kvrtool): its files may open
  int pluginCount = 0;            // installed visualization plug-ins
  std::vector<std::string> pluginPaths;  // their paths, by list index (random picks)
};

BackgroundOptions BackgroundOptionsFrom(const Settings& settings);

// Loads what a definition shows into its content and sets the definition's
// tile and draw size. Each returns 1 when loaded.
class BackgroundImageLoader {
 public:
  virtual ~BackgroundImageLoader() = default;
  virtual int LoadPicture(const std::string& path, bool colourKey, int brightness, PictureContent& picture,
                          BackgroundSlot& slot) = 0;
  // strip.strip holds the durations and scale already.
  virtual int LoadStrip(const std::string& path, bool colourKey, int brightness, StripContent& strip,
                        BackgroundSlot& slot) = 0;
  // A movie at `quality` percent, starting `startOffsetMs` in, shown at
  // 640 x 480 (sets movie.frames).
  virtual int LoadMovie(const std::string& path, int quality, std::int64_t startOffsetMs, int brightness,
                        MovieContent& movie, BackgroundSlot& slot) = 0;
  // The movie files of a folder, in listing order.
  virtual std::vector<std::string> ListMovies(const std::string& folder) = 0;
  // A visualization plug-in at quality percent (its frame) and brightness;
  // sets the plug-in and the slot's tile and draw size. 1 when loaded.
  virtual int LoadPlugin(const std::string& /*path*/, int /*quality*/, int /*brightness*/, PluginContent& /*plugin*/,
                         BackgroundSlot& /*slot*/) {
    return 0;
  }
};

struct RandomPick {
  bool plugin = false;
  int index = 0;  // into the movie list or the plug-ins
};

struct RandomBackground {
  bool generated = false;
  int movies = 0;
  int plugins = 0;
  double beats = 0.0;  // last note minus random start, in sixteenths
  int effects = 0;
  int slots = 0;
  std::vector<RandomPick> picks;  // pick k goes to definition k + 1
};

struct BackgroundScript {
  std::array<BackgroundSlot, kBackgroundDefinitions> definitions;
  std::vector<BackgroundEvent> events;  // in time order
  bool sectionRead = false;
  bool active = false;  // some definition loaded
  int randomStart = kDefaultRandomStart;
  std::string randomFolder;
  std::vector<std::string> randomMovies;
  RandomBackground random;
};

// Every definition empty (no content, drawn, not moving), no events.
void ResetDefinitions(BackgroundScript& script);

// Reads a song file's background section as the tokenizer splits it.
// `randomMovies` is the movie list found before the file is read
// (".\Movies\Random"), in `randomFolder`.
void ReadBackgroundScript(const BackgroundSectionText& section, const BackgroundOptions& options,
                          BackgroundImageLoader& loader, BackgroundScript& script);
// The same from a whole song file's text, as read from the file.
void ReadBackgroundScript(std::string_view songText, const BackgroundOptions& options, BackgroundImageLoader& loader,
                          BackgroundScript& script);

// Reads the song file at `path`; 0 when it cannot be opened, else 1.
int SetUpBackground(const std::string& path, const BackgroundOptions& options, BackgroundImageLoader& loader,
                    BackgroundScript& script);

// The SCRIPT walk on its own: the text after "SCRIPT:" up to its ";".
std::vector<BackgroundEvent> WalkBackgroundScript(std::string_view script);

// The random background's effects and event times, from the last note and
// the random start; drawn with `random` (which the caller has seeded). The
// picked movies are loaded through `loader`.
void GenerateRandomBackground(const BackgroundOptions& options, MersenneTwister& random, BackgroundImageLoader& loader,
                              BackgroundScript& script);

// A script's file name as a path: a name starting with "." is taken from the
// game folder as written, any other inside the song's folder. Names that
// climb out ("..") or are absolute give "", and so does a path refused by
// ContentRefusal (platform/content_reach.h; the reason is logged).
std::string ScriptFilePath(const std::string& songFolder, std::string_view name, const std::string& namedFolder = {});
// A "#RANDLIST:" name inside its folder ("" when it climbs out, is absolute or
// is refused as ScriptFilePath's are).
std::string FileInFolder(const std::string& folder, std::string_view name, const std::string& namedFolder = {});

// A comma-separated list: hexadecimal when a piece holds A-F, a-f or x,
// else a decimal number (fractions kept, since MULT and MOVE need them).
std::vector<double> ReadScriptNumbers(std::string_view value, std::size_t limit);

}  // namespace kv
