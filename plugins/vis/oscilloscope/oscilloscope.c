/* Oscilloscope: the music's waveform as two glowing traces, left channel
 * above, right below, over a faint measuring grid. */
#include <stdlib.h>

#include "kelvara/vis_plugin.h"

static uint32_t Blend(uint32_t under, uint32_t colour, int weight) {
  /* Adds weight/256 of colour onto the pixel, each channel capped. */
  uint32_t out = 0xFF000000u;
  int shift;
  for (shift = 0; shift <= 16; shift += 8) {
    int v = (int)((under >> shift) & 0xFF) + (int)(((colour >> shift) & 0xFF) * (uint32_t)weight / 256u);
    if (v > 255) v = 255;
    out |= (uint32_t)v << shift;
  }
  return out;
}

static void Plot(uint32_t* pixels, int32_t width, int32_t height, int32_t row, int x, int y, uint32_t colour,
                 int weight) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[y * row + x] = Blend(pixels[y * row + x], colour, weight);
}

/* A vertical run from y0 to y1 at x, with a soft edge one pixel either side. */
static void Run(uint32_t* pixels, int32_t width, int32_t height, int32_t row, int x, int y0, int y1,
                uint32_t colour, int thick) {
  int y;
  if (y0 > y1) {
    const int t = y0;
    y0 = y1;
    y1 = t;
  }
  for (y = y0 - thick; y <= y1 + thick; ++y) {
    const int core = y >= y0 && y <= y1;
    Plot(pixels, width, height, row, x, y, colour, core ? 256 : 110);
    if (thick > 1) {
      Plot(pixels, width, height, row, x - 1, y, colour, core ? 90 : 40);
      Plot(pixels, width, height, row, x + 1, y, colour, core ? 90 : 40);
    }
  }
}

static void Trace(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const int8_t* wave, int middle,
                  int amplitude, uint32_t colour) {
  const int thick = height >= 120 ? 2 : 1;
  int previous = middle;
  int x;
  for (x = 0; x < width; ++x) {
    /* Each column shows the mean of its samples: a steady line at any width. */
    const int from = x * KV_VIS_WAVE_SAMPLES / width;
    int to = (x + 1) * KV_VIS_WAVE_SAMPLES / width;
    int sum = 0, i, y;
    if (to <= from) to = from + 1;
    for (i = from; i < to; ++i) sum += wave[i];
    y = middle - (sum / (to - from)) * amplitude / 128;
    Run(pixels, width, height, row, x, x == 0 ? y : previous, y, colour, thick);
    previous = y;
  }
}

static int32_t Render(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const KvVisAudio* audio) {
  const int upper = height / 4;
  const int lower = height * 3 / 4;
  const int amplitude = height / 4 - 2;
  int x, y;
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) {
      uint32_t c = 0xFF04080Cu;
      if (y == upper || y == lower) c = 0xFF123040u;
      else if (x % (width / 8 > 0 ? width / 8 : 1) == 0 || y % (height / 8 > 0 ? height / 8 : 1) == 0) c = 0xFF0A1A24u;
      pixels[y * row + x] = c;
    }
  }
  Trace(pixels, width, height, row, audio->waveformLeft, upper, amplitude, 0xFF40F0D0u);
  Trace(pixels, width, height, row, audio->waveformRight, lower, amplitude, 0xFFF070C0u);
  return 1;
}

static const KvVisModule kModule = {
    KV_VIS_VERSION, "Oscilloscope", KV_VIS_WANTS_WAVEFORM, NULL, Render, NULL, NULL, NULL, NULL, NULL};

KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return &kModule; }
