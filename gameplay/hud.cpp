/*
 * Draws the stage display over the playfield for each frame: gauges or battery lives, scores,
 * timers, headlines, shutters, pause and test-play read-outs. DrawOverlays is the main entry and
 * paints from back to front, so the order of its calls decides what covers what. Gauge state lives
 * in GaugeDisplay: UpdateFullGauge and AnimateShownLife advance it with the clock, and
 * DrawLifeGauge only reads it. The skin's sprites are shared between players and effects and keep
 * their position, size and alpha, so each draw sets what it depends on. LoadHudImages prepares the
 * two pictures kept outside the skin, and their users test Loaded() before drawing.
 */
#include "gameplay/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/text.h"
#include "gameplay/player_play.h"
#include "gameplay/score.h"
#include "gameplay/timing.h"
#include "library/song.h"
#include "library/song_shown_text.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "render/widgets.h"

namespace kv {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kGaugeWidth = 290;

// A clip rectangle in screen pixels, given as edges rather than as a size.
struct Area {
  int left, top, right, bottom;
};
// The clip area of one player's gauge. The two areas leave x 286 to 354 free in the middle, so a
// scrolling pattern or sliding cover cannot spill into the other player's half.
Area PlayerArea(int playerIndex) { return playerIndex == 0 ? Area{0, 0, 286, 380} : Area{354, 0, 640, 380}; }

void DrawAt(Sprite& s, int x, int y, const Area& a) {
  s.SetPosition(x, y);
  s.DrawClipped(a.left, a.top, a.right, a.bottom);
}

int PanelTop(const Skin& skin) { return skin.record.panelTop; }

// Full-gauge effect: pattern B fades in when the gauge is full and out again.
void DrawGaugePatterns(Skin& skin, int playerIndex, const GaugeDisplay& gauge, double position, std::uint32_t now,
                       const Area& area) {
  double pos = position;
  // Lifts a negative position by whole multiples of 12 until it is positive, since trunc rounds
  // toward zero and would otherwise give a negative fraction below. For -30, e is 3 and the result
  // is 6.
  if (pos < 0) {
    const double e = 1.0 - std::trunc(pos / 12.0);
    pos = std::trunc(pos + 12.0 * e);
  }
  // f is how far the position has come through a 16-unit cycle, 0 up to 1, and one cycle scrolls
  // the pattern by one gauge width. At position 4, f is 0.25, so player 0 draws at 72 and player 1
  // at 277: the two sides scroll in opposite directions.
  const double f = (pos - 16.0 * std::trunc(pos / 16.0)) / 16.0;
  const int o = playerIndex == 0 ? static_cast<int>(std::floor(f * kGaugeWidth))
                                 : static_cast<int>(std::floor(350 - f * kGaugeWidth));
  const int d = playerIndex == 0 ? -1 : 1;
  SkinImages& images = skin.images;
  // Draws the pattern twice, one gauge width apart, so the second copy fills the part the first
  // has scrolled out of.
  auto pattern = [&](Sprite& s, int alpha) {
    s.SetAlpha(alpha);
    DrawAt(s, o, PanelTop(skin), area);
    DrawAt(s, o + d * kGaugeWidth, PanelTop(skin), area);
  };
  const std::int64_t t = static_cast<std::int64_t>(now) - gauge.fullGaugeTime;
  // The ramp climbs from 0 to 255 in about a second and then wraps, so it runs about twice in the
  // 2000 ms of a fade. At t = 500 it is 127.
  const int a = static_cast<int>((255 * t / 1000) % 256);
  if (gauge.fullGaugeState == 1 && t < 2000) {
    pattern(images.gaugePatternA, 255);
    pattern(images.gaugePatternB, a);
  } else if (gauge.fullGaugeState == 1) {
    pattern(images.gaugePatternB, 255);
  } else if (gauge.fullGaugeState == 2 && t < 2000) {
    pattern(images.gaugePatternA, 255);
    pattern(images.gaugePatternB, 255 - a);
  } else {
    pattern(images.gaugePatternA, 255);
  }
  // Pattern B's sprite is shared, so the alpha left by a fade is put back to opaque for its next
  // use.
  images.gaugePatternB.SetAlpha(255);
}

// One timer text with the player's glyphs; the last character is dropped.
void DrawTimerGlyphs(Skin& skin, int playerIndex, const std::string& text, int x, int y, int width, int height,
                     bool dropLast) {
  // The glyph order is '.', '/', the ten digits, then ':', so '7' is index 9. Any other character
  // draws nothing but still advances x by a full width, which is how a space leaves a gap.
  auto& glyphs = skin.images.gameTimerGlyphs[static_cast<std::size_t>(playerIndex & 1)];
  const std::size_t count = dropLast && !text.empty() ? text.size() - 1 : text.size();
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[i];
    int j = -1;
    if (c == '.') j = 0;
    else if (c == '/') j = 1;
    else if (c >= '0' && c <= '9') j = 2 + (c - '0');
    else if (c == ':') j = 12;
    // Points and colons are drawn 6 pixels further left and advance 7 pixels less, closing the
    // space around them. At width 20 a digit advances 20 pixels and a colon 13.
    const bool narrow = c == '.' || c == ':';
    if (j >= 0) {
      Sprite& g = glyphs[static_cast<std::size_t>(j)];
      g.SetSize(width, height, 0);
      g.SetPosition(narrow ? x - 6 : x, y);
      g.Draw();
    }
    x += width - (narrow ? 7 : 0);
  }
}

