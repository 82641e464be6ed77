/* A visualization plug-in for the tests, built in several forms by
 * compile definitions: it records every call the game makes into it (with
 * the folder that was current), and the last audio record it was given.
 *   TEST_NAME       display name (TEST_NO_NAME: a null name)
 *   TEST_VERSION    module version (default 1)
 *   TEST_FLAGS      module flags (default 0)
 *   TEST_RESULT     what render answers (default 1)
 *   TEST_NO_QUERY_MODULE  exports no QueryModule
 *   TEST_OVERRUN    render writes one row past the frame
 *   TEST_CRASH_ON_LOAD    crashes while the library is being loaded
 *   TEST_KEEP_FRAME render leaves the pixels alone
 *   TEST_FUZZ       the module's version, flags, name and render answer are
 *                   set from outside (TestSetModule), for the fuzz target */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "kelvara/vis_plugin.h"

#ifndef TEST_VERSION
#define TEST_VERSION 1
#endif
#ifndef TEST_FLAGS
#define TEST_FLAGS 0
#endif
#ifndef TEST_RESULT
#define TEST_RESULT 1
#endif

static char g_calls[8192];
static char g_folders[8192];
static KvVisAudio g_audio;
static int g_renders;
static int32_t g_size[3];
static int32_t g_result = TEST_RESULT;

static void Record(const char* call) {
  char cwd[1024];
  if (getcwd(cwd, sizeof cwd) == NULL) strcpy(cwd, "?");
  if (strlen(g_calls) + strlen(call) + 2 < sizeof g_calls) {
    strcat(g_calls, call);
    strcat(g_calls, ";");
  }
  if (strlen(g_folders) + strlen(cwd) + 2 < sizeof g_folders) {
    strcat(g_folders, cwd);
    strcat(g_folders, ";");
  }
}

#ifdef TEST_CRASH_ON_LOAD
__attribute__((constructor)) static void CrashWhileLoading(void) { raise(SIGSEGV); }
#endif

static void Startup(void) { Record("startup"); }
static void Shutdown(void) { Record("shutdown"); }

static void OpenSettings(const char* ini) {
  char text[1200];
  snprintf(text, sizeof text, "open(%s)", ini);
  Record(text);
}

static void SaveSettings(const char* ini) {
  char text[1200];
  FILE* file;
  snprintf(text, sizeof text, "save(%s)", ini);
  Record(text);
  file = fopen(ini, "a");
  if (file != NULL) {
    fputs("[Test]\nSaved=1\n", file);
    fclose(file);
  }
}

static void ReceiveQuery(KvVisQuery* query) {
  int32_t position = 42, other = 42;
  char text[256];
  char* answer;
  char* none;
  const uint8_t ok1 = query->table->QueryInt(query, "CurrentSongPosition", &position);
  const uint8_t ok2 = query->table->QueryInt(query, "noSuchKey", &other);
  answer = query->table->QueryString(query, "currentsongtitle");
  none = query->table->QueryString(query, "noSuchKey");
  snprintf(text, sizeof text, "query(%d,%d,%d,%d,%s,%s)", ok1, position, ok2, other, answer ? answer : "null",
           none ? none : "null");
  query->table->FreeString(query, answer);
  query->table->FreeString(query, none);
  Record(text);
}

static int32_t Render(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const KvVisAudio* audio) {
  int32_t x, y;
  g_audio = *audio;
  g_size[0] = width;
  g_size[1] = height;
  g_size[2] = row;
  ++g_renders;
  Record("render");
#ifndef TEST_KEEP_FRAME
  for (y = 0; y < height; ++y) {
    for (x = 0; x < width; ++x) pixels[y * row + x] = 0x00000000u | (uint32_t)(x & 0xFF) << 8 | (uint32_t)(y & 0xFF);
  }
#else
  (void)x;
  (void)y;
  (void)pixels;
#endif
#ifdef TEST_OVERRUN
  for (x = 0; x < width; ++x) pixels[height * row + x] = 0xFFFFFFFFu;
#endif
  return g_result;
}

static const KvVisModule kModule = {TEST_VERSION,
#ifdef TEST_NO_NAME
                                    NULL,
#else
                                    TEST_NAME,
#endif
                                    TEST_FLAGS,
                                    Startup,
                                    Render,
                                    SaveSettings,
                                    OpenSettings,
                                    Shutdown,
                                    NULL,
                                    ReceiveQuery};

#ifdef TEST_FUZZ
static KvVisModule g_module;
static char g_name[256];
static int g_moduleSet;

/* A null name leaves the module without one. */
KV_VIS_EXPORT void TestSetModule(uint32_t version, uint32_t flags, const char* name, int32_t result) {
  g_module = kModule;
  g_module.version = version;
  g_module.flags = flags;
  g_module.name = NULL;
  if (name != NULL) {
    snprintf(g_name, sizeof g_name, "%s", name);
    g_module.name = g_name;
  }
  g_result = result;
  g_moduleSet = 1;
}
#endif

#ifdef TEST_FUZZ
KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return g_moduleSet ? &g_module : &kModule; }
#elif !defined(TEST_NO_QUERY_MODULE)
KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return &kModule; }
#else
KV_VIS_EXPORT const KvVisModule* SomethingElse(void) { return &kModule; }
#endif

/* For the tests, looked up beside QueryModule. */
KV_VIS_EXPORT const char* TestCalls(void) { return g_calls; }
KV_VIS_EXPORT const char* TestFolders(void) { return g_folders; }
KV_VIS_EXPORT const KvVisAudio* TestLastAudio(void) { return &g_audio; }
KV_VIS_EXPORT int TestRenders(void) { return g_renders; }
KV_VIS_EXPORT const int32_t* TestLastSize(void) { return g_size; }
KV_VIS_EXPORT void TestReset(void) {
  g_calls[0] = 0;
  g_folders[0] = 0;
  g_renders = 0;
}
