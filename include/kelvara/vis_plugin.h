/*
 * Kelvara visualization plug-ins: the whole interface between the game and
 * a plug-in. A plug-in is a shared object named *.svp in a folder under the
 * game's Vis folder. It exports one C function,
 *
 *     KV_VIS_EXPORT const KvVisModule* QueryModule(void);
 *
 * which returns a module description that stays valid until the library is
 * unloaded. The game calls every operation with the plug-in's own folder as
 * the current folder, so a plug-in may open files beside itself by a
 * relative name. Any operation may be left null.
 *
 * Each frame the game hands render() a buffer of width x height pixels,
 * 0xAARRGGBB, rows top first, rowLength pixels apart. The buffer keeps the
 * last frame between calls (darkened first when the module asks for
 * KV_VIS_DARKEN). render() returns 1 when it changed the frame and 0 when it
 * did not; any other value, or writing outside the buffer, makes the game
 * drop the plug-in. Sizes run from 8 x 8 to 320 x 240 and may change between
 * stages, never between two calls of one stage.
 *
 * Build one with nothing but this header, for example
 *     cc -std=c99 -O2 -shared -fPIC -I<kelvara>/include -o Vis/Mine/mine.svp mine.c
 */
#ifndef KELVARA_VIS_PLUGIN_H
#define KELVARA_VIS_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KV_VIS_EXPORT __attribute__((visibility("default")))
#else
#define KV_VIS_EXPORT
#endif

/* The version a plug-in of this interface reports. Version 0 means the
 * plug-in takes no query object and gets no shut-down call. */
#define KV_VIS_VERSION 1

/* Module flags. */
#define KV_VIS_WANTS_WAVEFORM 1u /* fill the waveform of KvVisAudio */
#define KV_VIS_WANTS_SPECTRUM 2u /* fill the spectrum of KvVisAudio */
#define KV_VIS_DARKEN 4u         /* darken the last frame to 80 % before each render */

#define KV_VIS_WAVE_SAMPLES 512
#define KV_VIS_SPECTRUM_BINS 256

/* What the music sounds like now (1540 bytes, no padding). */
typedef struct KvVisAudio {
  int32_t timeMs;                                   /* ms since the stage started */
  int8_t waveformLeft[KV_VIS_WAVE_SAMPLES];         /* the last 512 samples heard, */
  int8_t waveformRight[KV_VIS_WAVE_SAMPLES];        /* high byte of each 16-bit one */
  uint8_t spectrumLeft[KV_VIS_SPECTRUM_BINS];       /* 0..255 per bin of a 512-point FFT, */
  uint8_t spectrumRight[KV_VIS_SPECTRUM_BINS];      /* low frequencies first */
} KvVisAudio;

/* Questions a plug-in may ask the game. Call them as query->table->QueryInt(query, ...). */
typedef struct KvVisQuery KvVisQuery;
typedef struct KvVisQueryTable {
  /* Stores the value of an integer key into *value (1 for the keys the game
   * knows, the value left alone for others); returns 1. */
  uint8_t (*QueryInt)(KvVisQuery* self, const char* key, int32_t* value);
  /* A text for the key, or null; hand a text back to FreeString when done. */
  char* (*QueryString)(KvVisQuery* self, const char* key);
  void (*FreeString)(KvVisQuery* self, char* text);
} KvVisQueryTable;
struct KvVisQuery {
  const KvVisQueryTable* table; /* first word: the table of operations */
};

/* The module description, in this order. */
typedef struct KvVisModule {
  uint32_t version;
  const char* name; /* shown in the options menu; must not be null */
  uint32_t flags;   /* KV_VIS_* above */
  void (*startup)(void);
  int32_t (*render)(uint32_t* pixels, int32_t width, int32_t height, int32_t rowLength, const KvVisAudio* audio);
  void (*saveSettings)(const char* iniPath);
  void (*openSettings)(const char* iniPath);
  void (*shutdown)(void);
  void* reserved; /* not used by the game */
  /* The query object, valid until shutdown returns. */
  void (*receiveQuery)(KvVisQuery* query);
} KvVisModule;

typedef const KvVisModule* (*KvVisQueryModuleFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* KELVARA_VIS_PLUGIN_H */