// Dropping the last character turns "01:23:456" into "01:23:45". In the hour form the dropped
// character is the trailing space that TimerText adds for this purpose.
void DrawTimer(Skin& skin, int playerIndex, double ms, int x) {
  DrawTimerGlyphs(skin, playerIndex, TimerText(ms), x, 436, 20, 40, true);
}

// Two black copies, one pixel down-right and one up-left, go down first so that the coloured text
// stays on top of its edging.
void DrawTextBoxed(Skin& skin, int size, std::uint32_t colour, int x, int y, const std::string& text) {
  DrawText(skin.font, size, 0x000000, x + 1, y + 1, text);
  DrawText(skin.font, size, 0x000000, x - 1, y - 1, text);
  DrawText(skin.font, size, static_cast<int>(colour), x, y, text);
}

// The tempo figure is right-aligned to x 270 and the GAP label to 625, by subtracting the measured
// width, while the gap figure grows rightward from 370. The beat reference appears only until the
// position has passed startPosition.
void DrawTestReadouts(const HudFrame& f) {
  Skin& skin = *f.skin;
  const TimingState& t = *f.timing;
  const int top = PanelTop(skin);
  // The label sits in the lower half of the bar, under the message line.
  DrawText(skin.font, 17, 0x000000, 14, top + 25, "BPM");
  DrawText(skin.font, 17, kWhite, 13, top + 24, "BPM");
  const std::string tempo = Format("%.2f", t.tempo);
  const int tw = TextWidth(skin.font, 23, tempo);
  DrawText(skin.font, 23, 0x000000, 271 - tw, top + 7, tempo);
  DrawText(skin.font, 23, 0xFFFF00, 270 - tw, top + 6, tempo);
  const int gw = TextWidth(skin.font, 17, "GAP");
  DrawText(skin.font, 17, 0x000000, 626 - gw, top + 10, "GAP");
  DrawText(skin.font, 17, kWhite, 625 - gw, top + 9, "GAP");
  const std::string gap = Format("%d", f.gapShown);
  DrawText(skin.font, 23, 0x000000, 371, top + 7, gap);
  DrawText(skin.font, 23, 0xFF8000, 370, top + 6, gap);
  if (t.position <= t.startPosition) {
    const std::string label = "BEAT REF.";
    DrawTextBoxed(skin, 17, kWhite, 320 - TextWidth(skin.font, 17, label) / 2, 290, label);
    const std::string beat = Format("%.1f", DisplayedBeatPosition(t));
    DrawTextBoxed(skin, 17, 0x808080, 320 - TextWidth(skin.font, 17, beat) / 2, 305, beat);
  }
}

// Closes the shutters once the stage is ending, outside test play. Stage 0 is tested first and
// gets no headline, whatever the life or give-up state.
void DrawEndShutter(const HudFrame& f) {
  Skin& skin = *f.skin;
  if (f.state != kStageEnding || f.testPlay) return;
  SkinImages& images = skin.images;
  const std::int64_t elapsed = static_cast<std::int64_t>(f.now) - f.endTime;
  if (f.stage == 0) {
    DrawShutters(skin, elapsed, 1000, false);
    return;
  }
  // Survived without giving up: in a course the shutters close only after the last stage, so
  // earlier stages pass on to the next with nothing drawn here.
  if (f.highestLife > 0 && f.giveUp == 0) {
    if (f.courseMode == 0 || f.stage == f.courseLength) {
      DrawShutters(skin, elapsed, 1000, false);
      images.headlines[2].SetPosition(140, 200);
      images.headlines[2].DrawPlain();
    }
    return;
  }
  std::int64_t shown = elapsed;
  // When life ran out, the shutters wait 1500 ms and their clock is shifted by the same amount, so
  // they still start from fully open. Giving up skips the wait.
  if (f.giveUp == 0) {
    if (elapsed < 1500) return;
    shown -= 1500;
  }
  DrawShutters(skin, shown, 1000, false);
  images.headlines[3].SetPosition(140, 200);
  images.headlines[3].DrawPlain();
}

