#pragma once
// The credits roll shown when a game ends without failing: pictures of the
// library's songs scroll down the left while the credits text scrolls up to
// one of the songs, then the closing texts, then the music fades out.
// CreditsScreen is the timing and input; credits_view.h draws it; ShowCredits
// runs it in the screen loop with the song library.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {


struct ScreenDevices;
struct SongTable;

inline constexpr int kCreditsLinePitch = 38;
inline constexpr int kCreditsMsPerPixel = 18;
inline constexpr int kCreditsFadeTop = 30;      // lines are fully visible between these
inline constexpr int kCreditsFadeBottom = 420;
inline constexpr int kCreditsFadeLength = 30;   // pixels of a line's fade
inline constexpr std::uint32_t kClosingMs = 6000;
inline constexpr std::uint32_t kClosingFadeInMs = 1000;
inline constexpr std::uint32_t kCreditsMusicFadeMs = 1000;
inline constexpr std::uint32_t kCreditsFadeFromBlackMs = 512;
inline constexpr int kCreditsPictures = 16;
inline constexpr int kCreditsPictureWidth = 240;
inline constexpr int kCreditsPictureHeight = 180;
inline constexpr int kCreditsPictureMsPerPixel = 24;
inline constexpr const char* kProgramName = "KELVARA";
inline constexpr const char* kThankYouText = "Thank you for playing!";
inline constexpr const char* kMakersLine = "made by the Kelvara developers";

// The credits text: one line each; a first character "1" draws the rest in
// yellow, "2" in cyan, "a" 15 pixels higher; anything else is text in white.
const std::vector<std::string>& CreditsText();

struct CreditsLineStyle {
  std::string text;  // without its style character
  std::uint32_t colour = 0xFFFFFF;
  int raise = 0;     // pixels above its place
};
CreditsLineStyle StyleOfCreditsLine(const std::string& line);

// The y of line i at t ms and its alpha there (0 off screen or faded out).
int CreditsLineY(int index, std::uint32_t t);
int CreditsLineAlpha(int y);

enum class CreditsPhase { kRolling, kClosing, kFadingMusic, kDone };

struct CreditsFrameEvents {
  bool playPassLine = false;  // the "over/pass" announcer line, once
  int musicVolume = -1;       // a new volume 0..100, or -1 unchanged
  bool stopMusic = false;
};

class CreditsScreen {
 public:
  explicit CreditsScreen(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  CreditsFrameEvents Frame(std::uint32_t t, std::uint32_t buttons);

  CreditsPhase Phase() const { return phase_; }
  bool Done() const { return phase_ == CreditsPhase::kDone; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Alpha of the closing texts at t (0 before they start).
  int ClosingAlpha(std::uint32_t t) const;
  // Alpha of the black over everything at t (the first 512 ms).
  static int FadeFromBlackAlpha(std::uint32_t t);
  std::uint32_t ClosingStart() const { return closingStart_; }

 private:
  std::vector<std::string> lines_;
  CreditsPhase phase_ = CreditsPhase::kRolling;
  bool closingStarted_ = false;
  std::uint32_t closingStart_ = 0;
  std::uint32_t fadeStart_ = 0;
};

// Choices of the loop, over a random source of 0..32767.
using CreditsRandom = std::function<int()>;
// A song whose music opens: random draws (at least ten), then every song in
// order; -1 when none opens.
int ChooseCreditsSong(int songCount, const std::function<bool(int)>& opens, const CreditsRandom& random);
// Sixteen songs for the pictures, all different when the library has that
// many (fewer songs repeat); empty for an empty library.
std::vector<int> ChooseCreditsPictures(int songCount, const CreditsRandom& random);

// The credits screen in the screen loop over the song table, closing with
// the build's version text: 1, or 0 when no song's music could be opened or
// played (or the devices have no engine to play it on).
int ShowCredits(SongTable& table, const std::string& versionText, const CreditsRandom& random,
                ScreenDevices& devices);

}  // namespace kv
