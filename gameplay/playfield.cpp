/*
 * Draws one player's lanes from state that is already worked out: receptors, notes, freeze bodies,
 * mines, hit flashes, judgement and combo. The draw functions read PlayerPlay and TimingState
 * without changing them, and get the age of an animation by subtracting a stored time from now, in
 * milliseconds. Small functions without side effects work out opacity, frame and size, and the
 * draw functions put the results into sprites of the Skin. Those sprites are shared between notes,
 * so whatever a draw depends on has to be set just before it.
 */
#include "gameplay/playfield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/player_play.h"
#include "gameplay/playfield_rules.h"
#include "gameplay/timing.h"
#include "render/arrow_set.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"

namespace kv {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kDimGrey = 0x808080;
constexpr std::uint32_t kDarkGrey = 0x303030;
constexpr std::uint32_t kMineExplosionTint = 0xFF6030;

bool IsSolo(const PlayerPlay& p) { return p.panels == 6; }
bool IsReverse(const PlayerPlay& p) { return p.Mod(kModScroll) == kReverse; }

// C-style remainder, and floor division, as the tile arithmetic needs them.
int FloorDiv(int a, int b) {
  int q = a / b;
  // Integer division cuts towards zero, so an inexact quotient of operands with different signs is
  // lowered by one: -15 / 16 gives 0 and becomes -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Outside solo, columns from 6 up wrap round to the first flash images, so column 7 shares those
// of column 1.
int FlashColumn(const PlayerPlay& p, int column) { return IsSolo(p) ? column : column % 6; }

bool TimingHeld(const TimingState& t) { return t.insideStop || t.paused; }

// The flash of a note that was hit. A judged note below a combo of 100 gets its column's own
// flash, tinted by grade; from 100 on, or for a completed freeze, the large flash takes the note's
// own colour. Freeze heads are left out because DrawHeldFlash serves them.
void DrawHitFlash(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, std::uint32_t now) {
  const int phase = FlashPhase(now, n.markTime, t.msPerBeat);
  const bool head = IsFreezeHead(p, n);
  SkinImages& images = skin.images;
  if (phase >= 0 && phase < kFlashPhaseCount && !head) {
    Sprite* flash;
    std::uint32_t tint;
    if (p.combo < 100 && n.kind == kJudged) {
      // Each column owns four images in a row, one per phase: column 2 in phase 3 is image 2 * 4 +
      // 3 = 11.
      flash = &images.flashes[static_cast<std::size_t>(FlashColumn(p, n.column) * 4 + phase)];
      tint = n.grade == kPerfect ? skin.record.regPerfect : skin.record.regGreat;
    } else {
      flash = &images.flashes[static_cast<std::size_t>(kLargeFlashFirst + phase)];
      tint = static_cast<std::uint32_t>(n.flashColour);
    }
    flash->SetPosition(n.x, n.y);
    flash->SetAlpha(255);
    flash->SetColour(tint);
    flash->Draw();
  }
}

// Pieces of a freeze body: hold images 6g + piece.
struct FreezeGeometry {
  int x = 0;
  int top = 0;
  int bottom = 0;
  int tileOffset = 0;
  int tileCounter = 0;
};

// Tint of the second image layer of a freeze body. A failed freeze is dark, one with a zero hold
// counter is dim, and one whose holdShown has caught up with the counter is white; in between the
// grey falls with the time since markTime.
std::uint32_t SecondPieceTint(const Note& n, std::uint32_t now, double msPerBeat) {
  if (n.freezeNg) return kDarkGrey;
  if (n.holdCounter == 0) return kDimGrey;
  if (n.holdShown < n.holdCounter) {
    const int ramp = static_cast<int>((static_cast<double>(static_cast<std::int64_t>(now) - n.markTime) * 224.0) /
                                      (msPerBeat * 0.768));
    // The grey stays at 192 until ramp passes 112, then falls to 80. At 500 ms a beat the divisor
    // is 384, so 192 ms gives 192, 288 ms gives ramp 168 and grey 136, and 384 ms gives 80.
    const int g = 192 - std::min(112, std::max(0, ramp - 112));
    return static_cast<std::uint32_t>(g) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(g);
  }
  return kWhite;
}

// Opacity of one body row by its height. Hidden rises from 0 at y 128 to full at 256, and sudden
// falls over the same stretch; at 192 both give 128. Stealth has no case here because the body
// functions skip their drawing for it.
int BodyOpacityStandard(int appear, int y) {
  if (appear == kHidden) return y < 128 ? 0 : std::min(255, 2 * y - 256);
  if (appear == kSudden) return y < 129 ? 255 : std::max(0, std::min(256, (256 - y) * 2));
  return 255;
}

// The same fades for reverse scroll, over y 141 to 268: at 200 hidden gives 136 and sudden 118.
int BodyOpacityReverse(int appear, int y) {
  if (appear == kHidden) return y > 268 ? 0 : (y >= 141 ? (268 - y) * 2 : 255);
  if (appear == kSudden) return y > 268 ? 255 : (y < 141 ? 0 : 2 * y - 282);
  return 255;
}

// The held-freeze flash; returns whether it was shown.
bool DrawHeldFlash(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, std::uint32_t now, int y) {
  // A markTime of 0 means there is no mark to time a flash from.
  if (n.markTime == 0) return false;
  int phase = FlashPhase(now, n.markTime, t.msPerBeat);
  if (n.kind == kFreezeHeld && !n.freezeNg) {
    // While the freeze is held the flash must not run out, so the phase stops at 3 and then
    // flickers between 3 and 2 within every 50 ms. Once it is no longer held, the flash ends after
    // phase 3.
    phase = std::min(phase, 3);
    if (phase == 3 && now % 50 > 25) phase = 2;
  } else if (phase < 0 || phase > 3) {
    return false;
  }
  if (phase < 0) return false;
  Sprite& flash = skin.images.flashes[static_cast<std::size_t>((kHeldFlashFirstColumn + FlashColumn(p,
      n.column)) * 4 + phase)];
  flash.SetPosition(n.x - 8, y);
  flash.SetAlpha(255);
  flash.SetColour(kWhite);
  flash.Draw();
  return true;
}

void Tint(Sprite& s, std::uint32_t colour, int alpha) {
  s.SetColour(colour);
  s.SetAlpha(std::clamp(alpha, 0, 255));
}

// Standard scroll: pieces 0..2 then 3..5 from the head down to the tail.
void DrawBodyStandard(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, std::uint32_t now) {
  if (n.y >= 480) return;
  const int appear = p.Mod(kModAppear);
  const bool stealth = appear == kStealth;
  const int x = n.x;
  int top = n.y;
  int bottom = FreezeTailEnd(p, n, t).end;
  // Shifts the first body row so that steps of 16 pixels land exactly on the tail. With top 100
  // and bottom 240, 108 % 16 is 12 and the offset 4; the rows start at 100 + 32 - 4 = 128 and
  // reach 240 after seven steps.
  int tileOffset = 16 - ((bottom - top - 32) % 16);
  int counter = 0;
  bool headDrawn = false;
  // Cut to the screen after the offset is taken, so the rows keep their place relative to the real
  // tail.
  bottom = std::min(bottom, 479);
  // An armed freeze that has passed the receptor line is pinned at 56 and shortens there. The
  // offset and the colour counter take up the distance lost, so the rows still meet the tail and
  // keep their colours: a top of 40 starts the counter at 1.
  if (top < 56 && n.freezeArmed) {
    tileOffset = (tileOffset - top + 56) % 16;
    counter = FloorDiv(56 - top, 16) % 16;
    top = 56;
  } else if (top < 0) {
    tileOffset = (tileOffset - top - 16) % 16;
    counter = FloorDiv(-16 - top, 16) % 16;
    top = -16;
  }
  const HoldColourTables& tables = skin.holdColours;
  const auto& table = n.freezeNg ? tables.greys : tables.colours;
  const std::uint32_t secondTint = SecondPieceTint(n, now, t.msPerBeat);
  SkinImages& images = skin.images;
  // Leaves room for a whole column's set of images after first, since the loop below indexes up to
  // first + 5.
  const int first = std::clamp(n.imageIndex, 0, kHoldImages - kHoldImagesPerColumn);

  // The first pass lays down pieces 0 to 2 in table colours that advance with each row; the second
  // puts pieces 3 to 5 over them in one tint.
  for (int pass = 0; pass < 2; ++pass) {
    int piece = 0;
    int y = top;
    while (y <= bottom) {
      Sprite& s = images.holds[static_cast<std::size_t>(first + pass * 3 + piece)];
      s.SetPosition(x, y);
      if (!stealth) {
        const int o = BodyOpacityStandard(appear, y);
        counter = (counter + 1) % 16;
        const std::uint32_t colour = pass == 0 ? table[static_cast<std::size_t>((counter + 16) % 16)] : secondTint;
        // Dividing by 256 makes the strongest result slightly less than opaque: 255 * 255 / 256 is
        // 254.
        Tint(s, colour, (p.fadeAlpha * o) / 256);
        if (piece == 0) s.Draw();
        else if (piece == 1) s.DrawClipped(x, top + 32, x + 64, bottom);
        else s.DrawClipped(x, top + 32, x + 64, y + 64);
      }
      if (piece == 2) break;
      if (piece == 0) {
        y += 32 - tileOffset;
        piece = 1;
        headDrawn = true;
      } else {
        y += 16;
        // The step that reaches the tail is set exactly on bottom and switches to piece 2, which
        // is drawn once before the break ends the pass.
        if (y >= bottom) {
          y = bottom;
          ++piece;
        }
      }
    }
  }
  // Both head images are drawn again over the body rows, with the position and tint they still
  // hold from the loop.
  if (headDrawn && !stealth) {
    images.holds[static_cast<std::size_t>(first)].Draw();
    images.holds[static_cast<std::size_t>(first + 3)].Draw();
  }
  if (top == 56 && !n.freezeNg) {
    Sprite& mark = images.holdJudge[0];
    mark.SetPosition(x, 130);
    mark.DrawPlain();
  }
}

// Reverse scroll: the head at the bottom, the body growing upwards.
void DrawBodyReverse(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, std::uint32_t now) {
  if (n.y < -64) return;
  const int appear = p.Mod(kModAppear);
  const bool stealth = appear == kStealth;
  const int x = n.x;
  int top = n.y;
  const FreezeTail tail = FreezeTailEnd(p, n, t);
  int bottom = tail.end;
  // A tail far above the screen is cut to -31 to limit the rows walked, unless FreezeTailEnd
  // reports it as beyond the screen; then its end is used as given.
  if (!tail.beyondScreen && bottom < -31) bottom = -31;
  int counter = 0;
  if (top > kReceptorYReverse && n.freezeArmed) top = kReceptorYReverse;
  else if (top > 485) top = 485;
  const HoldColourTables& tables = skin.holdColours;
  const auto& table = n.freezeNg ? tables.greys : tables.colours;
  const std::uint32_t secondTint = SecondPieceTint(n, now, t.msPerBeat);
  SkinImages& images = skin.images;
  const int first = std::clamp(n.imageIndex, 0, kHoldImages - kHoldImagesPerColumn);
  // Has to be taken before top is shifted by 21, or the comparison with the receptor line would no
  // longer hold.
  const bool armedAtLine = top == kReceptorYReverse;
  top += 21;
  const int clipBottom = std::min(top + 32, 479);

  for (int pass = 0; pass < 2; ++pass) {
    // This loop climbs the screen, so top is the larger y: piece 2 comes first at top, piece 1
    // repeats every 16 pixels upwards, and piece 0 closes the body at bottom.
    int piece = 2;
    int y = top;
    while (y >= bottom) {
      Sprite& s = images.holds[static_cast<std::size_t>(first + pass * 3 + piece)];
      s.SetPosition(x, y);
      if (!stealth) {
        const int o = BodyOpacityReverse(appear, y);
        counter = (counter + 1) % 16;
        const std::uint32_t colour = pass == 0 ? table[static_cast<std::size_t>(counter)] : secondTint;
        Tint(s, colour, (p.fadeAlpha * o) / 256);
        if (piece == 1) s.DrawClipped(x, bottom + 32, x + 64, clipBottom);
        else if (piece == 2) s.DrawClipped(x, bottom + 32, x + 64, y + (pass == 0 ? 48 : 46));
      }
      if (piece == 0) {
        // Both images of the closing piece wait for the second pass, so that they lie over the
        // rows of both layers.
        if (pass == 1 && !stealth) {
          Sprite& head = images.holds[static_cast<std::size_t>(first)];
          Sprite& head2 = images.holds[static_cast<std::size_t>(first + 3)];
          head.SetPosition(x, bottom);
          head.Draw();
          head2.SetPosition(x, bottom);
          head2.Draw();
        }
        break;
      }
      if (piece == 2 && y == top) {
        y -= 16;
        piece = 1;
      } else {
        y -= 16;
        if (y <= bottom) {
          y = bottom;
          --piece;
        }
      }
    }
  }
  // The held mark while a hit freeze rests on the receptor line, mirroring
  // the standard scroll.
  if (armedAtLine && !n.freezeNg) {
    Sprite& mark = images.holdJudge[0];
    mark.SetPosition(x, 325);
    mark.DrawPlain();
  }
}

// The flash is drawn after the body to lie on top of it, at a fixed height by the receptors and
// not at the note's y. It does not depend on the appear modifier, so it shows in stealth too.
void DrawFreezeBody(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, std::uint32_t now) {
  if (IsReverse(p)) DrawBodyReverse(skin, p, n, t, now);
  else DrawBodyStandard(skin, p, n, t, now);
  DrawHeldFlash(skin, p, n, t, now, IsReverse(p) ? 350 : 48);
}

// The frame comes from the timing alone, so all mines turn in step.
void DrawMine(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t, int alpha) {
  Sprite& mine = skin.images.mines[static_cast<std::size_t>(MineFrame(t))];
  mine.SetPosition(n.x, n.y);
  mine.SetAlpha(alpha);
  mine.SetColour(static_cast<std::uint32_t>(p.fadeColour));
  mine.DrawPlain();
}

void DrawTap(Skin& skin, const PlayerPlay& p, const Note& n, const TimingState& t) {
  const bool reverse = IsReverse(p);
  const bool judged = n.grade <= kMiss;
  // Taps are drawn from one beat's height above the screen down to its lower edge. Freeze heads
  // belong to DrawFreezeBody.
  if (!(n.y > -p.pixelsPerBeat && n.y < 480) || IsFreezeHead(p, n)) return;
  const int frame = TimingHeld(t) ? t.heldArrowFrame : t.arrowFrame;
  const int opacity = AppearOpacity(p.Mod(kModAppear), reverse, n.y);
  const int alpha = (p.fadeAlpha * opacity) / 256;
  if (n.special == kNoteMine) {
    DrawMine(skin, p, n, t, alpha);
    return;
  }
  // A tap that shares a jump with a freeze is drawn with the two head images of the hold set
  // instead of a step arrow, grey once its grade is at or below kMiss.
  if (!n.jumpWithFreeze) {
    DrawStepArrow(skin.arrows, n.imageIndex, n.colourFrame, n.x, n.y, alpha, static_cast<std::uint32_t>(p.fadeColour),
                  frame);
    return;
  }
  SkinImages& images = skin.images;
  const int first = std::clamp(n.imageIndex, 0, kHoldImages - kHoldImagesPerColumn);
  Sprite& head = images.holds[static_cast<std::size_t>(first)];
  Sprite& head2 = images.holds[static_cast<std::size_t>(first + 3)];
  const HoldColourTables& tables = skin.holdColours;
  head.SetPosition(n.x, n.y);
  head2.SetPosition(n.x, n.y);
  Tint(head, judged ? tables.greys[0] : tables.colours[0], alpha);
  Tint(head2, judged ? kDarkGrey : kDimGrey, alpha);
  head.Draw();
  head2.Draw();
}

}  // namespace

// Opacity of a tap or mine at height y under the appear modifier. Stealth shows notes just around
// the receptors: in standard scroll y 40 gives 15 * 255 / 30 = 127, and in reverse y 371 gives the
// same.
int AppearOpacity(int appear, bool reverse, int y) {
  int o = 255;
  if (!reverse) {
    switch (appear) {
      case kHidden: o = y < 128 ? 0 : (y <= 256 ? 2 * y - 256 : 255); break;
      case kSudden: o = y <= 128 ? 255 : (y <= 256 ? (256 - y) * 2 : 0); break;
      case kStealth: o = y > 55 ? 0 : (y >= 25 ? (55 - y) * 255 / 30 : 255); break;
      default: break;
    }
  } else {
    switch (appear) {
      case kHidden: o = y > 268 ? 0 : (y >= 141 ? (268 - y) * 2 : 255); break;
      case kSudden: o = y > 268 ? 255 : (y >= 141 ? 2 * y - 282 : 0); break;
      case kStealth: o = y < 356 ? 0 : (y <= 386 ? (y - 356) * 255 / 30 : 255); break;
      default: break;
    }
  }
  // The clamp matters at the edge of a ramp: hidden at y 256 works out as 256.
  return std::clamp(o, 0, 255);
}

int ReceptorImage(const PlayerPlay& p, int r, std::uint32_t now) {
  const Receptor& receptor = p.receptors[static_cast<std::size_t>(r)];
  if (receptor.flash) {
    // A press plays frames 2, 1 and 0 for 50 ms each: 70 ms after it k is 2 - 1 = 1, and from 150
    // ms k is negative and the base frame returns.
    const std::int64_t k = 2 - (static_cast<std::int64_t>(now) - receptor.pressTime) / 50;
    if (k >= 0 && k <= 2) return receptor.frameBase + static_cast<int>(k);
  }
  return receptor.frameBase;
}

int MineFrame(const TimingState& t) {
  // Inside a stop the chart waits at the stop's position while the song
  // time runs on.
  const bool held = t.insideStop && t.nextStop >= 0 && static_cast<std::size_t>(t.nextStop) < t.stops.size();
  const double position = held ? t.stops[static_cast<std::size_t>(t.nextStop)].position : t.position;
  const double eighths = std::floor(position * 2.0);  // 4 sixteenths a beat
  // An infinite or NaN position has no remainder that could be cast to an integer.
  if (!std::isfinite(eighths)) return 0;
  // Taking the remainder as a double first keeps a large position within the integer's range. It
  // keeps the sign too, so the next line adds kMineFrames: -1 becomes the last frame.
  const long long whole = static_cast<long long>(std::fmod(eighths, static_cast<double>(kMineFrames)));
  return static_cast<int>((whole + kMineFrames) % kMineFrames);
}

MineExplosion MineExplosionAt(std::int64_t e) {
  MineExplosion x;
  if (e < 0 || e >= kMineExplosionMs) return x;
  x.shown = true;
  // Multiplying before dividing splits the time into equal phases, and as e is below
  // kMineExplosionMs the result stays below kFlashPhaseCount.
  x.phase = static_cast<int>(e * kFlashPhaseCount / kMineExplosionMs);
  // Bright through the first three phases, fading out in the last.
  const std::int64_t lastPhase = kMineExplosionMs * (kFlashPhaseCount - 1) / kFlashPhaseCount;
  x.alpha = e < lastPhase ? 255 : static_cast<int>(255 - (e - lastPhase) * 255 / (kMineExplosionMs - lastPhase));
  return x;
}

// Explosions do not depend on the dark modifier, unlike the receptors they are centred on. An old
// mineTime may stay set, because its age alone ends the explosion.
void DrawMineExplosions(Skin& skin, const PlayerPlay& p, std::uint32_t now) {
  const int count = ReceptorCount(p);
  SkinImages& images = skin.images;
  for (int r = 0; r < count; ++r) {
    const Receptor& receptor = p.receptors[static_cast<std::size_t>(r)];
    if (receptor.mineTime < 0) continue;
    const MineExplosion x = MineExplosionAt(static_cast<std::int64_t>(now) - receptor.mineTime);
    if (!x.shown) continue;
    // The large flash is 80 x 80, centred on the 64 x 64 receptor.
    Sprite& flash = images.flashes[static_cast<std::size_t>(kLargeFlashFirst + x.phase)];
    flash.SetPosition(receptor.x - 8, receptor.y - 8);
    flash.SetAlpha(x.alpha);
    flash.SetColour(kMineExplosionTint);
    flash.Draw();
  }
}

void DrawReceptors(Skin& skin, const PlayerPlay& p, std::uint32_t now) {
  if (p.Mod(kModDark)) return;
  const int count = ReceptorCount(p);
  SkinImages& images = skin.images;
  for (int r = 0; r < count; ++r) {
    const int image = ReceptorImage(p, r, now);
    // frameBase is plain data and the flash adds up to 2, so the sum is checked before it indexes
    // the images.
    if (image < 0 || image >= kReceptorImages) continue;
    Sprite& s = images.receptors[static_cast<std::size_t>(image)];
    s.SetPosition(p.receptors[static_cast<std::size_t>(r)].x, p.receptors[static_cast<std::size_t>(r)].y);
    s.DrawPlain();
  }
}

// Draws the notes between firstLiveNote and lastNoteOnScreen in two rounds, freezes and hit
// flashes first, so that taps lie over them. Both rounds run backwards, which puts earlier notes
// on top of later ones. With an empty chart last is -1 and neither loop runs.
void DrawNotes(Skin& skin, const PlayerPlay& p, const TimingState& t, std::uint32_t now) {
  const std::vector<Note>& notes = p.chart.notes;
  const int last = std::min(p.lastNoteOnScreen, p.chart.Count() - 1);
  const int first = std::max(0, p.firstLiveNote);
  for (int i = last; i >= first; --i) {
    const Note& n = notes[static_cast<std::size_t>(i)];
    if (!n.visible) continue;
    if (n.kind == kFreeze || n.kind == kFreezeHeld || n.kind == kFreezeEnding) DrawFreezeBody(skin, p, n, t, now);
    else if (n.kind == kJudged || n.kind == kFreezeOk) DrawHitFlash(skin, p, n, t, now);
  }
  for (int i = last; i >= first; --i) {
    const Note& n = notes[static_cast<std::size_t>(i)];
    if (n.visible && n.kind == kTap) DrawTap(skin, p, n, t);
  }
}

// Size and opacity of the judgement e ms after the grade; e must not be negative. The scale s
// grows to 125 in 125 ms, drops back to 100 by 150 ms and stays there: 188 x 37 pixels at the
// peak, 175 x 35 at rest.
PopSize JudgementPop(std::int64_t e) {
  int s = 100, a = 255;
  if (e <= 125) {
    s = static_cast<int>(e);
    a = static_cast<int>(e) + 105;
  } else if (e <= 150) {
    s = 250 - static_cast<int>(e);
  }
  PopSize pop;
  pop.width = static_cast<int>(std::floor(53.0 * s * 0.01 + 122.0));
  pop.height = static_cast<int>(std::floor(pop.width * 0.2));
  pop.alpha = std::clamp(a, 0, 255);
  return pop;
}

// Combo digits follow the judgement's scale and alpha but grow with each full hundred, up to 1000.
// A combo of 250 has level 2 and rests at 12 + 24 = 36 pixels wide and 47 high.
PopSize ComboDigitPop(std::int64_t e, std::int32_t combo) {
  PopSize pop = JudgementPop(e);
  const int s = e <= 125 ? static_cast<int>(e) : (e <= 150 ? 250 - static_cast<int>(e) : 100);
  const int level = std::min(combo / 100, 10);
  pop.width = static_cast<int>(std::floor((level + 10) * s * 0.01 + 24.0));
  pop.height = static_cast<int>(std::floor(pop.width * 1.33));
  return pop;
}

void DrawJudgement(Skin& skin, const PlayerPlay& p, std::uint32_t now) {
  if (p.lastGrade < 0) return;
  // Widened to signed 64 bits, so a grade time later than now gives a negative age instead of
  // wrapping round.
  const std::int64_t e = static_cast<std::int64_t>(now) - p.lastGradeTime;
  if (e < 0 || e >= 1200 || p.lastGradeImage >= kJudgeImages) return;
  const PopSize pop = JudgementPop(e);
  Sprite& s = skin.images.judge[p.lastGradeImage];
  s.SetSize(pop.width, pop.height, 0);
  // Half the current size is taken off, so the image grows and shrinks about a fixed centre.
  s.SetPosition(p.laneCentreX - (pop.width >> 1), 187 - (pop.height >> 1));
  s.SetColour(kWhite);
  s.SetAlphaFast(pop.alpha);
  s.Draw();
}

void DrawFreezeResults(Skin& skin, const PlayerPlay& p, std::uint32_t now) {
  SkinImages& images = skin.images;
  const int baseY = IsReverse(p) ? 361 : 60;
  for (const FreezeResult& r : p.freezeResults) {
    if (r.state != 1 && r.state != 2) continue;
    const std::int64_t e = static_cast<std::int64_t>(now) - r.startTime;
    if (e < 0 || e >= 1200) continue;
    Sprite& mark = images.holdJudge[r.state == 1 ? 1 : 2];
    // The mark climbs one pixel every 64 ms, 18 pixels by the end of its 1200 ms, in both scroll
    // directions.
    mark.SetPosition(r.x, baseY - static_cast<int>(e / 64));
    mark.DrawPlain();
  }
}

void DrawCombo(Skin& skin, const PlayerPlay& p, std::uint32_t now, bool testPlay) {
  if (testPlay || p.combo <= 3) return;
  // Unlike the judgement, the combo has no time limit and stays at its resting size until the
  // count falls to 3 or less.
  const std::int64_t e = std::max<std::int64_t>(0, static_cast<std::int64_t>(now) - p.lastGradeTime);
  const PopSize pop = ComboDigitPop(e, p.combo);
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", p.combo);
  // The label is two digits wide, so the row spans n + 2 digit widths: at 250 and 36 pixels it
  // starts 90 left of the lane centre. The loop then leaves x where the label begins.
  int x = p.laneCentreX - ((n + 2) * pop.width) / 2;
  const int y = 276 - pop.height / 2;
  SkinImages& images = skin.images;
  for (int i = 0; i < n; ++i) {
    Sprite& digit = images.comboDigits[static_cast<std::size_t>(text[i] - '0')];
    digit.SetPosition(x, y);
    digit.SetSize(pop.width, pop.height, 0);
    digit.SetAlphaFast(pop.alpha);
    digit.Draw();
    x += pop.width;
  }
  images.comboLabel.SetPosition(x, y);
  images.comboLabel.SetSize(2 * pop.width, pop.height, 0);
  images.comboLabel.SetAlphaFast(pop.alpha);
  images.comboLabel.Draw();
}

}  // namespace kv