void DrawCentred(Skin& skin, int size, std::uint32_t colour, int y, const std::string& text) {
  DrawText(skin.font, size, static_cast<int>(colour), 320 - TextWidth(skin.font, size, text) / 2, y, text);
}

// Shows title, artist, collection name and foot rating on a band from y 196 to 280. The feet are
// those of the first player only, even when two have joined.
void DrawSongInformation(const HudFrame& f) {
  Skin& skin = *f.skin;
  if (f.images != nullptr && f.images->dim.Loaded()) {
    f.images->dim.SetSize(640, 84, 0);
    f.images->dim.SetAlpha(255);
    f.images->dim.SetPosition(0, 196);
    f.images->dim.Draw();
  }
  if (f.song != nullptr) {
    DrawCentred(skin, 23, kWhite, 201, ShownTitleLine(*f.song, FontGlyphs(skin.font)));
    DrawCentred(skin, 17, kWhite, 221, ShownArtist(*f.song, FontGlyphs(skin.font)));
  }
  DrawCentred(skin, 17, 0xA0A0A0, 239, f.collectionName);
  if (f.playerCount > 0) DrawFeet(skin, f.players[0].difficulty % 4, f.players[0].footRating, 256, 256, 10);
}

void DrawStartSignals(const HudFrame& f) {
  Skin& skin = *f.skin;
  const TimingState& t = *f.timing;
  SkinImages& images = skin.images;
  const bool afterGo = f.goGiven && static_cast<std::int64_t>(f.now) - f.goTime < 2000;
  if (ShowsStartSignals(f)) {
    // Before play begins the first headline stays up until the position passes startPosition;
    // after that it is drawn only on frames where tempoChangeFrame is set.
    if (f.state < kStagePlaying && (t.position <= t.startPosition || t.tempoChangeFrame)) {
      images.headlines[0].SetPosition(130, 198);
      images.headlines[0].DrawPlain();
    }
    if (afterGo) {
      images.headlines[1].SetPosition(130, 198);
      images.headlines[1].DrawPlain();
    }
  } else if (f.courseMode == 1 && (f.state < kStagePlaying || afterGo)) {
    DrawSongInformation(f);
  }
}

}  // namespace

// Lays the lines out by index, each a step below the one before. Four lines stand at y 120, 160,
// 185 and 235, or at 120, 160, 200 and 225 when error is 2, which makes the last two a pair. The
// second line's rule comes before the last line's, so with two lines the second stays white. The
// key hint has a fixed place at 420.
void DrawMusicErrorScreen(Skin& skin, int error, const std::vector<std::string>& lines, const std::string& keyHint) {
  ClearScreen(skin.video, 0, 0, 0);
  int y = 120;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int size = kSmallFontSize;
    int colour = 0xFFFFFF;
    if (i == 0) {
      size = kLargeFontSize;
      colour = 0xE64A67;
      y = 120;
    } else if (i == 1) {
      y += 40;
    } else if (error != 2 && i == lines.size() - 1) {
      y += 50;
      colour = 0xA0A0A0;
    } else if (error == 2 && i == lines.size() - 2) {
      y += 40;
    } else if (error == 2 && i == lines.size() - 1) {
      y += 25;
      size = kLargeFontSize;
      colour = 0xFFFF00;
    } else {
      y += 25;
    }
    DrawText(skin.font, size, colour, 320 - TextWidth(skin.font, size, line) / 2, y, line);
  }
  if (!keyHint.empty()) {
    DrawText(skin.font, kSmallFontSize, 0xFFD040, 320 - TextWidth(skin.font, kSmallFontSize, keyHint) / 2, 420, keyHint);
  }
}

// Frees both pictures before making them again, so it can be called repeatedly, for instance with
// a new brightness. dim is a small cleared picture that is stretched to whatever area needs
// darkening. Brightness and alpha are applied to the danger tile only if it loaded.
void LoadHudImages(Skin& skin, HudImages& images, int bgBrightnessPercent) {
  images.dim.Free();
  if (images.dim.Create(skin.video, 64, 64, kCreateRgb24)) images.dim.ClearPixels();
  images.dangerTile.Free();
  LoadSkinImage(skin.video, skin.Name(), "kvr2-dtile.png", images.dangerTile, 0, 1);
  if (images.dangerTile.Loaded()) {
    images.dangerTile.SetBrightness(static_cast<float>(bgBrightnessPercent) / 100.0f);
    images.dangerTile.SetAlpha(images.dangerTileAlpha);
  }
}

void FreeHudImages(HudImages& images) {
  images.dim.Free();
  images.dangerTile.Free();
}

// Everything outside a course, and a course up to stage 1. It also decides whether DrawOverlays
// plays the opening shutters.
bool ShowsStartSignals(const HudFrame& f) { return f.courseMode == 0 || f.stage <= 1; }

