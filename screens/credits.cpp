/*
 * Runs the credits roll over a randomly chosen song's music. The text position, fades and volume
 * are computed from the elapsed milliseconds, while CreditsScreen keeps only the phase and the
 * times at which closing and fading began. The phases go forward from rolling to closing to fading
 * the music to done, and a skip button jumps straight to the fade. CreditsRun turns each frame's
 * events into sound, CreditsDraw passes the state to the drawing code, and ShowCredits owns the
 * music and pictures around the loop.
 */
#include "screens/credits.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "audio/audio_library.h"
#include "audio/sound_effects_variants.h"
#include "common/log.h"
#include "common/random_source.h"
#include "common/settings.h"
#include "stage/stage.h"
#include "input/menu_input.h"
#include "library/song_table.h"
#include "platform/path_resolve.h"
#include "screens/credits_view.h"
#include "screens/screen_loop.h"

namespace kv {
namespace {

constexpr int kRaisedPixels = 15;
constexpr int kMinimumDraws = 10;
// Start and up-right work for either player, the second player's bits being the same ones shifted;
// escape is shared.
constexpr std::uint32_t kSkipButtons = kMenuStart | kMenuUpRight | ((kMenuStart | kMenuUpRight) << kMenuPlayer2Shift) |
                                       kMenuEscape;

// Scales a draw of 0 to 32767 to 0 to n - 1. For n = 10, 16384 gives 5, while 32767 would give 10
// and is capped to 9. The product is taken in long long so that a large n can't overflow it. An n
// of zero or less gives 0, which callers must not use as an index into an empty list.
int Below(const CreditsRandom& random, int n) {
  if (n <= 0) return 0;
  const int r = std::clamp(random(), 0, 32767);
  return std::min(n - 1, static_cast<int>(static_cast<long long>(r) * n / 32767));
}

}  // namespace

// The first character of a line can be a style mark, which StyleOfCreditsLine removes. Text that
// itself starts with 1, 2 or a small a therefore needs a mark in front, or it loses its first
// letter.
const std::vector<std::string>& CreditsText() {
  static const std::vector<std::string> text = {
      "1KELVARA",
      "aa dance step game",
      "",
      "2PROGRAM",
      "The Kelvara developers",
      "",
      "2GRAPHICS",
      "The Default skin, drawn",
      "by our own generator scripts",
      "",
      "2FONT",
      "DejaVu Sans Bold",
      "aBitstream Vera licence",
      "",
      "2MUSIC AND SOUNDS",
      "Demo songs and effects",
      "from our own synthesizer",
      "",
      "2ANNOUNCER",
      "The voice of espeak-ng",
      "",
      "2STEP CHARTS",
      "The Kelvara developers",
      "",
      "2BUILT WITH",
      "SDL, FreeImage, libsndfile,",
      "libvorbis and FFmpeg",
      "",
      "1AND YOU",
      "for dancing to the end",
  };
  return text;
}

// "aa dance step game" becomes "a dance step game" raised by 15 pixels, and "1KELVARA" becomes
// "KELVARA" in the first heading colour. A line without a mark is kept whole with the default
// style, and an empty one only takes up its space in the roll.
CreditsLineStyle StyleOfCreditsLine(const std::string& line) {
  CreditsLineStyle style;
  if (line.empty()) return style;
  const char first = line[0];
  if (first == '1' || first == '2' || first == 'a') {
    style.text = line.substr(1);
    if (first == '1') style.colour = 0xFFFF00;
    if (first == '2') style.colour = 0x00FFFF;
    if (first == 'a') style.raise = kRaisedPixels;
  } else {
    style.text = line;
  }
  return style;
}

int CreditsLineY(int index, std::uint32_t t) {
  return 480 - static_cast<int>(t / kCreditsMsPerPixel) + kCreditsLinePitch * index;
}

// Full between the two fade edges, then falling linearly to 0 over kCreditsFadeLength on either
// side; the max keeps lines further out at 0 rather than negative.
int CreditsLineAlpha(int y) {
  if (y >= kCreditsFadeTop && y <= kCreditsFadeBottom) return 255;
  if (y < kCreditsFadeTop) return std::max(0, 255 - (kCreditsFadeTop - y) * 255 / kCreditsFadeLength);
  return std::max(0, 255 - (y - kCreditsFadeBottom) * 255 / kCreditsFadeLength);
}

CreditsFrameEvents CreditsScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  CreditsFrameEvents events;
  if (phase_ == CreditsPhase::kRolling) {
    const int last = static_cast<int>(lines_.size()) - 1;
    // Closing starts when the last line rises above the upper fade edge. An empty text is timed as
    // if it had one line. Leaving the rolling phase here means the announcer's event is raised
    // only once.
    if (CreditsLineY(std::max(last, 0), t) < kCreditsFadeTop) {
      phase_ = CreditsPhase::kClosing;
      closingStarted_ = true;
      closingStart_ = t;
      events.playPassLine = true;
    }
  }
  const bool closingOver = phase_ == CreditsPhase::kClosing && t - closingStart_ >= kClosingMs;
  // Only the first two phases react to the buttons, so holding or repeating a skip can't restart
  // the fade. A skip while rolling never sets closingStarted_, and the closing picture then stays
  // hidden.
  if ((phase_ == CreditsPhase::kRolling || phase_ == CreditsPhase::kClosing) &&
      (closingOver || (buttons & kSkipButtons) != 0)) {
    phase_ = CreditsPhase::kFadingMusic;
    fadeStart_ = t;
  }
  // Not an else branch: the fade begins in the very frame that entered it, with elapsed 0 and
  // volume 100. Halfway through kCreditsMusicFadeMs the volume is 50.
  if (phase_ == CreditsPhase::kFadingMusic) {
    const std::uint32_t elapsed = t - fadeStart_;
    if (elapsed >= kCreditsMusicFadeMs) {
      events.musicVolume = 0;
      events.stopMusic = true;
      phase_ = CreditsPhase::kDone;
    } else {
      events.musicVolume = 100 - static_cast<int>(elapsed * 100 / kCreditsMusicFadeMs);
    }
  }
  return events;
}

