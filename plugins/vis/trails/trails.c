/* Trails: the waveform bent into a ring that turns and breathes with the
 * bass. The game darkens the last frame before each one (KV_VIS_DARKEN), so
 * every ring leaves a fading trail; the colour drifts round the wheel. It
 * keeps its speed in vis.ini ([Trails] Speed=1..9), and asks the game
 * whether it may colour by the skin's scheme. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kelvara/vis_plugin.h"

#ifndef M_PI
#define M_PI 3.14159265358979323846
#endif

static int g_speed = 4;
static KvVisQuery* g_query;

static uint32_t Hue(float h, float light) {
  float r, g, b;
  h = h - floorf(h);
  r = fabsf(h * 6.0f - 3.0f) - 1.0f;
  g = 2.0f - fabsf(h * 6.0f - 2.0f);
  b = 2.0f - fabsf(h * 6.0f - 4.0f);
  r = r < 0 ? 0 : r > 1 ? 1 : r;
  g = g < 0 ? 0 : g > 1 ? 1 : g;
  b = b < 0 ? 0 : b > 1 ? 1 : b;
  return 0xFF000000u | (uint32_t)(r * light * 255.0f) << 16 | (uint32_t)(g * light * 255.0f) << 8 |
         (uint32_t)(b * light * 255.0f);
}

/* A line of one-pixel dots from (x0, y0) to (x1, y1), brightest colour wins. */
static void Line(uint32_t* pixels, int32_t width, int32_t height, int32_t row, int x0, int y0, int x1, int y1,
                 uint32_t colour) {
  const int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x0 >= 0 && y0 >= 0 && x0 < width && y0 < height) pixels[y0 * row + x0] = colour;
    if (x0 == x1 && y0 == y1) break;
    {
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
}

static int32_t Render(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const KvVisAudio* audio) {
  const float t = (float)audio->timeMs / 1000.0f;
  const float cx = width * 0.5f, cy = height * 0.5f;
  const float base = (width < height ? width : height) * 0.26f;
  float bass = 0.0f, turn;
  int i, steps;
  for (i = 1; i < 12; ++i) bass += audio->spectrumLeft[i] + audio->spectrumRight[i];
  bass = sqrtf(bass / (22.0f * 255.0f));
  turn = t * 0.25f * (float)g_speed;
  steps = width >= 64 ? 256 : 64;
  {
    int px = 0, py = 0, first = 1;
    for (i = 0; i <= steps; ++i) {
      const int s = (i % steps) * KV_VIS_WAVE_SAMPLES / steps;
      const float a = turn + 2.0f * (float)M_PI * (float)i / (float)steps;
      const float w = (audio->waveformLeft[s] + audio->waveformRight[s]) / 256.0f;
      const float r = base * (1.0f + 0.6f * bass) + base * 0.7f * w;
      const int x = (int)(cx + r * cosf(a));
      const int y = (int)(cy + r * sinf(a) * 0.9f);
      if (!first) {
        Line(pixels, width, height, row, px, py, x, y,
             Hue(t * 0.05f + (float)i / (float)steps * 0.3f, 0.75f + 0.25f * bass));
      }
      px = x;
      py = y;
      first = 0;
    }
  }
  return 1;
}

static void OpenSettings(const char* iniPath) {
  /* A small ini reader of its own: the line "Speed=n" after "[Trails]". */
  FILE* file = fopen(iniPath, "r");
  char line[256];
  int inside = 0;
  if (file == NULL) return;
  while (fgets(line, sizeof line, file) != NULL) {
    if (line[0] == '[') inside = strncmp(line, "[Trails]", 8) == 0;
    else if (inside && strncmp(line, "Speed=", 6) == 0) {
      const int v = atoi(line + 6);
      if (v >= 1 && v <= 9) g_speed = v;
    }
  }
  fclose(file);
}

static void SaveSettings(const char* iniPath) {
  /* Keeps the other plug-ins' sections, rewrites its own. */
  char kept[16384];
  size_t used = 0;
  char line[256];
  int inside = 0;
  FILE* file = fopen(iniPath, "r");
  if (file != NULL) {
    while (fgets(line, sizeof line, file) != NULL) {
      const size_t n = strlen(line);
      if (line[0] == '[') inside = strncmp(line, "[Trails]", 8) == 0;
      if (inside || used + n >= sizeof kept) continue;
      memcpy(kept + used, line, n);
      used += n;
    }
    fclose(file);
  }
  file = fopen(iniPath, "w");
  if (file == NULL) return;
  fwrite(kept, 1, used, file);
  fprintf(file, "[Trails]\nSpeed=%d\n", g_speed);
  fclose(file);
}

static void ReceiveQuery(KvVisQuery* query) {
  int32_t blend = 0;
  g_query = query;
  if (query != NULL && query->table != NULL && query->table->QueryInt != NULL) {
    query->table->QueryInt(query, "scheme_visual_blend", &blend);
  }
}

static void Shutdown(void) { g_query = NULL; }

static const KvVisModule kModule = {KV_VIS_VERSION,
                                    "Trails",
                                    KV_VIS_WANTS_WAVEFORM | KV_VIS_WANTS_SPECTRUM | KV_VIS_DARKEN,
                                    NULL,
                                    Render,
                                    SaveSettings,
                                    OpenSettings,
                                    Shutdown,
                                    NULL,
                                    ReceiveQuery};

KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return &kModule; }
