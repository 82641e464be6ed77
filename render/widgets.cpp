/*
 * Works out and draws the widgets that screens share: the menu countdown, the stage header and the
 * feet rating. A screen advances the countdown with StepMenuCountdown and hands the remaining time
 * to DrawMenuTimer, which raises a flag in the Skin that TakeMenuTimerShown reads and clears.
 * DrawStageHeader asks StageHeaderFor for the kind, then cuts either one ready frame or digits and
 * a suffix out of the same sheet.
 */
#include "render/widgets.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/text.h"
#include "render/font.h"
#include "render/skin.h"

namespace kv {
namespace {

constexpr int kStageRowHeight = 20;
constexpr int kStageDigitWidth = 15;
constexpr int kStageSuffixWidth = 30;
// The ten digits of 15 pixels fill the sheet's top row up to x 150, where the suffixes begin.
constexpr int kStageSuffixX = 150;
constexpr int kStageFrameWidth = 60;
constexpr int kStageDigitStep = 13;

int FrameIndex(StageHeaderKind kind) {
  switch (kind) {
    case StageHeaderKind::kFinal: return 0;
    case StageHeaderKind::kExtra: return 1;
    case StageHeaderKind::kSecondExtra: return 2;
    case StageHeaderKind::kStageZero: return 3;
    case StageHeaderKind::kOrdinal: break;
  }
  return 0;
}

}  // namespace

std::uint32_t DifficultyTint(int difficulty) {
  return kDifficultyTints[static_cast<std::size_t>(std::clamp(difficulty, 0, 3))];
}

CountdownStep StepMenuCountdown(std::int64_t& remainingMs, std::int64_t elapsedMs, bool hold) {
  CountdownStep step;
  if (hold) return step;
  const std::int64_t before = remainingMs;
  remainingMs -= elapsedMs;
  // A tick falls where the whole second changes below the warning time: from 5010 to 4990 ms the
  // seconds go from 5 to 4.
  if (remainingMs >= 0 && remainingMs < kTimerWarningMs && before / 1000 != remainingMs / 1000) {
    step.playTimer = true;
  }
  // Reaching exactly 0 is not yet expiry; the next positive step goes below and reports it.
  if (remainingMs < 0) {
    remainingMs = 0;
    step.expired = true;
  }
  return step;
}

std::uint32_t MenuTimerTint(std::int64_t remainingMs, std::uint32_t screenTimeMs) {
  if (remainingMs >= kTimerWarningMs) return 0xFFFF00;
  const int c = static_cast<int>(screenTimeMs % 512);
  // A triangle wave over 512 ms: blue climbs to 255, then falls, so 300 ms gives 212.
  const int blue = std::min(255, c <= 255 ? c : 512 - c);
  return 0xFFFF00u | static_cast<std::uint32_t>(blue);
}

bool TakeMenuTimerShown(Skin& skin) {
  const bool shown = skin.menuTimerShown;
  skin.menuTimerShown = false;
  return shown;
}

void DrawMenuTimer(Skin& skin, bool timeLimitOn, std::int64_t remainingMs, std::uint32_t screenTimeMs) {
  if (!timeLimitOn) return;
  skin.menuTimerShown = true;
  char text[32];
  // Padding to five digits puts the seconds in the first two: 9500 ms becomes 09500 and shows 09.
  // This holds up to 99999 ms.
  std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(std::max<std::int64_t>(0, remainingMs)));
  const std::uint32_t tint = MenuTimerTint(remainingMs, screenTimeMs);
  SkinImages& images = skin.images;
  static constexpr int kDigitX[2] = {566, 598};
  for (int i = 0; i < 2; ++i) {
    Sprite& digit = images.timerDigits[static_cast<std::size_t>(text[i] - '0')];
    digit.SetColour(tint);
    digit.SetPosition(kDigitX[i], 0);
    digit.Draw();
  }
}

StageHeaderKind StageHeaderFor(int stage, int limit, int maxStage) {
  if (stage == 0) return StageHeaderKind::kStageZero;
  if (limit > 0 && stage == limit) return StageHeaderKind::kFinal;
  // With maxStage 3 and a negative limit, stages 3, 4 and 5 get the three special frames and stage
  // 6 is an ordinal again.
  if (limit < 0 && maxStage < 6 && stage >= maxStage) {
    if (stage == maxStage) return StageHeaderKind::kFinal;
    if (stage == maxStage + 1) return StageHeaderKind::kExtra;
    if (stage == maxStage + 2) return StageHeaderKind::kSecondExtra;
  }
  return StageHeaderKind::kOrdinal;
}

int OrdinalSuffix(int number) {
  // The teens are taken first, so 11, 12 and 13 get "th" while 21 gets "st".
  if (number % 100 >= 11 && number % 100 <= 19) return 3;
  switch (number % 10) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
  }
}

void DrawStageHeader(int stage, int x, int y, int limit, int maxStage, Sprite& sheet) {
  const StageHeaderKind kind = StageHeaderFor(stage, limit, maxStage);
  if (kind != StageHeaderKind::kOrdinal) {
    DrawPart(sheet, x, y, kStageFrameWidth, kStageRowHeight, kStageFrameWidth * FrameIndex(kind), kStageRowHeight);
    return;
  }
  const int number = std::clamp(stage, 0, 99);
  const int suffixX = x + (number >= 10 ? 32 : 26);
  DrawPart(sheet, suffixX, y, kStageSuffixWidth, kStageRowHeight,
           kStageSuffixX + kStageSuffixWidth * OrdinalSuffix(number), 0);
  int digitX = suffixX - kStageDigitStep;
  // Digits go from right to left: for 12 the 2 lands at x + 19 and the 1 at x + 6. The first flag
  // lets a 0 still draw one digit.
  for (int rest = number, first = 1; first || rest > 0; rest /= 10, first = 0) {
    DrawPart(sheet, digitX, y, kStageDigitWidth, kStageRowHeight, kStageDigitWidth * (rest % 10), 0);
    digitX -= kStageDigitStep;
  }
}

void DrawFeet(Skin& skin, int difficulty, int feet, int x, int y, int slots) {
  SkinImages& images = skin.images;
  Sprite& rated = images.feet[0];
  Sprite& empty = images.feet[1];
  rated.SetColour(DifficultyTint(difficulty));
  if (feet <= 10) {
    for (int i = 0; i < slots; ++i) {
      Sprite& foot = i < feet ? rated : empty;
      foot.SetPosition(x + 12 * i, y);
      foot.Draw();
    }
    return;
  }
  DrawText(skin.font, kSmallFontSize, 0x000000, x + 1, 416, "LEVEL");
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, x, 415, "LEVEL");
  const std::string level = Format("x %d", std::min(feet, 99));
  // Right-aligns the text at x + 120, the width of ten icons 12 pixels apart.
  const int start = x + 120 - TextWidth(skin.font, kSmallFontSize, level);
  DrawText(skin.font, kSmallFontSize, 0x000000, start, 416, level);
  DrawText(skin.font, kSmallFontSize, 0xFFFFFF, start, 415, level);
  rated.SetPosition(start - 18, y);
  rated.Draw();
}

}  // namespace kv