// States are 0 for idle, 1 for full (life 1700 or more) and 2 for fading out. DrawGaugePatterns
// reads the state and its start time, so both must change together, as switchTo does.
void UpdateFullGauge(GaugeDisplay& g, std::int32_t life, std::uint32_t now) {
  auto switchTo = [&](std::uint8_t state) {
    const std::int64_t elapsed = static_cast<std::int64_t>(now) - g.fullGaugeTime;
    // When a fade is reversed before its 2000 ms are over, the new one starts as far in as the old
    // one had left to run. Turning back after 500 ms starts the fade-out at 1500 ms: pattern B had
    // alpha 127 and continues at 129, without a visible jump.
    if (g.fullGaugeState != 0 && elapsed < 2000 && g.fullGaugeState != state)
      g.fullGaugeTime = static_cast<std::int32_t>(static_cast<std::int64_t>(now) - (2000 - elapsed));
    else
      g.fullGaugeTime = static_cast<std::int32_t>(now);
    g.fullGaugeState = state;
  };
  if (life >= 1700 && g.fullGaugeState != 1) switchTo(1);
  else if (life < 1700 && g.fullGaugeState == 1) switchTo(2);
  // A finished fade-out returns to idle, so the next full gauge starts its fade from the
  // beginning.
  if (g.fullGaugeState == 2 && static_cast<std::int64_t>(now) - g.fullGaugeTime >= 2000) g.fullGaugeState = 0;
}

// Shown only while highestLife is below 400, and not in a lives course. With life left, the tile
// and the danger picture alternate within each beat at beatPhase 500; at zero both stay on.
void DrawDangerDisplay(const HudFrame& f) {
  Skin& skin = *f.skin;
  if (!f.dangerDisplay || f.livesCourse || f.highestLife >= 400) return;
  SkinImages& images = skin.images;
  auto tile = [&] {
    if (f.images == nullptr || !f.images->dangerTile.Loaded()) return;
    Sprite& s = f.images->dangerTile;
    // The size is at least 1 because it is the step of the loops below; a zero step would never
    // end.
    const int w = std::max(1, s.ImageWidth()), h = std::max(1, s.ImageHeight());
    for (int y = 0; y < kScreenHeight; y += h) {
      for (int x = 0; x < kScreenWidth; x += w) {
        s.SetPosition(x, y);
        s.Draw();
      }
    }
  };
  auto danger = [&] {
    images.danger.SetPosition(140, 215);
    images.danger.DrawPlain();
  };
  if (f.highestLife <= 0) {
    tile();
    danger();
  } else if (f.timing->beatPhase < 500) {
    tile();
  } else {
    danger();
  }
}

// Moves the shown life toward the real one with a speed that builds up, overshoots a little and
// settles. The speed changes by 0.01 per call, while the movement is scaled by the milliseconds
// passed: at 0.3, a 16 ms frame moves 4.8 points.
void AnimateShownLife(GaugeDisplay& g, std::int32_t life, std::uint32_t now) {
  const bool rising = life > g.shownLife;
  const bool falling = life < g.shownLife;
  if (rising && g.lifeSpeed < 0.6) g.lifeSpeed += 0.01;
  if (falling && g.lifeSpeed > -0.6) g.lifeSpeed -= 0.01;
  // At a full gauge the value is pinned to 1700 and stopped, so it does not swing around the top.
  if (life == 1700 && g.shownLife >= 1700) {
    g.shownLife = 1700;
    g.lifeSpeed = 0;
  }
  // The difference is unsigned, so a clock behind lifeTime would give an enormous step; the test
  // skips the move then.
  if (static_cast<std::uint32_t>(g.lifeTime) < now) {
    g.shownLife += static_cast<double>(now - static_cast<std::uint32_t>(g.lifeTime)) * g.lifeSpeed;
    // rising and falling were taken before the move, so this detects passing the target. Halving
    // the speed damps the swing until the next test can stop it.
    if ((falling && g.shownLife < life) || (rising && g.shownLife > life)) g.lifeSpeed *= 0.5;
    if (static_cast<std::int32_t>(g.shownLife) == life && g.lifeSpeed > -0.01 && g.lifeSpeed < 0.01) g.lifeSpeed = 0;
  }
  g.lifeTime = static_cast<std::int32_t>(now);
}

// Splits the life s into whole segments of 100 and a remainder r. Segments are 17 pixels apart;
// for r above 92 the cover creeps toward the next one. For s = 1250 player 0 gets segmentX 204,
// coverX 215 and height 14, and player 1 gets 425 and 136, counting from the right.
GaugeGeometry GaugeFor(int playerIndex, int s) {
  const int k = s / 100, r = s % 100;
  GaugeGeometry g;
  if (playerIndex == 0) {
    g.segmentX = 17 * k;
    g.coverX = 11 + 17 * k + (r > 92 ? r - 92 : 0);
  } else {
    g.segmentX = (37 - k) * 17;
    g.coverX = (20 - k) * 17 - (r > 92 ? r - 92 : 0);
  }
  // The height left covered shrinks as r grows, from 30 at r = 0 to 14 at r = 50. Near 100 the
  // formula falls below zero, so it is held at 1.
  g.segmentHeight = std::max(1, static_cast<int>(std::floor(30 - 0.32 * r)));
  return g;
}