// Rises to 255 over kClosingFadeInMs and stays there, also during the music fade, because
// closingStarted_ is not cleared.
int CreditsScreen::ClosingAlpha(std::uint32_t t) const {
  if (!closingStarted_ || t < closingStart_) return 0;
  return static_cast<int>(std::min<std::uint32_t>(255, (t - closingStart_) * 255 / kClosingFadeInMs));
}

int CreditsScreen::FadeFromBlackAlpha(std::uint32_t t) {
  if (t >= kCreditsFadeFromBlackMs) return 0;
  // One step every 2 ms: 205 at t = 100 and 0 from t = 510. A kCreditsFadeFromBlackMs above 512
  // would let this go negative.
  return 255 - static_cast<int>(t / 2);
}

// Random draws may hit the same song repeatedly, so a sweep in list order follows them; -1 thus
// means that no song opened in the sweep. The search ends at the first success, so the last song
// tried is the one returned, and OpenCreditsMusic relies on this.
int ChooseCreditsSong(int songCount, const std::function<bool(int)>& opens, const CreditsRandom& random) {
  if (songCount <= 0) return -1;
  const int draws = std::max(kMinimumDraws, songCount);
  for (int i = 0; i < draws; ++i) {
    const int song = Below(random, songCount);
    if (opens(song)) return song;
  }
  for (int song = 0; song < songCount; ++song) {
    if (opens(song)) return song;
  }
  return -1;
}

