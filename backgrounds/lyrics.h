#pragma once
// A song's lyrics file (the step file's name with "lrc" for its last three
// characters): timed lines with colours, shown one at a time during the
// stage, each growing in over a quarter of a second.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct Font;

inline constexpr int kLyricColours = 10;
inline constexpr std::size_t kLyricTextMax = 511;

struct LyricLine {
  std::int32_t time = 0;  // ms: tag time plus the offset in force
  std::int32_t lineCount = 1;
  std::array<std::uint32_t, kLyricColours> colours{};
  std::string text;
};

class Lyrics {
 public:
  // Reads a whole file's text; the colours start grey at the brightness.
  void Read(std::string_view text, int bgBrightness);
  void Free();
  const std::vector<LyricLine>& Lines() const { return lines_; }
  // Moves the current line forward to time t (never back); -1 for none.
  int CurrentAt(double t);
  int Current() const { return current_; }

 private:
  std::vector<LyricLine> lines_;
  int current_ = -1;
};

// "song.kvr" -> "song.lrc": the last three characters replaced.
std::string LyricsFileName(std::string_view stepFile);
// A time tag at the line's start: ms (0 becomes 1), or -1 when malformed.
// `textStart` is set past the tag's "]".
std::int32_t ReadTimeTag(std::string_view line, std::size_t& textStart);

// Where and how big the current line is drawn at elapsed ms e.
struct LyricsLook {
  int size = 0;
  int alpha = 0;
  int top = 0;
};
// Which way a lyric of several lines grows from its first line's place on
// y: near the bottom of the stage upward, near the top downward, so that it
// keeps clear of the AUTO PLAY sign beyond it; in the middle centred on y.
// A one-line lyric is centred on y whichever way.
enum class LyricsGrowth { kCentred, kUpward, kDownward };
LyricsLook LyricsLookAt(double elapsed, int lineCount, int y, LyricsGrowth growth = LyricsGrowth::kCentred);
// The display pieces of a text ("|" separated, empty pieces skipped).
std::vector<std::string_view> LyricPieces(std::string_view text);

// The game's lyrics: LoadLyrics reads Songs/<group>/<folder>/<step file>
// with "lrc" (or <group>/<folder>/... in test play); 1 when read.
int LoadLyrics(Lyrics& lyrics, const std::string& group, const std::string& folder, const std::string& stepFile,
               int bgBrightness, bool testPlay);
// Draws the current line at music time t (ms) on y, growing as given.
void DrawLyrics(Font& font, Lyrics& lyrics, double t, int y, LyricsGrowth growth = LyricsGrowth::kCentred);
void FreeLyrics(Lyrics& lyrics);

}  // namespace kv