// How strongly the low-life cover shows: 0 at 512, 112 at 400, and the full 256 from 256 down.
int DangerStrength(int s) { return std::min(256, 512 - s); }

// A pulse over 4 units of position: it falls from 255 to 0 at the halfway point and climbs back.
// Positions 1 and 3 both give 128. A t of exactly 0 and negative positions give 0, so the result
// stays within 0 to 255.
int BeatPulse(double position) {
  const double b = (position - 4.0 * std::trunc(position / 4.0)) / 4.0;
  const int t = static_cast<int>(std::floor(b * 512));
  if (t > 0 && t < 256) return 256 - t;
  if (t > 256) return t - 256;
  return 0;
}

// Builds the gauge from the back: the scrolling pattern, covers hiding the part not earned, the
// pulsing danger covers, then the frame over their edges. An absent player gets one cover across
// the whole gauge.
void DrawLifeGauge(Skin& skin, int playerIndex, const PlayerPlay* p, const GaugeDisplay& gauge, double position,
                   std::uint32_t now) {
  SkinImages& images = skin.images;
  const Area area = PlayerArea(playerIndex);
  const int top = PanelTop(skin);
  Sprite& frame = images.gaugeFrame[static_cast<std::size_t>(playerIndex & 1)];
  frame.SetPosition(playerIndex == 0 ? 0 : 350, top);
  if (p == nullptr || !p->joined) {
    DrawAt(images.gaugeCover, playerIndex == 0 ? -7 : 343, top, area);
    frame.DrawPlain();
    return;
  }
  // The animated life can swing below zero, and GaugeFor's division and remainder need a value
  // that is not negative.
  const int s = std::max(0, static_cast<int>(std::floor(gauge.shownLife)));
  DrawGaugePatterns(skin, playerIndex, gauge, position, now, area);
  const GaugeGeometry g = GaugeFor(playerIndex, s);
  DrawAt(images.gaugeCover, g.coverX, top, area);
  if (s < 1700) {
    // The clip shows only the top segmentHeight pixels of the cover, so the current segment
    // appears to fill from the bottom up.
    images.segmentCover.SetPosition(g.segmentX, top);
    images.segmentCover.DrawClipped(g.segmentX, top, g.segmentX + 11, top + g.segmentHeight);
  }
  if (s < 512) {
    // Pulse and strength are both scaled to 256. At position 1 with s = 400 this is 128 * 112 /
    // 256 = 56.
    const int alpha = BeatPulse(position) * DangerStrength(s) / 256;
    images.dangerCover.SetAlpha(alpha);
    DrawAt(images.dangerCover, g.coverX, top, area);
    if (s < 1700) {
      images.dangerSegmentCover.SetAlpha(alpha);
      images.dangerSegmentCover.SetPosition(g.segmentX, top);
      images.dangerSegmentCover.DrawClipped(g.segmentX, top, g.segmentX + 11, top + g.segmentHeight);
    }
  }
  frame.DrawPlain();
}

void DrawBatteryLives(int playerIndex, const PlayerPlay& p, double position, const HudFrame& f) {
  Skin& skin = *f.skin;
  SkinImages& images = skin.images;
  const int top = PanelTop(skin);
  const int x = playerIndex == 0 ? 20 : 555;
  const int lives = p.batteryLives;
  // The warning pulses more strongly as lives run out: about a third of full strength at 3 lives,
  // two thirds at 2 and full below that.
  if (lives < 4 && !f.altCombo) {
    const int u = lives == 3 ? 86 : (lives == 2 ? 172 : 256);
    Sprite& warning = images.lowLivesWarning[static_cast<std::size_t>(playerIndex & 1)];
    warning.SetAlpha(BeatPulse(position) * u / 256);
    warning.SetPosition(x, top + 6);
    warning.Draw();
  }
  // The display counts the lives in reserve, one less than batteryLives and never below 0. The
  // icon index is capped as well, so a large number of lives shows the last icon.
  const int n = std::max(0, lives - 1);
  if (f.altCombo) {
    const std::string text = Format("%d Lives", n);
    DrawTitle(skin.font, 20, 0x000000, x + 1, top + 7, 20, 64, text, 255);
    DrawTitle(skin.font, 20, kWhite, x, top + 6, 20, 64, text, 255);
  } else {
    Sprite& icon = images.batteryIcons[static_cast<std::size_t>(playerIndex & 1)][static_cast<std::size_t>(std::min(n, kBatteryIcons - 1))];
    icon.SetPosition(x, top + 6);
    icon.DrawPlain();
  }
  // With course dance points known, shows the share earned, so 300 of 400 gives "75.0/"; the slash
  // selects its own glyph. Otherwise shows the first count, which also avoids dividing by zero.
  const std::string figure = f.courseDancePoints > 0 ? Format("%.1f/", p.dancePoints * 100.0 / f.courseDancePoints)
                                                     : Format("%d", p.counts[0]);
  const int length = static_cast<int>(figure.size());
  // Figures longer than 6 characters share 120 pixels. Shorter ones for player 0 are pushed right
  // by 20 pixels per missing character.
  const int w = length > 6 ? 120 / length : 20;
  int fx = playerIndex == 0 ? 130 : 405;
  if (playerIndex == 0 && length < 6) fx += (6 - length) * 20;
  DrawTimerGlyphs(skin, playerIndex, figure, fx, top - 6, w, 40, false);
}

