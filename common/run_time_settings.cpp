/*
 * Hands out the bound settings, which must stay alive while bound, or one static fallback when the
 * pointer is null.
 */
#include "common/run_time_settings.h"

namespace kv {

namespace {
RunTimeSettings* g_boundRunTime = nullptr;
}  // namespace

RunTimeSettings& GameRunTimeSettings() {
  static RunTimeSettings unbound;
  return g_boundRunTime != nullptr ? *g_boundRunTime : unbound;
}

void BindGameRunTimeSettings(RunTimeSettings* settings) { g_boundRunTime = settings; }

}  // namespace kv