// Draws without putting back, so no song repeats until all have been used; then the pool is
// refilled. With 3 songs the first three picks are all different and the fourth comes from a full
// pool again.
std::vector<int> ChooseCreditsPictures(int songCount, const CreditsRandom& random) {
  std::vector<int> chosen;
  if (songCount <= 0) return chosen;
  std::vector<int> pool;
  while (static_cast<int>(chosen.size()) < kCreditsPictures) {
    if (pool.empty()) {
      for (int i = 0; i < songCount; ++i) pool.push_back(i);
    }
    const int k = Below(random, static_cast<int>(pool.size()));
    chosen.push_back(pool[static_cast<std::size_t>(k)]);
    pool.erase(pool.begin() + k);
  }
  return chosen;
}

namespace {

std::string MusicPath(const Song& song) {
  std::string path = song.musicFile;
  // Backslashes in the stored path are turned into slashes before it is resolved.
  std::replace(path.begin(), path.end(), '\\', '/');
  return ResolvePath(path);
}

AudioStream OpenCreditsMusic(AudioLibrary& audio, const SongTable& table, const CreditsRandom& random) {
  std::vector<std::uint8_t> image;
  const int song = ChooseCreditsSong(
      table.Count(),
      [&](int i) {
        const Song& s = table.songs[static_cast<std::size_t>(i)];
        // The file's bytes land in image as a side effect of the test, so after a successful
        // choice it holds the chosen song's music, ready to be moved into the stream.
        return !s.musicFile.empty() && ReadMusicImage(MusicPath(s), image) == 1;
      },
      random);
  if (song < 0) return AudioStream{};
  return audio.AudioStreamCreateMemory(std::move(image), 0);
}

// The roll as the loop runs it: the announcer line and the music's fade.
class CreditsRun {
 public:
  CreditsRun(AudioLibrary& audio, AudioChannel channel, ScreenSounds& sounds)
      : audio_(audio), channel_(channel), sounds_(sounds) {}
  void Frame(std::uint32_t t, std::uint32_t buttons) {
    const CreditsFrameEvents events = screen_.Frame(t, buttons);
    if (events.playPassLine) sounds_.Announcer(kLineOverPass);
    // A negative volume means no change this frame.
    if (events.musicVolume >= 0) {
      audio_.AudioChannelSetAttributes(channel_, kAudioKeepFrequency, events.musicVolume, kAudioKeepPan);
    }
  }
  bool Done() const { return screen_.Done(); }
  const CreditsScreen& Screen() const { return screen_; }

 private:
  CreditsScreen screen_{CreditsText()};
  AudioLibrary& audio_;
  AudioChannel channel_;
  ScreenSounds& sounds_;
};

// Holds references only, so the images and version text must outlive the screen loop.
struct CreditsDraw {
  Skin& skin;
  CreditsImages& images;
  const std::string& versionText;
  void Draw(const CreditsRun& run, std::uint32_t t) { DrawCredits(skin, run.Screen(), images, versionText, t); }
};

}  // namespace

int ShowCredits(SongTable& table, const std::string& versionText, const CreditsRandom& random,
                ScreenDevices& devices) {
  if (devices.audio == nullptr) {
    LogWrite("Credits: no sound engine to play the music on\n");
    return 0;
  }
  Skin& skin = SkinOf(devices);
  AudioLibrary& audio = *devices.audio;
  // The music is opened before any picture is loaded, so returning early on failure leaves nothing
  // to release.
  const AudioStream music = OpenCreditsMusic(audio, table, random);
  if (!music) {
    LogWrite("Credits: no song's music could be opened\n");
    return 0;
  }
  const AudioChannel channel = AudioStreamChannel(music);
  CreditsImages images;
  LoadCreditsImages(skin, images, table, ChooseCreditsPictures(table.Count(), random));
  CreditsRun run(audio, channel, SoundsOf(devices));
  CreditsDraw view{skin, images, versionText};
  audio.AudioStreamPlay(music, false);
  RunScreenLoop(run, view, devices);
  // The channel is stopped before its stream is freed, and the pictures are released only after
  // the loop has drawn its last frame.
  audio.AudioChannelStop(channel);
  audio.AudioStreamFree(music);
  ReleaseCreditsImages(images);
  return 1;
}

}  // namespace kv