// Up to 9 digits are 25 pixels wide; longer scores share the same 225 pixels, so 10 digits get 22
// each.
int ScoreDigitWidth(int n) { return n > 9 ? 225 / n : 25; }

// Negative times count as 0. 83456 ms gives "01:23:456"; from one hour on the milliseconds go, so
// 3723000 gives "1:02:03 ". The final space keeps DrawTimer from cutting off a digit.
std::string TimerText(double ms) {
  const long long total = ms < 0 ? 0 : static_cast<long long>(ms);
  const long long minutes = total / 60000;
  if (minutes < 60) return Format("%02lld:%02lld:%03lld", minutes, total / 1000 % 60, total % 1000);
  return Format("%lld:%02lld:%02lld ", minutes / 60, minutes % 60, total / 1000 % 60);
}

void DrawScore(int playerIndex, const PlayerPlay& p, const HudFrame& f) {
  Skin& skin = *f.skin;
  // Test play shows the music time in the right-hand place, whichever player is being drawn.
  if (f.testPlay) {
    DrawTimer(skin, 1, f.musicTimeMs, 464);
    return;
  }
  if (f.livesCourse) {
    // A finished player's time stands still at courseTimeSurvived. The others add the current
    // song's time, held at 0 or more so that a lead-in before the music does not run the clock
    // back.
    double ms = p.done ? p.courseTimeSurvived : f.courseElapsedMs + std::max(0.0, f.musicTimeMs);
    DrawTimer(skin, playerIndex, ms, playerIndex == 0 ? 43 : 464);
    return;
  }
  const double score = RoundedScore(p.scoreText, f.courseMode == 0 ? p.footRating : 0);
  const std::string text = Format("%.0f", score);
  const int n = static_cast<int>(text.size());
  const int w = ScoreDigitWidth(n);
  // Digits are drawn from the last to the first. Player 0 starts far enough right for the first
  // digit to land at x 6; player 1's last digit ends at 634.
  int x = playerIndex == 0 ? (n - 1) * w + 6 : 634 - w;
  SkinImages& images = skin.images;
  const int row = playerIndex == 0 ? 1 : 2;
  for (int i = n - 1; i >= 0; --i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (c >= '0' && c <= '9') {
      Sprite& digit = images.resultsCells[static_cast<std::size_t>(row * kResultsColumns + (c - '0') + 1)];
      digit.SetSize(w, 25, 0);
      digit.SetPosition(x, 445);
      digit.SetAlpha(255);
      digit.Draw();
    }
    x -= w;
  }
}

// Maps elapsed time to a travel of 0 to 880 pixels, clamped at both ends; 500 of 1000 ms gives
// 440. A duration of 0 or less counts as finished. 880 is the 640 screen, a 100-pixel edge piece
// and the largest stagger of 140, so every row gets all the way across.
int ShutterProgress(std::int64_t elapsed, int duration) {
  if (duration <= 0) return 880;
  const std::int64_t e = std::clamp<std::int64_t>(elapsed, 0, duration);
  return static_cast<int>(e * 880 / duration);
}

// Rows 7 and 8 lead with 0 and the delay grows by 20 per row outward, to 140 at rows 0 and 15.
int ShutterStagger(int i) {
  if (i < 7) return (7 - i) * 20;
  if (i <= 8) return 0;
  return (i - 8) * 20;
}

