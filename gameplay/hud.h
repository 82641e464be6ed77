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

#include "render/sprite.h"

namespace kv {

struct PlayerSetup;
struct TimingState;
struct Song;

enum StageState : int { kStageReady = 1, kStagePlaying = 3, kStageEnding = 4, kStageFinished = 5 };

struct StageMessage {
  std::string text;
  std::uint32_t time = 0;
  std::uint32_t duration = 0;
};
void SetStageMessage(StageMessage& message, std::string text, std::uint32_t now, std::uint32_t duration);

// Frames counted between rate updates; lives from stage to stage.
struct FrameRateCounter {
  int frames = 0;
  std::uint32_t lastUpdate = 0;
  double rate = 0.0;
};
FrameRateCounter& StageFrameRate();

// Display images the stage owns for its duration.
struct HudImages {
  Sprite dim;          // black, resized where used
  Sprite dangerTile;   // kvr2-dtile.png, tiled over the screen
  int dangerTileAlpha = 92;
};
// Creates the dim layer and loads the danger tile (skin, then Default).
void LoadHudImages(HudImages& images, int bgBrightnessPercent);
void FreeHudImages(HudImages& images);

struct HudFrame {
  std::uint32_t now = 0;
  const TimingState* timing = nullptr;
  PlayerSetup* players = nullptr;
  int playerCount = 0;
  HudImages* images = nullptr;
  StageMessage* message = nullptr;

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
  bool showFps = false;         // Settings "Show FPS" ON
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

// The stage's background picture: path when hasPicture, else the skin's
// def-background.png; scaled to the screen and darkened to the brightness
// (percent) once, so that each frame copies it without blending. Stands in
// for the background script until that lands.
void LoadStageBackground(Sprite& background, const std::string& path, bool hasPicture, int brightnessPercent);
// Step 8 of the frame: the picture, or black.
void DrawStageBackground(Sprite& background);
// One frame of a music error screen: title (large, red) and lines, centred.
void DrawMusicErrorScreen(int error, const std::vector<std::string>& lines);

// Step 9 of the frame.
void DrawDangerDisplay(const HudFrame& f);
// Step 17 of the frame, in the fixed order (bars ... message).
void DrawOverlays(HudFrame& f);

// Pieces, kept public for the tests and the tools.
void AnimateShownLife(PlayerSetup& player, std::uint32_t now);
void DrawLifeGauge(int playerIndex, PlayerSetup* player, double position, std::uint32_t now);
void DrawBatteryLives(int playerIndex, PlayerSetup& player, double position, const HudFrame& f);
void DrawScore(int playerIndex, PlayerSetup& player, const HudFrame& f);
void DrawShutters(std::int64_t elapsed, int duration, bool opening);
void DrawFrameRate(std::uint32_t now);
void DrawMessage(const StageMessage& message);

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
