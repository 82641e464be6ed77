#pragma once
// Around the lanes: life gauges (or battery lives), scores and timers,
// difficulty badges, modifier texts, the stage header, the danger display,
// the shutters, ready and go, the song information between nonstop songs,
// the test-play read-outs, the pause dimming, the frame rate and the
// message line. The stage fills a HudFrame each frame and calls
// DrawDangerDisplay and DrawOverlays at their places in its frame.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/stage_play.h"
#include "render/sprite.h"

namespace kv {

struct Skin;

struct PlayerPlay;
struct TimingState;
struct Song;

// The life gauge as shown: it follows the player's life with an animation
// of its own, and flashes when it fills up. Display state only.
struct GaugeDisplay {
  double shownLife = 0.0;
  double lifeSpeed = 0.4;
  std::int32_t lifeTime = 0;
  std::uint8_t fullGaugeState = 0;  // 0 none, 1 full, 2 fading out
  std::int32_t fullGaugeTime = 0;
};
// Each frame: the shown life moves toward `life`, the full-gauge effect follows.
void AnimateShownLife(GaugeDisplay& gauge, std::int32_t life, std::uint32_t now);
void UpdateFullGauge(GaugeDisplay& gauge, std::int32_t life, std::uint32_t now);

// Frames counted between rate updates; its owner keeps it from stage to
// stage.
struct FrameRateCounter {
  int frames = 0;
  std::uint32_t lastUpdate = 0;
  double rate = 0.0;
};

// Display images the stage owns for its duration.
struct HudImages {
  Sprite dim;          // black, resized where used
  Sprite dangerTile;   // kvr2-dtile.png, tiled over the screen
  int dangerTileAlpha = 92;
};
// Creates the dim layer and loads the danger tile (skin, then Default).
void LoadHudImages(Skin& skin, HudImages& images, int bgBrightnessPercent);
void FreeHudImages(HudImages& images);

struct HudFrame {
  Skin* skin = nullptr;  // the skin drawn with (not null)
  std::uint32_t now = 0;
  const TimingState* timing = nullptr;
  const PlayerPlay* players = nullptr;
  const GaugeDisplay* gauges = nullptr;  // one per player
  int playerCount = 0;
  HudImages* images = nullptr;
  const StageMessage* message = nullptr;
  FrameRateCounter* frameRate = nullptr;  // counted when the rate is shown

  int stage = 1;              // 0 the demo
  int courseMode = 0;         // 0 normal game, 1 nonstop course
  int courseLength = -1;      // songs of the course, 0 repeating, -1 normal game
  bool livesCourse = false;
  bool testPlay = false;
  int state = kStageReady;
  std::uint32_t endTime = 0;
  std::uint32_t goTime = 0;
  bool goGiven = false;
  int giveUp = 0;
  std::int32_t highestLife = 0;

  bool dangerDisplay = false;   // Settings "Danger Display" ON
  bool showBeat = false;        // Settings "Show Beat" ON
  int maxStage = 3;             // Settings "Max Stage", for the stage header
  bool showFps = false;         // Settings "Show FPS" ON
  bool autoPlay = false;        // Settings "Auto Play" ON: the machine plays
  bool altCombo = false;        // "/altcombo"
  std::int32_t gapShown = 0;    // stage GAP + GAP adjustment (test play)
  double musicTimeMs = 0.0;     // test-play timer
  double courseElapsedMs = 0.0; // lives course: time before this song
  double courseDancePoints = 0; // lives course: the course's total
  const Song* song = nullptr;   // course song information
  std::string collectionName;
};

// The first-course-stage rule: opening shutter and start signals.
bool ShowsStartSignals(const HudFrame& f);

// One frame of a music error screen: title (large, red) and lines, centred.
// The music error screen: its lines, and at the bottom the keys that leave it.
void DrawMusicErrorScreen(Skin& skin, int error, const std::vector<std::string>& lines, const std::string& keyHint);

// Over the background, under the playfield.
void DrawDangerDisplay(const HudFrame& f);
// Over everything, in the fixed order (bars ... message).
void DrawOverlays(const HudFrame& f);

// Pieces, kept public for the tests and the tools.
void DrawLifeGauge(Skin& skin, int playerIndex, const PlayerPlay* player, const GaugeDisplay& gauge, double position,
                   std::uint32_t now);
void DrawBatteryLives(int playerIndex, const PlayerPlay& player, double position, const HudFrame& f);
void DrawScore(int playerIndex, const PlayerPlay& player, const HudFrame& f);
void DrawShutters(Skin& skin, std::int64_t elapsed, int duration, bool opening);
// Top right; in test play bottom right, above the bar.
void DrawFrameRate(Skin& skin, FrameRateCounter& counter, std::uint32_t now, bool testPlay = false);
// The message line, top left; in test play fitted to the width left of the
// tempo read-out (the BPM label sits below it there).
void DrawMessage(Skin& skin, const StageMessage& message, bool testPlay = false);
// "AUTO PLAY", centred just above the bottom bar (below the top bar when the
// receptors are at the bottom), while the machine plays.
void DrawAutoPlaySign(Skin& skin, bool receptorsAtBottom);
// Over the dimmed stage while it is paused: "PAUSED" and the keys that
// resume it or leave, centred.
inline constexpr const char* kPausedSign = "PAUSED";
inline constexpr const char* kPausedKeys = "Pause: resume      Escape: leave";
void DrawPauseSign(Skin& skin);

// Gauge geometry of a shown life s (0..1700).
struct GaugeGeometry {
  int segmentX = 0;
  int coverX = 0;
  int segmentHeight = 0;
};
GaugeGeometry GaugeFor(int playerIndex, int shownLife);
// Danger strength and pulse for a life and chart position.
int DangerStrength(int shownLife);
int BeatPulse(double position);
// The score digit width for n digits.
int ScoreDigitWidth(int digits);
// Timer text before its last character is dropped.
std::string TimerText(double ms);
// Shutter progress and the stagger of strip i.
int ShutterProgress(std::int64_t elapsed, int duration);
int ShutterStagger(int strip);

}  // namespace kv