// Sixteen rows of 30 pixels cover the 480-line screen, odd rows moving left and even rows moving
// right. Both directions use the same motion; opening only puts the filler on the other side of
// the edge piece.
void DrawShutters(Skin& skin, std::int64_t elapsed, int duration, bool opening) {
  SkinImages& images = skin.images;
  const int p = ShutterProgress(elapsed, duration);
  Sprite& filler = images.wipe[4];
  filler.SetSize(800, 30, 0);
  for (int i = 0; i < 16; ++i) {
    const int e = ShutterStagger(i);
    const bool odd = i % 2 == 1;
    const int x = odd ? 640 + e - p : p - e - 100;
    int piece, fillerX;
    // Closing, the filler trails the edge piece and covers the row behind it. Opening, it runs
    // ahead, so the row is covered at the start and uncovered as the piece passes.
    if (!opening) {
      piece = odd ? 0 : 2;
      fillerX = odd ? x + 100 : x - 800;
    } else {
      piece = odd ? 1 : 3;
      fillerX = odd ? x - 800 : x + 100;
    }
    images.wipe[static_cast<std::size_t>(piece)].SetPosition(x, 30 * i);
    images.wipe[static_cast<std::size_t>(piece)].DrawPlain();
    filler.SetPosition(fillerX, 30 * i);
    filler.DrawClipped(0, 30 * i, 640, 30 * i + 30);
  }
}

// Counts its own calls, so it must be called once per drawn frame. The rate is renewed when more
// than 500 ms have passed: 31 frames in 510 ms give 60.8. Between renewals the old figure stays,
// which keeps it readable.
void DrawFrameRate(Skin& skin, FrameRateCounter& c, std::uint32_t now, bool testPlay) {
  ++c.frames;
  if (now != 0 && now - c.lastUpdate > 500) {
    c.rate = c.frames * 1000.0 / static_cast<double>(now - c.lastUpdate);
    c.frames = 0;
    c.lastUpdate = now;
  }
  const std::string text = Format("%.1f fps", c.rate);
  const int w = TextWidth(skin.font, 17, text);
  // In test play the top right holds the GAP read-out: the count goes to the
  // bottom right, just above the bar, away from the receptors at the top.
  const int y = testPlay ? 394 : 2;
  DrawText(skin.font, 17, 0x000000, 640 - w, y + 2, text);
  DrawText(skin.font, 17, kWhite, 638 - w, y, text);
}

void DrawMessage(Skin& skin, const StageMessage& message, bool testPlay) {
  if (testPlay) {
    constexpr int kLeftOfTempo = 186;
    DrawTitle(skin.font, 17, 0x000000, 4, 4, 17, kLeftOfTempo, message.text, 255);
    DrawTitle(skin.font, 17, kWhite, 2, 2, 17, kLeftOfTempo, message.text, 255);
    return;
  }
  DrawText(skin.font, 17, 0x000000, 4, 4, message.text);
  DrawText(skin.font, 17, kWhite, 2, 2, message.text);
}

void DrawPauseSign(Skin& skin) {
  constexpr int kSignSize = 40;
  constexpr int kSignY = 190;
  DrawTextOutlined(skin.font, kSignSize, 0x000000, static_cast<int>(kWhite),
                   320 - TextWidth(skin.font, kSignSize, kPausedSign) / 2, kSignY, kPausedSign, 255);
  DrawTextOutlined(skin.font, 17, 0x000000, 0xFFD040, 320 - TextWidth(skin.font, 17, kPausedKeys) / 2, kSignY + 56,
                   kPausedKeys, 255);
}

// The sign takes the end of the field away from the receptors: below the gauge panel when they are
// at the bottom, otherwise just above the bottom bar.
void DrawAutoPlaySign(Skin& skin, bool receptorsAtBottom) {
  constexpr const char* kSign = "AUTO PLAY";
  const int w = TextWidth(skin.font, 17, kSign);
  const int y = receptorsAtBottom ? PanelTop(skin) + 50 : 396;
  DrawTextOutlined(skin.font, 17, 0x000000, 0xFFD040, 320 - w / 2, y, kSign, 255);
}

namespace {

// The bar's seat for the modifier texts is dark: they are written in the
// skin's modifier colour with a black outline.
void DrawOutlinedTitle(Skin& skin, int x, int y, int width, const std::string& text, int colour) {
  static constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : kAround) DrawTitle(skin.font, 14, 0x000000, x + d[0], y + d[1], 14, width, text, 255);
  DrawTitle(skin.font, 14, colour, x, y, 14, width, text, 255);
}

// The beat counter stands in the top bar between the two gauge frames,
// above the stage header's plate (over the header it would hide it).
void DrawBeatCounter(Skin& skin, const std::string& text) {
  constexpr int kY = 8;
  constexpr int kMaxWidth = 58;  // the gap between the gauge frames, less a pixel each side
  const int width = TextWidth(skin.font, 17, text);
  if (width <= kMaxWidth) DrawCentred(skin, 17, kWhite, kY, text);
  else DrawTitle(skin.font, 17, static_cast<int>(kWhite), 320 - kMaxWidth / 2, kY, 17, kMaxWidth, text, 255);
}

