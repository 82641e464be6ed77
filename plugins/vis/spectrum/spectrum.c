/* Spectrum analyser: bars over the frequencies of the music, low on the
 * left, with falling peak caps and a dim reflection below the floor line. */
#include <math.h>
#include <string.h>

#include "kelvara/vis_plugin.h"

#define BARS 28
#define FLOOR_SHARE 0.72f

static float g_level[BARS];
static float g_peak[BARS];
static int32_t g_lastTime;

static uint32_t Rgb(float r, float g, float b) {
  if (r > 1.0f) r = 1.0f;
  if (g > 1.0f) g = 1.0f;
  if (b > 1.0f) b = 1.0f;
  return 0xFF000000u | (uint32_t)(r * 255.0f) << 16 | (uint32_t)(g * 255.0f) << 8 | (uint32_t)(b * 255.0f);
}

/* Bar colour by height share: teal at the floor, through violet to pink. */
static uint32_t BarColour(float share, float light) {
  const float r = (0.10f + 0.85f * share) * light;
  const float g = (0.75f - 0.55f * share) * light;
  const float b = (0.85f + 0.15f * share) * light;
  return Rgb(r, g, b);
}

/* The loudest bin of bar i: the bins spread logarithmically from 1 to 128
 * (86 Hz to 11 kHz at 44.1 kHz). */
static float BarValue(const uint8_t* spectrum, int i) {
  const float from = powf(128.0f, (float)i / BARS);
  const float to = powf(128.0f, (float)(i + 1) / BARS);
  int a = (int)from;
  int b = (int)to;
  float loudest = 0.0f;
  int k;
  if (b <= a) b = a + 1;
  if (b > KV_VIS_SPECTRUM_BINS) b = KV_VIS_SPECTRUM_BINS;
  for (k = a; k < b; ++k) {
    if (spectrum[k] > loudest) loudest = spectrum[k];
  }
  /* Higher bands carry less energy: lift them so the bars stay even. */
  loudest *= 1.0f + 4.0f * (float)i / BARS;
  return sqrtf(loudest / 255.0f);
}

static void Box(uint32_t* pixels, int32_t row, int32_t width, int32_t height, int x0, int y0, int x1, int y1,
                uint32_t colour) {
  int x, y;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > width) x1 = width;
  if (y1 > height) y1 = height;
  for (y = y0; y < y1; ++y) {
    for (x = x0; x < x1; ++x) pixels[y * row + x] = colour;
  }
}

static int32_t Render(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const KvVisAudio* audio) {
  const int floorY = (int)(height * FLOOR_SHARE);
  const float slot = (float)width / BARS;
  const int gap = slot >= 4.0f ? (int)(slot / 4.0f) : 0;
  int32_t elapsed = audio->timeMs - g_lastTime;
  float fall;
  int i, y;
  if (elapsed < 0 || elapsed > 200) elapsed = 16;
  g_lastTime = audio->timeMs;
  fall = (float)elapsed / 900.0f;
  /* A deep blue night, lighter towards the floor. */
  for (y = 0; y < height; ++y) {
    const float t = (float)y / (float)height;
    const uint32_t c = Rgb(0.02f + 0.05f * t, 0.02f + 0.04f * t, 0.08f + 0.12f * t);
    int x;
    for (x = 0; x < width; ++x) pixels[y * row + x] = c;
  }
  for (i = 0; i < BARS; ++i) {
    const float left = (float)BarValue(audio->spectrumLeft, i);
    const float right = (float)BarValue(audio->spectrumRight, i);
    const float v = left > right ? left : right;
    const int x0 = (int)(i * slot) + gap / 2;
    const int x1 = (int)((i + 1) * slot) - (gap - gap / 2);
    int top, peakY, h, yy;
    g_level[i] = v > g_level[i] ? v : g_level[i] - fall * 1.6f;
    if (g_level[i] < 0.0f) g_level[i] = 0.0f;
    if (g_level[i] > 1.0f) g_level[i] = 1.0f;
    g_peak[i] = g_level[i] > g_peak[i] ? g_level[i] : g_peak[i] - fall * 0.5f;
    if (g_peak[i] < g_level[i]) g_peak[i] = g_level[i];
    h = (int)(g_level[i] * (floorY - 2));
    top = floorY - h;
    for (yy = top; yy < floorY; ++yy) {
      const float share = (float)(floorY - yy) / (float)floorY;
      Box(pixels, row, width, height, x0, yy, x1, yy + 1, BarColour(share, 1.0f));
    }
    /* The reflection: the bar upside down, dim, fading out. */
    for (yy = 0; yy < h && floorY + 1 + yy < height; ++yy) {
      const float fade = 0.35f * (1.0f - (float)yy / (float)(height - floorY));
      if (fade <= 0.0f) break;
      Box(pixels, row, width, height, x0, floorY + 1 + yy, x1, floorY + 2 + yy,
          BarColour((float)yy / (float)floorY, fade));
    }
    peakY = floorY - (int)(g_peak[i] * (floorY - 2)) - 2;
    if (peakY >= 0 && h > 0) Box(pixels, row, width, height, x0, peakY, x1, peakY + (height >= 60 ? 2 : 1),
                                 Rgb(1.0f, 0.95f, 0.85f));
  }
  Box(pixels, row, width, height, 0, floorY, width, floorY + 1, Rgb(0.55f, 0.6f, 0.9f));
  return 1;
}

static void Startup(void) {
  memset(g_level, 0, sizeof g_level);
  memset(g_peak, 0, sizeof g_peak);
  g_lastTime = 0;
}

static const KvVisModule kModule = {
    KV_VIS_VERSION, "Spectrum Bars", KV_VIS_WANTS_SPECTRUM, Startup, Render, NULL, NULL, NULL, NULL, NULL};

KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return &kModule; }