void DrawModifierText(Skin& skin, int playerIndex, const std::string& text) {
  if (text.empty()) return;
  const SkinRecord& record = skin.record;
  const int colour = static_cast<int>(record.selectSongModifier & 0xFFFFFF);
  if (playerIndex == 0) {
    DrawOutlinedTitle(skin, record.modLeft, 443, record.modWidth, text, colour);
    return;
  }
  // Player 1's text is right-aligned to modRight while it fits. Wider text takes the full modWidth
  // box ending at the same edge.
  const int width = TextWidth(skin.font, 14, text);
  if (width <= record.modWidth) DrawTextOutlined(skin.font, 14, 0x000000, colour, record.modRight - width, 463, text,
                                                 255);
  else DrawOutlinedTitle(skin, record.modRight - record.modWidth, 463, record.modWidth, text, colour);
}

}  // namespace

void DrawOverlays(const HudFrame& f) {
  Skin& skin = *f.skin;
  SkinImages& images = skin.images;
  const TimingState& t = *f.timing;
  images.topBar.SetPosition(0, 0);
  images.topBar.DrawPlain();
  images.bottomBar.SetPosition(0, 416);
  images.bottomBar.DrawPlain();
  if (!f.testPlay) {
    for (int i = 0; i < 2; ++i) {
      // A slot beyond playerCount gives a null player, for which DrawLifeGauge still draws a
      // covered gauge. In a lives course an absent player's side stays empty.
      const PlayerPlay* p = i < f.playerCount ? &f.players[i] : nullptr;
      static const GaugeDisplay kEmptyGauge;
      const GaugeDisplay& gauge = f.gauges != nullptr && i < f.playerCount ? f.gauges[i] : kEmptyGauge;
      if (f.livesCourse && p != nullptr && p->joined) DrawBatteryLives(i, *p, t.position, f);
      else if (!f.livesCourse) DrawLifeGauge(skin, i, p, gauge, t.position, f.now);
    }
  }
  const SkinRecord& record = skin.record;
  for (int i = 0; i < f.playerCount; ++i) {
    const PlayerPlay& p = f.players[i];
    if (!p.joined) continue;
    // The remainder is taken twice so that a negative difficulty still gives an index of 0 to 3;
    // -1 becomes 3.
    Sprite& badge = images.difficultyBadges[static_cast<std::size_t>(i & 1)][static_cast<std::size_t>(((p.difficulty % 4) + 4) % 4)];
    badge.SetPosition(i == 0 ? 0 : 540, p.Mod(kModScroll) == kReverse ? 40 : 413);
    badge.DrawPlain();
    DrawScore(i, p, f);
    DrawModifierText(skin, i, p.modifierText);
  }
  if (!f.testPlay) {
    const int limit = f.courseMode == 0 ? -1 : (f.livesCourse ? 0 : f.courseLength);
    DrawStageHeader(f.stage, record.stageHeaderX, 30, limit, f.maxStage, images.stages);
    if (f.showBeat) DrawBeatCounter(skin, Format("%.1f", DisplayedBeatPosition(t)));
  } else {
    const int w = TextWidth(skin.font, 17, "Test");
    DrawTextOutlined(skin.font, 17, 0x000000, static_cast<int>(kWhite), record.stageHeaderX + 30 - w / 2, 33, "Test",
                     255);
    DrawTestReadouts(f);
  }
  // Under the shutters and the pause dimming, like the rest of the display.
  if (f.autoPlay) {
    bool reverse = false;
    // One joined player with reverse scroll is enough to move the sign, as it is drawn once for
    // both.
    for (int i = 0; i < f.playerCount; ++i) reverse |= f.players[i].joined && f.players[i].Mod(kModScroll) == kReverse;
    DrawAutoPlaySign(skin, reverse);
  }
  DrawEndShutter(f);
  // now itself serves as the elapsed time, so the shutters open during the first 1000 ms of the
  // stage's clock.
  if (f.now < 1000 && ShowsStartSignals(f)) DrawShutters(skin, f.now, 1000, true);
  DrawStartSignals(f);
  // The half-transparent layer darkens everything drawn so far. The pause sign, frame rate and
  // message come after it and keep their full brightness.
  if (t.paused && f.images != nullptr && f.images->dim.Loaded()) {
    f.images->dim.SetSize(640, 480, 0);
    f.images->dim.SetAlpha(128);
    f.images->dim.SetPosition(0, 0);
    f.images->dim.Draw();
  }
  if (t.paused) DrawPauseSign(skin);
  if (f.showFps && f.frameRate) DrawFrameRate(skin, *f.frameRate, f.now, f.testPlay);
  if (f.message != nullptr && f.now - f.message->time < f.message->duration) DrawMessage(skin, *f.message, f.testPlay);
}

}  // namespace kv
